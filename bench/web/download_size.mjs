// What a phone downloads to play: every file of build/web raw, gzip -9 and brotli
// (node's zlib, best quality), with the total against a goal of 3 MB compressed; then
// the time from navigation to window.gatefall.ready, median of five loads on empty
// profiles, beside the time to the first byte of index.html in the same loads.
//   node bench/web/download_size.mjs   (make bench-web; needs make web)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { SITE_DIR, siteMissing, startSite, launchBrowser, PHONE, waitReady } from '../../tests/web/harness.mjs';

const missing = siteMissing();
if (missing) {
  console.error(`download_size: ${missing}`);
  process.exit(1);
}

const LOADS = 5;
const GOAL = 3 * 1024 * 1024;

function files(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const p = path.join(dir, e.name);
    // The compressed copies the site build wrote are what is measured, not more files.
    return e.isDirectory() ? files(p) : /\.(br|gz)$/.test(e.name) ? [] : [p];
  });
}
const kb = (n) => (n / 1024).toFixed(1).padStart(10);

console.log(`Download size of ${path.relative(process.cwd(), SITE_DIR) || SITE_DIR}; ${os.availableParallelism()} cores (nproc)`);
console.log(`${'file'.padEnd(34)} ${'raw KiB'.padStart(10)} ${'gzip -9'.padStart(10)} ${'brotli'.padStart(10)}`);
const total = { raw: 0, gz: 0, br: 0 };
for (const f of files(SITE_DIR).sort()) {
  const data = fs.readFileSync(f);
  const gz = zlib.gzipSync(data, { level: 9 }).length;
  const br = zlib.brotliCompressSync(data, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length },
  }).length;
  total.raw += data.length;
  total.gz += gz;
  total.br += br;
  console.log(`${path.relative(SITE_DIR, f).padEnd(34)} ${kb(data.length)} ${kb(gz)} ${kb(br)}`);
}
console.log(`${'total'.padEnd(34)} ${kb(total.raw)} ${kb(total.gz)} ${kb(total.br)}`);
console.log(`goal: under 3 MB compressed: gzip ${(total.gz / 1048576).toFixed(2)} MiB ${total.gz < GOAL ? 'met' : 'NOT met'}, ` +
  `brotli ${(total.br / 1048576).toFixed(2)} MiB ${total.br < GOAL ? 'met' : 'NOT met'}`);

// Loads from this machine's own server: the network costs nothing, so this is the
// page's own work (fetching from memory, compiling the wasm, loading the data, the
// saved game and the first scene) up to the first frame.
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const site = await startSite();
const b = await launchBrowser();
try {
  const ready = [];
  const ttfb = [];
  for (let i = 0; i < LOADS; i++) {
    const ctx = await b.browser.createBrowserContext();
    const page = await ctx.newPage();
    await page.setViewport(PHONE);
    // Noted at the first animation frame that sees the page ready, not when a poll
    // from here next looks.
    await page.evaluateOnNewDocument(() => {
      const look = () => {
        if (window.gatefall?.ready) window.__readyAt = performance.now();
        else requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    });
    await page.goto(new URL('?scene=menu', site.url).href, { waitUntil: 'domcontentloaded' });
    await waitReady(page);
    const t = await page.evaluate(() => ({
      ttfb: performance.getEntriesByType('navigation')[0].responseStart,
      ready: window.__readyAt ?? performance.now(),
    }));
    ready.push(t.ready);
    ttfb.push(t.ttfb);
    await ctx.close();
  }
  console.log(`load of ?scene=menu to window.gatefall.ready, ${LOADS} loads on empty profiles: median ${median(ready).toFixed(0)} ms ` +
    `(each: ${ready.map((x) => x.toFixed(0)).join(', ')}); first byte of index.html: median ${median(ttfb).toFixed(1)} ms`);
} finally {
  await b.close();
  await site.stop();
}
