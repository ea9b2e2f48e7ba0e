// What saving costs a frame in the browser, at x4 CPU throttling (DevTools' emulation of
// a slower phone): the autopilot plays map 1, and the game's own cost of each frame that
// saved (committed a write: window.gatefall.frameSaves) stands beside the frames of the
// same run that did not, the baseline. The copies of the save to IndexedDB run between
// frames; what each took of the page's thread is given too. Goal: a saving frame at most
// 1 ms dearer than the others at the median.
//   node bench/web/save_cost.mjs      (make bench-web; needs make web)
// BENCH_THROTTLE=N throttles N times instead; BENCH_SECONDS how long the bot plays.
import os from 'node:os';
import { siteMissing, startSite, launchBrowser, openGame, PHONE } from '../../tests/web/harness.mjs';

const missing = siteMissing();
if (missing) {
  console.error(`save_cost: ${missing}`);
  process.exit(1);
}

const THROTTLE = Number(process.env.BENCH_THROTTLE ?? 4);
const SECONDS = Number(process.env.BENCH_SECONDS ?? 40);
// At one device pixel a CSS pixel: the drawing's own cost, which x3 multiplies, is not
// what is weighed here.
const VIEW = { ...PHONE, deviceScaleFactor: 1 };

function stats(xs) {
  const s = [...xs].sort((a, b) => a - b);
  const q = (p) => s[Math.min(s.length - 1, Math.max(0, Math.ceil(p * s.length) - 1))];
  return { n: s.length, median: q(0.5), p95: q(0.95), max: s[s.length - 1] };
}
const ms = (x) => (x === undefined ? '      -' : x.toFixed(2).padStart(7));
const row = (name, xs) => {
  const s = stats(xs);
  console.log(`${name.padEnd(36)} ${String(s.n).padStart(6)} ${ms(s.median)} ${ms(s.p95)} ${ms(s.max)}`);
  return s;
};

const site = await startSite();
const b = await launchBrowser();
try {
  const { page } = await openGame(b.browser, site.url, '?map=1&seed=7&bot=1', VIEW);
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: THROTTLE });
  const from = await page.evaluate(() => window.gatefall.frames);
  await new Promise((r) => setTimeout(r, SECONDS * 1000));
  const got = await page.evaluate((f) => {
    const g = window.gatefall;
    const n = g.frames - f;
    return { times: g.frameTimes.slice(-n), saves: g.frameSaves.slice(-n), syncs: g.syncTimes.slice(), synced: g.synced };
  }, from);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  const saving = got.times.filter((_, i) => got.saves[i]);
  const other = got.times.filter((_, i) => !got.saves[i]);

  console.log(`Save cost on map 1 (seed 7, the bot playing ${SECONDS} s) in chromium at x${THROTTLE} CPU throttling, ` +
    `${VIEW.width}x${VIEW.height} CSS px at x1; ${os.availableParallelism()} cores (nproc), load average ${os.loadavg()[0].toFixed(1)}`);
  console.log(`${'frames'.padEnd(36)} ${'count'.padStart(6)} ${'median'.padStart(7)} ${'p95'.padStart(7)} ${'max'.padStart(7)}  (ms)`);
  const base = row('not saving, frame cost (baseline)', other);
  const save = row('saving, frame cost', saving);
  row(`copies to IndexedDB (${got.synced} in all)`, got.syncs);
  const extra = save.median - base.median;
  console.log(`a saving frame costs ${extra.toFixed(2)} ms more at the median (p95 ${(save.p95 - base.p95).toFixed(2)} ms): ` +
    `goal at most 1 ms: ${saving.length === 0 ? 'no frame saved' : extra <= 1 ? 'met' : 'NOT met'}`);
} finally {
  await b.close();
  await site.stop();
}
