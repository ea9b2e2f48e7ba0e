// How the site reaches a phone: the site build's hashed names and compressed copies, and
// a first visit that brings each of the build's files down once, the service worker's
// copy included, with a reload that asks for none of them again.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';
import { ROOT, SITE_DIR, siteMissing, launchBrowser, PHONE, waitReady, waitInPage, tempDir } from './harness.mjs';
import { serve } from '../../scripts/serve-web.mjs';

test('the site build names the game files by their content and writes compressed copies beside each file', () => {
  const tmp = tempDir('gf-site-');
  try {
    const game = path.join(tmp, 'game');
    fs.mkdirSync(game);
    const content = {
      'gatefall.js': 'var Module; // ' + 'the game '.repeat(200),
      'gatefall.wasm': Buffer.concat([Buffer.from('\0asm'), Buffer.alloc(5000, 1)]),
      'gatefall.data': 'content '.repeat(500),
    };
    for (const [name, data] of Object.entries(content)) fs.writeFileSync(path.join(game, name), data);
    const out = path.join(tmp, 'site');
    execFileSync('python3', [path.join(ROOT, 'scripts', 'build-site.py'), '--page', path.join(ROOT, 'web'),
      '--game', game, '--out', out, '--node', process.execPath], { stdio: 'pipe' });
    const files = fs.readdirSync(out);
    const html = fs.readFileSync(path.join(out, 'index.html'), 'utf8');
    const worker = fs.readFileSync(path.join(out, 'sw.js'), 'utf8');
    const table = JSON.parse(/var gatefallFiles = (\{[^}]*\});/.exec(html)[1]);
    for (const [name, data] of Object.entries(content)) {
      const hashed = table[name];
      assert.match(hashed, new RegExp(`^gatefall\\.[0-9a-f]{16}\\.${name.split('.')[1]}$`), name);
      assert.deepEqual(fs.readFileSync(path.join(out, hashed)), Buffer.from(data), name);
      assert.ok(!files.includes(name), `${name} is only there under its hashed name`);
      assert.ok(worker.includes(`"${hashed}"`), `the worker keeps ${hashed}`);
    }
    assert.ok(html.includes(`<script async src="${table['gatefall.js']}"></script>`));
    assert.ok(!/@BUILD@|@GAME_FILES@/.test(worker));
    // Every file but an incompressible one has both copies, and they unpack to it.
    for (const f of files.filter((f) => !/\.(br|gz)$/.test(f) && !f.endsWith('.png'))) {
      const raw = fs.readFileSync(path.join(out, f));
      assert.deepEqual(zlib.brotliDecompressSync(fs.readFileSync(path.join(out, f + '.br'))), raw, f + '.br');
      assert.deepEqual(zlib.gunzipSync(fs.readFileSync(path.join(out, f + '.gz'))), raw, f + '.gz');
    }
    // A content change is a new name: a browser holding the old file for good never mixes them.
    fs.writeFileSync(path.join(game, 'gatefall.wasm'), Buffer.concat([Buffer.from('\0asm'), Buffer.alloc(5000, 2)]));
    execFileSync('python3', [path.join(ROOT, 'scripts', 'build-site.py'), '--page', path.join(ROOT, 'web'),
      '--game', game, '--out', out, '--node', process.execPath], { stdio: 'pipe' });
    const again = JSON.parse(/var gatefallFiles = (\{[^}]*\});/.exec(fs.readFileSync(path.join(out, 'index.html'), 'utf8'))[1]);
    assert.notEqual(again['gatefall.wasm'], table['gatefall.wasm']);
    assert.equal(again['gatefall.data'], table['gatefall.data']);
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
});

const skip = siteMissing() ?? false;

test('a first visit brings each file of the build down once, compressed, and a reload asks for none of the game files', { skip, timeout: 180_000 }, async () => {
  const { server, url } = await serve(SITE_DIR, 0);
  const answers = [];
  server.prependListener('request', (req, res) => {
    const writeHead = res.writeHead;
    res.writeHead = function (status, headers) {
      answers.push({ path: req.url.split('?')[0], status, encoding: headers?.['Content-Encoding'] ?? 'identity' });
      return writeHead.apply(this, arguments);
    };
  });
  const b = await launchBrowser();
  try {
    const page = await b.browser.newPage();
    await page.setViewport(PHONE);
    await page.goto(url, { waitUntil: 'load', timeout: 60_000 });
    await waitReady(page);
    await waitInPage(page, 'the service worker to take the page', () => !!navigator.serviceWorker.controller);
    const game = Object.values(await page.evaluate(() => window.gatefallFiles));
    assert.equal(game.length, 3);
    const bodies = (p) => answers.filter((a) => a.path === '/' + p && a.status === 200);
    for (const f of game) {
      assert.equal(bodies(f).length, 1, `${f} sent once: ${JSON.stringify(answers)}`);
      assert.equal(bodies(f)[0].encoding, 'br', f);
    }
    assert.equal(bodies('index.html').length + answers.filter((a) => a.path === '/' && a.status === 200).length, 1,
      `the page sent once: ${JSON.stringify(answers)}`);
    const seen = answers.length;
    await page.reload({ waitUntil: 'load', timeout: 60_000 });
    await waitReady(page);
    const later = answers.slice(seen).filter((a) => game.includes(a.path.slice(1)));
    assert.deepEqual(later, [], 'the game files come from the worker or the cache after a reload');
  } finally {
    await b.close();
    server.closeAllConnections();
    await new Promise((r) => server.close(r));
  }
});
