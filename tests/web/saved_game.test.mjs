// The saved game lives in IndexedDB: coins won before a reload are there after it,
// whether the page was asked to flush or only had its page-hide sync.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { siteMissing, startSite, launchBrowser, openGame, waitInPage, waitReady, coinsOf } from './harness.mjs';

const skip = siteMissing() ?? false;

// The autopilot plays map 1 until the saved game holds more coins than a new game's;
// returns them.
async function winCoins(page) {
  const start = await coinsOf(page);
  return waitInPage(page, `the saved game to hold more than ${start} coins`, (n) => {
    const t = window.gatefall.saveText();
    const c = t && JSON.parse(t).monedas;
    return c > n ? c : false;
  }, start, 180_000);
}

// The page is loaded again on the menu, where nothing earns coins.
const MENU = '?scene=menu';

// The bot wins coins on map 1, `keep` makes them last (and returns the coins it kept),
// and the page loaded again on the menu must show them.
async function coinsSurviveAReload(keep) {
  const site = await startSite();
  const b = await launchBrowser();
  try {
    const { page, problems } = await openGame(b.browser, site.url, '?map=1&seed=7&bot=1');
    await winCoins(page);
    const coins = await keep(page);
    await page.goto(new URL(MENU, site.url).href);
    await waitReady(page);
    assert.ok((await coinsOf(page)) >= coins, `had ${coins} coins before the reload, ${await coinsOf(page)} after`);
    assert.deepEqual(problems, []);
  } finally {
    await b.close();
    await site.stop();
  }
}

test('coins won before a reload are there after it (flushed)', { skip, timeout: 300_000 }, () =>
  coinsSurviveAReload(async (page) => {
    const coins = await coinsOf(page);
    await page.evaluate(() => window.gatefall.flush());
    return coins;
  }));

test('coins won before a reload are there after it (page hidden, no flush)', { skip, timeout: 300_000 }, () =>
  coinsSurviveAReload(async (page) => {
    // The phone's owner switches apps: the page is hidden, and the sync that starts then
    // must finish by itself.
    const { coins, synced } = await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
      return { coins: JSON.parse(window.gatefall.saveText()).monedas, synced: window.gatefall.synced };
    });
    await waitInPage(page, 'the page-hide sync to finish', (n) => window.gatefall.synced > n, synced, 30_000);
    return coins;
  }));

// Each page plays on a copy of the save in memory and writes it back whole: a second
// page at once would put its older copy over the first one's progress.
test('a second page of the game in the same browser does not start, and the first plays on', { skip, timeout: 300_000 }, async () => {
  const site = await startSite();
  const b = await launchBrowser();
  try {
    const first = await openGame(b.browser, site.url, MENU);
    const second = await b.browser.newPage();
    await second.goto(new URL(MENU, site.url).href, { waitUntil: 'load', timeout: 60_000 });
    await waitInPage(second, 'the second page to refuse', () => !!window.gatefall?.error, undefined, 30_000);
    const said = await second.evaluate(() => ({ error: window.gatefall.error, frames: window.gatefall.frames,
      shown: document.getElementById('message').textContent }));
    assert.match(said.error, /already open in another tab/);
    assert.match(said.shown, /already open in another tab/);
    assert.equal(said.frames, 0, 'the second page never stepped the game');
    // Back in front (a hidden page waits), the first page plays on.
    await first.page.bringToFront();
    const frames = await first.page.evaluate(() => window.gatefall.frames);
    await waitInPage(first.page, 'the first page to go on', (n) => window.gatefall.frames > n + 10, frames);
    assert.deepEqual(first.problems, []);
    // Once the first page is gone, a new one takes the save.
    await first.page.close();
    await second.reload({ waitUntil: 'load', timeout: 60_000 });
    await waitReady(second);
  } finally {
    await b.close();
    await site.stop();
  }
});
