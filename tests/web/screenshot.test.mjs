// A picture of the first level in the middle of a fight, for a person to look at
// (build/web-test/level1.png), and checked by its pixels (with tolerances, never a
// whole-image golden): the scene and the game screen are drawn, the health bar is red
// where the layout puts it, and the page no longer shows its loading screen.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { siteMissing, startSite, launchBrowser, openGame, waitInPage, uiRect, Picture, PHONE, OUT_DIR } from './harness.mjs';

const skip = siteMissing() ?? false;

// The page as it stands before the game starts: its script never arrives.
async function loadingScreen(browser, url) {
  const page = await browser.newPage();
  try {
    await page.setRequestInterception(true);
    page.on('request', (r) => (new URL(r.url()).pathname.endsWith('/gatefall.js') ? r.abort() : r.continue()));
    await page.goto(url, { waitUntil: 'load', timeout: 60_000 });
    return Picture.fromPng(await page.screenshot());
  } finally {
    await page.close();
  }
}

// Colours told apart at four bits a channel, over every fourth pixel each way.
function colours(pic) {
  const seen = new Set();
  for (let y = 0; y < pic.height; y += 4)
    for (let x = 0; x < pic.width; x += 4) {
      const p = pic.at(x, y);
      seen.add(((p.r >> 4) << 8) | ((p.g >> 4) << 4) | (p.b >> 4));
    }
  return seen.size;
}

const red = (p) => p.r > 160 && p.g < 80 && p.b < 80;

test('a screenshot of map 1 during a fight', { skip, timeout: 240_000 }, async () => {
  const site = await startSite();
  const b = await launchBrowser();
  try {
    const loading = await loadingScreen(b.browser, site.url);
    const { page, problems } = await openGame(b.browser, site.url, '?map=1&seed=7&bot=1');
    const from = await page.evaluate(() => window.gatefall.log.length);
    // Once the first wave is in and a few blows have landed.
    await waitInPage(page, 'blows in the first fight',
      (n) => window.gatefall.log.slice(n).filter((l) => / takes [\d.]+ from /.test(l)).length >= 4, from, 120_000);
    fs.mkdirSync(OUT_DIR, { recursive: true });
    const file = path.join(OUT_DIR, 'level1.png');
    await page.screenshot({ path: file });
    const bar = await uiRect(page, 'Canvas/BarraDeVida');
    const png = fs.readFileSync(file);
    assert.equal(png.subarray(1, 4).toString(), 'PNG');
    const pic = Picture.fromPng(png);
    // 844x390 CSS pixels at three device pixels each.
    assert.equal(pic.width, 844 * 3);
    assert.equal(pic.height, 390 * 3);

    // A scene of sand, walls, units and buttons, not one colour or a few.
    const fight = colours(pic);
    assert.ok(fight > 100, `the fight shows ${fight} colours (the loading screen ${colours(loading)})`);

    // The health bar's middle rows, from the left: the warrior in a fight he is winning
    // has more than a fifth of his health, and nothing red lies just under the bar.
    assert.ok(bar, 'the health bar is shown');
    const s = PHONE.deviceScaleFactor;
    const inset = Math.max(2, bar.h * s * 0.12) + 2;
    const rows = { x: bar.x * s + inset, y: (bar.y + bar.h / 2) * s - 2, w: bar.w * s * 0.2, h: 4 };
    const filled = pic.count(rows, red);
    assert.ok(filled > rows.w * rows.h * 0.9, `${filled} of the ${Math.round(rows.w * rows.h)} pixels at the bar's left end are red`);
    const under = pic.count({ ...rows, y: rows.y + 2 * bar.h * s }, red);
    assert.ok(under < rows.w * rows.h * 0.1, `${under} red pixels under the bar`);

    // The loading screen is gone: most of the picture has changed.
    let changed = 0;
    for (let i = 0; i < pic.rgba.length; i += 4) {
      const d = Math.max(...[0, 1, 2].map((k) => Math.abs(pic.rgba[i + k] - loading.rgba[i + k])));
      if (d > 40) changed++;
    }
    const share = changed / (pic.width * pic.height);
    assert.ok(share > 0.5, `only ${(share * 100).toFixed(1)}% of the pixels differ from the loading screen`);
    assert.deepEqual(problems, []);
  } finally {
    await b.close();
    await site.stop();
  }
});
