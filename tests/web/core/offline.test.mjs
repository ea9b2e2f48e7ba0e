// In every engine, the page starts with no server at all from the copy its service
// worker keeps, as a phone's home-screen game starts offline.
import { test } from 'node:test';
import { siteMissing, startSite } from '../harness.mjs';
import { forEachEngine, launchEngine, openTab, ready, waitFor, moreFrames } from '../engines.mjs';
import assert from 'node:assert/strict';

const noSite = siteMissing();

forEachEngine((name, missing) => {
  test(`${name}: with the server gone the page starts from its service worker's copy`,
    { skip: noSite ?? missing, timeout: 240_000 }, async () => {
      const site = await startSite();
      const engine = await launchEngine(name);
      let stopped = false;
      try {
        const tab = await openTab(engine, site.url);
        await waitFor(tab, 'the service worker to take the page', () => !!navigator.serviceWorker?.controller, undefined, 90_000);
        await site.stop();
        stopped = true;
        await tab.reload();
        await ready(tab);
        await moreFrames(tab, 10);
        assert.equal(await tab.evaluate(() => window.gatefall.error), null);
      } finally {
        await engine.close();
        if (!stopped) await site.stop();
      }
    });
});
