// A saved game copied to IndexedDB is there even when the page never gets to say
// goodbye: its renderer killed right after a copy that followed the save, with no
// page-hide and no flush, a new page of the browser plays on from it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { siteMissing, startSite, launchBrowser, openGame, waitInPage, coinsOf } from './harness.mjs';

const skip = siteMissing() ?? false;

test('coins won are there after the page is killed right after the copy that followed them', { skip, timeout: 300_000 }, async () => {
  const site = await startSite();
  const b = await launchBrowser();
  try {
    const { page } = await openGame(b.browser, site.url, '?map=1&seed=7&bot=1');
    const start = await coinsOf(page);
    const { coins, asked } = await waitInPage(page, `the saved game to hold more than ${start} coins`, (n) => {
      const t = window.gatefall.saveText();
      const c = t && JSON.parse(t).monedas;
      return c > n ? { coins: c, asked: window.gatefall.syncTickets().asked } : false;
    }, start, 180_000);
    await waitInPage(page, 'a copy to IndexedDB covering the coins', (n) => window.gatefall.syncTickets().covered >= n, asked, 30_000);
    const cdp = await page.createCDPSession();
    await cdp.send('Page.crash').catch(() => {});
    const { page: next, problems } = await openGame(b.browser, site.url, '?scene=menu');
    const after = await coinsOf(next);
    assert.ok(after >= coins, `${coins} coins saved and copied before the page was killed, ${after} after`);
    assert.deepEqual(problems, []);
  } finally {
    await b.close();
    await site.stop();
  }
});
