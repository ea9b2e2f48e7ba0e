// In every engine, map 1 played with two fingers at once: the left thumb on the
// joystick, the right one tapping the attack button.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { siteMissing, startSite, center } from '../harness.mjs';
import { forEachEngine, launchEngine, openTab, waitFor, rectOf } from '../engines.mjs';

const noSite = siteMissing();
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

forEachEngine((name, missing) => {
  test(`${name}: map 1 by touch, the joystick walks the warrior and the attack button lands hits`,
    { skip: noSite ?? missing, timeout: 300_000 }, async () => {
      const site = await startSite();
      const engine = await launchEngine(name);
      try {
        const tab = await openTab(engine, site.url, '?map=1&seed=7');
        // The first touch puts the page full screen, where an engine with a window
        // grows it and the buttons move: a tap in the middle of the scene first.
        const size = await tab.evaluate(() => [innerWidth, innerHeight]);
        await tab.fingers.start(3, size[0] / 2, size[1] / 2);
        await sleep(100);
        await tab.fingers.end(3);
        await sleep(1500);
        const stick = center(await rectOf(tab, 'Canvas/Joystick'));
        const attack = center(await rectOf(tab, 'Canvas/BtnAtaque'));
        const fingers = tab.fingers;
        const logFrom = await tab.evaluate(() => window.gatefall.log.length);
        const since = () => tab.evaluate((n) => window.gatefall.log.slice(n), logFrom);
        const said = (re, what, timeout) =>
          waitFor(tab, what, (a) => window.gatefall.log.slice(a.from).some((l) => new RegExp(a.re).test(l)),
            { from: logFrom, re: re.source }, timeout);

        // Up off the start block, then down into the block below it, whose fight starts
        // as the warrior walks in; the thumb stays on the stick while the other taps.
        await fingers.start(1, stick.x, stick.y);
        for (let i = 1; i <= 6; i++) await fingers.move(1, stick.x, stick.y - 8 * i);
        await said(/ warrior walks$/, 'the warrior to walk', 30_000);
        await sleep(1000);
        for (let i = 1; i <= 12; i++) await fingers.move(1, stick.x, stick.y - 48 + 8 * i);
        await said(/ gate set rises$/, 'a block fight to start', 60_000);
        // The warrior stands and the enemies come to him: a slower engine's taps then
        // land as well as a fast one's.
        await fingers.move(1, stick.x, stick.y);
        const deadline = Date.now() + 90_000;
        let hit;
        while (!hit && Date.now() < deadline) {
          // Held long enough for a drawing to see it down in software-drawn engines,
          // whose frames come slower.
          await fingers.start(2, attack.x, attack.y);
          await sleep(250);
          await fingers.end(2);
          await sleep(250);
          hit = (await since()).find((l) => / takes [\d.]+ from Atack\d$/.test(l));
        }
        await fingers.end(1);
        const lines = await since();
        assert.ok(lines.some((l) => / combo hit 1$/.test(l)), 'the attack button swung the combo');
        assert.ok(hit, `no enemy took a hit of the combo; narration:\n${lines.slice(-30).join('\n')}`);
        assert.deepEqual(tab.problems, []);
      } finally {
        await engine.close();
        await site.stop();
      }
    });
});
