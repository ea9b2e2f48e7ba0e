// In every engine, the saved game kept in IndexedDB outlives the page: coins the bot
// won are there after the tab moves to another address of the site (never flushed by
// hand: only the page's own copies and its page-hide copy), after a reload, and after
// the tab goes back to the first address. WebKit keeps the page it leaves in its
// back/forward cache, frozen: the next page must not wait on it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { siteMissing, startSite } from '../harness.mjs';
import { forEachEngine, launchEngine, openTab, ready, waitFor, coinsIn, moreFrames } from '../engines.mjs';

const noSite = siteMissing();

forEachEngine((name, missing) => {
  test(`${name}: coins won survive a move to another address, a reload and a way back`,
    { skip: noSite ?? missing, timeout: 420_000 }, async () => {
      const site = await startSite();
      const engine = await launchEngine(name);
      try {
        const tab = await openTab(engine, site.url, '?map=1&seed=7&bot=1');
        const start = await coinsIn(tab);
        const coins = await waitFor(tab, `the saved game to hold more than ${start} coins`, (n) => {
          const t = window.gatefall.saveText();
          const c = t && JSON.parse(t).monedas;
          return c > n ? c : false;
        }, start, 240_000);

        await tab.goto(new URL('?scene=menu', site.url).href);
        await ready(tab, 60_000);
        assert.match(await tab.evaluate(() => location.search), /scene=menu/);
        assert.ok((await coinsIn(tab)) >= coins, `${coins} coins before the move, ${await coinsIn(tab)} after`);

        await tab.reload();
        await ready(tab, 60_000);
        assert.ok((await coinsIn(tab)) >= coins, `${coins} coins before the reload, ${await coinsIn(tab)} after`);

        // Back to the level's address: a page the engine kept takes the save back
        // rather than playing on an old copy.
        await tab.evaluate(() => history.back());
        await waitFor(tab, 'the way back', () => /map=1/.test(location.search) && window.gatefall?.ready === true, undefined, 60_000);
        await moreFrames(tab, 10);
        assert.ok((await coinsIn(tab)) >= coins, `${coins} coins before the way back, ${await coinsIn(tab)} after`);
        assert.equal(await tab.evaluate(() => window.gatefall.error), null);
        assert.deepEqual(tab.problems, []);
      } finally {
        await engine.close();
        await site.stop();
      }
    });
});
