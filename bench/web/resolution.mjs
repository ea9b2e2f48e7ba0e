// What the drawing's resolution costs: the CPU time of chromium's GPU process per frame
// (where WebGL's work runs, here on Mesa's llvmpipe), net of an empty WebGL2 page of the
// same size, for map 1 at rest on a phone of 1, 2 and 3 device pixels per CSS pixel. Each
// shape is measured with the scene pinned at the full ratio (the baseline: how every
// frame was drawn before), pinned at min(ratio, 2) (where the page now starts), and left
// to adapt (where it settled), in the same run.
//   node bench/web/resolution.mjs   (make bench-web; needs make web)
import fs from 'node:fs';
import os from 'node:os';
import { execFileSync } from 'node:child_process';
import { siteMissing, startSite, launchBrowser, openGame, PHONE } from '../../tests/web/harness.mjs';

const missing = siteMissing();
if (missing) {
  console.error(`resolution: ${missing}`);
  process.exit(1);
}

const MEASURE_MS = 3000;
// Rounds of each pinned ratio, taken in turn so a change in the machine's load falls on
// all of them alike; the median is shown.
const ROUNDS = 3;
const SETTLE_MS = 8000;
const TICK_MS = 1000 / Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));

// The browser's GPU process: the one of its descendants (it comes from a zygote) with
// --type=gpu-process.
function gpuProcess(browserPid) {
  const parent = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      parent.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {}
  }
  const descends = (pid) => {
    for (let p = pid, hops = 0; p > 1 && hops < 8; p = parent.get(p) ?? 0, hops++) if (p === browserPid) return true;
    return false;
  };
  for (const pid of parent.keys()) {
    try {
      if (descends(pid) && fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=gpu-process')) return pid;
    } catch {}
  }
  throw new Error('no GPU process under the browser');
}

function cpuMs(pid) {
  const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return (Number(f[11]) + Number(f[12])) * TICK_MS;  // utime + stime
}

// GPU-process milliseconds per frame over MEASURE_MS, frames counted by `frames()`.
async function perFrame(pid, frames) {
  const f0 = await frames(), c0 = cpuMs(pid);
  await new Promise((r) => setTimeout(r, MEASURE_MS));
  const f1 = await frames(), c1 = cpuMs(pid);
  return { ms: (c1 - c0) / Math.max(1, f1 - f0), fps: ((f1 - f0) * 1000) / MEASURE_MS };
}

// An empty WebGL2 page the size of the game's canvas, cleared every animation frame, its
// context made as the game makes its own (opaque, one sample a pixel).
async function emptyPage(browser, view) {
  const page = await browser.newPage();
  await page.setViewport(view);
  await page.setContent(`<!doctype html><style>html,body{margin:0;height:100%;overflow:hidden}
    canvas{display:block;width:100vw;height:100vh}</style><canvas></canvas><script>
    const c = document.querySelector('canvas');
    c.width = Math.round(innerWidth * devicePixelRatio); c.height = Math.round(innerHeight * devicePixelRatio);
    const gl = c.getContext('webgl2', { alpha: false, antialias: false, depth: true, stencil: false }); window.frames_ = 0;
    (function f() { gl.clearColor(0.5, 0.6, 0.7, 1); gl.clear(gl.COLOR_BUFFER_BIT); window.frames_++; requestAnimationFrame(f); })();
    </script>`);
  return page;
}

const median = (runs) => {
  const s = [...runs].sort((a, b) => a.ms - b.ms);
  return s[Math.floor((s.length - 1) / 2)];
};

const site = await startSite();
const b = await launchBrowser();
const rows = [];
try {
  for (const dpr of [1, 2, 3]) {
    const view = { ...PHONE, deviceScaleFactor: dpr };
    const empty = await emptyPage(b.browser, view);
    const gpu = gpuProcess(b.browser.process().pid);
    const emptyFrames = () => empty.evaluate(() => window.frames_);
    const noneRuns = [await perFrame(gpu, emptyFrames)];
    await empty.close();
    const { page } = await openGame(b.browser, site.url, '?map=1&seed=7', view);
    const frames = () => page.evaluate(() => window.gatefall.frames);
    const at = async (ratio) => {
      await page.evaluate((r) => window.gatefall.pinSceneRatio(r), ratio);
      await new Promise((r) => setTimeout(r, 500));
      return perFrame(gpu, frames);
    };
    const fullRuns = [], startRuns = [];
    for (let i = 0; i < ROUNDS; i++) {
      fullRuns.push(await at(dpr));
      startRuns.push(await at(Math.min(dpr, 2)));
    }
    await page.evaluate(() => window.gatefall.pinSceneRatio(0));
    await new Promise((r) => setTimeout(r, SETTLE_MS));
    const settled = await page.evaluate(() => window.gatefall.sceneRatio());
    const adaptive = await perFrame(gpu, frames);
    await page.close();
    const again = await emptyPage(b.browser, view);
    noneRuns.push(await perFrame(gpu, () => again.evaluate(() => window.frames_)));
    await again.close();
    const none = median(noneRuns), full = median(fullRuns), start = median(startRuns);
    rows.push({ dpr, none, full, start, settled, adaptive });
  }
} finally {
  await b.close();
  await site.stop();
}

console.log(`GPU-process CPU time per frame, net of an empty WebGL2 page, map 1 at rest, ${PHONE.width}x${PHONE.height} CSS px; ` +
  `${os.availableParallelism()} cores (nproc), load average ${os.loadavg()[0].toFixed(1)}`);
const cell = (x, none) => `${(x.ms - none.ms).toFixed(1).padStart(6)} ms ${x.fps.toFixed(0).padStart(3)} fps`;
console.log(`${'DPR'.padEnd(4)} ${'empty page'.padStart(17)} ${'full ratio (baseline)'.padStart(22)} ` +
  `${'min(DPR,2)'.padStart(18)} ${'adaptive'.padStart(26)}`);
for (const r of rows) {
  console.log(`x${String(r.dpr).padEnd(3)} ${`${r.none.ms.toFixed(1)} ms ${r.none.fps.toFixed(0)} fps`.padStart(17)} ` +
    `${cell(r.full, r.none).padStart(22)} ${cell(r.start, r.none).padStart(18)} ` +
    `${`${cell(r.adaptive, r.none)} at ${r.settled}`.padStart(26)}`);
}
console.log(`(median of ${ROUNDS} rounds of ${MEASURE_MS / 1000} s; full ratio: the scene at every device pixel, as before; ` +
  'the text and the screens are at every device pixel in all)');
