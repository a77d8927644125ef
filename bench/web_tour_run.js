#!/usr/bin/env node
// Times the RenderView tour natively and in headless Chromium, in turn, and prints each mode's median time per frame
// and the ratio of the browser's to the native one (scripts/bench-web builds both and runs this):
//   node bench/web_tour_run.js NATIVE_WEB_TOUR WEB_BUILD_FOLDER [PAIRS]
'use strict';

const path = require('path');
const web = require(path.join(__dirname, '..', 'tests', 'web', 'browser'));
const puppeteer = require(path.join(__dirname, '..', 'tests', 'web', 'node_modules', 'puppeteer-core'));

const [nativeTour, webFolder, pairsWord] = process.argv.slice(2);
const pairs = Number(pairsWord || 5);
const ROUNDS = 15;
const TOURS = 40;

// "mode 0: 24.77 us per frame (...), frames HASH, ..." to { mode, time, frames }.
function parse(lines) {
  return lines.map((line) => {
    const found = /^mode (\d): ([\d.]+) us per frame .*frames ([0-9a-f]+)/.exec(line);
    if (!found) throw new Error('unexpected tour output: ' + line);
    return { mode: Number(found[1]), time: Number(found[2]), frames: found[3] };
  });
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function main() {
  const { server, url } = await web.startServer(webFolder);
  const browser = await web.launchBrowser(puppeteer, null);
  try {
    const page = await browser.newPage();
    await page.goto(url + 'web_tour.html');
    const times = { native: [[], [], []], web: [[], [], []] };
    const hashes = { native: new Set(), web: new Set() };
    for (let pair = 0; pair < pairs; ++pair) {
      // Native and browser one after the other, so that whatever slows the machine slows both.
      const native = web.run(nativeTour, [String(ROUNDS), String(TOURS)]);
      if (native.code !== 0) throw new Error('the native tour failed: ' + native.stderr);
      const results = { native: parse(native.stdout.trim().split('\n')) };
      results.web = parse(await page.evaluate((r, t) => window.runTour(r, t), ROUNDS, TOURS));
      for (const side of ['native', 'web']) {
        for (const result of results[side]) {
          times[side][result.mode].push(result.time);
          hashes[side].add(result.mode + ':' + result.frames);
        }
      }
    }
    const same = [...hashes.native].every((hash) => hashes.web.has(hash)) && hashes.native.size === 3;
    console.log(`RenderView tour of the built-in level, ${pairs} pairs of runs (median per frame):`);
    let worst = 0;
    for (let mode = 0; mode <= 2; ++mode) {
      const native = median(times.native[mode]);
      const browserTime = median(times.web[mode]);
      const ratio = browserTime / native;
      worst = Math.max(worst, ratio);
      console.log(`  mode ${mode}: native ${native.toFixed(1)} us, browser ${browserTime.toFixed(1)} us, ratio ${ratio.toFixed(2)}`);
    }
    console.log(same ? 'the browser draws the same frames as the native build' : 'THE FRAMES DIFFER between the builds');
    console.log(`worst ratio ${worst.toFixed(2)} (target: at most 2.5)`);
    process.exitCode = same && worst <= 2.5 ? 0 : 1;
  } finally {
    await web.closeBrowser(browser);
    server.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
