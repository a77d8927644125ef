#!/usr/bin/env node
// The web build in headless Chromium, against the Linux build's own tools:
//   node tests/web/run.js --web build-web --linux build-test --source . --case NAME
// Cases:
//   campaign_first_frame  the campaign's first frame equals the Linux tavik-replay's picture of its start
//   builtin_first_frame   the built-in level's first frame, with and without a switch in the URL, equals the
//                         Linux tavik's F12 screenshot at its start
//   dropped_level         a level dropped on the page, and then a texture pack chosen with the file button, are
//                         played at once; their first frames equal tavik-replay's
//   keys                  walking forward gives the frame Linux gives after as many ticks; an unknown key, or any
//                         key while the canvas lacks the focus, changes nothing; the page neither scrolls nor
//                         moves the focus on the game's keys; F12 downloads the screenshot of the picture shown
//   refused               files that break a rule show tavik-check's reason on the page; the game goes on
//   replays               the campaign's replays played in the page give the Linux tavik-replay's traces
//   linux_save            a quick save made by the Linux tavik-replay loads in the page's: the ticks after the load
//                         are the Linux ticks after the save
//   end                   the pause menu's quit ends the game and the page says so; a preview request ends it
//                         with the code of a failed attach; the campaign's scene sound starts after a key press
//   pad_sounds            a gamepad (navigator.getGamepads stood in for, as headless Chromium has no pads) walks
//                         and fires through the page's Gamepad API mapping, inside the dead zone it does nothing,
//                         and a pad that appears while the game runs is seen; the shot's effect is played beside
//                         the scene sound, and the campaign's first level loops its music
//   english               the english switch from the URL, the checkbox and a level's link
//   drop_faults           dropped folders, files named as the data's folders, unreadable and oversized files are
//                         refused with a reason, none read whole, and the game goes on
//   status_line           the status line names the level played, and a very long name does not widen the page
//   fit                   the picture at the largest whole multiple of 320x240 that fits the window, crisp, for
//                         several windows and pixel ratios
//   touch                 on a phone, the touch controls press the game's keys and keep the focus on the canvas
//   progress              the quick save and the level reached stay in the browser's storage; Continue
//   offline               after one visit the page plays with no network; the page has a manifest
//   loading               the module and the data are fetched side by side; the package's server sends the
//                         gzip copies on 127.0.0.1
//   rest                  a picture at rest is not sent and asks for no animation frames; a turning view is sent
//                         on every frame
// Exit status 0 when every check of the case holds, 1 otherwise.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const web = require('./browser');
const fixtures = require('./fixtures');

function parseArguments(argv) {
  const options = {};
  for (let i = 0; i < argv.length; i += 2) options[argv[i].replace(/^--/, '')] = argv[i + 1];
  for (const name of ['web', 'linux', 'source', 'case']) {
    if (!options[name]) throw new Error('usage: run.js --web DIR --linux DIR --source DIR --case NAME');
    if (name !== 'case') options[name] = path.resolve(options[name]);
  }
  return options;
}

const options = parseArguments(process.argv.slice(2));
const puppeteer = require(path.join(__dirname, 'node_modules', 'puppeteer-core'));
const failures = [];
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tavik-web-test-'));

function log(message) {
  console.log(message);
}

function expect(condition, message) {
  if (!condition) {
    failures.push(message);
    log('FAIL: ' + message);
  }
  return condition;
}

function expectSameFrame(actual, expected, what, reference = 'on Linux') {
  const difference = web.frameDifference(actual, expected, reference);
  if (expect(difference === null, what + ': ' + difference)) log('same frame: ' + what);
}

// tavik-replay of the Linux build on a level, from a working folder with the assets the level needs; the
// pictures after the given frames, by frame number.
function linuxShots(work, level, keys, frames) {
  const script = path.join(scratch, 'shots.keys');
  fs.writeFileSync(script, keys);
  const args = [level, script];
  const files = {};
  for (const frame of frames) {
    files[frame] = path.join(scratch, `shot-${frame}.bmp`);
    args.push('--shot', String(frame), files[frame]);
  }
  const done = web.run(path.join(options.linux, 'tavik-replay'), args, { cwd: work });
  if (!expect(done.code === 0, `tavik-replay ${level} ended with ${done.code}: ${done.stderr}`)) return {};
  const pixels = {};
  for (const frame of frames) pixels[frame] = web.bmpPixels(fs.readFileSync(files[frame]));
  return pixels;
}

// The picture of a start as loaded, before any tick: another window is in front in the first frame, which
// drops the clock's time, so the frame is composed from the world as it stands.
function linuxStart(work, level) {
  return linuxShots(work, level, 'AWAY\n', [1])[1];
}

// A working folder like the page's file system for a dropped level: assets/ with the level and a pack.
function dropFolder(levelName, levelBytes, packBytes) {
  const work = fs.mkdtempSync(path.join(scratch, 'work-'));
  fs.mkdirSync(path.join(work, 'assets', 'textures'), { recursive: true });
  fs.writeFileSync(path.join(work, 'assets', levelName), levelBytes);
  const pack = packBytes || fs.readFileSync(path.join(options.source, 'assets', 'textures', 'texturepack.bin'));
  fs.writeFileSync(path.join(work, 'assets', 'textures', 'texturepack.bin'), pack);
  return work;
}

