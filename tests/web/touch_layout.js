#!/usr/bin/env node
// The touch controls on phones held both ways: every control lies whole on the screen, none covers another, and
// the controls hold the keys a game played by touch alone needs (R restarts after death, Tab skips a level's
// opening scene; the pause menu's choices have buttons of their own, web.touch_pause_menu).
//   node tests/web/touch_layout.js --web build-web
// Exit status 0 when every check holds, 1 otherwise.
'use strict';

const web = require('./browser');

const expect = web.expect;

// Phones upright and sideways, at their usual pixel ratios.
const SCREENS = [
  { width: 390, height: 844, ratio: 3 },
  { width: 360, height: 780, ratio: 3 },
  { width: 412, height: 915, ratio: 2.625 },
  { width: 844, height: 390, ratio: 3 },
  { width: 780, height: 360, ratio: 3 },
];
const NEEDED = ['Escape', 'Digit1', 'Digit2', 'Digit3', 'KeyR', 'Tab', 'KeyE', 'ControlLeft'];

async function checkScreen(browser, url, screen) {
  const what = `${screen.width}x${screen.height}`;
  const page = await browser.newPage();
  page.on('pageerror', (error) => expect(false, what + ': page error: ' + error.message));
  await page.emulate({ viewport: { width: screen.width, height: screen.height, deviceScaleFactor: screen.ratio,
    isMobile: true, hasTouch: true, isLandscape: screen.width > screen.height },
    userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
  await page.goto(url + 'index.html');
  await page.waitForFunction(() => window.tavikPage && window.tavikPage.game !== null, { timeout: 15000 });
  await web.sleep(300);
  const layout = await page.evaluate(() => {
    const box = (element) => element.getBoundingClientRect().toJSON();
    return {
      shown: getComputedStyle(document.getElementById('touch')).display !== 'none',
      screen: { width: document.documentElement.clientWidth, height: window.innerHeight },
      controls: [['stick', box(document.getElementById('stick'))]].concat(
        Array.from(document.querySelectorAll('.touch-key')).map((key) => [key.dataset.code, box(key)])),
    };
  });
  expect(layout.shown, what + ': a touch screen should show the touch controls');
  for (const [name, r] of layout.controls) {
    expect(r.left >= 0 && r.top >= 0 && r.right <= layout.screen.width && r.bottom <= layout.screen.height,
      `${what}: ${name} should lie whole on the screen (${layout.screen.width}x${layout.screen.height}): ` +
      JSON.stringify([r.left, r.top, r.right, r.bottom].map(Math.round)));
  }
  for (let i = 0; i < layout.controls.length; ++i) {
    for (let j = i + 1; j < layout.controls.length; ++j) {
      const [a, p] = layout.controls[i];
      const [b, q] = layout.controls[j];
      const apart = p.right <= q.left || q.right <= p.left || p.bottom <= q.top || q.bottom <= p.top;
      expect(apart, `${what}: ${a} and ${b} should not cover each other`);
    }
  }
  const codes = layout.controls.map(([name]) => name);
  for (const code of NEEDED) expect(codes.includes(code), `${what}: a control should press ${code}`);
  await page.close();
}

web.runChecks('touch layout', async (browser, url) => {
  for (const screen of SCREENS) await checkScreen(browser, url, screen);
});
