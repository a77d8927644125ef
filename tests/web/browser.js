// What the web tests share: a static server on 127.0.0.1 for the web build's folder, headless Chromium driven by
// puppeteer-core (the installed browser; nothing is downloaded), frames read back from the canvas, and the Linux
// tools' pictures to compare them with.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const FRAME_WIDTH = 320;
const FRAME_HEIGHT = 240;
const SCALE = 4;
const SCREENSHOT_SIZE = 54 + FRAME_WIDTH * FRAME_HEIGHT * 4;
// Milliseconds a wait for the page's answer may take: a loaded machine runs the game's passes late, and every
// wait ends as soon as its condition holds.
const WAIT = 20000;

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

// Serves the files under root, and nothing outside it, on a free port of 127.0.0.1.
function startServer(root) {
  const base = fs.realpathSync(root);
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    let file = path.resolve(base, '.' + (name.endsWith('/') ? name + 'index.html' : name));
    if (file !== base && !file.startsWith(base + path.sep)) file = null;
    fs.readFile(file || '', (error, data) => {
      if (error) {
        response.writeHead(404, { 'Content-Type': 'text/plain' });
        response.end('not found');
        return;
      }
      response.writeHead(200, {
        'Content-Type': CONTENT_TYPES[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      response.end(data);
    });
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => resolve({ server, url: 'http://127.0.0.1:' + server.address().port + '/' }));
  });
}

// The browser: TAVIK_CHROMIUM, else chromium or chromium-browser on PATH.
function findChromium() {
  if (process.env.TAVIK_CHROMIUM) return process.env.TAVIK_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(folder, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (error) {}
    }
  }
  return null;
}

async function launchBrowser(puppeteer, downloads) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tavik-web-profile-'));
  const args = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--autoplay-policy=user-gesture-required',
    // A scroll that lands at once, so that a test reads where a key took the page, not where an animation is.
    '--disable-smooth-scrolling',
    '--user-data-dir=' + profile,
  ];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args: args });
  browser.tavikProfile = profile;
  if (downloads) {
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  }
  return browser;
}

async function closeBrowser(browser) {
  if (!browser) return;
  await browser.close();
  fs.rmSync(browser.tavikProfile, { recursive: true, force: true });
}

// A page whose canvas copies are counted, the first one after each reset read back at once (window.__firstFrame).
// before, when given, runs in the page ahead of its own scripts (a stand-in for a browser API, say).
async function openPage(browser, url, log, before = null) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1320, height: 900 });
  page.on('pageerror', (error) => log('page error: ' + error.message));
  page.on('console', (message) => {
    if (message.type() === 'error' && !/favicon/.test(message.text())) log('console: ' + message.text());
  });
  // Every game is an instance of the module with a memory of its own, so a copy from a memory not seen before
  // is the first frame of a new game.
  await page.evaluateOnNewDocument(() => {
    const put = CanvasRenderingContext2D.prototype.putImageData;
    window.__frames = 0;
    window.__firstFrames = [];
    let memory = null;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      put.apply(this, args);
      window.__frames++;
      if (args[0].data.buffer !== memory) {
        memory = args[0].data.buffer;
        window.__firstFrames.push(this.getImageData(0, 0, this.canvas.width, this.canvas.height));
      }
    };
  });
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(url);
  return page;
}

// In the page: the canvas's 320 by 240 ImageData as pixels 0x00RRGGBB, or null when it is not the frame's size or
// not opaque (the canvas would then not hold the frame as the engine drew it).
function pageFrameOf(imageData) {
  if (!imageData || imageData.width !== 320 || imageData.height !== 240) return null;
  const data = imageData.data;
  const pixels = new Array(320 * 240);
  for (let i = 0; i < pixels.length; ++i) {
    if (data[i * 4 + 3] !== 255) return null;
    pixels[i] = (data[i * 4] << 16) | (data[i * 4 + 1] << 8) | data[i * 4 + 2];
  }
  return pixels;
}

// The first frame of the page's game number n (0 the one it starts with, 1 the next, ...).
async function firstFrame(page, n = 0) {
  await page.waitForFunction((count) => window.__firstFrames.length > count, { timeout: 20000 }, n);
  return page.evaluate(`(${pageFrameOf.toString()})(window.__firstFrames[${n}])`);
}

