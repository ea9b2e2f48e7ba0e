// Lighthouse (pinned in bench/web/package.json) on the served site, as a phone sees it:
// its mobile defaults (a mid-range phone, simulated slow 4G: 150 ms, 1.6 Mbps, four times
// slower CPU). Beside it, in the same run, the same site with every encoding refused, as
// it was served before it had compressed copies. Goal: performance at least 0.9,
// accessibility at least 0.95.
//   node bench/web/lighthouse.mjs   (make bench-web; needs make web and npm ci in bench/web)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { fileURLToPath } from 'node:url';
import { SITE_DIR, siteMissing, chromiumPath, tempDir } from '../../tests/web/harness.mjs';
import { serve } from '../../scripts/serve-web.mjs';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const LIGHTHOUSE = path.join(HERE, 'node_modules', 'lighthouse', 'cli', 'index.js');
const missing = siteMissing() ?? (fs.existsSync(LIGHTHOUSE) ? null : `${LIGHTHOUSE} is missing: run npm ci in bench/web`);
if (missing) {
  console.error(`lighthouse: ${missing}`);
  process.exit(1);
}
const version = JSON.parse(fs.readFileSync(path.join(HERE, 'node_modules', 'lighthouse', 'package.json'), 'utf8')).version;

// The closed network's flags: nothing fetched in the background. WebGL2 from Mesa as the
// browser tests draw it.
const FLAGS = ['--headless', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--use-angle=gl-egl', '--ignore-gpu-blocklist'];
if (process.getuid?.() === 0) FLAGS.push('--no-sandbox');
const CATEGORIES = ['performance', 'accessibility', 'best-practices', 'seo'];
const METRICS = [
  ['first-contentful-paint', 'FCP'], ['largest-contentful-paint', 'LCP'], ['speed-index', 'SI'],
  ['total-blocking-time', 'TBT'], ['cumulative-layout-shift', 'CLS'],
];

// On a shared machine a task's length is mostly the time its thread waited for a core, and
// Lighthouse takes the length as it was: so beside its figures, the same blocking time
// counted from the main thread's CPU time in each task (times the simulated CPU's four),
// which the machine's load hardly moves; and the longest tasks by CPU time.
function mainThreadCpu(trace) {
  const events = trace.traceEvents ?? trace;
  let main = null, most = 0;
  for (const t of events.filter((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain')) {
    const n = events.filter((e) => e.pid === t.pid && e.tid === t.tid && e.ph === 'X').length;
    if (n > most) [main, most] = [t, n];
  }
  if (!main) return null;
  const tasks = events.filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === 'X' && e.name === 'RunTask');
  const cpu = (t) => (t.tdur ?? t.dur) / 1000;
  return {
    blocking: tasks.reduce((sum, t) => sum + Math.max(0, 4 * cpu(t) - 50), 0),
    longest: tasks.map((t) => [cpu(t), t.dur / 1000]).sort((a, b) => b[0] - a[0]).slice(0, 4),
  };
}

async function run(plainOnly) {
  const { server, url } = await serve(SITE_DIR, 0);
  if (plainOnly) server.prependListener('request', (req) => delete req.headers['accept-encoding']);
  const out = tempDir('gatefall-lighthouse-');
  const report = path.join(out, 'report.json');
  try {
    await promisify(execFile)(process.execPath, [LIGHTHOUSE, url, '--quiet', '--output=json', `--output-path=${report}`, '--save-assets',
      `--only-categories=${CATEGORIES.join(',')}`, `--chrome-flags=${FLAGS.join(' ')}`, '--max-wait-for-load=60000'],
    { env: { ...process.env, CHROME_PATH: chromiumPath() }, maxBuffer: 64 * 1024 * 1024, timeout: 240_000 });
    const result = JSON.parse(fs.readFileSync(report, 'utf8'));
    result.gatefallCpu = mainThreadCpu(JSON.parse(fs.readFileSync(path.join(out, 'report-0.trace.json'), 'utf8')));
    return result;
  } finally {
    fs.rmSync(out, { recursive: true, force: true });
    server.closeAllConnections();
    await new Promise((r) => server.close(r));
  }
}

const now = await run(false);
const before = await run(true);
console.log(`Lighthouse ${version} (mobile, simulated slow 4G and CPU x4) on the served site; ` +
  `${os.availableParallelism()} cores (nproc), load average ${os.loadavg().map((l) => l.toFixed(1)).join(' ')}`);
const show = (x) => (x === null || x === undefined ? '   -' : x.toFixed(2));
console.log(`${''.padEnd(34)} ${CATEGORIES.map((c) => c.padStart(14)).join('')} ${METRICS.map(([, n]) => n.padStart(8)).join('')}`);
for (const [name, r] of [['compressed', now], ['baseline: every file as it is', before]]) {
  const metric = (id) => {
    const a = r.audits[id];
    return id === 'cumulative-layout-shift' ? a.numericValue.toFixed(3) : `${(a.numericValue / 1000).toFixed(1)} s`;
  };
  console.log(`${name.padEnd(34)} ${CATEGORIES.map((c) => show(r.categories[c].score).padStart(14)).join('')} ` +
    `${METRICS.map(([id]) => metric(id).padStart(8)).join('')}`);
}
for (const [name, r] of [['compressed', now], ['baseline: every file as it is', before]]) {
  if (!r.gatefallCpu) continue;
  console.log(`  ${name}: TBT from the main thread's CPU time ${r.gatefallCpu.blocking.toFixed(0)} ms; its longest tasks ` +
    `(CPU / as long as it took, ms): ${r.gatefallCpu.longest.map(([c, w]) => `${c.toFixed(0)}/${w.toFixed(0)}`).join(', ')}`);
}
for (const c of ['accessibility', 'best-practices', 'seo']) {
  const failing = now.categories[c].auditRefs
    .filter((ref) => ref.weight > 0 && now.audits[ref.id].score !== null && now.audits[ref.id].score < 1)
    .map((ref) => ref.id);
  if (failing.length) console.log(`  ${c} audits not passed: ${failing.join(', ')}`);
}
for (const item of now.audits['errors-in-console'].details?.items ?? []) console.log(`  console: ${String(item.description).slice(0, 200)}`);
const lcp = now.audits['largest-contentful-paint-element']?.details?.items?.[0]?.items?.[0]?.node;
if (lcp) console.log(`  largest contentful paint: ${lcp.snippet} (${lcp.nodeLabel})`);
const longTasks = (now.audits['long-tasks']?.details?.items ?? []).slice(0, 5)
  .map((t) => `${String(t.url).split('/').pop() || t.url} ${t.duration.toFixed(0)} ms at ${t.startTime.toFixed(0)} ms`);
if (longTasks.length) console.log(`  longest main-thread tasks (as simulated): ${longTasks.join('; ')}`);
const perf = now.categories.performance.score, a11y = now.categories.accessibility.score;
console.log(`goal: performance at least 0.9 (${show(perf)}) and accessibility at least 0.95 (${show(a11y)}): ` +
  `${perf >= 0.9 && a11y >= 0.95 ? 'met' : 'NOT met'}`);
