// A picture of the first level in the middle of a fight, for a person to look at:
// build/web-test/level1.png.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { siteMissing, startSite, launchBrowser, openGame, waitInPage, OUT_DIR } from './harness.mjs';

const skip = siteMissing() ?? false;

test('a screenshot of map 1 during a fight', { skip, timeout: 240_000 }, async () => {
  const site = await startSite();
  const b = await launchBrowser();
  try {
    const { page, problems } = await openGame(b.browser, site.url, '?map=1&seed=7&bot=1');
    const from = await page.evaluate(() => window.gatefall.log.length);
    // Once the first wave is in and a few blows have landed.
    await waitInPage(page, 'blows in the first fight',
      (n) => window.gatefall.log.slice(n).filter((l) => / takes [\d.]+ from /.test(l)).length >= 4, from, 120_000);
    fs.mkdirSync(OUT_DIR, { recursive: true });
    const file = path.join(OUT_DIR, 'level1.png');
    await page.screenshot({ path: file });
    const png = fs.readFileSync(file);
    assert.equal(png.subarray(1, 4).toString(), 'PNG');
    // 844x390 CSS pixels at three device pixels each.
    assert.equal(png.readUInt32BE(16), 844 * 3);
    assert.equal(png.readUInt32BE(20), 390 * 3);
    assert.deepEqual(problems, []);
  } finally {
    await b.close();
    await site.stop();
  }
});
