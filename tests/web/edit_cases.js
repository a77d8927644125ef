#!/usr/bin/env node
// The editor's page (edit/ of the web build, and the one-file tavik-edit.html) in headless Chromium, against the
// desktop editor and the Linux build's tools:
//   node tests/web/edit_cases.js --web build-web --linux build-test --source . --case NAME [--shots DIR]
// Cases:
//   keyboard_path  the desktop editor's keyboard path (arrows from the start, a kind, Space, Ctrl+S) gives the
//                  same file in the page as tavik-edit under Xvfb; F6 and Esc move the keys
//   offline        tavik-edit.html from file:// opens a chosen level and the same keys give the same file
//   view_render    the 3D view's canvas equals tavik-render's frame of the level, before and after an edit, flown
//                  with the keys and in each lighting mode; F12 downloads the frame
//   tools_undo     each tool's edit through the mouse, its undo back to the same bytes and its redo
//   link           "Copy link" round-trips to the level's bytes, the game's page plays it with the Linux build's
//                  first frame, the editor opens it; a broken link and a refused level are refused with reasons;
//                  F5 and Shift+F5 open the game's page on the level (from the 3D camera), a pack of its own along
//   autosave       an edit is kept in IndexedDB after a few idle seconds and offered back after a reload;
//                  leaving with unsaved changes asks
//   refused        files the engine refuses are named with tavik-check's reason; the level in the page stays; a
//                  version-1 level and a text form open to their bytes, the text form saves as text
//   hostile_api    the module's interface given NaN, numbers past an int64_t, kinds and event types out of range,
//                  texts of megabytes
//   types          tsc --strict over the page's TypeScript
//   shots          screenshots of every panel at 1920 by 1080 and 1280 by 720 into --shots DIR (not a test)
//   bench          the figures of docs/performance.md (not a test; scripts/bench-edit-web runs it)
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const web = require('./browser');
const fixtures = require('./fixtures');

const options = {};
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const name of ['web', 'linux', 'source']) if (options[name]) options[name] = path.resolve(options[name]);
const failures = [];
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tavik-edit-web-'));
const downloads = path.join(scratch, 'downloads');
fs.mkdirSync(downloads);

function log(message) {
  console.log(message);
}
function expect(condition, message) {
  if (!condition) {
    failures.push(message);
    log('FAIL: ' + message);
  } else {
    log('ok: ' + message);
  }
  return condition;
}
function sameBytes(a, b) {
  return a && b && a.length === b.length && Buffer.compare(Buffer.from(a), Buffer.from(b)) === 0;
}
function firstDifference(a, b) {
  for (let i = 0; i < Math.min(a.length, b.length); ++i) if (a[i] !== b[i]) return `byte ${i}: ${a[i]} and ${b[i]}`;
  return `sizes ${a.length} and ${b.length}`;
}

// The keyboard path: [xdotool's name, puppeteer's name] per key.
const KEY_PATH = [['Up', 'ArrowUp'], ['2', '2'], ['space', 'Space'], ['Right', 'ArrowRight'], ['space', 'Space'],
  ['Right', 'ArrowRight'], ['c', 'c'], ['space', 'Space'], ['Down', 'ArrowDown'], ['Down', 'ArrowDown'],
  ['8', '8'], ['Return', 'Enter']];
const HALL = () => path.join(options.source, 'assets', 'hall.dat');

async function openEditor(browser, url, viewport = { width: 1920, height: 1080 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.on('pageerror', (error) => log('page error: ' + error.message));
  page.on('console', (message) => {
    if (message.type() === 'error' && !/favicon/.test(message.text())) log('console: ' + message.text());
  });
  await page.goto(url);
  await page.waitForFunction(() => window.tavikEdit && window.tavikEdit.ready, { timeout: web.WAIT });
  return page;
}

async function levelBytes(page) {
  return Buffer.from(await page.evaluate(() => {
    const bytes = window.tavikEdit.editor.levelBytes();
    return typeof bytes === 'string' ? [] : Array.from(bytes);
  }));
}
async function lastLine(page) {
  return page.evaluate(() => window.tavikEdit.lines[window.tavikEdit.lines.length - 1] || '');
}
async function focusWhere(page) {
  return page.evaluate(() => window.tavikEdit.editor.focusWhere());
}

// Waits for a download of that name to be whole; its bytes.
async function downloaded(name, timeout = web.WAIT) {
  const file = path.join(downloads, name);
  const deadline = Date.now() + timeout;
  while (Date.now() < deadline) {
    if (fs.existsSync(file) && !fs.existsSync(file + '.crdownload')) {
      await web.sleep(200);
      return fs.readFileSync(file);
    }
    await web.sleep(100);
  }
  return null;
}

function desktopBytes(level) {
  const out = path.join(scratch, 'desktop.dat');
  // The desktop editor needs libimgui-dev, Xvfb and xdotool (scripts/setup installs them); without them the
  // page's own checks still run.
  const missing = [];
  if (!fs.existsSync(path.join(options.linux, 'tavik-edit'))) missing.push('tavik-edit in ' + options.linux);
  for (const tool of ['Xvfb', 'xdotool']) if (web.run('sh', ['-c', 'command -v ' + tool]).code !== 0) missing.push(tool);
  if (missing.length > 0) {
    log('SKIPPED: the comparison with the desktop editor: ' + missing.join(', ') + ' missing');
    return null;
  }
  const done = web.run('python3', [path.join(__dirname, 'desktop_keys.py'), '--editor',
    path.join(options.linux, 'tavik-edit'), '--level', level, '--out', out, ...KEY_PATH.map((k) => k[0])],
  { timeout: 90000 });
  if (!expect(done.code === 0, 'the desktop editor took the keys and saved: ' + done.stderr)) return null;
  return fs.readFileSync(out);
}

async function pressPath(page) {
  for (const [, key] of KEY_PATH) await page.keyboard.press(key);
}

// The Linux tavik-replay's picture of a level at its start, with the campaign's pack beside it.
function linuxStart(levelBytes) {
  const work = fs.mkdtempSync(path.join(scratch, 'work-'));
  fs.mkdirSync(path.join(work, 'assets', 'textures'), { recursive: true });
  fs.writeFileSync(path.join(work, 'assets', 'link.dat'), levelBytes);
  fs.copyFileSync(path.join(options.source, 'assets', 'textures', 'texturepack.bin'),
    path.join(work, 'assets', 'textures', 'texturepack.bin'));
  fs.writeFileSync(path.join(work, 'shots.keys'), 'AWAY\n');
  const shot = path.join(work, 'shot.bmp');
  const done = web.run(path.join(options.linux, 'tavik-replay'), ['assets/link.dat', 'shots.keys', '--shot', '1', shot],
    { cwd: work });
  if (!expect(done.code === 0, 'tavik-replay drew the level: ' + done.stderr)) return null;
  return web.bmpPixels(fs.readFileSync(shot));
}

// tavik-render's frame of a level (its pack beside it) from its start, or with its options (--at, --mode).
function renderFrame(levelBytes, extra = []) {
  const work = fs.mkdtempSync(path.join(scratch, 'render-'));
  fs.mkdirSync(path.join(work, 'textures'));
  fs.writeFileSync(path.join(work, 'level.dat'), levelBytes);
  fs.copyFileSync(path.join(options.source, 'assets', 'textures', 'texturepack.bin'), path.join(work, 'textures', 'texturepack.bin'));
  const out = path.join(work, 'frame.bmp');
  const done = web.run(path.join(options.linux, 'tavik-render'), ['level.dat', ...extra, '--out', out], { cwd: work });
  if (!expect(done.code === 0, 'tavik-render drew the level: ' + done.stderr)) return null;
  return web.bmpPixels(fs.readFileSync(out));
}

// A tab another page opened, once its game runs.
async function tabRunning(page) {
  await page.waitForFunction(() => window.tavikPage && window.tavikPage.game !== null, { timeout: web.WAIT });
}

async function viewPixels(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('view');
    const data = canvas.getContext('2d').getImageData(0, 0, 320, 240).data;
    const pixels = new Array(320 * 240);
    for (let i = 0; i < pixels.length; ++i) pixels[i] = (data[i * 4] << 16) | (data[i * 4 + 1] << 8) | data[i * 4 + 2];
    return pixels;
  });
}

