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
  await page.waitForFunction((n) => window.tavikPage.lines.length >= n, { timeout: 10000 }, count);
  return page.evaluate(() => window.tavikPage.lines.slice());
}

// A key press the game sees: the keys are polled once a frame, so a press shorter than a frame can be missed.
async function press(page, key) {
  await page.keyboard.down(key);
  await web.sleep(100);
  await page.keyboard.up(key);
  await web.sleep(100);
}

// Holds a key for a while in real time, then lets the page draw what followed.
async function hold(page, key, milliseconds) {
  await page.keyboard.down(key);
  await web.sleep(milliseconds);
  await page.keyboard.up(key);
  await web.sleep(300);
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

    await hold(page, 'KeyW', 700);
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
    await page.waitForFunction(() => window.scrollY === 0, { timeout: 5000 });
    for (const key of ['ArrowDown', 'Space', 'ArrowUp', 'ArrowDown']) await page.keyboard.press(key);
    await web.sleep(200);
    expect((await page.evaluate(() => window.scrollY)) === 0, 'the arrows and Space should not scroll the page');

    // F12 downloads the screenshot, which holds the picture the canvas shows.
    const downloads = browser.tavikDownloads;
    await press(page, 'F12');
    const file = path.join(downloads, 'screenshot.bmp');
    for (let i = 0; i < 150 && !(fs.existsSync(file) && fs.statSync(file).size === 307254); ++i) await web.sleep(100);
    if (expect(fs.existsSync(file), 'F12 should download screenshot.bmp')) {
      expectSameFrame(web.bmpPixels(fs.readFileSync(file)), await web.canvasFrame(page), 'the downloaded screenshot', 'on the canvas');
    }
  },

  async key_map(browser, site) {
    const page = await openPage(browser, site + 'key_probe.html');
    await page.waitForFunction(() => window.probe !== undefined, { timeout: 10000 });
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
    // Connected while the game runs, the same stick walks.
    await pad(() => window.__pad.connect());
    await pad(() => window.__pad.axis(1, 0));
    const walked = await web.canvasFrame(page);
    expect(web.frameDifference(walked, start) !== null, 'the left stick did not walk');
    // Inside the dead zone, both sticks count as centred.
    await pad(() => {
      window.__pad.axis(0, 0.2);
      window.__pad.axis(2, -0.2);
    });
    expectSameFrame(await web.canvasFrame(page), walked, 'sticks inside the dead zone', 'before');
    // The right trigger past its threshold fires: the pistol's effect plays.
    await pad(() => window.__pad.button(7, true));
    await pad(() => window.__pad.button(7, false));
    await page.waitForFunction(() => window.tavikPage.game.tavikSound.log.some((e) => e.event === 'effect-started'),
      { timeout: 5000 }).catch(() => {});
    let sounds = await page.evaluate(() => window.tavikPage.game.tavikSound.log);
    expect(sounds.some((e) => e.event === 'effect-started' && e.name === 'pistol.wav'),
      'the right trigger should fire the pistol and play pistol.wav, the sound log is ' + JSON.stringify(sounds));
    // The right stick turns: the picture changes, and comes back when turned as far the other way.
    await pad(() => window.__pad.axis(2, 1));
    await pad(() => window.__pad.axis(2, 0));
    expect(web.frameDifference(await web.canvasFrame(page), walked) !== null, 'the right stick did not turn');
    await page.close();

    // The campaign's first level has its music, which starts once the page may play sound.
    const campaign = await openPage(browser, site);
    await web.firstFrame(campaign);
    await press(campaign, 'KeyQ');
    await campaign.waitForFunction(() => window.tavikPage.game.tavikSound.log.some((e) => e.event === 'music-started'),
      { timeout: 5000 }).catch(() => {});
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
      { timeout: 5000 }).catch(() => {});
    const sounds = await page.evaluate(() => window.tavikPage.game.tavikSound.log);
    expect(sounds.some((e) => e.event === 'started' && e.name === 'hum.wav' && e.loop === true),
      'the scene sound hum.wav should play looped, the sound log is ' + JSON.stringify(sounds));
    await press(page, 'Escape');
    await press(page, 'Digit5');
    await page.waitForFunction(() => window.tavikPage.ended !== null, { timeout: 5000 }).catch(() => {});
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
    await preview.waitForFunction(() => window.tavikPage.ended !== null, { timeout: 10000 }).catch(() => {});
    const code = await preview.evaluate(() => window.tavikPage.ended);
    expect(code === 2, 'a preview request should end with exit code 2 (no shared memory to attach), it has ' + code);
    // Clicking the picture afterwards must not make the page say a game is playing.
    await preview.focus('#canvas');
    const said = await preview.evaluate(() => document.getElementById('status').textContent);
    expect(/exit code 2/.test(said), 'after the end the status line should still say so, it says ' + said);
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
