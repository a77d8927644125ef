#!/usr/bin/env node
// The pause menu played by touch alone, on phones held both ways: the pause button brings up the menu's five
// choices in the buttons' place (each lying whole on the screen, none covering another control), 1 resumes and
// gives the buttons back, 4 restarts the level, 5 ends the game.
//   node tests/web/touch_pause_menu.js --web build-web
// Exit status 0 when every check holds, 1 otherwise.
'use strict';

const web = require('./browser');

const expect = web.expect;

const SCREENS = [
  { width: 390, height: 844, ratio: 3 },
  { width: 844, height: 390, ratio: 3 },
];
const CHOICES = ['Digit1', 'Digit2', 'Digit3', 'Digit4', 'Digit5'];

// The controls a finger can see now: the stick and every shown button, with their boxes.
function shownControls(page) {
  return page.evaluate(() => {
    const shown = (element) => element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden';
    const controls = [document.getElementById('stick')].concat(
      Array.from(document.querySelectorAll('.touch-key, .menu-key')));
    return {
      screen: { width: document.documentElement.clientWidth, height: window.innerHeight },
      menu: document.body.classList.contains('pause-menu'),
      controls: controls.filter(shown).map((element) => [element.id || element.className.split(' ')[0] + ' ' + element.dataset.code,
        element.dataset.code || null, element.getBoundingClientRect().toJSON()]),
    };
  });
}

async function tap(page, layout, code) {
  const found = layout.controls.find(([, c]) => c === code);
  if (!found) return false;
  const r = found[2];
  const finger = await page.touchscreen.touchStart(r.x + r.width / 2, r.y + r.height / 2);
  await web.sleep(120);
  await finger.end();
  return true;
}

async function waitForMenu(page, open) {
  return page.waitForFunction((want) => document.body.classList.contains('pause-menu') === want, { timeout: 3000 }, open)
    .then(() => true, () => false);
}

async function checkScreen(browser, url, screen) {
  const what = `${screen.width}x${screen.height}`;
  const page = await browser.newPage();
  page.on('pageerror', (error) => expect(false, what + ': page error: ' + error.message));
  await page.emulate({ viewport: { width: screen.width, height: screen.height, deviceScaleFactor: screen.ratio,
    isMobile: true, hasTouch: true, isLandscape: screen.width > screen.height },
    userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
  await page.evaluateOnNewDocument(() => {
    window.__keys = [];
    document.addEventListener('keydown', (event) => window.__keys.push('down ' + event.code), true);
    document.addEventListener('keyup', (event) => window.__keys.push('up ' + event.code), true);
  });
  await page.goto(url + 'index.html?level=hall.dat');
  await page.waitForFunction(() => window.tavikPage && window.tavikPage.game !== null, { timeout: 15000 });
  // The hall's opening scene is skipped with Tab, as a keyboard would; the stick then walks.
  await page.focus('#canvas');
  await web.sleep(300);
  await page.keyboard.down('Tab');
  await web.sleep(100);
  await page.keyboard.up('Tab');
  await web.sleep(500);
  const start = await web.canvasFrame(page);

  let layout = await shownControls(page);
  expect(!layout.menu && !layout.controls.some(([, code]) => code === 'Digit4' || code === 'Digit5'),
    `${what}: the menu's choices should not show while the game plays`);
  // A turn, so that a restart has something to undo.
  const stick = layout.controls.find(([id]) => id === 'stick')[2];
  const centre = { x: stick.x + stick.width / 2, y: stick.y + stick.height / 2 };
  const finger = await page.touchscreen.touchStart(centre.x, centre.y);
  await finger.move(centre.x + stick.width * 0.45, centre.y);
  await web.sleep(600);
  await finger.end();
  await web.sleep(300);
  const walked = await web.canvasFrame(page);
  expect(web.frameDifference(walked, start) !== null, `${what}: the stick should turn`);

  // Pause, then 1: the menu comes and goes with its choices.
  await tap(page, layout, 'Escape');
  expect(await waitForMenu(page, true), `${what}: the pause button should bring up the menu's choices`);
  layout = await shownControls(page);
  const codes = layout.controls.map(([, code]) => code);
  for (const code of CHOICES) expect(codes.includes(code), `${what}: the pause menu should offer ${code}`);
  for (const code of ['KeyE', 'ControlLeft', 'KeyR']) {
    expect(!codes.includes(code), `${what}: ${code} should give its place to the menu's choices`);
  }
  for (const [name, , r] of layout.controls) {
    expect(r.width > 0 && r.left >= 0 && r.top >= 0 && r.right <= layout.screen.width && r.bottom <= layout.screen.height,
      `${what}: ${name} should lie whole on the screen: ` + JSON.stringify([r.left, r.top, r.right, r.bottom].map(Math.round)));
  }
  for (let i = 0; i < layout.controls.length; ++i) {
    for (let j = i + 1; j < layout.controls.length; ++j) {
      const [a, , p] = layout.controls[i];
      const [b, , q] = layout.controls[j];
      const apart = p.right <= q.left || q.right <= p.left || p.bottom <= q.top || q.bottom <= p.top;
      expect(apart, `${what}: ${a} and ${b} should not cover each other`);
    }
  }
  const keys = await page.evaluate(() => window.__keys.slice());
  expect(keys.lastIndexOf('up Escape') > keys.lastIndexOf('down Escape'), `${what}: Esc should be let go: ${keys}`);
  await tap(page, layout, 'Digit1');
  expect(await waitForMenu(page, false), `${what}: 1 should resume and take the menu's choices away`);
  layout = await shownControls(page);
  expect(layout.controls.some(([, code]) => code === 'KeyE'), `${what}: the buttons should come back after the menu`);

  // Pause, then 4: the level starts again, where it started.
  await tap(page, layout, 'Escape');
  expect(await waitForMenu(page, true), `${what}: the pause button should bring up the menu again`);
  layout = await shownControls(page);
  expect(await tap(page, layout, 'Digit4'), `${what}: the restart choice should be there`);
  expect(await waitForMenu(page, false), `${what}: 4 should restart and close the menu`);
  await web.sleep(800);
  const restarted = await web.canvasFrame(page);
  expect(web.frameDifference(restarted, walked) !== null, `${what}: 4 should take the player back from where they turned`);

  // Pause, then 5: the game ends, as the page says.
  layout = await shownControls(page);
  await tap(page, layout, 'Escape');
  expect(await waitForMenu(page, true), `${what}: the pause button should bring up the menu a third time`);
  layout = await shownControls(page);
  expect(await tap(page, layout, 'Digit5'), `${what}: the quit choice should be there`);
  const ended = await page.waitForFunction(() => window.tavikPage.ended !== null, { timeout: 5000 }).then(() => true, () => false);
  expect(ended, `${what}: 5 should end the game`);
  await page.close();
}

web.runChecks('touch pause menu', async (browser, url) => {
  for (const screen of SCREENS) await checkScreen(browser, url, screen);
});
