#!/usr/bin/env node
// The page's figures against the native build, in one run (scripts/bench-web-page builds both and runs this):
//   node bench/web_page_run.js NATIVE_WEB_PASS WEB_BUILD_FOLDER SOURCE_FOLDER [PAIRS]
// - whole main-loop passes (bench/web_pass.cpp) on the same level's view, native and in headless Chromium in turn,
//   the ratio of the medians for each pair;
// - the first frame on a connection of 10 Mbit/s with 40 ms of latency (Chromium's network emulation), the page
//   served as the package serves it (web/serve.py with the .gz copies), each time in a fresh browser profile;
// - the page at rest: the main thread's busy share over five seconds without keys (bench/web_frame_run.js).
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const web = require(path.join(__dirname, '..', 'tests', 'web', 'browser'));
const puppeteer = require(path.join(__dirname, '..', 'tests', 'web', 'node_modules', 'puppeteer-core'));

const [nativePass, webFolder, sourceFolder, pairsWord] = process.argv.slice(2);
const pairs = Number(pairsWord || 5);
const LEVELS = ['assets/vault.dat', 'assets/hall.dat'];
const ROUNDS = 9;
const PASSES = 300;
const PAGE_FILES = ['index.html', 'tavik-page.js', 'tavik-page.css', 'tavik-touch.js', 'service-worker.js',
  'manifest.webmanifest', 'icon.svg', 'tavik.js', 'tavik.wasm', 'tavik.data', 'tavik-sounds.data',
  'tavik-sounds.json', 'edit/link.js'];

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

function parsePass(line) {
  const found = /^pass: ([\d.]+) us per pass .*quickest ([\d.]+) us, frame ([0-9a-f]+)/.exec(line.trim());
  if (!found) throw new Error('unexpected output: ' + line);
  return { time: Number(found[1]), quickest: Number(found[2]), frame: found[3] };
}

async function passes(browser, url) {
  const page = await browser.newPage();
  await page.goto(url + 'web_pass.html');
  let worst = 0;
  let same = true;
  for (const level of LEVELS) {
    const native = [];
    const browserTimes = [];
    const ratios = [];
    for (let pair = 0; pair < pairs; ++pair) {
      // One after the other, so that whatever slows the machine slows both.
      const run = web.run(nativePass, [level, String(ROUNDS), String(PASSES)], { cwd: sourceFolder });
      if (run.code !== 0) throw new Error('the native passes failed: ' + run.stderr);
      const mine = parsePass(run.stdout);
      const theirs = parsePass((await page.evaluate((l, r, p) => window.runPasses(l, r, p), level, ROUNDS, PASSES))[0]);
      same = same && mine.frame === theirs.frame;
      native.push(mine.time);
      browserTimes.push(theirs.time);
      ratios.push(theirs.time / mine.time);
    }
    const ratio = median(ratios);
    worst = Math.max(worst, ratio);
    console.log(`  main-loop pass on ${level}: native ${median(native).toFixed(1)} us, browser ` +
      `${median(browserTimes).toFixed(1)} us (medians), ratio ${ratio.toFixed(2)} (median of ${pairs} pairs)`);
  }
  console.log(same ? '  the browser ends on the same frame as the native build' : '  THE FRAMES DIFFER between the builds');
  await page.close();
  return { worst, same };
}

// The package as scripts/package-web lays it out, with its .gz copies, served by its own serve.py.
async function servePackage() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tavik-page-bench-'));
  for (const file of PAGE_FILES) {
    const from = path.join(webFolder, file);
    if (!fs.existsSync(from)) continue;
    fs.mkdirSync(path.dirname(path.join(folder, file)), { recursive: true });
    const bytes = fs.readFileSync(from);
    fs.writeFileSync(path.join(folder, file), bytes);
    fs.writeFileSync(path.join(folder, file + '.gz'), zlib.gzipSync(bytes, { level: 9 }));
  }
  fs.copyFileSync(path.join(sourceFolder, 'web', 'serve.py'), path.join(folder, 'serve.py'));
  const server = childProcess.spawn('python3', [path.join(folder, 'serve.py'), '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
  const url = await new Promise((resolve, reject) => {
    server.stdout.on('data', (data) => {
      const found = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(String(data));
      if (found) resolve(found[1]);
    });
    server.on('exit', () => reject(new Error('serve.py ended')));
  });
  return { folder, server, url };
}

async function firstFrame(url) {
  const times = [];
  for (let i = 0; i < 5; ++i) {
    // A fresh profile each time: no cache, no service worker.
    const browser = await web.launchBrowser(puppeteer, null);
    try {
      const page = await browser.newPage();
      await page.setViewport({ width: 1280, height: 720 });
      const session = await page.createCDPSession();
      await session.send('Network.enable');
      await session.send('Network.emulateNetworkConditions', { offline: false, latency: 40,
        downloadThroughput: (10 * 1000 * 1000) / 8, uploadThroughput: (10 * 1000 * 1000) / 8 });
      await page.evaluateOnNewDocument(() => {
        const put = CanvasRenderingContext2D.prototype.putImageData;
        CanvasRenderingContext2D.prototype.putImageData = function (...args) {
          if (window.__firstFrameAt === undefined) window.__firstFrameAt = performance.now();
          put.apply(this, args);
        };
      });
      await page.goto(url + '?level=hall.dat', { waitUntil: 'domcontentloaded' });
      await page.waitForFunction(() => window.__firstFrameAt !== undefined, { timeout: 30000 });
      times.push(await page.evaluate(() => window.__firstFrameAt));
    } finally {
      await web.closeBrowser(browser);
    }
  }
  const time = median(times) / 1000;
  console.log(`  first frame at 10 Mbit/s and 40 ms: ${time.toFixed(2)} s (median of ${times.length} fresh ` +
    `profiles; ${times.map((t) => (t / 1000).toFixed(2)).join(', ')})`);
  return time;
}

async function main() {
  console.log('The page against the native build:');
  const { server, url } = await web.startServer(webFolder);
  const browser = await web.launchBrowser(puppeteer, null);
  let result;
  try {
    result = await passes(browser, url);
  } finally {
    await web.closeBrowser(browser);
    server.close();
  }
  const served = await servePackage();
  let first;
  try {
    first = await firstFrame(served.url);
  } finally {
    served.server.kill();
    fs.rmSync(served.folder, { recursive: true, force: true });
  }
  const rest = web.run('node', [path.join(__dirname, 'web_frame_run.js'), webFolder, '?level=hall.dat']);
  const busy = /main thread (\d+) % busy/.exec(rest.stdout);
  console.log('  at rest (the hall, no keys): ' + rest.stdout.trim());
  console.log(`targets: pass ratio at most 1.3 (worst ${result.worst.toFixed(2)}), first frame at most 0.6 s ` +
    `(${first.toFixed(2)}), at rest at most 2 % (${busy ? busy[1] : '?'})`);
  process.exitCode = result.same && result.worst <= 1.3 && first <= 0.6 && busy && Number(busy[1]) <= 2 ? 0 : 1;
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
