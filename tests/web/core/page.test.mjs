// In every engine: the page loads to ready and draws, filling the window, with no error.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { siteMissing, startSite } from '../harness.mjs';
import { forEachEngine, launchEngine, openTab, moreFrames } from '../engines.mjs';

const noSite = siteMissing();

forEachEngine((name, missing) => {
  test(`${name}: the page loads to ready and draws without an error`, { skip: noSite ?? missing, timeout: 180_000 }, async () => {
    const site = await startSite();
    const engine = await launchEngine(name);
    try {
      const tab = await openTab(engine, site.url);
      await moreFrames(tab, 30);
      const shape = await tab.evaluate(() => {
        const c = document.getElementById('canvas');
        const r = c.getBoundingClientRect();
        return {
          css: [Math.round(r.width), Math.round(r.height)],
          view: [innerWidth, innerHeight],
          px: [c.width, c.height],
          dpr: devicePixelRatio,
          webgl2: typeof WebGL2RenderingContext === 'function',
          error: window.gatefall.error,
          loadingShown: getComputedStyle(document.getElementById('progress')).display !== 'none' &&
            getComputedStyle(document.getElementById('progress')).visibility !== 'hidden' &&
            getComputedStyle(document.getElementById('progress')).opacity !== '0',
        };
      });
      assert.equal(shape.error, null);
      assert.ok(shape.webgl2, 'WebGL2 is there');
      assert.deepEqual(shape.css, shape.view, 'the canvas fills the window');
      assert.deepEqual(shape.px, shape.view.map((v) => Math.round(v * shape.dpr)), 'drawn at CSS size x devicePixelRatio');
      assert.equal(shape.loadingShown, false, 'the loading screen has gone');
      assert.deepEqual(tab.problems, []);
    } finally {
      await engine.close();
      await site.stop();
    }
  });
});
