#!/usr/bin/env node
// Two tabs of the game in one browser: a save made in one is in the other's file system at once, so the other
// tab's F9 loads it (the browser's storage holds one quick save for both; each tab's game fills its file system
// only at its start).
//   node tests/web/two_tabs.js --web build-web
// Exit status 0 when every check holds, 1 otherwise.
'use strict';

const web = require('./browser');

const expect = web.expect;

// A key press the game sees: the keys are polled once a pass, which a loaded machine runs late, so the key stays
// down past the 100 ms until seen() holds (at most web.WAIT).
async function press(page, key, seen) {
  await page.keyboard.down(key);
  await web.sleep(100);
  await web.until(seen);
  await page.keyboard.up(key);
  await web.sleep(100);
}

async function openGame(browser, url) {
  const page = await web.openPage(browser, url + '?level=hall.dat', (message) => expect(false, message));
  await page.waitForFunction(() => window.tavikPage && window.tavikPage.game !== null, { timeout: web.WAIT });
  await web.firstFrame(page);
  return page;
}

function fileIn(page, name) {
  return page.evaluate((file) => {
    try {
      return Array.from(window.tavikPage.game.FS.readFile('/' + file));
    } catch (error) {
      return null;
    }
  }, name);
}

web.runChecks('two tabs', async (browser, url) => {
  const first = await openGame(browser, url);
  const second = await openGame(browser, url);
  expect((await fileIn(second, 'quicksave.sav')) === null, 'a new browser should have no quick save');
  // The quick save in the first tab, in front, as a player would make it.
  await first.bringToFront();
  await first.focus('#canvas');
  const stored = () => first.evaluate(async () => (await window.tavikPage.store.get('save:quicksave.sav')) != null);
  await press(first, 'F6', stored);
  await web.until(stored);
  const saved = await fileIn(first, 'quicksave.sav');
  if (expect(saved !== null && saved.length > 0, 'F6 in the first tab should write the quick save')) {
    await second.waitForFunction(() => {
      try {
        return window.tavikPage.game.FS.stat('/quicksave.sav').size > 0;
      } catch (error) {
        return false;
      }
    }, { timeout: web.WAIT }).catch(() => {});
    const seen = await fileIn(second, 'quicksave.sav');
    expect(JSON.stringify(seen) === JSON.stringify(saved),
      'the second tab should have the first tab\'s quick save for its F9: ' + (seen ? seen.length + ' bytes' : 'none'));
  }
});
