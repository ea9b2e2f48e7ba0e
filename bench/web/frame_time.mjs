// Frame cost of map 1 in the browser, on a phone-shaped page drawn by software (Mesa's
// llvmpipe through ANGLE): the frames while a block's waves are on, beside the same
// level's frames at rest in the same run. The cost is the game's own (world step and
// drawing, timed in C++: window.gatefall.frameTimes); the requestAnimationFrame
// intervals beside it are what the page actually got. Goal: a fight under 16.7 ms.
//   node bench/web/frame_time.mjs      (make bench-web; needs make web)
// BENCH_DPR=N draws at N device pixels to the CSS pixel instead of the phone's three.
import os from 'node:os';
import { siteMissing, startSite, launchBrowser, openGame, waitInPage, PHONE } from '../../tests/web/harness.mjs';

const missing = siteMissing();
if (missing) {
  console.error(`frame_time: ${missing}`);
  process.exit(1);
}

const REST_FRAMES = 300;
const VIEW = { ...PHONE, deviceScaleFactor: Number(process.env.BENCH_DPR ?? PHONE.deviceScaleFactor) };
const FIGHT_SECONDS = 50;

function stats(xs) {
  const s = [...xs].sort((a, b) => a - b);
  const q = (p) => s[Math.min(s.length - 1, Math.max(0, Math.ceil(p * s.length) - 1))];
  return { n: s.length, median: q(0.5), p95: q(0.95), max: s[s.length - 1] };
}
const ms = (x) => (x === undefined ? '-' : x.toFixed(2).padStart(7));
const row = (name, xs) => {
  const s = stats(xs);
  console.log(`${name.padEnd(34)} ${String(s.n).padStart(6)} ${ms(s.median)} ${ms(s.p95)} ${ms(s.max)}`);
  return s;
};

// From now on, in the page: the frame number of every animation frame while a block
// fight is on (narration from "... fight starts" to "... cleared"), and the interval
// since the animation frame before it.
function track() {
  const g = window.gatefall;
  const t = (window.__bench = { fight: [], fightRaf: [], restRaf: [], on: false, seen: g.log.length, fights: 0 });
  let last = performance.now();
  const step = (now) => {
    const log = g.log;
    for (let i = t.seen; i < log.length; i++) {
      if (/ fight starts$/.test(log[i])) t.on = true;
      if (/ cleared$/.test(log[i]) && t.on) {
        t.on = false;
        t.fights++;
      }
    }
    t.seen = log.length;
    if (t.on) {
      t.fight.push(g.frames);
      t.fightRaf.push(now - last);
    } else {
      t.restRaf.push(now - last);
    }
    last = now;
    requestAnimationFrame(step);
  };
  requestAnimationFrame(step);
}

const site = await startSite();
const b = await launchBrowser();
try {
  // At rest: the level as it opens, the warrior standing on the start block.
  const rest = await openGame(b.browser, site.url, '?map=1&seed=7', VIEW);
  const renderer = await rest.page.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl2');
    const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
    return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : 'unknown';
  });
  const f0 = await rest.page.evaluate(() => window.gatefall.frames);
  await rest.page.evaluate(track);
  await waitInPage(rest.page, `${REST_FRAMES} frames at rest`, (n) => window.gatefall.frames >= n, f0 + 60 + REST_FRAMES, 120_000);
  const restCost = await rest.page.evaluate((n) => window.gatefall.frameTimes.slice(-n), REST_FRAMES);
  const restRaf = await rest.page.evaluate((n) => window.__bench.restRaf.slice(-n), REST_FRAMES);
  await rest.page.close();

  // A fight: the autopilot walks into the first blocks and fights their waves.
  const fight = await openGame(b.browser, site.url, '?map=1&seed=7&bot=1', VIEW);
  await fight.page.evaluate(track);
  const started = Date.now();
  await waitInPage(fight.page, 'two block fights to be cleared', () => window.__bench.fights >= 2, undefined, FIGHT_SECONDS * 1000)
    .catch(() => console.log(`(stopped after ${FIGHT_SECONDS} s of play, fights cleared so far only)`));
  const got = await fight.page.evaluate(() => ({
    frames: window.gatefall.frames, times: window.gatefall.frameTimes, fight: window.__bench.fight,
    raf: window.__bench.fightRaf, fights: window.__bench.fights, problems: window.gatefall.error,
  }));
  // frameTimes ends with the cost of frame `frames`.
  const fightCost = got.fight
    .map((f) => got.times[got.times.length - 1 - (got.frames - f)])
    .filter((x) => x !== undefined);
  await fight.page.close();

  console.log(`Frame time of map 1 (seed 7) in chromium, ${VIEW.width}x${VIEW.height} CSS px at x${VIEW.deviceScaleFactor}, ` +
    `renderer ${renderer}; ${os.availableParallelism()} cores (nproc), load average ${os.loadavg()[0].toFixed(1)}`);
  console.log(`${'frames'.padEnd(34)} ${'count'.padStart(6)} ${'median'.padStart(7)} ${'p95'.padStart(7)} ${'max'.padStart(7)}  (ms)`);
  row('at rest, frame cost (baseline)', restCost);
  row('at rest, rAF interval', restRaf);
  const s = row(`in ${got.fights} fight(s), frame cost`, fightCost);
  row(`in ${got.fights} fight(s), rAF interval`, got.raf);
  console.log('(frame cost: the game\'s step and GL calls as C++ times them; the drawing itself runs after, in the ' +
    'GPU process, and shows only in the rAF interval)');
  console.log(`goal: fight frame cost under 16.7 ms at the 95th percentile: ${s.p95 < 16.7 ? 'met' : 'NOT met'} ` +
    `(${((Date.now() - started) / 1000).toFixed(0)} s of play)`);
} finally {
  await b.close();
  await site.stop();
}
