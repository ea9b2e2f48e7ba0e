// The first map played with two fingers at once, as on a phone: the left thumb on the
// joystick, the right one on the attack button.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { siteMissing, startSite, launchBrowser, openGame, waitInPage, waitRect, center, Touches } from './harness.mjs';

const skip = siteMissing() ?? false;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

test('map 1 played by touch: the joystick walks the warrior, the attack button lands hits', { skip, timeout: 240_000 }, async () => {
  const site = await startSite();
  const b = await launchBrowser();
  try {
    const { page, problems } = await openGame(b.browser, site.url, '?map=1&seed=7');
    const stick = center(await waitRect(page, 'Canvas/Joystick'));
    const attack = center(await waitRect(page, 'Canvas/BtnAtaque'));
    const fingers = await Touches.of(page);
    const logFrom = await page.evaluate(() => window.gatefall.log.length);
    const since = () => page.evaluate((n) => window.gatefall.log.slice(n), logFrom);

    // Up first: the warrior walks off the start block.
    await fingers.start(1, stick.x, stick.y);
    for (let i = 1; i <= 6; i++) await fingers.move(1, stick.x, stick.y - 8 * i);
    await waitInPage(page, 'the warrior to walk', (n) => window.gatefall.log.slice(n).some((l) => / warrior walks$/.test(l)), logFrom, 20_000);
    await sleep(1000);
    // Then down, into the block below the start, whose fight begins as the warrior
    // enters; the thumb stays on the stick while the other one taps the attack button.
    for (let i = 1; i <= 12; i++) await fingers.move(1, stick.x, stick.y - 48 + 8 * i);
    await waitInPage(page, 'a block fight to start', (n) => window.gatefall.log.slice(n).some((l) => / gate set rises$/.test(l)), logFrom, 30_000);
    const deadline = Date.now() + 60_000;
    let hit;
    while (!hit && Date.now() < deadline) {
      await fingers.start(2, attack.x, attack.y);
      await sleep(90);
      await fingers.end(2);
      await sleep(250);
      hit = (await since()).find((l) => / takes [\d.]+ from Atack\d$/.test(l));
    }
    await fingers.end(1);
    const lines = await since();
    assert.ok(lines.some((l) => / combo hit 1$/.test(l)), 'the attack button swung the combo');
    assert.ok(hit, `no enemy took a hit of the combo; narration:\n${lines.slice(-30).join('\n')}`);
    assert.match(hit, /^\[\s*\d+\.\d\d\] \w+ takes/, 'narration lines are stamped as on the desktop');
    assert.deepEqual(problems, []);
  } finally {
    await b.close();
    await site.stop();
  }
});
