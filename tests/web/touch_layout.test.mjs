// A player's own touch layout: the joystick dragged to a new place on the settings
// screen is where the joystick stands on a level, after a reload too.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  siteMissing, startSite, launchBrowser, openGame, waitInPage, waitReady, waitRect, Touches,
  openSettings, tapWidget, SETTINGS, center,
} from './harness.mjs';

const skip = siteMissing() ?? false;
const LEVEL = '?map=1&seed=7';

test('a joystick moved on the settings screen stays moved on a level after a reload', { skip, timeout: 240_000 }, async () => {
  const site = await startSite();
  const b = await launchBrowser();
  try {
    const { page, problems } = await openGame(b.browser, site.url, LEVEL);
    const before = center(await waitRect(page, 'Canvas/Joystick'));
    assert.equal(await page.evaluate(() => window.gatefall.storedText('controles')), null, 'a new game has no layout of its own');

    await page.goto(new URL('?scene=menu', site.url).href);
    await waitReady(page);
    const fingers = await Touches.of(page);
    await openSettings(page, fingers);
    const preview = center(await waitRect(page, SETTINGS.joystick));
    // To the right and up, well inside the screen.
    const to = { x: preview.x + 120, y: preview.y - 60 };
    await fingers.drag(1, preview, to, 12);
    const moved = center(await waitRect(page, SETTINGS.joystick));
    assert.ok(moved.x > preview.x + 60 && moved.y < preview.y - 30, `the preview followed the finger: ${JSON.stringify({ preview, moved })}`);
    await tapWidget(page, fingers, SETTINGS.close);
    const stored = await waitInPage(page, 'the layout under "controles"', () => window.gatefall.storedText('controles'), undefined, 10_000);
    assert.doesNotMatch(await page.evaluate(() => window.gatefall.saveText()), /controles/, 'the layout is not inside the saved game');
    await page.evaluate(() => window.gatefall.flush());

    await page.goto(new URL(LEVEL, site.url).href);
    await waitReady(page);
    assert.equal(await page.evaluate(() => window.gatefall.storedText('controles')), stored, 'the layout survived the reload');
    const after = center(await waitRect(page, 'Canvas/Joystick'));
    assert.ok(after.x > before.x + 60 && after.y < before.y - 30,
      `the level's joystick moved right and up: from ${JSON.stringify(before)} to ${JSON.stringify(after)}`);
    assert.deepEqual(problems, []);
  } finally {
    await b.close();
    await site.stop();
  }
});