// Drops files on the page as a drag from the desktop does.
async function dropFiles(page, files) {
  await page.evaluate((list) => {
    const transfer = new DataTransfer();
    for (const file of list) transfer.items.add(new File([new Uint8Array(file.bytes)], file.name));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, files.map((file) => ({ name: file.name, bytes: Array.from(file.bytes) })));
}

async function chooseFile(page, file) {
  const target = path.join(scratch, file.name);
  fs.writeFileSync(target, file.bytes);
  const input = await page.$('#file');
  await input.uploadFile(target);
}

async function waitForLine(page, count) {
  await page.waitForFunction((n) => window.tavikPage.lines.length >= n, { timeout: web.WAIT }, count);
  return page.evaluate(() => window.tavikPage.lines.slice());
}

// A key press the game sees: the keys are polled once a pass, so a press shorter than the gap between passes is
// missed, and a loaded machine's passes come late. With seen (a function), the key stays down past the 100 ms
// until seen() holds, at most web.WAIT, and the checks after see whether it did.
async function press(page, key, seen = null) {
  await page.keyboard.down(key);
  await web.sleep(100);
  if (seen) await web.until(seen);
  await page.keyboard.up(key);
  await web.sleep(100);
}

// Holds a key for a while in real time (with seen, on until seen() holds, at most web.WAIT more), then lets the
// page draw what followed.
async function hold(page, key, milliseconds, seen = null) {
  await page.keyboard.down(key);
  await web.sleep(milliseconds);
  if (seen) await web.until(seen);
  await page.keyboard.up(key);
  await web.sleep(300);
}

// Whether the canvas shows something other than the frame given.
function shows(page, frame) {
  return async () => web.frameDifference(await web.canvasFrame(page), frame) !== null;
}

const cases = {
  async campaign_first_frame(browser, site) {
    const page = await openPage(browser, site);
    const frame = await web.firstFrame(page);
    expectSameFrame(frame, linuxStart(options.source, 'assets/map.dat'), 'the campaign (assets/map.dat) at its start');
  },

  async builtin_first_frame(browser, site) {
    // The URL's switches are the command line's: without weapons there is no status bar.
    for (const [query, words] of [['?builtin', []], ['?builtin&adventure', ['', 'adventure']]]) {
      const page = await openPage(browser, site + query);
      const frame = await web.firstFrame(page);
      // The start stands still without keys: a frame a second later is the same, so the Linux screenshot taken a
      // moment after its start shows the first frame too.
      await web.sleep(1000);
      expectSameFrame(await web.canvasFrame(page), frame, query + ' a second after its start', 'before');
      const lines = await page.evaluate(() => window.tavikPage.lines.slice());
      expect(lines.length === 0, query + ': the page should have nothing to report, it has ' + JSON.stringify(lines));
      const shot = path.join(scratch, 'linux-builtin.bmp');
      fs.rmSync(shot, { force: true });
      const done = web.run('python3', [path.join(__dirname, 'linux_screenshot.py'), '--tavik',
        path.join(options.linux, 'tavik'), '--case', 'screenshot'],
      { env: { ...process.env, TAVIK_WEB_SHOT: shot, TAVIK_WEB_ARGS: JSON.stringify(words) } });
      if (!expect(done.code === 0 && fs.existsSync(shot), 'the Linux tavik gave no screenshot: ' + done.stdout)) return;
      expectSameFrame(frame, web.bmpPixels(fs.readFileSync(shot)), `${query} at its start (Linux: tavik ${words.join(' ')})`);
      await page.close();
    }
  },

  async dropped_level(browser, site) {
    const page = await openPage(browser, site);
    await web.firstFrame(page);
    const level = fixtures.hallLevel();
    await dropFiles(page, [{ name: 'mine.dat', bytes: level }]);
    const dropped = await web.firstFrame(page, 1);
    expectSameFrame(dropped, linuxStart(dropFolder('mine.dat', level), 'assets/mine.dat'), 'mine.dat dropped on the page');
    const lines = await page.evaluate(() => window.tavikPage.lines.slice());
    expect(lines.includes('mine.dat: ok (version 1, 0 objects, 0 exits, 0 events, 0 texts, 0 lights)'),
      'the page should say the dropped level is ok as tavik-check does, it says ' + JSON.stringify(lines));
    // A pack chosen next keeps the dropped level.
    const pack = fixtures.texturePack(10);
    await chooseFile(page, { name: 'texturepack.bin', bytes: pack });
    const repainted = await web.firstFrame(page, 2);
    expectSameFrame(repainted, linuxStart(dropFolder('mine.dat', level, pack), 'assets/mine.dat'),
      'mine.dat with the chosen texture pack');
    expect(web.frameDifference(repainted, dropped) !== null, 'the texture pack should change the picture');
  },

  async keys(browser, site) {
    const page = await openPage(browser, site);
    await web.firstFrame(page);
    const level = fixtures.hallLevel();
    await dropFiles(page, [{ name: 'mine.dat', bytes: level }]);
    const start = await web.firstFrame(page, 1);
    await page.waitForFunction(() => document.activeElement === document.getElementById('canvas'));
    await web.sleep(200);

    await hold(page, 'KeyQ', 400);
    expectSameFrame(await web.canvasFrame(page), start, 'after holding Q, which is no key of the game', 'before');

    // Another element takes the focus, as another window would: the keys do nothing.
    await page.focus('#play');
    await hold(page, 'KeyW', 500);
    await page.focus('#canvas');
    await web.sleep(300);
    expectSameFrame(await web.canvasFrame(page), start, 'after holding W while the canvas lacked the focus', 'before');

    // Held on until the picture moves: a loaded machine may run no pass in the 700 ms.
    await hold(page, 'KeyW', 700, shows(page, start));
    const walked = await web.canvasFrame(page);
    expect(web.frameDifference(walked, start) !== null, 'holding W should change the picture');
    // Frame 1 is the start as loaded; frame 2 regains the focus and runs no tick; from frame 3 on each frame is
    // one more tick of W.
    const frames = [];
    for (let frame = 3; frame <= 122; ++frame) frames.push(frame);
    const shots = linuxShots(dropFolder('mine.dat', level), 'assets/mine.dat', 'AWAY\nW x121\n', frames);
    const ticks = frames.filter((frame) => web.frameDifference(walked, shots[frame]) === null).map((f) => f - 2);
    expect(ticks.length > 0, 'after walking forward the picture should be one that Linux shows after some ticks of W');
    if (ticks.length > 0) log(`walking: the picture Linux shows after ${ticks.join(' or ')} ticks of W`);

    // Losing the focus while W is held stops the walk at once, as a window going to the back does.
    await page.keyboard.down('KeyW');
    await web.sleep(300);
    await page.focus('#play');
    await web.sleep(100);
    const blurred = await web.canvasFrame(page);
    await web.sleep(500);
    expectSameFrame(await web.canvasFrame(page), blurred, 'half a second after the canvas lost the focus with W held', 'before');
    await page.keyboard.up('KeyW');
    await page.focus('#canvas');
    await web.sleep(300);
    expectSameFrame(await web.canvasFrame(page), blurred, 'after the focus came back, W released meanwhile', 'before');

    // The game's keys stay in the game: no scrolling, no focus moving away. A headless browser reloads on no key,
    // so what keeps F5 from reloading the page is seen where the browser would look: the key's event comes out of
    // the canvas with its default action prevented.
    await page.evaluate(() => {
      window.keptFromBrowser = {};
      document.addEventListener('keydown', (event) => { window.keptFromBrowser[event.code] = event.defaultPrevented; });
    });
    await page.evaluate(() => window.scrollTo(0, 0));
    for (const key of ['ArrowDown', 'Space', 'PageDown', 'Tab', 'F1', 'F5', 'F6', 'F3']) {
      await page.keyboard.press(key);
    }
    const kept = await page.evaluate(() => window.keptFromBrowser);
    expect(kept.F5 === true, 'F5 should be kept from the browser, which would reload the page: ' + JSON.stringify(kept));
    expect(kept.F6 === true, 'F6, the quick save, should be kept from the browser, which would focus the address bar');
    // The known-bad input of that check: keys the game leaves to the browser come out with their action.
    expect(kept.PageDown === false && kept.F3 === false, 'PageDown and F3 should keep their browser actions: ' + JSON.stringify(kept));
    await web.sleep(300);
    const after = await page.evaluate(() => ({
      scroll: window.scrollY,
      focus: document.activeElement && document.activeElement.id,
      ended: window.tavikPage.ended,
    }));
    expect(after.focus === 'canvas', 'the canvas should keep the focus on Tab, it is on ' + after.focus);
    expect(after.ended === null, 'F5 should not reload the page and end the game');
    // PageDown is no key of the game: it scrolls, which shows that the page could.
    expect(after.scroll > 0, 'PageDown, no key of the game, should still scroll the page');
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.waitForFunction(() => window.scrollY === 0, { timeout: web.WAIT });
    for (const key of ['ArrowDown', 'Space', 'ArrowUp', 'ArrowDown']) await page.keyboard.press(key);
    await web.sleep(200);
    expect((await page.evaluate(() => window.scrollY)) === 0, 'the arrows and Space should not scroll the page');

    // F12 downloads the screenshot, which holds the picture the canvas shows.
    // The picture may change while the download is on its way (the keys above may have turned on the debug
    // HUD, whose FPS counter changes, or left a save's note to run out): the screenshot is held against the
    // pictures the canvas showed from the press on.
    const downloads = browser.tavikDownloads;
    const file = path.join(downloads, 'screenshot.bmp');
    const whole = () => fs.existsSync(file) && fs.statSync(file).size === 307254;
    await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const grab = () => canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
      window.__shown = [grab()];
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        put.apply(this, args);
        if (this.canvas === canvas && window.__shown.length < 1000) window.__shown.push(grab());
      };
    });
    await press(page, 'F12', whole);
    await web.until(whole);
    if (expect(fs.existsSync(file), 'F12 should download screenshot.bmp')) {
      const shot = web.bmpPixels(fs.readFileSync(file));
      const shown = await page.evaluate(`(() => window.__shown.map((image) => (${web.pageFrameOf.toString()})(image)))()`);
      const same = shown.findIndex((frame) => web.frameDifference(frame, shot) === null);
      if (same >= 0) log(`same frame: the downloaded screenshot, as the canvas showed it (picture ${same + 1} of ${shown.length})`);
      expectSameFrame(same >= 0 ? shown[same] : shown[shown.length - 1], shot,
        `the canvas, none of whose ${shown.length} pictures from F12 on was the downloaded screenshot`, 'in the download');
    }
  },

  async key_map(browser, site) {
    const page = await openPage(browser, site + 'key_probe.html');
    await page.waitForFunction(() => window.probe !== undefined, { timeout: web.WAIT });
    const table = await page.evaluate(() => {
      const p = window.probe;
      const rows = [];
      for (let i = 0; i < p._key_probe_rows(); ++i) rows.push({ code: p._key_probe_code(i), key: p.UTF8ToString(p._key_probe_x_key(i)) });
      const unused = [];
      for (let i = 0; i < p._key_probe_unused_count(); ++i) unused.push(p.UTF8ToString(p._key_probe_unused(i)));
      return { rows, unused };
    });
    // The X key names of the shared table as the browser's physical keys (KeyboardEvent.code).
    const named = { Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', Shift_L: 'ShiftLeft',
      Shift_R: 'ShiftRight', Control_L: 'ControlLeft', Control_R: 'ControlRight', space: 'Space', Alt_L: 'AltLeft',
      KP_1: 'Numpad1', Return: 'Enter', minus: 'Minus', equal: 'Equal', KP_Subtract: 'NumpadSubtract',
      KP_Add: 'NumpadAdd' };
    const browserKey = (x) => named[x] || (/^[a-z]$/.test(x) ? 'Key' + x.toUpperCase() : /^[0-9]$/.test(x) ? 'Digit' + x : x);
    const codes = [...new Set(table.rows.map((row) => row.code))];
    const downCodes = () => page.evaluate((list) => list.filter((code) => window.probe._key_probe_down(code) === 1), codes);
    expect((await page.evaluate(() => window.probe._key_probe_in_front())) === 1, 'the focused canvas should be in front');
    // The button is pressed over the canvas: a click elsewhere would take the focus from it.
    await page.mouse.move(100, 100);
    for (const row of table.rows) {
      const mouse = row.key === 'mouse:1';
      if (mouse) await page.mouse.down({ button: 'left' });
      else await page.keyboard.down(browserKey(row.key));
      const down = await downCodes();
      if (mouse) await page.mouse.up({ button: 'left' });
      else await page.keyboard.up(browserKey(row.key));
      expect(down.length === 1 && down[0] === row.code,
        `${row.key} (${browserKey(row.key)}) should hold code 0x${row.code.toString(16)} alone, it holds ` +
        JSON.stringify(down.map((code) => '0x' + code.toString(16))));
      expect((await downCodes()).length === 0, `after releasing ${row.key} no code should be down`);
    }
    // A click whose press and release both come before the engine asks is still one press, asked once.
    await page.mouse.down({ button: 'left' });
    await page.mouse.up({ button: 'left' });
    expect(JSON.stringify(await downCodes()) === '[1]', 'a quick click should be seen once as the left button down');
    expect((await downCodes()).length === 0, 'a quick click should be seen only once');
    for (const key of table.unused) {
      await page.keyboard.down(browserKey(key));
      const down = await downCodes();
      await page.keyboard.up(browserKey(key));
      expect(down.length === 0, `${key}, no key of the game, holds ${JSON.stringify(down)}`);
    }
    // Two keys held and one let go: that one is up and the other still down, whichever was pressed first.
    for (const [first, second] of [['KeyW', 'KeyD'], ['KeyD', 'KeyW']]) {
      await page.keyboard.down(first);
      await page.keyboard.down(second);
      await page.keyboard.up(first);
      const held = await downCodes();
      const code = second === 'KeyW' ? 0x57 : 0x44;
      expect(held.length === 1 && held[0] === code,
        `after ${first} and ${second} went down and ${first} up, only ${second} should be down: ` + JSON.stringify(held));
      await page.keyboard.up(second);
      expect((await downCodes()).length === 0, `after releasing ${second} too no code should be down`);
    }
    // A key held while the focus goes elsewhere is let go; keys pressed elsewhere do not reach the game.
    await page.keyboard.down('KeyW');
    await page.focus('#other');
    const away = await page.evaluate(() => [window.probe._key_probe_in_front(), window.probe._key_probe_down(0x57)]);
    expect(away[0] === 0 && away[1] === 0, 'with the focus elsewhere the canvas is not in front and W is not down: ' + away);
    await page.keyboard.up('KeyW');
    await page.keyboard.down('KeyD');
    expect((await page.evaluate(() => window.probe._key_probe_down(0x44))) === 0, 'D pressed elsewhere should not be down');
    await page.keyboard.up('KeyD');
    log(`key map: ${table.rows.length} keys and ${table.unused.length} unused ones checked`);
  },

  async refused(browser, site) {
    const page = await openPage(browser, site);
    await web.firstFrame(page);
    const game = await page.evaluate(() => window.tavikPage.game !== null);
    expect(game, 'the game should run before the drops');
    const work = fs.mkdtempSync(path.join(scratch, 'check-'));
    let count = await page.evaluate(() => window.tavikPage.lines.length);
    for (const file of fixtures.REFUSED) {
      const bytes = file.bytes();
      fs.writeFileSync(path.join(work, file.name), bytes);
      const checked = web.run(path.join(options.linux, 'tavik-check'), [file.name], { cwd: work });
      expect(checked.code === 1, `tavik-check ${file.name} should refuse it, it says ${checked.stdout}`);
        await dropFiles(page, [{ name: file.name, bytes: bytes }]);
      const lines = await waitForLine(page, ++count);
      expect(lines[count - 1] === checked.stdout.trim(),
        `the page says ${JSON.stringify(lines[count - 1])} of ${file.name}, tavik-check ${JSON.stringify(checked.stdout.trim())}`);
      const status = await page.evaluate(() => document.getElementById('status').textContent);
      expect(status.includes(checked.stdout.trim()), `the status line should name the reason, it says ${status}`);
    }
    await web.sleep(300);
    const state = await page.evaluate(() => ({ frames: window.__frames, ended: window.tavikPage.ended }));
    expect(state.ended === null && state.frames > 0, 'the game should go on after refused files');
  },

  async replays(browser, site) {
    const page = await openPage(browser, site + 'replay.html');
    for (const name of ['map', 'hall', 'vault', 'end']) {
      const args = [`assets/${name}.dat`, `levels/replays/${name}.keys`];
      const native = path.join(scratch, name + '.trace');
      const linux = web.run(path.join(options.linux, 'tavik-replay'), args.concat(['--trace', native]),
        { cwd: options.source });
      const result = await page.evaluate((words) => window.playReplay(words), args);
      expect(result.code === linux.code, `${name}: the page's replay ended with ${result.code}, Linux's with ${linux.code}`);
      // The first level's path is absolute in both, under the page's root and the source folder.
      const expected = fs.readFileSync(native, 'latin1').split(options.source + '/').join('/');
      const actual = Buffer.from(result.trace).toString('latin1');
      const expectedLines = expected.split('\n');
      const actualLines = actual.split('\n');
      const at = expectedLines.findIndex((line, i) => line !== actualLines[i]);
      if (expect(at < 0 && expectedLines.length === actualLines.length,
        `${name}: traces differ at line ${at + 1}: page ${JSON.stringify(actualLines[at])}, ` +
        `Linux ${JSON.stringify(expectedLines[at])}`)) {
        log(`${name}: the same trace, ${expectedLines.length - 1} lines`);
      }
    }
  },

  async pad_sounds(browser, site) {
    const page = await openPage(browser, site + '?builtin', fakeGamepad);
    const start = await web.firstFrame(page);
    // A key press lets the page's audio start, as a player's first key does.
    await press(page, 'KeyQ');
    const pad = async (action) => {
      await page.evaluate(action);
      await web.sleep(400);
    };
    // The left stick leaning up, before the pad is there: nothing moves.
    await pad(() => window.__pad.axis(1, -1));
    expectSameFrame(await web.canvasFrame(page), start, 'the stick of a pad not yet connected', 'at the start');
    // Connected while the game runs, the same stick walks: it leans until the picture moves (the pad is read
    // once a pass, which a loaded machine runs late).
    await page.evaluate(() => window.__pad.connect());
    await web.until(shows(page, start));
    await pad(() => window.__pad.axis(1, 0));
    const walked = await web.canvasFrame(page);
    expect(web.frameDifference(walked, start) !== null, 'the left stick did not walk');
    // Inside the dead zone, both sticks count as centred.
    await pad(() => {
      window.__pad.axis(0, 0.2);
      window.__pad.axis(2, -0.2);
    });
    expectSameFrame(await web.canvasFrame(page), walked, 'sticks inside the dead zone', 'before');
    // The right trigger past its threshold fires: the pistol's effect plays. Held until it does.
    await page.evaluate(() => window.__pad.button(7, true));
    await page.waitForFunction(() => window.tavikPage.game.tavikSound.log.some((e) => e.event === 'effect-started'),
      { timeout: web.WAIT }).catch(() => {});
    await pad(() => window.__pad.button(7, false));
    let sounds = await page.evaluate(() => window.tavikPage.game.tavikSound.log);
    expect(sounds.some((e) => e.event === 'effect-started' && e.name === 'pistol.wav'),
      'the right trigger should fire the pistol and play pistol.wav, the sound log is ' + JSON.stringify(sounds));
    // The right stick turns: the picture changes. Leaning until it does.
    await page.evaluate(() => window.__pad.axis(2, 1));
    await web.until(shows(page, walked));
    await pad(() => window.__pad.axis(2, 0));
    expect(web.frameDifference(await web.canvasFrame(page), walked) !== null, 'the right stick did not turn');
    await page.close();

    // The campaign's first level has its music, which starts once the page may play sound.
    const campaign = await openPage(browser, site);
    await web.firstFrame(campaign);
    await press(campaign, 'KeyQ');
    await campaign.waitForFunction(() => window.tavikPage.game.tavikSound.log.some((e) => e.event === 'music-started'),
      { timeout: web.WAIT }).catch(() => {});
    sounds = await campaign.evaluate(() => window.tavikPage.game.tavikSound.log);
    expect(sounds.some((e) => e.event === 'music-started' && e.name === 'map.wav'),
      'the first level should loop music/map.wav, the sound log is ' + JSON.stringify(sounds));
    expect(sounds.some((e) => e.event === 'started' && e.name === 'hum.wav'),
      'the scene sound should play beside the music, the sound log is ' + JSON.stringify(sounds));
    await campaign.close();
  },

  // A quick save made by the Linux tavik-replay is loaded by the page's: the ticks after the load are the Linux
  // ticks after the save. The page's file system holds the level where the Linux save names it.
  async linux_save(browser, site) {
    const work = fs.mkdtempSync(path.join(scratch, 'save-'));
    const level = path.join(options.source, 'assets', 'hall.dat');
    fs.writeFileSync(path.join(work, 'save.keys'), 'TAB\nW x40\nD x5\nF6\nW x30\nRIGHT x10\n');
    const linux = web.run(path.join(options.linux, 'tavik-replay'), [level, 'save.keys'], { cwd: work });
    if (!expect(linux.code === 0, `the Linux replay ended with ${linux.code}: ${linux.stderr}`)) return;
    const save = fs.readFileSync(path.join(work, 'quicksave.sav'));
    const page = await openPage(browser, site + 'replay.html');
    const files = [[level, Array.from(fs.readFileSync(level))], ['/quicksave.sav', Array.from(save)],
      ['/load.keys', Array.from(Buffer.from('F9\nW x30\nRIGHT x10\n'))]];
    const result = await page.evaluate((words, given) => window.playReplay(words, given), [level, '/load.keys'], files);
    expect(result.code === 0, `the page's replay of the load ended with ${result.code}`);
    // Linux: the header, 47 ticks to the save's, then 40. The page: the header, the load's tick (the save's), 40.
    const linuxLines = linux.stdout.split('\n');
    const pageLines = Buffer.from(result.trace).toString('latin1').split('\n');
    const unnumbered = (line) => line.replace(/^\d+ /, '');
    const expected = linuxLines.slice(47, 88).map(unnumbered);
    const actual = pageLines.slice(1, 42).map(unnumbered);
    const at = expected.findIndex((line, i) => line !== actual[i]);
    if (expect(at < 0 && expected.length === 41, `after the load the page's tick ${at + 1} is ${JSON.stringify(actual[at])}, ` +
      `Linux's after the save ${JSON.stringify(expected[at])}`)) {
      log(`the Linux save loads in the page: ${expected.length} ticks the same`);
    }
  },

  async end(browser, site) {
    const page = await openPage(browser, site);
    await web.firstFrame(page);
    // The campaign starts with a scene whose sound loops; it waits for the first key press to be heard.
    await web.sleep(500);
    await press(page, 'KeyQ');
    await page.waitForFunction(() => window.tavikPage.game.tavikSound.log.some((e) => e.event === 'started'),
      { timeout: web.WAIT }).catch(() => {});
    const sounds = await page.evaluate(() => window.tavikPage.game.tavikSound.log);
    expect(sounds.some((e) => e.event === 'started' && e.name === 'hum.wav' && e.loop === true),
      'the scene sound hum.wav should play looped, the sound log is ' + JSON.stringify(sounds));
    // Each key held until it shows: the pause menu over the picture, then the game's end.
    await press(page, 'Escape', shows(page, await web.canvasFrame(page)));
    await press(page, 'Digit5', () => page.evaluate(() => window.tavikPage.ended !== null));
    await page.waitForFunction(() => window.tavikPage.ended !== null, { timeout: web.WAIT }).catch(() => {});
    const ended = await page.evaluate(() => ({
      code: window.tavikPage.ended,
      status: document.getElementById('status').textContent,
      sounds: window.tavikPage.game === null,
    }));
    expect(ended.code === 0, 'the pause menu\'s quit should end the game with code 0, the page has ' + ended.code);
    expect(/has ended/.test(ended.status), 'the status line should say the game has ended, it says ' + ended.status);
    const frames = await page.evaluate(() => window.__frames);
    await web.sleep(300);
    expect((await page.evaluate(() => window.__frames)) === frames, 'no frame should be drawn after the end');

    const preview = await openPage(browser, site + '?level=--preview:editor');
    await preview.waitForFunction(() => window.tavikPage.ended !== null, { timeout: web.WAIT }).catch(() => {});
    const code = await preview.evaluate(() => window.tavikPage.ended);
    expect(code === 2, 'a preview request should end with exit code 2 (no shared memory to attach), it has ' + code);
    // Clicking the picture afterwards must not make the page say a game is playing.
    await preview.focus('#canvas');
    const said = await preview.evaluate(() => document.getElementById('status').textContent);
    expect(/exit code 2/.test(said), 'after the end the status line should still say so, it says ' + said);
  },

  async english(browser, site) {
    // The URL's switch, the checkbox and a level's link each put the word on the game's command line; the pause
    // menu then speaks English.
    // Esc is held until the pause menu shows: the game stands still, so the first picture that differs is the
    // menu's, and it stays.
    const pausedFrame = async (page, n) => {
      await web.firstFrame(page, n);
      await page.waitForFunction(() => window.tavikPage.game !== null, { timeout: web.WAIT });
      await press(page, 'Escape', shows(page, await web.canvasFrame(page)));
      return web.canvasFrame(page);
    };
    const plain = await openPage(browser, site + '?builtin');
    const before = await pausedFrame(plain, 0);
    const page = await openPage(browser, site + '?builtin&english');
    const english = await pausedFrame(page, 0);
    const state = await page.evaluate(() => ({ box: document.querySelector('input[name=english]').checked,
      words: window.tavikPage.arguments }));
    expect(state.box, 'the english checkbox should be ticked by ?english');
    expect(JSON.stringify(state.words) === JSON.stringify(['', 'english']),
      'the URL\'s english should reach the command line: ' + JSON.stringify(state.words));
    expect(web.frameDifference(english, before) !== null, 'the pause menu in English should differ from the other');
    await plain.bringToFront();
    await plain.$eval('input[name=english]', (box) => box.click());
    await plain.$eval('#play', (button) => button.click());
    const ticked = await plain.evaluate(() => ({ words: window.tavikPage.arguments, url: location.search }));
    expect(JSON.stringify(ticked.words) === JSON.stringify(['', 'english']) && /english/.test(ticked.url),
      'the ticked checkbox should start the game in English and say so in the URL: ' + JSON.stringify(ticked));
    expectSameFrame(await pausedFrame(plain, 1), english, 'the pause menu after the checkbox', 'with ?english');
    const link = await openPage(browser, site);
    await web.firstFrame(link);
    const fragment = await link.evaluate(async (bytes) => encodeLevelLink(new Uint8Array(bytes)),
      Array.from(fixtures.hallLevel()));
    const linked = await openPage(browser, site + 'index.html' + fragment + '&english');
    await web.firstFrame(linked);
    const words = await linked.evaluate(() => window.tavikPage.arguments);
    expect(JSON.stringify(words) === JSON.stringify(['link.dat', 'english']),
      'a level\'s link with &english should play it in English: ' + JSON.stringify(words));
  },

  async drop_faults(browser, site) {
    const page = await openPage(browser, site);
    await web.firstFrame(page);
    const level = Array.from(fixtures.hallLevel());
    // Files named as folders of the game's data, a folder, a file that cannot be read and one larger than any
    // level: each refused with its reason, none read whole, and the game goes on.
    const results = await page.evaluate(async (bytes) => {
      const wholeReads = [];
      const watched = (file) => {
        const read = file.arrayBuffer.bind(file);
        file.arrayBuffer = () => {
          wholeReads.push(file.name);
          return read();
        };
        return file;
      };
      const unreadable = watched(new File([new Uint8Array(bytes)], 'gone.dat'));
      unreadable.slice = () => ({ arrayBuffer: () => Promise.reject(new DOMException('gone', 'NotFoundError')) });
      const big = watched(new File([new Uint8Array(2 * 1024 * 1024)], 'huge.dat'));
      const files = [watched(new File([new Uint8Array(bytes)], 'sounds')),
        watched(new File([new Uint8Array(bytes)], 'textures')), unreadable, big];
      const transfer = new DataTransfer();
      for (const file of files) transfer.items.add(file);
      const folder = new File([], 'levels');
      transfer.items.add(folder);
      const event = new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true });
      // The drop's own entries tell a folder; a synthetic drop has none, so its item says it here.
      const items = Array.from(transfer.items);
      Object.defineProperty(transfer, 'files', { value: files.concat([folder]) });
      Object.defineProperty(transfer, 'items', { value: items.map((item, i) => ({
        webkitGetAsEntry: () => ({ name: i === items.length - 1 ? 'levels' : files[i].name, isDirectory: i === items.length - 1 }),
      })) });
      const count = window.tavikPage.lines.length;
      document.body.dispatchEvent(event);
      for (let i = 0; i < 400 && window.tavikPage.lines.length < count + 5; ++i) await new Promise((r) => setTimeout(r, 50));
      return { lines: window.tavikPage.lines.slice(count), wholeReads: wholeReads };
    }, level);
    const expected = [/^sounds: rejected: the game has a folder of that name$/,
      /^textures: rejected: the game has a folder of that name$/, /^gone\.dat: rejected: the file cannot be opened$/,
      /^huge\.dat: rejected: 2097152 bytes; a level file has at most \d+$/, /^levels: rejected: a folder, not a file$/];
    expect(results.lines.length === expected.length && expected.every((re, i) => re.test(results.lines[i])),
      'each file should be refused with its reason: ' + JSON.stringify(results.lines));
    expect(results.wholeReads.length === 0, 'no refused file should be read whole: ' + JSON.stringify(results.wholeReads));
    await web.sleep(300);
    const state = await page.evaluate(() => ({ ended: window.tavikPage.ended, game: window.tavikPage.game !== null,
      status: document.getElementById('status').textContent }));
    expect(state.ended === null && state.game, 'the game should go on after the refused files');
    expect(/^Not played: .* still playing map\.dat\.$/.test(state.status),
      'the status line should say nothing was played and what still plays: ' + state.status);
    // A good level played after them.
    await dropFiles(page, [{ name: 'mine.dat', bytes: fixtures.hallLevel() }]);
    await web.firstFrame(page, 1);
    expect(/Playing mine\.dat \(your file\)/.test(await page.evaluate(() => document.getElementById('status').textContent)),
      'a good level dropped after them should be played');
  },

  async status_line(browser, site) {
    const long = 'x'.repeat(10000) + '.dat';
    // A name refused as a path plays the built-in level; one too long to be a level's name is dropped, and the
    // campaign plays, as on the command line.
    for (const [query, shown] of [['?level=../../etc/passwd', 'the built-in level'], ['?level=' + long, 'map.dat'],
      ['?level=vault.dat', 'vault.dat'], ['?builtin', 'the built-in level']]) {
      const page = await openPage(browser, site + query);
      await web.firstFrame(page);
      await page.waitForFunction(() => window.tavikPage.game !== null, { timeout: web.WAIT });
      const seen = await page.evaluate(() => {
        const status = document.getElementById('status');
        return { text: status.textContent, width: document.documentElement.scrollWidth, window: window.innerWidth,
          cut: getComputedStyle(status).textOverflow, lines: window.tavikPage.lines };
      });
      const what = query.slice(0, 40);
      expect(seen.text.startsWith('Playing ' + shown + '.'), `${what}: the status line should name ${shown}: ${seen.text.slice(0, 80)}`);
      expect(seen.width <= seen.window, `${what}: the page should not be wider than the window: ${seen.width}`);
      await page.close();
    }
    // A refused file with a very long name: the status line names it cut short, the list wraps it.
    const page = await openPage(browser, site + '?builtin');
    await web.firstFrame(page);
    await page.waitForFunction(() => window.tavikPage.game !== null, { timeout: web.WAIT });
    await dropFiles(page, [{ name: long, bytes: Buffer.from('TAVX') }]);
    await waitForLine(page, 1);
    const seen = await page.evaluate(() => {
      const status = document.getElementById('status');
      return { text: status.textContent, cut: status.scrollWidth > status.clientWidth,
        width: document.documentElement.scrollWidth, window: window.innerWidth };
    });
    expect(seen.text.startsWith('Not played: ' + long.slice(0, 100)), 'the status line should name the refused file: ' + seen.text.slice(0, 60));
    expect(seen.cut && seen.width <= seen.window,
      `a very long name should be cut on the status line, not widen the page: page ${seen.width} wide, window ${seen.window}`);
  },

  async fit(browser, site) {
    for (const [width, height, ratio] of [[1280, 720, 1], [1920, 1080, 1], [1366, 768, 1.5], [800, 600, 2]]) {
      const page = await browser.newPage();
      await page.setViewport({ width: width, height: height, deviceScaleFactor: ratio });
      // The built-in level stands still, so the screen and the canvas show the same frame.
      await page.goto(site + '?builtin');
      await page.waitForFunction(() => window.tavikPage.game !== null, { timeout: web.WAIT });
      // The game's first frame on the canvas, however late a loaded machine draws it.
      await web.until(async () => (await web.canvasFrame(page)) !== null);
      const box = await page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        const rect = canvas.getBoundingClientRect();
        return { left: rect.left, top: rect.top, width: rect.width, height: rect.height,
          rendering: getComputedStyle(canvas).imageRendering, touch: getComputedStyle(document.getElementById('touch')).display,
          pageWidth: document.documentElement.scrollWidth };
      });
      const what = `${width}x${height} at ${ratio}`;
      const scale = Math.round((box.width * ratio) / 320);
      const best = Math.max(1, Math.min(Math.floor((width - 16) * ratio / 320), Math.floor(height * ratio / 240)));
      expect(Math.abs(box.width * ratio - scale * 320) < 0.01 && Math.abs(box.height * ratio - scale * 240) < 0.01,
        `${what}: the picture should be a whole multiple of 320x240 device pixels: ${box.width}x${box.height}`);
      expect(scale === best, `${what}: the picture should be ${best} times 320x240, it is ${scale}`);
      expect(box.left >= 0 && box.top >= 0 && box.left + box.width <= width && box.top + box.height <= height,
        `${what}: the whole picture should be in the window: ${JSON.stringify(box)}`);
      expect(box.rendering === 'pixelated', `${what}: the picture should be enlarged without smoothing`);
      expect(box.touch === 'none', `${what}: a screen without touch shows no touch controls`);
      expect(box.pageWidth <= width, `${what}: the page should not be wider than the window`);
      // What the screen shows: every frame pixel a square of one colour, the frame's own.
      const frame = await web.canvasFrame(page);
      const shot = await page.screenshot({ clip: { x: box.left, y: box.top, width: box.width, height: box.height }, encoding: 'binary' });
      const pixels = await page.evaluate(async (png) => {
        const image = await createImageBitmap(new Blob([new Uint8Array(png)], { type: 'image/png' }));
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        const data = context.getImageData(0, 0, image.width, image.height).data;
        return { width: image.width, height: image.height, data: Array.from(data) };
      }, Array.from(shot));
      let wrong = 0;
      // The clip is in CSS pixels and may take one device pixel more at its edge.
      for (let y = 0; y < scale * 240; ++y) {
        for (let x = 0; x < scale * 320; ++x) {
          const at = (y * pixels.width + x) * 4;
          const colour = (pixels.data[at] << 16) | (pixels.data[at + 1] << 8) | pixels.data[at + 2];
          const want = frame[Math.floor(y / scale) * 320 + Math.floor(x / scale)];
          if (colour !== want) ++wrong;
        }
      }
      expect(pixels.width >= scale * 320 && pixels.height >= scale * 240 && wrong === 0,
        `${what}: the screen should show each frame pixel as a ${scale}x${scale} square: ${wrong} pixels differ of ${pixels.width}x${pixels.height}`);
      await page.close();
    }
  },

  async touch(browser, site) {
    const page = await browser.newPage();
    page.on('pageerror', (error) => log('page error: ' + error.message));
    await page.emulate({ viewport: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
      isLandscape: true }, userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
    await page.evaluateOnNewDocument(() => {
      window.__keys = [];
      document.addEventListener('keydown', (event) => window.__keys.push('down ' + event.code), true);
      document.addEventListener('keyup', (event) => window.__keys.push('up ' + event.code), true);
    });
    await page.goto(site + 'index.html');
    await page.waitForFunction(() => window.tavikPage.game !== null, { timeout: web.WAIT });
    // The campaign's opening scene is skipped with Tab, as a keyboard would; the stick then walks.
    const level = fixtures.hallLevel();
    await dropFiles(page, [{ name: 'mine.dat', bytes: level }]);
    await page.waitForFunction(() => window.tavikPage.game !== null && /mine/.test(document.getElementById('status').textContent), { timeout: web.WAIT });
    await web.sleep(300);
    const layout = await page.evaluate(() => {
      const rect = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
      return { touch: getComputedStyle(document.getElementById('touch')).display, stick: rect('stick'), canvas: rect('canvas'),
        keys: Array.from(document.querySelectorAll('.touch-key')).map((key) => [key.dataset.code, key.getBoundingClientRect().toJSON()]) };
    });
    expect(layout.touch !== 'none', 'a touch screen should show the touch controls');
    const start = await web.canvasFrame(page);
    // The focus elsewhere, as after a touch on the form: the stick gives it back to the canvas.
    await page.evaluate(() => document.getElementById('play').focus({ preventScroll: true }));
    const centre = { x: layout.stick.x + layout.stick.width / 2, y: layout.stick.y + layout.stick.height / 2 };
    const finger = await page.touchscreen.touchStart(centre.x, centre.y);
    await finger.move(centre.x, centre.y - layout.stick.height * 0.45);
    // Pushed for 700 ms, and on until the picture moves: a loaded machine may run no pass in that time.
    await web.sleep(700);
    await web.until(shows(page, start));
    const walking = await page.evaluate(() => ({ focus: document.activeElement.id, keys: window.__keys.slice() }));
    await finger.end();
    await web.sleep(300);
    const walked = await web.canvasFrame(page);
    expect(walking.keys.includes('down KeyW') && !walking.keys.includes('up KeyW'),
      'the stick pushed up should hold W: ' + JSON.stringify(walking.keys));
    expect(walking.focus === 'canvas', 'the canvas should keep the focus during a touch, it is on ' + walking.focus);
    expect(web.frameDifference(walked, start) !== null, 'walking with the stick should change the picture');
    const afterKeys = await page.evaluate(() => window.__keys.slice());
    expect(afterKeys[afterKeys.length - 1] === 'up KeyW', 'letting the stick go should release W: ' + JSON.stringify(afterKeys));
    await web.sleep(400);
    expectSameFrame(await web.canvasFrame(page), walked, 'the stick let go', 'as it stopped');
    // Each button holds its key while touched.
    for (const [code, rect] of layout.keys) {
      if (code === 'Escape') continue;
      await page.evaluate(() => (window.__keys = []));
      const touch = await page.touchscreen.touchStart(rect.x + rect.width / 2, rect.y + rect.height / 2);
      await web.sleep(120);
      await touch.end();
      await web.sleep(50);
      const seen = await page.evaluate(() => window.__keys.slice());
      expect(JSON.stringify(seen) === JSON.stringify(['down ' + code, 'up ' + code]), `the ${code} button should press and release ${code}: ${JSON.stringify(seen)}`);
    }
    // Pause stops the world, as Esc does.
    const pause = layout.keys.find(([code]) => code === 'Escape')[1];
    await page.touchscreen.tap(pause.x + pause.width / 2, pause.y + pause.height / 2);
    await web.until(shows(page, walked));
    const paused = await web.canvasFrame(page);
    expect(web.frameDifference(paused, walked) !== null, 'the pause button should show the pause menu');
  },

  async progress(browser, site) {
    const page = await openPage(browser, site + '?level=vault.dat');
    await web.firstFrame(page);
    await page.waitForFunction(() => window.tavikPage.game !== null, { timeout: web.WAIT });
    // The level reached is kept as the game starts it; F6 is held until the save is kept too.
    await page.waitForFunction(async () => (await window.tavikPage.store.get('reached')) === 'vault.dat', { timeout: web.WAIT }).catch(() => {});
    const stored = () => page.evaluate(async () => (await window.tavikPage.store.get('save:quicksave.sav')) != null);
    await press(page, 'F6', stored);
    await web.until(stored);
    const saved = await page.evaluate(async () => {
      const bytes = await window.tavikPage.store.get('save:quicksave.sav');
      return { bytes: bytes ? Array.from(bytes) : null, reached: await window.tavikPage.store.get('reached') };
    });
    expect(saved.bytes !== null && saved.bytes.length > 0, 'F6 should keep the quick save in the browser\'s storage');
    expect(saved.reached === 'vault.dat', 'the level reached should be kept: ' + saved.reached);
    const downloads = fs.readdirSync(browser.tavikDownloads);
    expect(!downloads.some((name) => /\.sav/.test(name)), 'a saved game should not be downloaded: ' + downloads);
    await page.close();
    // The next visit offers to continue, and the game finds its save where it wrote it.
    const next = await openPage(browser, site);
    await web.firstFrame(next);
    await next.waitForFunction(() => !document.getElementById('continue').hidden, { timeout: web.WAIT }).catch(() => {});
    const offer = await next.evaluate(() => ({ hidden: document.getElementById('continue').hidden,
      text: document.getElementById('continue').textContent }));
    expect(!offer.hidden && /vault\.dat/.test(offer.text), 'the next visit should offer to continue: ' + JSON.stringify(offer));
    await next.click('#continue');
    await web.firstFrame(next, 1);
    await next.waitForFunction(() => /Playing vault\.dat/.test(document.getElementById('status').textContent), { timeout: web.WAIT }).catch(() => {});
    const resumed = await next.evaluate(() => ({ status: document.getElementById('status').textContent,
      save: Array.from(window.tavikPage.game.FS.readFile('/quicksave.sav')) }));
    expect(/Playing vault\.dat/.test(resumed.status), 'Continue should play the level reached: ' + resumed.status);
    expect(JSON.stringify(resumed.save) === JSON.stringify(saved.bytes), 'the game should find the quick save as it was written');
  },

  async offline(browser, site) {
    const page = await openPage(browser, site + '?level=hall.dat');
    const online = await web.firstFrame(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(async () => {
      const cache = await caches.open('tavik-page');
      return (await cache.match('tavik.data')) && (await cache.match('tavik.wasm')) && navigator.serviceWorker.controller;
    }, { timeout: web.WAIT });
    await page.setOfflineMode(true);
    // Leaving a running game asks first; the reload is meant.
    page.on('dialog', (dialog) => dialog.accept());
    await page.reload();
    const offline = await web.firstFrame(page);
    expectSameFrame(offline, online, 'the hall played again offline', 'online');
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      const response = await fetch(link.href);
      return response.json();
    });
    expect(manifest.start_url && manifest.icons && manifest.icons.length > 0 && manifest.display,
      'the page should have a web app manifest with a start address and an icon: ' + JSON.stringify(manifest));
  },

  async rest(browser, site) {
    // A picture at rest is neither sent nor painted: the passes wait for the next tick on a timer and ask the
    // browser for no animation frames; a moving picture is sent on every animation frame again.
    const page = await openPage(browser, site + '?builtin');
    await web.firstFrame(page);
    await page.waitForFunction(() => window.tavikPage.game !== null, { timeout: web.WAIT });
    await page.evaluate(() => {
      const ask = window.requestAnimationFrame;
      window.__animationFrames = 0;
      window.requestAnimationFrame = function (...args) {
        window.__animationFrames++;
        return ask.apply(this, args);
      };
    });
    await web.sleep(500);
    const count = () => page.evaluate(() => ({ asked: window.__animationFrames, sent: window.__frames }));
    const before = await count();
    await web.sleep(1000);
    const still = await count();
    expect(still.sent === before.sent, `a picture at rest should not be sent again: ${still.sent - before.sent} sent`);
    expect(still.asked - before.asked <= 2, `a picture at rest should ask for no animation frames: ${still.asked - before.asked} in a second`);
    // Turning, every pass draws a new picture and sends it, on the browser's animation frames: held until 30
    // frames are sent, however slowly a loaded machine runs the passes, the frames sent keep up with the
    // animation frames asked for.
    await page.keyboard.down('ArrowLeft');
    await web.until(async () => (await count()).sent - still.sent >= 30);
    const turning = await count();
    await page.keyboard.up('ArrowLeft');
    const sent = turning.sent - still.sent;
    const asked = turning.asked - still.asked;
    log(`turning: ${sent} frames sent, ${asked} animation frames asked for`);
    expect(sent >= 30 && Math.abs(sent - asked) <= 2,
      `a turning view should be sent on every animation frame: ${sent} sent, ${asked} animation frames asked for`);
    // At rest again once the passes after the key's release have run: no frame sent, no animation frame asked
    // for, over a second.
    await web.until(async () => {
      const from = await count();
      await web.sleep(300);
      const to = await count();
      return to.sent === from.sent && to.asked === from.asked;
    });
    const stopped = await count();
    await web.sleep(1000);
    const again = await count();
    expect(again.sent === stopped.sent && again.asked - stopped.asked <= 2,
      `after the turn the page should be at rest again: ${JSON.stringify({ stopped, again })}`);
  },

  async loading(browser, site) {
    // The module and the data are asked for together: the module's request does not wait for the data's end.
    const page = await browser.newPage();
    const session = await page.createCDPSession();
    await session.send('Network.enable');
    await session.send('Network.emulateNetworkConditions', { offline: false, latency: 40,
      downloadThroughput: (10 * 1000 * 1000) / 8, uploadThroughput: (10 * 1000 * 1000) / 8 });
    const times = {};
    session.on('Network.requestWillBeSent', (event) => {
      const name = event.request.url.split('/').pop();
      times[event.requestId] = { name: name, sent: event.timestamp };
    });
    session.on('Network.loadingFinished', (event) => {
      if (times[event.requestId]) times[event.requestId].done = event.timestamp;
    });
    // The sounds' answer is held back in the page until the checks of what comes before them are done, as on a
    // slow line: a loaded machine can run those checks after the sounds would have come in.
    await page.evaluateOnNewDocument(() => {
      const realFetch = window.fetch;
      let release = null;
      const released = new Promise((resolve) => (release = resolve));
      window.__letSoundsIn = () => release();
      window.fetch = function (input, ...rest) {
        const answer = realFetch.call(this, input, ...rest);
        return /tavik-sounds\.data$/.test(String(input)) ? answer.then((response) => released.then(() => response)) : answer;
      };
    });
    await page.evaluateOnNewDocument(() => {
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        // The sounds that the page hands over after the first frame: still on their way at that frame.
        if (window.__soundsLateAtFirstFrame === undefined) {
          window.__soundsLateAtFirstFrame = !!window.tavikPage && !window.tavikPage.soundsIn();
        }
        put.apply(this, args);
      };
    });
    await page.goto(site);
    await page.waitForFunction(() => window.tavikPage.game !== null, { timeout: 30000 });
    const list = Object.values(times);
    const data = list.find((entry) => entry.name === 'tavik.data');
    const wasm = list.find((entry) => entry.name === 'tavik.wasm');
    expect(data && wasm, 'both tavik.data and tavik.wasm should be fetched: ' + JSON.stringify(list));
    if (data && wasm) {
      expect(wasm.sent < data.done && data.sent < wasm.done,
        `the module and the data should be fetched side by side: ${JSON.stringify({ data, wasm })}`);
    }
    // The sounds come after them, and the campaign's opening sound, asked for before they were in, still plays.
    const sounds = list.find((entry) => entry.name === 'tavik-sounds.data');
    expect(sounds && data && sounds.sent >= data.done, 'the sounds should be fetched after the data: ' + JSON.stringify(sounds));
    expect(await page.evaluate(() => window.__soundsLateAtFirstFrame), 'the first frame should not wait for the sounds');
    // The campaign's music is asked for at the start, before the sounds are in; it plays once they are.
    const early = await page.evaluate(() => ({ inYet: window.tavikPage.soundsIn(), log: window.tavikPage.game.tavikSound.log }));
    expect(!early.inYet && early.log.some((e) => e.event === 'music' && e.name === 'map.wav'),
      'the music should be asked for before the sounds are in: ' + JSON.stringify(early));
    await page.evaluate(() => window.__letSoundsIn());
    await page.focus('#canvas');
    await press(page, 'KeyQ');
    await page.waitForFunction(() => window.tavikPage.game.tavikSound.log.some((e) => e.event === 'music-started'),
      { timeout: web.WAIT }).catch(() => {});
    const heard = await page.evaluate(() => window.tavikPage.game.tavikSound.log);
    expect(heard.some((e) => e.event === 'music-started' && e.name === 'map.wav') &&
      heard.some((e) => e.event === 'started' && e.name === 'hum.wav'),
    'the music asked for early and the opening scene\'s hum.wav should play once the sounds are in: ' + JSON.stringify(heard));
    // The package's server sends the gzip copy beside a file to a browser that takes it, the file itself to one
    // that does not, and listens on this computer only.
    const folder = fs.mkdtempSync(path.join(scratch, 'package-'));
    const module = fs.readFileSync(path.join(options.web, 'tavik.wasm'));
    fs.writeFileSync(path.join(folder, 'tavik.wasm'), module);
    fs.writeFileSync(path.join(folder, 'tavik.wasm.gz'), require('zlib').gzipSync(module));
    fs.writeFileSync(path.join(folder, 'plain.txt'), 'plain');
    fs.copyFileSync(path.join(options.source, 'web', 'serve.py'), path.join(folder, 'serve.py'));
    const child = require('child_process').spawn('python3', [path.join(folder, 'serve.py'), '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
    try {
      const address = await new Promise((resolve, reject) => {
        child.stdout.on('data', (chunk) => {
          const found = /http:\/\/([\d.]+):(\d+)\//.exec(String(chunk));
          if (found) resolve({ host: found[1], port: Number(found[2]) });
        });
        child.on('exit', () => reject(new Error('serve.py ended')));
      });
      expect(address.host === '127.0.0.1', 'serve.py should listen on 127.0.0.1, it says ' + address.host);
      const get = (name, encoding) => new Promise((resolve, reject) => {
        require('http').get({ host: '127.0.0.1', port: address.port, path: '/' + name,
          headers: encoding ? { 'Accept-Encoding': encoding } : {} }, (response) => {
          const parts = [];
          response.on('data', (part) => parts.push(part));
          response.on('end', () => resolve({ headers: response.headers, body: Buffer.concat(parts) }));
        }).on('error', reject);
      });
      const packed = await get('tavik.wasm', 'gzip, deflate, br');
      expect(packed.headers['content-encoding'] === 'gzip' && packed.headers['content-type'] === 'application/wasm' &&
        require('zlib').gunzipSync(packed.body).equals(module) && packed.body.length < module.length,
      'serve.py should send tavik.wasm.gz for tavik.wasm with Content-Encoding gzip: ' + JSON.stringify(packed.headers));
      const bare = await get('tavik.wasm', null);
      expect(!bare.headers['content-encoding'] && bare.body.equals(module), 'without gzip the module itself should come');
      const plain = await get('plain.txt', 'gzip');
      expect(!plain.headers['content-encoding'] && String(plain.body) === 'plain', 'a file without a copy comes as it is');
    } finally {
      child.kill();
    }
  },
};

