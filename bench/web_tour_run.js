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

// "mode 0: 24.77 us per frame (...), quickest 23.10 us, frames HASH, ..." to { mode, time, quickest, frames }.
function parse(lines) {
  return lines.map((line) => {
    const found = /^mode (\d): ([\d.]+) us per frame .*quickest ([\d.]+) us, frames ([0-9a-f]+)/.exec(line);
    if (!found) throw new Error('unexpected tour output: ' + line);
    return { mode: Number(found[1]), time: Number(found[2]), quickest: Number(found[3]), frames: found[4] };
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
    const quickest = { native: [Infinity, Infinity, Infinity], web: [Infinity, Infinity, Infinity] };
    const ratios = [[], [], []];
    const hashes = { native: new Set(), web: new Set() };
    for (let pair = 0; pair < pairs; ++pair) {
      // Native and browser one after the other, so that whatever slows the machine slows both; each pair gives a
      // ratio of its own.
      const native = web.run(nativeTour, [String(ROUNDS), String(TOURS)]);
      if (native.code !== 0) throw new Error('the native tour failed: ' + native.stderr);
      const results = { native: parse(native.stdout.trim().split('\n')) };
      results.web = parse(await page.evaluate((r, t) => window.runTour(r, t), ROUNDS, TOURS));
      for (const side of ['native', 'web']) {
        for (const result of results[side]) {
          times[side][result.mode].push(result.time);
          quickest[side][result.mode] = Math.min(quickest[side][result.mode], result.quickest);
          hashes[side].add(result.mode + ':' + result.frames);
        }
      }
      for (let mode = 0; mode <= 2; ++mode) ratios[mode].push(results.web[mode].time / results.native[mode].time);
    }
    const same = [...hashes.native].every((hash) => hashes.web.has(hash)) && hashes.native.size === 3;
    console.log(`RenderView tour of the built-in level, ${pairs} pairs of runs:`);
    let worst = 0;
    for (let mode = 0; mode <= 2; ++mode) {
      const ratio = median(ratios[mode]);
      worst = Math.max(worst, ratio);
      console.log(`  mode ${mode}: native ${median(times.native[mode]).toFixed(1)} us, browser ` +
        `${median(times.web[mode]).toFixed(1)} us (medians), ratio ${ratio.toFixed(2)} (median of the pairs'); ` +
        `quickest rounds ${quickest.native[mode].toFixed(1)} and ${quickest.web[mode].toFixed(1)} us, ratio ` +
        `${(quickest.web[mode] / quickest.native[mode]).toFixed(2)}`);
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