// A point of the map canvas: the centre of a cell, or a position in map units.
async function mapPoint(page, cellX, cellY) {
  return page.evaluate((x, y) => {
    const box = document.getElementById('map').getBoundingClientRect();
    const size = (box.width - 4) / 32;
    return { x: box.left + 2 + (x + 0.5) * size, y: box.top + 2 + (y + 0.5) * size };
  }, cellX, cellY);
}
async function clickCell(page, x, y, modifiers = []) {
  const p = await mapPoint(page, x, y);
  for (const m of modifiers) await page.keyboard.down(m);
  await page.mouse.click(p.x, p.y);
  for (const m of modifiers) await page.keyboard.up(m);
}
async function dragCells(page, x0, y0, x1, y1, modifiers = []) {
  const a = await mapPoint(page, x0, y0);
  const b = await mapPoint(page, x1, y1);
  for (const m of modifiers) await page.keyboard.down(m);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps: 6 });
  await page.mouse.up();
  for (const m of modifiers) await page.keyboard.up(m);
}
async function state(page) {
  return page.evaluate(() => window.tavikEdit.editor.state);
}

const GRID_AT = 38;
const cases = {
  async keyboard_path(browser, site) {
    const expected = desktopBytes(HALL());
    const page = await openEditor(browser, site + 'edit/index.html?level=hall.dat');
    expect(await focusWhere(page) === 'map', 'the map has the keys when the page opens');
    const cursor = await page.evaluate(() => window.tavikEdit.editor.cursor);
    const start = (await state(page)).start;
    expect(cursor.x === start[0] && cursor.y === start[1], `the cursor starts on the player's start (${start})`);
    await pressPath(page);
    await page.keyboard.down('Control');
    await page.keyboard.press('s');
    await page.keyboard.up('Control');
    const saved = await downloaded('hall.dat');
    expect(saved !== null, 'Ctrl+S downloads hall.dat');
    if (expected && saved) expect(sameBytes(saved, expected), 'the page saves the bytes the desktop editor saves: ' + firstDifference(saved, expected));
    // Where the browser offers the File System Access API, the Open button's file picker gives a file that Ctrl+S
    // writes back into (here a stand-in for the picker that records what is written).
    const hall = fs.readFileSync(HALL());
    const picked = await browser.newPage();
    await picked.setViewport({ width: 1920, height: 1080 });
    await picked.evaluateOnNewDocument((data) => {
      window.__written = null;
      window.showOpenFilePicker = async () => [{
        getFile: async () => new File([new Uint8Array(data)], 'picked.dat'),
        createWritable: async () => {
          const parts = [];
          return { write: async (b) => parts.push(...new Uint8Array(b)), close: async () => { window.__written = parts; } };
        },
      }];
    }, Array.from(hall));
    await picked.goto(site + 'edit/index.html');
    await picked.waitForFunction(() => window.tavikEdit && window.tavikEdit.ready, { timeout: web.WAIT });
    await picked.click('.file-button');
    await picked.waitForFunction(() => window.tavikEdit.lines.includes('opened picked.dat'), { timeout: web.WAIT }).catch(() => {});
    await picked.focus('#map');
    await pressPath(picked);
    await picked.keyboard.down('Control');
    await picked.keyboard.press('s');
    await picked.keyboard.up('Control');
    await picked.waitForFunction(() => window.__written !== null, { timeout: web.WAIT }).catch(() => {});
    const written = await picked.evaluate(() => window.__written);
    if (expected) expect(written && sameBytes(Buffer.from(written), expected), 'Ctrl+S writes the desktop editor\'s bytes back into the picked file');
    expect(!fs.existsSync(path.join(downloads, 'picked.dat')), 'a file written back is not downloaded as well');
    await picked.close();
    // F6 moves the keys on: the 3D view, the panels, the map again; Esc brings them back from the view.
    const order = [];
    for (let i = 0; i < 3; ++i) {
      await page.keyboard.press('F6');
      order.push(await focusWhere(page));
    }
    expect(order.join(' ') === 'view panels map', 'F6 moves the keys from the map to the view, the panels, the map: ' + order.join(' '));
    await page.keyboard.press('F6');
    await page.keyboard.press('Escape');
    expect(await focusWhere(page) === 'map', 'Esc gives the keys back to the map');
    // Zoomed in, the map scrolls to keep the cursor in sight; the zoom keys edit nothing.
    const unzoomed = await levelBytes(page);
    for (let i = 0; i < 4; ++i) await page.keyboard.press('=');
    for (let i = 0; i < 20; ++i) await page.keyboard.press('ArrowDown');
    const sight = await page.evaluate(() => {
      const e = window.tavikEdit.editor;
      const scroll = document.getElementById('map-scroll').getBoundingClientRect();
      const box = document.getElementById('map').getBoundingClientRect();
      const y = box.top + 2 + (e.cursor.y + 0.5) * e.cell;
      return { zoom: e.zoom, inside: y > scroll.top && y < scroll.bottom };
    });
    expect(sight.zoom > 2 && sight.inside && sameBytes(await levelBytes(page), unzoomed), 'zoomed in, the cursor stays in sight: ' + JSON.stringify(sight));
    // A key the map takes does not scroll the page.
    const scrolled = await page.evaluate(() => window.scrollY);
    expect(scrolled === 0, 'the arrows and Space do not scroll the page');
  },

  async offline(browser) {
    const expected = desktopBytes(HALL());
    const file = path.join(options.web, 'tavik-edit.html');
    const page = await openEditor(browser, 'file://' + file);
    const input = await page.$('#open-file');
    await input.uploadFile(HALL());
    await page.waitForFunction(() => window.tavikEdit.lines.includes('opened hall.dat'), { timeout: web.WAIT });
    await page.focus('#map');
    await pressPath(page);
    await page.keyboard.down('Control');
    await page.keyboard.press('s');
    await page.keyboard.up('Control');
    const saved = await downloaded('hall.dat');
    expect(saved !== null, 'Ctrl+S in the one-file page downloads hall.dat');
    // IndexedDB works from the disk too: an edit after the save is autosaved.
    await page.keyboard.press('Space');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('Space');
    await page.waitForFunction(() => window.tavikEdit.lines.includes('autosaved'), { timeout: web.WAIT }).catch(() => {});
    expect(await page.evaluate(() => window.tavikEdit.lines.includes('autosaved')), 'the one-file page autosaves from file://');
    if (expected && saved) expect(sameBytes(saved, expected), 'the one-file page from file:// saves the desktop editor\'s bytes');
    const external = await page.evaluate(() => Array.from(document.querySelectorAll('script[src], link[href]'))
      .map((e) => e.getAttribute('src') || e.getAttribute('href')).filter((u) => !u.startsWith('data:')));
    expect(external.length === 0, 'tavik-edit.html loads nothing beside it: ' + external.join(' '));
  },

  async view_render(browser, site) {
    const page = await openEditor(browser, site + 'edit/index.html?level=hall.dat');
    const hall = fs.readFileSync(HALL());
    let difference = web.frameDifference(await viewPixels(page), renderFrame(hall), 'in tavik-render\'s frame');
    expect(difference === null, 'the 3D view of hall.dat equals tavik-render\'s frame: ' + difference);
    // An edit in sight: the view's next frame is the edited level's.
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('3');
    await page.keyboard.press('Space');
    const edited = await levelBytes(page);
    expect(!sameBytes(edited, hall), 'the edit changed the level');
    difference = web.frameDifference(await viewPixels(page), renderFrame(edited), 'in tavik-render\'s frame');
    expect(difference === null, 'after an edit the view equals tavik-render\'s frame of the edited level: ' + difference);
    // F12 downloads that frame in the engine's screenshot format.
    await page.keyboard.press('F12');
    const shot = await downloaded('editor-view.bmp');
    difference = web.frameDifference(web.bmpPixels(shot), renderFrame(edited), 'in tavik-render\'s frame');
    expect(shot !== null && difference === null, 'F12 downloads editor-view.bmp with the view\'s frame: ' + difference);
    // Flown with the keys: W and a turn, then the view is tavik-render's from the same camera. The keys are read
    // once a frame, which a loaded machine draws late: each is held 400 ms and on until the camera has moved.
    await page.keyboard.press('F6');
    for (const [key, moved] of [['w', (c, was) => c.x !== was.x || c.y !== was.y], ['ArrowRight', (c, was) => c.angle !== was.angle]]) {
      const was = await page.evaluate(() => window.tavikEdit.editor.camera);
      await page.keyboard.down(key);
      await web.sleep(400);
      await web.until(async () => moved(await page.evaluate(() => window.tavikEdit.editor.camera), was));
      await page.keyboard.up(key);
    }
    await web.sleep(100);
    const camera = await page.evaluate(() => window.tavikEdit.editor.camera);
    const start = (await state(page)).start;
    expect(camera.x > start[0] * 64 + 32 + 10 && camera.angle !== start[2], `W and Right fly the camera forward and turn it: ${JSON.stringify(camera)}`);
    const at = ['--at', `${camera.x},${camera.y},${camera.angle}`];
    difference = web.frameDifference(await viewPixels(page), renderFrame(edited, at), 'in tavik-render\'s frame');
    expect(difference === null, 'the flown view equals tavik-render\'s frame from the same camera: ' + difference);
    // The lighting switch: each mode is tavik-render's in that mode.
    for (const mode of [0, 1, 2]) {
      await page.select('#view-mode', String(mode));
      difference = web.frameDifference(await viewPixels(page), renderFrame(edited, [...at, '--mode', String(mode)]), 'in tavik-render\'s frame');
      expect(difference === null, `lighting mode ${mode} in the view equals tavik-render --mode ${mode}: ` + difference);
    }
  },

  async tools_undo(browser, site) {
    const page = await openEditor(browser, site + 'edit/index.html?level=hall.dat');
    const cell = (bytes, x, y) => bytes[GRID_AT + y * 32 + x];
    // Each tool in the hall's open room: its kind, its key, what it does with the mouse, and what must then hold.
    await page.evaluate(() => { window.tavikEdit.editor.lightmapColour = 0x123456; });
    const tools = [
      ['pencil', '3', 'p', async () => dragCells(page, 18, 14, 21, 14), (b) => [18, 19, 20, 21].every((x) => cell(b, x, 14) === 3)],
      ['rectangle', '4', 'r', async () => dragCells(page, 18, 15, 22, 18), (b) => cell(b, 18, 15) === 4 && cell(b, 22, 18) === 4 && cell(b, 20, 16) === 0],
      ['filled rectangle', '9', 'r', async () => dragCells(page, 24, 15, 26, 17, ['Shift']), (b) => cell(b, 25, 16) === 9],
      ['line', '7', 'l', async () => dragCells(page, 18, 19, 23, 19), (b) => [18, 20, 23].every((x) => cell(b, x, 19) === 7)],
      ['flood fill', '2', 'g', async () => clickCell(page, 20, 16), (b) => cell(b, 20, 16) === 2 && cell(b, 19, 17) === 2 && cell(b, 23, 16) === 0],
      ['objects', '0', 'o', async () => clickCell(page, 25, 13), (b, s) => s.objects.some((o) => (o.x >> 6) === 25 && (o.y >> 6) === 13)],
      ['lights', '0', 't', async () => clickCell(page, 26, 13), (b, s) => s.lights.some((l) => (l.x >> 6) === 26 && (l.y >> 6) === 13)],
      ['exits', '0', 'x', async () => clickCell(page, 27, 13), (b, s) => s.exits.some((e) => e.x === 27 && e.y === 13)],
      ['start', '0', 'n', async () => clickCell(page, 24, 19), (b, s) => s.start[0] === 24 && s.start[1] === 19],
      ['lightmap brush', '0', 'h', async () => dragCells(page, 18, 13, 19, 13), () => true],
    ];
    for (const [name, kind, key, act, holds] of tools) {
      const before = await levelBytes(page);
      await page.focus('#map');
      await page.keyboard.press(kind);
      await page.keyboard.press(key);
      await act();
      const after = await levelBytes(page);
      expect(!sameBytes(after, before) && holds(after, await state(page)), `${name}: the edit is in the level`);
      await page.keyboard.down('Control');
      await page.keyboard.press('z');
      expect(sameBytes(await levelBytes(page), before), `${name}: undo gives back the level byte for byte`);
      await page.keyboard.press('y');
      await page.keyboard.up('Control');
      expect(sameBytes(await levelBytes(page), after), `${name}: redo gives back the edit byte for byte`);
    }
    // The eyedropper takes the clicked cell's kind (the line's 7) and goes back to the pencil; it edits nothing.
    const picked = await levelBytes(page);
    await page.keyboard.press('i');
    await clickCell(page, 20, 19);
    const after = await page.evaluate(() => ({ kind: window.tavikEdit.editor.kind, tool: window.tavikEdit.editor.tool }));
    expect(after.kind === 7 && after.tool === 'pencil' && sameBytes(await levelBytes(page), picked),
      'the eyedropper picks the cell\'s kind and gives the pencil back: ' + JSON.stringify(after));
    // Select, copy and paste; a move by dragging the selection.
    const before = await levelBytes(page);
    await page.keyboard.press('m');
    await dragCells(page, 18, 14, 19, 15);
    await page.keyboard.down('Control');
    await page.keyboard.press('c');
    await page.keyboard.up('Control');
    for (let i = 0; i < 4; ++i) await page.keyboard.press('ArrowRight');
    const cursor = await page.evaluate(() => window.tavikEdit.editor.cursor);
    await page.keyboard.down('Control');
    await page.keyboard.press('v');
    await page.keyboard.up('Control');
    const pasted = await levelBytes(page);
    expect(cell(pasted, cursor.x, cursor.y) === cell(before, 18, 14) && cell(pasted, cursor.x + 1, cursor.y + 1) === cell(before, 19, 15),
      'paste puts the copied cells with their corner at the cursor');
    await dragCells(page, cursor.x, cursor.y, cursor.x, cursor.y + 3);
    const moved = await levelBytes(page);
    expect(cell(moved, cursor.x, cursor.y + 3) === cell(before, 18, 14) && !sameBytes(moved, pasted), 'dragging the selection moves its cells');
    await page.keyboard.down('Control');
    await page.keyboard.press('z');
    expect(sameBytes(await levelBytes(page), pasted), 'undo of the move gives back the pasted level');
    await page.keyboard.press('z');
    await page.keyboard.up('Control');
    expect(sameBytes(await levelBytes(page), before), 'undo of the paste gives back the level before it');
    // A piece with an object, a light and an exit on it: copied as a text level onto the clipboard (the copy
    // event), pasted from that text into another page's level, with its records.
    await page.keyboard.press('m');
    await dragCells(page, 25, 13, 27, 13);
    const copied = await page.evaluate(() => {
      const data = new DataTransfer();
      document.dispatchEvent(new ClipboardEvent('copy', { clipboardData: data, bubbles: true, cancelable: true }));
      return data.getData('text/plain');
    });
    expect(/object/.test(copied) && /light/.test(copied) && /exit/.test(copied), 'the copy puts the piece on the clipboard as a text level with its records');
    const other = await openEditor(browser, site + 'edit/index.html?level=vault.dat');
    const room = await state(other);
    await other.keyboard.press('ArrowRight');
    await other.evaluate((text) => {
      const data = new DataTransfer();
      data.setData('text/plain', text);
      document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    }, copied);
    const landed = await state(other);
    const at = await other.evaluate(() => window.tavikEdit.editor.cursor);
    expect(landed.objects.length > room.objects.length && landed.lights.length === room.lights.length + 1 &&
      landed.exits.some((e) => e.x === at.x + 2 && e.y === at.y), 'the paste brings the piece\'s object, light and exit to the cursor: ' + await lastLine(other));
    // Text of another program on the clipboard pastes nothing, though a piece was copied here before it.
    const beforeForeign = await levelBytes(other);
    await other.evaluate(() => {
      const data = new DataTransfer();
      data.setData('text/plain', 'int main() { return 0; }');
      document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    });
    expect(sameBytes(await levelBytes(other), beforeForeign) && /^nothing to paste: the clipboard holds no level/.test(await lastLine(other)),
      'other text on the clipboard pastes nothing, and says so: ' + await lastLine(other));
    await other.close();
    await page.focus('#map');
    // Fields of the panels go through the model's operations, one step each, undone byte for byte.
    const fields = [
      ['Lights', 'radius', '300', (st) => st.lights[0].radius === 300],
      ['Objects', 'sprite', '7', (st) => st.objects[0].sprite === 7],
      ['Exits', 'arrival x', '9', (st) => st.exits[0].spawnX === 9],
      ['Level', 'angle', '128', (st) => st.start[2] === 128],
    ];
    for (const [tab, label, value, holds] of fields) {
      const ahead = await levelBytes(page);
      const typed = await page.evaluate((t, l, v) => {
        const e = window.tavikEdit.editor;
        e.selectedLight = e.selectedObject = e.selectedExit = 0;
        e.showTab(t);
        const field = Array.from(document.querySelectorAll('#panels label')).find((x) => x.firstChild.textContent.trim() === l);
        if (!field) return false;
        const input = field.querySelector('input');
        input.value = v;
        input.dispatchEvent(new Event('change'));
        return true;
      }, tab, label, value);
      expect(typed && holds(await state(page)), `${tab}: the ${label} field sets the record`);
      await page.focus('#map');
      await page.keyboard.down('Control');
      await page.keyboard.press('z');
      await page.keyboard.up('Control');
      expect(sameBytes(await levelBytes(page), ahead), `${tab}: undo of the ${label} field gives back the level byte for byte`);
    }
    // The baker's button fills the lightmap as one step.
    const unbaked = await levelBytes(page);
    await page.evaluate(() => {
      window.tavikEdit.editor.showTab('Lightmap');
      Array.from(document.querySelectorAll('#panels button')).find((b) => b.textContent === 'Bake the lightmap').click();
    });
    const baked = await levelBytes(page);
    expect(!sameBytes(baked, unbaked), 'baking changes the lightmap');
    await page.focus('#map');
    await page.keyboard.down('Control');
    await page.keyboard.press('z');
    await page.keyboard.up('Control');
    expect(sameBytes(await levelBytes(page), unbaked), 'undo of the bake gives back the level byte for byte');
    // Validation after every edit: a wall on the start is the loader's located refusal, under the map at once.
    const st = await state(page);
    await page.keyboard.press('1');
    await page.keyboard.press('p');
    await clickCell(page, st.start[0], st.start[1]);
    const verdict = await page.evaluate(() => document.getElementById('verdict').textContent);
    expect(verdict.includes(`start cell (${st.start[0]}, ${st.start[1]}) is kind 1, a wall`), 'a wall on the start is refused at once with the loader\'s reason: ' + verdict);
    await page.keyboard.down('Control');
    await page.keyboard.press('z');
    await page.keyboard.up('Control');
    // The scene: a camera move inserted from the panel (with the end it brings), its target clicked on the map.
    const sceneless = await levelBytes(page);
    const hadEvents = (await state(page)).events.length;
    await page.evaluate(() => {
      window.tavikEdit.editor.showTab('Scene');
      const type = Array.from(document.querySelectorAll('#panels select')).find((x) => Array.from(x.options).some((o) => /move camera/.test(o.text)));
      type.value = Array.from(type.options).find((o) => /move camera/.test(o.text)).value;
      Array.from(document.querySelectorAll('#panels button')).find((b) => b.textContent === 'Insert').click();
      Array.from(document.querySelectorAll('#panels button')).find((b) => b.textContent === 'Target: click the map').click();
    });
    await clickCell(page, 20, 16);
    const scene = await state(page);
    const move = scene.events.find((e) => e.name === 'move camera');
    expect(move && (move.args[0] >> 6) === 20 && (move.args[1] >> 6) === 16 && scene.events.length >= hadEvents + 1 &&
      scene.events[scene.events.length - 1].name === 'end', 'a camera move is inserted with its end and takes the clicked target: ' + JSON.stringify(scene.events));
    await page.keyboard.down('Control');
    await page.keyboard.press('z');
    await page.keyboard.press('z');
    await page.keyboard.up('Control');
    expect(sameBytes(await levelBytes(page), sceneless), 'undo of the target and of the event gives back the level byte for byte');
    // The history lists the steps and goes to any.
    const s = await state(page);
    expect(s.history.length > tools.length, 'the history lists every step: ' + s.history.join(', '));
  },

  async link(browser, site) {
    const page = await openEditor(browser, site + 'edit/index.html?level=hall.dat');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('4');
    await page.keyboard.press('Space');
    const bytes = await levelBytes(page);
    // The package's pack is the game's own: the level is still a link.
    const url = await page.evaluate(() => window.tavikEdit.editor.copyLink());
    expect(url.includes('/index.html#level='), 'the link is the game page\'s address with #level=: ' + url.slice(0, 80));
    const packed = Buffer.from(url.split('#level=')[1].replace(/-/g, '+').replace(/_/g, '/'), 'base64');
    expect(!/[=+/]/.test(url.split('#level=')[1]), 'the fragment is base64url without padding');
    expect(sameBytes(zlib.inflateRawSync(packed), bytes), 'the link holds the level\'s bytes in raw DEFLATE');
    // The game's page plays it: its first frame is the Linux build's frame of the same level.
    const game = await web.openPage(browser, url, log);
    const frame = await web.firstFrame(game);
    const difference = web.frameDifference(frame, linuxStart(bytes), 'on Linux');
    expect(difference === null, 'the game page plays the link with the Linux build\'s first frame: ' + difference);
    // The editor opens the same fragment.
    const again = await openEditor(browser, site + 'edit/index.html' + url.slice(url.indexOf('#')));
    expect(sameBytes(await levelBytes(again), bytes), 'the editor opens the link to the same bytes');
    // A game's link with its switches after the level opens too.
    const switched = await openEditor(browser, site + 'edit/index.html' + url.slice(url.indexOf('#')) + '&english');
    expect(sameBytes(await levelBytes(switched), bytes), 'the editor opens a link with the game\'s switches after it: ' + await lastLine(switched));
    // A broken link and a refused level: the reason on the page, and the game goes on.
    const broken = await web.openPage(browser, site + 'index.html#level=' + url.split('#level=')[1].slice(0, 20) + '!', log);
    await web.firstFrame(broken);
    let lines = await broken.evaluate(() => window.tavikPage.lines.slice());
    expect(lines.some((l) => /^link\.dat: rejected: the link is cut or changed/.test(l)), 'a broken link is refused with its reason: ' + lines.join(' | '));
    expect(await broken.evaluate(() => window.tavikPage.game !== null), 'the game goes on after a broken link');
    // A link that inflates without end is stopped at 1 MiB, and the game goes on.
    const bomb = zlib.deflateRawSync(Buffer.alloc(64 << 20)).toString('base64').replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    const bombed = await web.openPage(browser, site + 'index.html#level=' + bomb, log);
    await web.firstFrame(bombed);
    lines = await bombed.evaluate(() => window.tavikPage.lines.slice());
    expect(lines.includes('link.dat: rejected: the link holds more than 1 MiB'), 'a link of 64 MiB inflated is refused: ' + lines.join(' | '));
    // ... without inflating the rest: the browser's decompressor inflates at once all it is handed, read or not, so
    // a link of 2 MB (the longest address) handed whole would take some 2 GB first. What the decoder hands it past
    // the first megabyte is counted.
    const fed = await bombed.evaluate(async (link) => {
      const Real = DecompressionStream;
      let handed = 0;
      window.DecompressionStream = class {
        constructor(format) {
          const real = new Real(format);
          const writer = real.writable.getWriter();
          this.readable = real.readable;
          this.writable = new WritableStream({
            write(chunk) { handed += chunk.length; return writer.write(chunk); },
            close() { return writer.close(); },
            abort(reason) { return writer.abort(reason); },
          });
        }
      };
      try {
        const result = await decodeLevelLink('#level=' + link);
        return { result: typeof result === 'string' ? result : result.length, handed };
      } finally {
        window.DecompressionStream = Real;
      }
    }, bomb);
    expect(fed.result === 'the link holds more than 1 MiB' && fed.handed < 16384,
      `the decoder stops handing the link to the decompressor at the limit: ${JSON.stringify(fed)} of ${bomb.length * 3 / 4} bytes`);
    const wall = fixtures.hallLevel({ startX: 0, startY: 0 });
    const wallLink = '#level=' + zlib.deflateRawSync(wall).toString('base64').replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    const refused = await web.openPage(browser, site + 'index.html' + wallLink, log);
    await web.firstFrame(refused);
    lines = await refused.evaluate(() => window.tavikPage.lines.slice());
    const work = fs.mkdtempSync(path.join(scratch, 'check-'));
    fs.writeFileSync(path.join(work, 'link.dat'), wall);
    const checked = web.run(path.join(options.linux, 'tavik-check'), ['link.dat'], { cwd: work });
    expect(lines.includes(checked.stdout.trim()), `a refused level in a link gives tavik-check's line ${JSON.stringify(checked.stdout.trim())}: ${lines.join(' | ')}`);
    expect(await refused.evaluate(() => window.tavikPage.game !== null), 'the game goes on after a refused level');
    const editorRefused = await openEditor(browser, site + 'edit/index.html' + wallLink);
    const said = await lastLine(editorRefused);
    expect(/^link\.dat: rejected: /.test(said) && said.includes(checked.stdout.trim().split('rejected: ')[1]), 'the editor refuses the level with the engine\'s reason: ' + said);
    // F5 plays the level in a new tab of the game's page, with its first frame as on Linux; Shift+F5 from the
    // 3D camera, which stands elsewhere.
    const played = new Promise((resolve) => browser.once('targetcreated', (target) => resolve(target.page())));
    await page.keyboard.press('F5');
    const tab = await played;
    await tabRunning(tab);
    const tabUrl = tab.url();
    const tabLevel = zlib.inflateRawSync(Buffer.from(tabUrl.split('#level=')[1].split('&')[0].replace(/-/g, '+').replace(/_/g, '/'), 'base64'));
    expect(/\/index\.html#level=/.test(tabUrl) && sameBytes(tabLevel, bytes), 'F5 opens the game\'s page on the level: ' + tabUrl.slice(0, 80));
    expect((await tab.evaluate(() => window.tavikPage.lines.slice())).some((l) => /^link\.dat: ok/.test(l)), 'the game\'s tab plays the level');
    await tab.close();
    // (That address's first frame is the Linux build's: checked above for the link, the same address.)
    const fromCamera = new Promise((resolve) => browser.once('targetcreated', (target) => resolve(target.page())));
    await page.evaluate(() => { const e = window.tavikEdit.editor; e.camera = { x: 17 * 64 + 32, y: 16 * 64 + 32, angle: 128 }; });
    await page.keyboard.down('Shift');
    await page.keyboard.press('F5');
    await page.keyboard.up('Shift');
    const cameraTab = await fromCamera;
    await tabRunning(cameraTab);
    const cameraLevel = zlib.inflateRawSync(Buffer.from(cameraTab.url().split('#level=')[1].split('&')[0].replace(/-/g, '+').replace(/_/g, '/'), 'base64'));
    expect(cameraLevel.readUInt16LE(10) === 17 && cameraLevel.readUInt16LE(12) === 16 && cameraLevel.readUInt16LE(14) === 128,
      'Shift+F5 starts the player on the 3D camera\'s cell and angle');
    expect(sameBytes(await levelBytes(page), bytes), 'playing from the camera leaves the level in the editor as it was');
    await cameraTab.close();
    // A level with its own pack is too big for a link.
    const packed2 = await openEditor(browser, site + 'edit/index.html?level=hall.dat');
    await packed2.evaluate((data) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(data)], 'texturepack.bin'));
      document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, Array.from(fixtures.texturePack(3)));
    await packed2.waitForFunction(() => window.tavikEdit.lines.includes('texture pack loaded'), { timeout: web.WAIT }).catch(() => {});
    const none = await packed2.evaluate(() => window.tavikEdit.editor.copyLink());
    expect(none === '' && /too big for a link/.test(await lastLine(packed2)), 'a level with its own pack is not made a link, and the page says why');
    await packed2.click('#download-both');
    const level = await downloaded('hall.dat');
    const pack = await downloaded('texturepack.bin');
    expect(sameBytes(level, await levelBytes(packed2)) && sameBytes(pack, fixtures.texturePack(3)), 'the page offers the level and its pack as downloads instead');
    // F5 hands the pack to the game's tab, which plays with it.
    const withPack = new Promise((resolve) => browser.once('targetcreated', (target) => resolve(target.page())));
    await packed2.keyboard.press('F5');
    const packTab = await withPack;
    await packTab.waitForFunction(() => window.tavikPage && window.tavikPage.lines.some((l) => /^texturepack\.bin: ok/.test(l)), { timeout: web.WAIT }).catch(() => {});
    const packLines = await packTab.evaluate(() => (window.tavikPage ? window.tavikPage.lines.slice() : []));
    expect(packLines.some((l) => /^texturepack\.bin: ok \(texture pack, version 1, 3 textures\)/.test(l)) && packLines.some((l) => /^link\.dat: ok/.test(l)),
      'F5 with a pack of its own plays the level with the pack: ' + packLines.join(' | '));
  },

  async autosave(browser, site) {
    let page = await openEditor(browser, site + 'edit/index.html?level=hall.dat');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('5');
    await page.keyboard.press('Space');
    const edited = await levelBytes(page);
    await page.waitForFunction(() => window.tavikEdit.lines.includes('autosaved'), { timeout: web.WAIT }).catch(() => {});
    expect(await page.evaluate(() => window.tavikEdit.lines.includes('autosaved')), 'the edit is autosaved after a few idle seconds');
    // Leaving with unsaved changes asks.
    let asked = false;
    page.on('dialog', async (dialog) => { asked = dialog.type() === 'beforeunload'; await dialog.accept(); });
    await page.close({ runBeforeUnload: true });
    await web.until(() => asked);
    expect(asked, 'leaving the page with unsaved changes asks');
    page = await openEditor(browser, site + 'edit/index.html');
    const shown = await page.evaluate(() => !document.getElementById('offer').hidden && document.getElementById('offer-text').textContent);
    expect(shown && shown.includes('hall.dat'), 'the next visit offers the unsaved level back: ' + shown);
    await page.keyboard.press('Enter');
    expect(sameBytes(await levelBytes(page), edited), 'the offer restores the edited level byte for byte');
    expect((await state(page)).canUndo === 1, 'the restore is a step that can be undone');
    expect(await page.evaluate(() => document.getElementById('offer').hidden), 'Enter restores and closes the offer');
  },

  async refused(browser, site) {
    const page = await openEditor(browser, site + 'edit/index.html?level=hall.dat');
    const hall = await levelBytes(page);
    const work = fs.mkdtempSync(path.join(scratch, 'check-'));
    for (const file of fixtures.REFUSED) {
      const bytes = file.bytes();
      fs.writeFileSync(path.join(work, file.name), bytes);
      const checked = web.run(path.join(options.linux, 'tavik-check'), [file.name], { cwd: work });
      const reason = checked.stdout.trim().split('rejected: ')[1];
      await page.evaluate((name, data) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(data)], name));
        document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }, file.name, Array.from(bytes));
      await page.waitForFunction((name) => (window.tavikEdit.lines[window.tavikEdit.lines.length - 1] || '').startsWith(name + ': rejected'), { timeout: web.WAIT }, file.name).catch(() => {});
      const said = await lastLine(page);
      expect(said.startsWith(file.name + ': rejected: ') && said.includes(reason), `${file.name} is refused with tavik-check's reason "${reason}": ${said}`);
      expect(sameBytes(await levelBytes(page), hall), `${file.name}: the level in the page stays`);
    }
    // Every version opens and saves back unchanged: a version-1 level, and the campaign's text form, which saves
    // as the .dat the build makes of it.
    const drop = (name, data) => page.evaluate((n, d) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(d)], n));
      document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, name, Array.from(data));
    const version1 = fixtures.hallLevel();
    await drop('first.dat', version1);
    await page.waitForFunction(() => window.tavikEdit.lines.includes('opened first.dat'), { timeout: web.WAIT }).catch(() => {});
    expect(sameBytes(await levelBytes(page), version1), 'a version-1 level opened is the same bytes, in its version');
    await drop('hall.txt', fs.readFileSync(path.join(options.source, 'levels', 'hall.txt')));
    await page.waitForFunction(() => window.tavikEdit.lines.includes('opened hall.txt'), { timeout: web.WAIT }).catch(() => {});
    expect(sameBytes(await levelBytes(page), fs.readFileSync(HALL())), 'levels/hall.txt opens as the level assets/hall.dat holds');
    await page.evaluate(() => window.tavikEdit.editor.save(true));
    const text = await downloaded('hall.txt');
    expect(text && /\[/.test(text.toString()), 'Save as text downloads the text form');
    // The level is read before the huge file is refused unread: wait for it, or its line would come after the
    // refusal's.
    const hallOpened = () => page.evaluate(() => window.tavikEdit.lines.filter((l) => l === 'opened hall.dat').length);
    const openedBefore = await hallOpened();
    await drop('hall.dat', hall);
    await page.waitForFunction((n) => window.tavikEdit.lines.filter((l) => l === 'opened hall.dat').length > n, { timeout: web.WAIT }, openedBefore).catch(() => {});
    expect(await hallOpened() > openedBefore, 'hall.dat dropped again opens');
    // A file larger than any level or pack is not read.
    await page.evaluate(() => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(8 + 16 * 128 * 128 * 4 + 1)], 'huge.dat'));
      document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    });
    await page.waitForFunction(() => (window.tavikEdit.lines[window.tavikEdit.lines.length - 1] || '').startsWith('huge.dat: rejected'), { timeout: web.WAIT }).catch(() => {});
    expect(/^huge\.dat: rejected: the file has 1048585 bytes/.test(await lastLine(page)) && sameBytes(await levelBytes(page), hall),
      'a file larger than any level or pack is refused unread: ' + await lastLine(page));
    // A text form that does not parse: its line and column.
    await page.evaluate(() => {
      const transfer = new DataTransfer();
      transfer.items.add(new File(['[level]\nbogus words\n'], 'broken.txt'));
      document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    });
    await page.waitForFunction(() => (window.tavikEdit.lines[window.tavikEdit.lines.length - 1] || '').startsWith('broken.txt: rejected'), { timeout: web.WAIT }).catch(() => {});
    expect(/^broken\.txt: rejected: broken\.txt:2:/.test(await lastLine(page)), 'a text form that does not parse is refused at its line: ' + await lastLine(page));
  },

  // The module's interface takes what a page hands it: any double, any whole number. NaN and numbers past an
  // int64_t, kinds and event types beyond their ranges are no values; nothing reaches the level that the engine's
  // ranges do not allow.
  async hostile_api(browser, site) {
    const page = await openEditor(browser, site + 'edit/index.html');
    const found = await page.evaluate(() => {
      const ed = window.tavikEdit.editor;
      const read = () => JSON.parse(ed.str('ed_state', [], []));
      const radiusAfter = (value) => {
        ed.fn('ed_set_light_field', 0, 2, value);
        return read().lights[0].radius;
      };
      ed.fn('ed_add_light', 500, 500);
      const grid = () => Array.from(ed.heap8().subarray(ed.fn('ed_grid'), ed.fn('ed_grid') + 1024));
      const before = grid();
      return {
        huge: radiusAfter(1e20), most: radiusAfter(1e9), nan: radiusAfter(NaN), zero: radiusAfter(0),
        kinds: [ed.fn('ed_set_cell', 5, 5, 257), ed.fn('ed_line', 3, 3, 9, 3, 258), ed.fn('ed_rectangle', 3, 3, 6, 6, -255, 1),
          ed.fn('ed_fill', 5, 5, 16 + 256)],
        gridKept: JSON.stringify(grid()) === JSON.stringify(before),
        events: [ed.fn('ed_add_event', 256 + 8, 10), ed.fn('ed_add_event', -248, 10), ed.fn('ed_add_event', 9, 10)],
        eventCount: read().events.length,
      };
    });
    // A long text (a log pasted on the map, a page typed into a subtitle) is refused in words, and the module
    // works on.
    const long = await page.evaluate(() => {
      const ed = window.tavikEdit.editor;
      const lights = JSON.parse(ed.str('ed_state', [], [])).lights.length;
      let said;
      try {
        said = ed.str('ed_take_piece_text', ['string'], ['x'.repeat(2 << 20)]);
      } catch (error) {
        said = 'threw ' + error.message;
      }
      let after;
      try {
        after = JSON.parse(ed.str('ed_state', [], [])).lights.length;
      } catch (error) {
        after = 'threw ' + error.message;
      }
      return { said, lights, after };
    });
    expect(/^line 1: /.test(long.said) && long.after === long.lights, `a text of 2 MiB is refused and the module works on: ${JSON.stringify(long)}`);
    expect(found.huge === found.most && found.most > 0, `a number past an int64_t is the highest value: ${found.huge} and ${found.most}`);
    expect(found.nan === found.zero, `NaN is 0: ${found.nan} and ${found.zero}`);
    expect(found.kinds.every((k) => k === 0) && found.gridKept, `a cell kind outside 0..15 paints nothing: ${found.kinds}`);
    expect(found.events.every((i) => i === -1) && found.eventCount === 0, `an event type the engine has none for adds nothing: ${found.events}, ${found.eventCount} events`);
  },

  async types() {
    const tsc = path.join(__dirname, 'node_modules', 'typescript', 'bin', 'tsc');
    const done = web.run(process.execPath, [tsc, '--noEmit', '-p', path.join(options.source, 'web', 'edit', 'tsconfig.json')]);
    expect(done.code === 0, 'tsc --strict accepts the page\'s TypeScript: ' + done.stdout + done.stderr);
  },

  async bench(browser, site) {
    const page = await openEditor(browser, site + 'edit/index.html?level=vault.dat');
    // An edit by its key, to the end of the view's new frame on the canvas; the kinds alternate, so each press
    // is an edit.
    let times = await page.evaluate(async () => {
      const map = document.getElementById('map');
      const out = [];
      const press = (key) => map.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
      // The cell painted is in sight, four cells ahead of the start, so that every frame draws the level.
      for (let i = 0; i < 4; ++i) press('ArrowRight');
      for (let i = 0; i < 400; ++i) {
        press(i % 2 ? '3' : '4');
        const t0 = performance.now();
        press(' ');
        out.push([window.tavikEdit.frameAt - t0, performance.now() - t0]);
        if (i % 20 === 0) await new Promise((r) => setTimeout(r, 0));
      }
      return out;
    });
    const whole = times.map((t) => t[1]).sort((a, b) => a - b);
    times = times.map((t) => t[0]).sort((a, b) => a - b);
    const median = times[times.length >> 1];
    log(`the whole edit (frame, validation with the engine's loader, map, panels): median ${whole[whole.length >> 1].toFixed(2)} ms`);
    const full = await page.evaluate(() => window.tavikEdit.editor.lastFrameMs);
    log(`the last frame alone (the engine's drawing and the copy to the canvas): ${full.toFixed(2)} ms`);
    log(`edit to new 3D frame on the canvas: median ${median.toFixed(2)} ms, 90th percentile ${times[Math.floor(times.length * 0.9)].toFixed(2)} ms over ${times.length} edits`);
    // The page at rest: the main thread's busy time over ten seconds.
    const session = await page.target().createCDPSession();
    await session.send('Performance.enable');
    await web.sleep(1000);
    const metric = async () => (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const busy0 = await metric();
    const wall0 = Date.now();
    await web.sleep(10000);
    const busy = (await metric()) - busy0;
    log(`page at rest: ${((busy * 1000 * 100) / (Date.now() - wall0)).toFixed(2)} % of the main thread over ${((Date.now() - wall0) / 1000).toFixed(1)} s`);
    // The editor's own download beyond the game's files, compressed as a server would (gzip -9).
    let total = 0;
    for (const name of ['index.html', 'editor.css', 'editor.js', 'link.js', 'tavik-edit.js', 'tavik-edit.wasm']) {
      const size = zlib.gzipSync(fs.readFileSync(path.join(options.web, 'edit', name)), { level: 9 }).length;
      total += size;
      log(`  ${name}: ${size} bytes compressed`);
    }
    log(`the editor's own download: ${(total / 1024).toFixed(1)} KB compressed`);
    const single = zlib.gzipSync(fs.readFileSync(path.join(options.web, 'tavik-edit.html')), { level: 9 }).length;
    log(`tavik-edit.html, the one-file page: ${(single / 1024).toFixed(1)} KB compressed`);
  },

  async shots(browser, site) {
    fs.mkdirSync(options.shots, { recursive: true });
    for (const [width, height] of [[1920, 1080], [1280, 720]]) {
      const page = await openEditor(browser, site + 'edit/index.html?level=vault.dat', { width, height });
      for (const tab of ['Objects', 'Exits', 'Lights', 'Lightmap', 'Scene', 'Level', 'Problems', 'History', 'Help']) {
        await page.evaluate((t) => {
          const e = window.tavikEdit.editor;
          if (t === 'Objects') e.selectedObject = 0;
          if (t === 'Lights') e.selectedLight = 0;
          if (t === 'Exits') e.selectedExit = 0;
          e.showTab(t);
        }, tab);
        await page.screenshot({ path: path.join(options.shots, `edit-${width}-${tab.toLowerCase()}.png`) });
      }
    }
  },
};

async function main() {
  if (!cases[options.case]) throw new Error('no case ' + options.case + '; cases: ' + Object.keys(cases).join(', '));
  const puppeteer = require(path.join(__dirname, 'node_modules', 'puppeteer-core'));
  const { server, url } = await web.startServer(options.web);
  let browser = null;
  try {
    if (options.case !== 'types') browser = await web.launchBrowser(puppeteer, downloads);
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