// The deciding helpers, each once against a known-bad input, before any case trusts them.
function checkHelpers() {
  const frame = new Array(320 * 240).fill(0x203040);
  const other = frame.slice();
  other[320 * 239 + 319] = 0x203041;
  expect(web.frameDifference(frame, frame.slice()) === null, 'frameDifference finds a difference in equal frames');
  expect(web.frameDifference(other, frame) !== null, 'frameDifference misses one pixel that differs');
  expect(web.frameDifference(null, frame) !== null, 'frameDifference takes a missing frame for an equal one');
  const data = new Uint8ClampedArray(320 * 240 * 4).fill(255);
  data[(5 * 320 + 7) * 4] = 0x12;
  const read = web.pageFrameOf({ width: 320, height: 240, data: data });
  expect(read !== null && read[5 * 320 + 7] === 0x12ffff, 'pageFrameOf misreads a pixel of the canvas');
  expect(web.pageFrameOf({ width: 1280, height: 960, data: new Uint8ClampedArray(1280 * 960 * 4).fill(255) }) === null,
    'pageFrameOf takes a canvas of another size for the frame');
  expect(web.bmpPixels(Buffer.alloc(1000)) === null, 'bmpPixels takes a short file for a screenshot');
}

let downloads = null;
async function openPage(browser, url, before = null) {
  return web.openPage(browser, url, log, before);
}

