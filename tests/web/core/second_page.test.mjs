// In every engine, one page at a time plays the saved game: a second tab says the game
// is open elsewhere and never steps it, and takes the save once the first has gone.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { siteMissing, startSite } from '../harness.mjs';
import { forEachEngine, launchEngine, openTab, ready, waitFor, moreFrames } from '../engines.mjs';

const noSite = siteMissing();

forEachEngine((name, missing) => {
  test(`${name}: a second tab of the game does not start while the first plays`,
    { skip: noSite ?? missing, timeout: 300_000 }, async () => {
      const site = await startSite();
      const engine = await launchEngine(name);
      try {
        const first = await openTab(engine, site.url, '?scene=menu');
        const second = await engine.newTab(new URL('?scene=menu', site.url).href);
        await waitFor(second, 'the second tab to refuse', () => !!window.gatefall?.error, undefined, 60_000);
        const said = await second.evaluate(() => ({ error: window.gatefall.error, frames: window.gatefall.frames,
          shown: document.getElementById('message').textContent }));
        assert.match(said.error, /already open in another tab/);
        assert.match(said.shown, /already open in another tab/);
        assert.equal(said.frames, 0, 'the second tab never stepped the game');
        await first.bringToFront();
        await moreFrames(first, 10);
        assert.deepEqual(first.problems, []);
        await first.close();
        await second.reload();
        await ready(second);
      } finally {
        await engine.close();
        await site.stop();
      }
    });
});