// What the canvas shows now.
async function canvasFrame(page) {
  return page.evaluate(`(() => {
    const canvas = document.getElementById('canvas');
    const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    return (${pageFrameOf.toString()})(image);
  })()`);
}

// A screenshot BMP's pixels as 0x00RRGGBB, or null when it is not one.
function bmpPixels(data) {
  if (!data || data.length !== SCREENSHOT_SIZE || data.toString('latin1', 0, 2) !== 'BM') return null;
  const pixels = new Array(FRAME_WIDTH * FRAME_HEIGHT);
  for (let i = 0; i < pixels.length; ++i) {
    const at = 54 + i * 4;
    pixels[i] = (data[at + 2] << 16) | (data[at + 1] << 8) | data[at];
  }
  return pixels;
}

// null when equal, else what differs, in words.
function frameDifference(actual, expected, reference = 'expected') {
  if (!actual) return 'the canvas does not hold the frame (not 320 by 240, or not opaque)';
  if (!expected) return 'there is no reference frame';
  let count = 0;
  let first = -1;
  for (let i = 0; i < expected.length; ++i) {
    if (actual[i] !== expected[i]) {
      if (first < 0) first = i;
      ++count;
    }
  }
  if (count === 0) return null;
  const hex = (v) => '0x' + v.toString(16).padStart(6, '0');
  return `${count} pixels differ; the first at (${first % 320}, ${Math.floor(first / 320)}): ` +
    `${hex(actual[first])} in the page, ${hex(expected[first])} ${reference}`;
}

// Runs a program to its end; its exit code, standard output and standard error.
function run(program, args, options = {}) {
  const done = childProcess.spawnSync(program, args, { encoding: 'latin1', timeout: 60000, ...options });
  if (done.error) throw new Error(program + ': ' + done.error.message);
  return { code: done.status, stdout: done.stdout, stderr: done.stderr };
}

function sleep(milliseconds) {
  return new Promise((resolve) => setTimeout(resolve, milliseconds));
}

// Polls condition (a function, async or not) every 50 ms until it holds or timeout passes; whether it held.
async function until(condition, timeout = WAIT) {
  const deadline = Date.now() + timeout;
  for (;;) {
    if (await condition()) return true;
    if (Date.now() >= deadline) return false;
    await sleep(50);
  }
}

// The checks of a standalone web test program: expect(condition, message) notes a failed check and goes on.
const failures = [];
function expect(condition, message) {
  if (!condition) {
    failures.push(message);
    console.log('FAILED: ' + message);
  }
  return condition;
}

// Runs a standalone web test program: the server on the folder after --web and one browser, body(browser, url),
// then the exit status: 0 when every check held, 1 when one failed or the body stopped.
function runChecks(name, body) {
  const puppeteer = require(path.join(__dirname, 'node_modules', 'puppeteer-core'));
  const webFolder = process.argv[process.argv.indexOf('--web') + 1];
  (async () => {
    if (!findChromium()) throw new Error('no chromium on PATH and no TAVIK_CHROMIUM');
    const { server, url } = await startServer(webFolder);
    let browser = null;
    try {
      browser = await launchBrowser(puppeteer);
      await body(browser, url);
    } catch (error) {
      expect(false, 'the check stopped: ' + (error && error.stack ? error.stack : error));
    } finally {
      await closeBrowser(browser).catch(() => {});
      server.close();
    }
    if (failures.length > 0) {
      console.log(`\n${failures.length} check(s) failed`);
      process.exit(1);
    }
    console.log(`${name}: all checks passed`);
  })().catch((error) => {
    console.error(error);
    process.exit(1);
  });
}

module.exports = {
  FRAME_WIDTH,
  FRAME_HEIGHT,
  SCALE,
  WAIT,
  bmpPixels,
  canvasFrame,
  closeBrowser,
  expect,
  findChromium,
  firstFrame,
  frameDifference,
  launchBrowser,
  openPage,
  pageFrameOf,
  run,
  runChecks,
  sleep,
  startServer,
  until,
};