// A stand-in gamepad in the standard layout, set from the test through window.__pad; none until __pad.connect().
function fakeGamepad() {
  const pad = {
    connected: true,
    mapping: 'standard',
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })),
    axes: [0, 0, 0, 0],
  };
  let pads = [];
  window.__pad = {
    pad: pad,
    connect() { pads = [pad]; },
    disconnect() { pads = []; },
    button(index, down) { pad.buttons[index] = { pressed: down, value: down ? 1 : 0 }; },
    axis(index, value) { pad.axes[index] = value; },
  };
  Object.defineProperty(Navigator.prototype, 'getGamepads', { value: () => pads, configurable: true });
}

async function main() {
  if (!cases[options.case]) throw new Error('no case ' + options.case + '; cases: ' + Object.keys(cases).join(', '));
  if (!web.findChromium()) throw new Error('no chromium on PATH and no TAVIK_CHROMIUM');
  checkHelpers();
  const { server, url } = await web.startServer(options.web);
  downloads = fs.mkdtempSync(path.join(scratch, 'downloads-'));
  let browser = null;
  try {
    browser = await web.launchBrowser(puppeteer, downloads);
    browser.tavikDownloads = downloads;
    await cases[options.case](browser, url);
  } catch (error) {
    expect(false, 'the case stopped: ' + (error && error.stack ? error.stack : error));
  } finally {
    await web.closeBrowser(browser).catch(() => {});
    server.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  if (failures.length > 0) {
    log(`\n${failures.length} check(s) failed in case ${options.case}`);
    process.exit(1);
  }
  log(`case ${options.case}: all checks passed`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
