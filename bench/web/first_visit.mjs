// A phone's first visit: the site on an emulated 1.6 Mbps / 150 ms link (DevTools'
// Network.emulateNetworkConditions), an empty cache, from navigation to the first frame
// of the menu; and every byte the server sent for it, so a file that went down twice
// (the service worker fetching the build again) shows. Beside it, in the same run, the
// same visit with the encodings refused (every file sent as it is), as the site was
// served before it had compressed copies. Goal: under 10 s, each file of the build sent
// once.
//   node bench/web/first_visit.mjs   (make bench-web; needs make web)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { SITE_DIR, siteMissing, launchBrowser, PHONE, waitInPage } from '../../tests/web/harness.mjs';
import { serve } from '../../scripts/serve-web.mjs';

const missing = siteMissing();
if (missing) {
  console.error(`first_visit: ${missing}`);
  process.exit(1);
}

const LINK = { latency: 150, downloadThroughput: (1.6e6 / 8), uploadThroughput: (750e3 / 8) };
const GOAL_MS = 10_000;
const MENU = 'Canvas/BtnControles';

// serve-web in this process, with a note of every answer and of the bytes each
// connection carried; `plainOnly` refuses every encoding, as a server without copies.
async function countingSite(plainOnly) {
  const { server, url } = await serve(SITE_DIR, 0);
  const answers = [];
  const sockets = new Set();
  server.on('connection', (s) => sockets.add(s));
  server.prependListener('request', (req, res) => {
    if (plainOnly) delete req.headers['accept-encoding'];
    // One request at a time on a connection (HTTP/1.1 as chromium speaks it), so what the
    // socket carried between the request and the answer's end is that answer's.
    const from = req.socket.bytesWritten;
    const answer = { path: req.url.split('?')[0], status: 0, bytes: 0, encoding: 'identity' };
    const writeHead = res.writeHead;
    res.writeHead = function (status, headers) {
      answer.encoding = headers?.['Content-Encoding'] ?? 'identity';
      return writeHead.apply(this, arguments);
    };
    res.on('finish', () => {
      answer.status = res.statusCode;
      answer.bytes = req.socket.bytesWritten - from;
      answers.push(answer);
    });
  });
  return {
    url, answers,
    bytesSent: () => [...sockets].reduce((n, s) => n + s.bytesWritten, 0),
    stop: () => new Promise((r) => { server.closeAllConnections(); server.close(r); }),
  };
}

async function visit(browser, plainOnly) {
  const site = await countingSite(plainOnly);
  const ctx = await browser.createBrowserContext();
  try {
    const page = await ctx.newPage();
    await page.setViewport(PHONE);
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: false });
    await cdp.send('Network.emulateNetworkConditions', { offline: false, ...LINK });
    // Noted by the first animation frame that shows the menu's settings button.
    await page.evaluateOnNewDocument((menu) => {
      const look = () => {
        if (window.gatefall?.ready && window.gatefall.uiRect(menu)) window.__menuAt = performance.now();
        else requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    }, MENU);
    await page.goto(site.url, { waitUntil: 'domcontentloaded', timeout: 120_000 });
    await waitInPage(page, 'the first frame of the menu', () => window.__menuAt !== undefined || !!window.gatefall?.error,
      undefined, 180_000);
    const menuAt = await page.evaluate(() => window.__menuAt);
    // The worker's copy made, then a moment for anything it still fetches.
    await waitInPage(page, 'the service worker to take the page', () => !!navigator.serviceWorker.controller,
      undefined, 120_000);
    await new Promise((r) => setTimeout(r, 1000));
    return { menuAt, answers: [...site.answers], bytes: site.bytesSent() };
  } finally {
    await ctx.close();
    await site.stop();
  }
}

const built = fs.readdirSync(SITE_DIR).filter((f) => !/\.(br|gz)$/.test(f));
const b = await launchBrowser();
try {
  const now = await visit(b.browser, false);
  const before = await visit(b.browser, true);
  console.log(`First visit to the menu on an emulated ${LINK.downloadThroughput * 8 / 1e6} Mbps / ${LINK.latency} ms link, ` +
    `empty cache, ${PHONE.width}x${PHONE.height} at x${PHONE.deviceScaleFactor}; ${os.availableParallelism()} cores (nproc)`);
  const line = (name, v) => {
    const full = v.answers.filter((a) => a.status === 200);
    const twice = built.filter((f) => full.filter((a) => a.path === '/' + f || (f === 'index.html' && a.path === '/')).length > 1);
    console.log(`${name.padEnd(34)} ${(v.menuAt / 1000).toFixed(2).padStart(6)} s to the menu, ` +
      `${(v.bytes / 1048576).toFixed(2)} MiB sent in ${v.answers.length} answers (${full.length} with a body, ` +
      `${v.answers.filter((a) => a.status === 304).length} of 304)` + (twice.length ? `; sent twice: ${twice.join(', ')}` : ''));
    return twice;
  };
  const twice = line('compressed (brotli when taken)', now);
  line('baseline: every file as it is', before);
  for (const a of now.answers) console.log(`  ${String(a.status).padEnd(4)} ${a.encoding.padEnd(9)} ${String(a.bytes).padStart(9)}  ${a.path}`);
  console.log(`goal: under ${GOAL_MS / 1000} s with the build sent once: ${now.menuAt < GOAL_MS && twice.length === 0 ? 'met' : 'NOT met'}`);
} finally {
  await b.close();
}
