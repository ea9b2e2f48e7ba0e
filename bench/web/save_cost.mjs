// What saving costs a frame in the browser, at x4 CPU throttling (DevTools' emulation of
// a slower phone). The autopilot plays map 1 from one seed twice, each in a fresh
// browser, one game step a drawing so both runs are the same game frame by frame: once
// saving as in play, once with every write dropped (nothing committed, nothing copied to
// IndexedDB). The frames that saved in the first run (window.gatefall.frameSaves) are set
// beside the very same frames of the second: the difference, frame by frame, is what
// saving costs. A frame that saves is dearer anyway (an enemy died, coins were paid), so
// set beside the frames that did not save it would count that too. The frames that did
// not save, compared the same way, are the baseline: how much two runs of one frame
// differ with no save in it. The copies to IndexedDB run between frames; what each took
// of the page's thread is given too. Goal: a saving frame at most 1 ms dearer.
//   node bench/web/save_cost.mjs      (make bench-web; needs make web)
// BENCH_THROTTLE=N throttles N times instead; BENCH_FRAMES how many drawings each run plays.
import os from 'node:os';
import { siteMissing, startSite, launchBrowser, waitReady, waitInPage, PHONE } from '../../tests/web/harness.mjs';

const missing = siteMissing();
if (missing) {
  console.error(`save_cost: ${missing}`);
  process.exit(1);
}

const THROTTLE = Number(process.env.BENCH_THROTTLE ?? 4);
// The page keeps the last 3600 frame times: a run is read whole from its first frame.
const FRAMES = Math.min(3500, Number(process.env.BENCH_FRAMES ?? 2400));
const QUERY = '?map=1&seed=7&bot=1';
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
  console.log(`${name.padEnd(44)} ${String(s.n).padStart(6)} ${ms(s.median)} ${ms(s.p95)} ${ms(s.max)}`);
  return s;
};

// One run in a browser of its own (a fresh profile: no save from the other run).
async function play(site, discardSaves) {
  const b = await launchBrowser();
  try {
    const page = await b.browser.newPage();
    await page.setViewport(VIEW);
    await page.evaluateOnNewDocument((d) => {
      window.gatefallMeasuring = { stepPerDrawing: true, discardSaves: d };
    }, discardSaves);
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: THROTTLE });
    await page.goto(new URL(QUERY, site.url).href, { waitUntil: 'load', timeout: 120_000 });
    await waitReady(page, 180_000);
    await waitInPage(page, `${FRAMES} frames`, (n) => window.gatefall.frames >= n || !!window.gatefall.error,
      FRAMES, 600_000);
    const got = await page.evaluate((n) => {
      const g = window.gatefall;
      return { times: g.frameTimes.slice(0, n), saves: g.frameSaves.slice(0, n), syncs: g.syncTimes.slice(),
               synced: g.synced, frames: g.frames, error: g.error, log: g.log.slice() };
    }, FRAMES);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    if (got.error) throw new Error(`the page stopped: ${got.error}`);
    return got;
  } finally {
    await b.close();
  }
}

const site = await startSite();
try {
  // Saving, dropped, dropped, saving: a drift of the machine over the runs (its load, its
  // caches warming) weighs on both kinds alike.
  const runs = [];
  for (const d of [false, true, true, false]) runs.push({ dropped: d, ...(await play(site, d)) });
  const savingRuns = runs.filter((r) => !r.dropped);
  const droppedRuns = runs.filter((r) => r.dropped);
  // The same game in every run, or the frames do not match: the same frames save, and the
  // narration of each is the same as far as the shorter one goes.
  const n = Math.min(...runs.map((r) => r.times.length));
  const saves = savingRuns[0].saves;
  const sameSaves = runs.every((r) => r.saves.slice(0, n).every((s, i) => s === saves[i]));
  const narration = (l) => l.map((x) => x.replace(/^\[[^\]]*\]\s*/, ''));
  const first = narration(runs[0].log);
  const sameLog = runs.every((r) => narration(r.log).every((x, i) => i >= first.length || x === first[i]));
  const mean = (rs, i) => rs.reduce((a, r) => a + r.times[i], 0) / rs.length;
  const savingFrames = [];
  const otherFrames = [];
  for (let i = 0; i < n; i++) (saves[i] ? savingFrames : otherFrames).push(i);
  const diff = (idx) => idx.map((i) => mean(savingRuns, i) - mean(droppedRuns, i));

  console.log(`Save cost on map 1 (seed 7, the bot playing ${n} drawings of one step each; two runs saving, two with ` +
    `saves dropped, each frame's time the mean of its two) in chromium at x${THROTTLE} CPU throttling, ` +
    `${VIEW.width}x${VIEW.height} CSS px at x1; ${os.availableParallelism()} cores (nproc), ` +
    `load average ${os.loadavg()[0].toFixed(1)}`);
  console.log(`the runs are the same game: the same frames save ${sameSaves ? 'yes' : 'NO'}, ` +
    `the same narration ${sameLog ? 'yes' : 'NO'}`);
  console.log(`${'frames'.padEnd(44)} ${'count'.padStart(6)} ${'median'.padStart(7)} ${'p95'.padStart(7)} ${'max'.padStart(7)}  (ms)`);
  row('saving frames, saving', savingFrames.map((i) => mean(savingRuns, i)));
  row('the same frames, saves dropped', savingFrames.map((i) => mean(droppedRuns, i)));
  const extra = row('saving frames: saving - dropped', diff(savingFrames));
  const base = row('other frames: saving - dropped (baseline)', diff(otherFrames));
  row('other frames, saving', otherFrames.map((i) => mean(savingRuns, i)));
  row(`copies to IndexedDB (${savingRuns.map((r) => r.synced).join(', ')} in all)`, savingRuns.flatMap((r) => r.syncs));
  const dearest = savingFrames.map((i) => [i, mean(savingRuns, i) - mean(droppedRuns, i)])
    .sort((a, b) => b[1] - a[1]).slice(0, 3);
  console.log(`the dearest saving frames: ${dearest.map(([i, d]) => `frame ${i} +${d.toFixed(2)} ms ` +
    `(${savingRuns.map((r) => r.times[i].toFixed(1)).join('/')} saving, ` +
    `${droppedRuns.map((r) => r.times[i].toFixed(1)).join('/')} dropped)`).join('; ')}`);
  const met = sameSaves && extra.median - base.median <= 1;
  console.log(`a saving frame costs ${extra.median.toFixed(2)} ms more at the median (p95 ${extra.p95.toFixed(2)} ms), ` +
    `beside ${base.median.toFixed(2)} (p95 ${base.p95.toFixed(2)}) for the frames that do not save: goal at most 1 ms: ` +
    `${savingFrames.length === 0 ? 'no frame saved' : met ? 'met' : 'NOT met'}`);
} finally {
  await site.stop();
}
