// Frame cost of map 1 in the browser, on a phone-shaped page drawn by software (Mesa's
// llvmpipe through ANGLE): the frames while a block's waves are on, beside the same
// level's frames at rest in the same run. The cost is the game's own (world step and
// drawing, timed in C++: window.gatefall.frameTimes); the requestAnimationFrame
// intervals beside it are what the page actually got. Goal: a fight under 16.7 ms.
//   node bench/web/frame_time.mjs      (make bench-web; needs make web)
// BENCH_DPR=N draws at N device pixels to the CSS pixel instead of the phone's three.
// Then the first fight's start at x4 CPU throttling (BENCH_THROTTLE=N for another rate),
// one game step a drawing: the dearest frame from just before the first " fight starts"
// to half a second after it, against twice the median frame cost of the same run (its
// first second left out, and ten seconds past the start), in BENCH_RUNS runs (3), with
// the page's sound opened once the level is loaded, as a first touch opens it. The
// fight's music and sounds are made while the level loads, so nothing is left for it.
import os from 'node:os';
import { siteMissing, startSite, launchBrowser, openGame, waitInPage, waitReady, PHONE } from '../../tests/web/harness.mjs';

// BENCH_FIRST_FIGHT_ONLY=1 measures the first fight's start alone.
class SkipFight extends Error {}

const missing = siteMissing();
if (missing) {
  console.error(`frame_time: ${missing}`);
  process.exit(1);
}

const REST_FRAMES = 300;
const VIEW = { ...PHONE, deviceScaleFactor: Number(process.env.BENCH_DPR ?? PHONE.deviceScaleFactor) };
const FIGHT_SECONDS = 50;
const THROTTLE = Number(process.env.BENCH_THROTTLE ?? 4);
const START_BEFORE = 5;  // frames before the first fight's line
const START_AFTER = 30;  // and after it
const AFTER_START = 600;  // frames played past the start, for the run's median
const RUNS = Number(process.env.BENCH_RUNS ?? 3);
const SOUND = process.env.BENCH_SOUND !== '0';  // BENCH_SOUND=0: the page's sound left shut

// The first fight's start, throttled, in a browser of its own: frame costs by game frame
// and the game frame the first fight started at.
async function firstFight(site) {
  const b = await launchBrowser();
  try {
    const page = await b.browser.newPage();
    await page.setViewport({ ...VIEW, deviceScaleFactor: 1 });
    await page.evaluateOnNewDocument(() => {
      window.gatefallMeasuring = { stepPerDrawing: true };
    });
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: THROTTLE });
    await page.goto(new URL('?map=1&seed=7&bot=1', site.url).href, { waitUntil: 'load', timeout: 120_000 });
    await waitReady(page, 180_000);
    // The sound as a player's first touch opens it, the level loaded: what it costs to
    // make the level's clips then, and the fight after it heard.
    const opened = SOUND ? await page.evaluate(() => {
      const t0 = performance.now();
      window.gatefall.openSound();
      return performance.now() - t0;
    }) : undefined;
    const f0 = await page.evaluate(() => window.gatefall.frames);
    const seen0 = await page.evaluate(() => window.gatefall.log.length);
    await page.evaluate((seen) => {
      const g = window.gatefall;
      const t = (window.__first = { frame: -1, seen });
      const step = () => {
        for (let i = t.seen; i < g.log.length && t.frame < 0; i++) if (/ fight starts$/.test(g.log[i])) t.frame = g.frames;
        t.seen = g.log.length;
        if (t.frame < 0) requestAnimationFrame(step);
      };
      requestAnimationFrame(step);
    }, seen0);
    await waitInPage(page, 'the first fight to start', () => window.__first.frame >= 0 || !!window.gatefall.error,
      undefined, 600_000);
    const start = await page.evaluate(() => window.__first.frame);
    await waitInPage(page, 'ten seconds of the fight', (n) => window.gatefall.frames >= n || !!window.gatefall.error,
      start + AFTER_START, 600_000);
    const got = await page.evaluate(() => ({ times: window.gatefall.frameTimes, frames: window.gatefall.frames,
                                             error: window.gatefall.error }));
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    if (got.error) throw new Error(`the page stopped: ${got.error}`);
    return { ...got, start, f0, opened };
  } finally {
    await b.close();
  }
}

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
  if (process.env.BENCH_FIRST_FIGHT_ONLY) throw new SkipFight();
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
} catch (e) {
  if (!(e instanceof SkipFight)) throw e;
} finally {
  await b.close();
}
try {
  console.log(`First fight's start at x${THROTTLE} CPU throttling (one step a drawing, x1 pixels), sound ` +
    `${SOUND ? 'opened' : 'shut'}, ${RUNS} runs; ` +
    `load average ${os.loadavg()[0].toFixed(1)}`);
  console.log(`${'frames'.padEnd(34)} ${'count'.padStart(6)} ${'median'.padStart(7)} ${'p95'.padStart(7)} ${'max'.padStart(7)}  (ms)`);
  let met = 0;
  for (let r = 1; r <= RUNS; r++) {
    const ff = await firstFight(site);
    // frameTimes ends with the cost of frame `frames`; the level's first second (its load
    // settling) is left out of the median.
    const at = (f) => ff.times[ff.times.length - 1 - (ff.frames - f)];
    const all = ff.times.slice(Math.min(60, ff.times.length - 1));
    const around = [];
    for (let f = ff.start - START_BEFORE; f <= ff.start + START_AFTER; f++) if (at(f) !== undefined) around.push([f, at(f)]);
    const median = stats(all).median;
    const dearest = around.reduce((a, x) => (x[1] > a[1] ? x : a), [0, 0]);
    row(`run ${r}: whole run (baseline)`, all);
    row(`run ${r}: first fight's start`, around.map((x) => x[1]));
    const ok = dearest[1] <= 2 * median;
    met += ok;
    if (ff.opened !== undefined) console.log(`  the sound opened on the loaded level in ${ff.opened.toFixed(0)} ms`);
    console.log(`  started at game frame ${ff.start}; the dearest start frame ${dearest[0] - ff.start >= 0 ? '+' : ''}` +
      `${dearest[0] - ff.start}: ${dearest[1].toFixed(2)} ms against twice the median ${(2 * median).toFixed(2)} ms: ` +
      `${ok ? 'met' : 'NOT met'}; load average ${os.loadavg()[0].toFixed(1)}`);
  }
  console.log(`goal: no frame of the first fight's start above twice the median: met in ${met} of ${RUNS} runs`);
} finally {
  await site.stop();
}
