#!/usr/bin/env node
// What the page costs in headless Chromium at rest: pictures sent to the canvas a second and main-thread time a
// second, from the DevTools protocol's performance metrics over five seconds of play without keys:
//   node bench/web_frame_run.js WEB_BUILD_FOLDER [QUERY]     default query ?level=vault.dat
'use strict';

const path = require('path');
const web = require(path.join(__dirname, '..', 'tests', 'web', 'browser'));
const puppeteer = require(path.join(__dirname, '..', 'tests', 'web', 'node_modules', 'puppeteer-core'));

async function metrics(session) {
  const { metrics: list } = await session.send('Performance.getMetrics');
  return Object.fromEntries(list.map((metric) => [metric.name, metric.value]));
}

async function main() {
  const [folder, query] = process.argv.slice(2);
  const { server, url } = await web.startServer(folder);
  const browser = await web.launchBrowser(puppeteer, null);
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1320, height: 1000 });
    await page.evaluateOnNewDocument(() => {
      const put = CanvasRenderingContext2D.prototype.putImageData;
      window.__frames = 0;
      CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        put.apply(this, args);
        window.__frames++;
      };
    });
    await page.goto(url + (query || '?level=vault.dat'));
    await web.sleep(1500);
    const session = await page.createCDPSession();
    await session.send('Performance.enable');
    const before = await metrics(session);
    const framesBefore = await page.evaluate(() => window.__frames);
    await web.sleep(5000);
    const after = await metrics(session);
    const frames = (await page.evaluate(() => window.__frames)) - framesBefore;
    const seconds = after.Timestamp - before.Timestamp;
    const perSecond = (name) => (((after[name] - before[name]) * 1000) / seconds).toFixed(1);
    console.log(`${(frames / seconds).toFixed(1)} pictures sent to the canvas a second; ` +
      `${perSecond('ScriptDuration')} ms of script and ${perSecond('TaskDuration')} ms of main-thread work a second ` +
      `(main thread ${(((after.TaskDuration - before.TaskDuration) / seconds) * 100).toFixed(0)} % busy)`);
  } finally {
    await web.closeBrowser(browser);
    server.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
