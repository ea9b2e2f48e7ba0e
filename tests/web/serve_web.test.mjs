// scripts/serve-web.mjs as `make serve-web` runs it: a child process on a free port,
// asked for files inside its folder and for every way out of it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const SCRIPT = fileURLToPath(new URL('../../scripts/serve-web.mjs', import.meta.url));
const { serve } = await import(SCRIPT);
let tmp, site, child, base;
// A build's file under its hashed name, with the copies the site build writes beside it.
const HASHED = 'gatefall.0123456789abcdef.wasm';
const WASM = Buffer.concat([Buffer.from([0, 0x61, 0x73, 0x6d]), Buffer.alloc(4000, 7)]);

before(async () => {
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'gf-serve-'));
  site = path.join(tmp, 'site');
  fs.mkdirSync(path.join(site, 'icons'), { recursive: true });
  fs.writeFileSync(path.join(site, 'index.html'), '<!doctype html>home');
  fs.writeFileSync(path.join(site, 'gatefall.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
  fs.writeFileSync(path.join(site, 'gatefall.js'), '1');
  fs.writeFileSync(path.join(site, 'gatefall.data'), 'd');
  fs.writeFileSync(path.join(site, 'manifest.webmanifest'), '{}');
  fs.writeFileSync(path.join(site, 'icons', 'icon-192.png'), 'png');
  fs.writeFileSync(path.join(site, 'a b.txt'), 'spaced');
  fs.writeFileSync(path.join(tmp, 'secret.txt'), 'SECRET');
  fs.mkdirSync(path.join(tmp, 'outside'));
  fs.writeFileSync(path.join(tmp, 'outside', 'index.html'), 'SECRET');
  fs.symlinkSync(path.join(tmp, 'secret.txt'), path.join(site, 'link-out.txt'));
  fs.symlinkSync(path.join(tmp, 'outside'), path.join(site, 'dir-out'));
  fs.symlinkSync(path.join(site, 'gatefall.js'), path.join(site, 'link-in.js'));
  fs.writeFileSync(path.join(site, HASHED), WASM);
  fs.writeFileSync(path.join(site, HASHED + '.br'), zlib.brotliCompressSync(WASM));
  fs.writeFileSync(path.join(site, HASHED + '.gz'), zlib.gzipSync(WASM));
  // A copy beside a file that leads out of the folder is never taken for it.
  fs.writeFileSync(path.join(tmp, 'secret.br'), 'SECRET');
  fs.symlinkSync(path.join(tmp, 'secret.br'), path.join(site, 'gatefall.js.br'));

  child = spawn(process.execPath, [SCRIPT, site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  let out = '';
  for await (const chunk of child.stdout) {
    out += chunk;
    const m = out.match(/^Serving (.*) on (http:\/\/127\.0\.0\.1:(\d+)\/)\n/m);
    if (m) {
      assert.equal(m[1], site);
      assert.notEqual(m[3], '0');
      base = m[2];
      break;
    }
  }
  assert.ok(base, `no "Serving" line, got: ${out}`);
});

after(async () => {
  if (child && child.exitCode === null) {
    child.kill('SIGTERM');
    await once(child, 'exit');
  }
  fs.rmSync(tmp, { recursive: true, force: true });
});

// A raw request: the path goes out exactly as written, no client-side normalising.
function get(rawPath, method = 'GET', headers = {}) {
  const { port } = new URL(base);
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path: rawPath, method, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => {
        const bytes = Buffer.concat(chunks);
        resolve({ status: res.statusCode, headers: res.headers, bytes, body: bytes.toString('latin1') });
      });
    });
    req.on('error', reject);
    req.end();
  });
}

test('serves the site with the right types and no-cache', async () => {
  const cases = [
    ['/', 'text/html; charset=utf-8', '<!doctype html>home'],
    ['/index.html?map=1&seed=7', 'text/html; charset=utf-8', '<!doctype html>home'],
    ['/gatefall.wasm', 'application/wasm', '\0asm'],
    ['/gatefall.js', 'text/javascript; charset=utf-8', '1'],
    ['/gatefall.data', 'application/octet-stream', 'd'],
    ['/manifest.webmanifest', 'application/manifest+json', '{}'],
    ['/icons/icon-192.png', 'image/png', 'png'],
    ['/a%20b.txt', 'text/plain; charset=utf-8', 'spaced'],
    ['/link-in.js', 'text/javascript; charset=utf-8', '1'],
  ];
  for (const [p, type, body] of cases) {
    const r = await get(p);
    assert.equal(r.status, 200, p);
    assert.equal(r.headers['content-type'], type, p);
    assert.equal(r.headers['cache-control'], 'no-cache', p);
    assert.equal(r.body, body, p);
  }
  const head = await get('/gatefall.js', 'HEAD');
  assert.equal(head.status, 200);
  assert.equal(head.headers['content-length'], '1');
  assert.equal(head.body, '');
});

test('sends the best copy the browser takes, with a validator, and 304 to one it holds', async () => {
  const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, identity: (b) => b };
  const cases = [
    ['br, gzip', 'br'],
    ['gzip, deflate, br', 'br'],
    ['gzip', 'gzip'],
    ['br;q=0, gzip;q=0.5', 'gzip'],
    ['*', 'br'],
    ['*, br;q=0', 'gzip'],
    ['identity', 'identity'],
    ['gzip;q=0, br;q=0', 'identity'],
    [undefined, 'identity'],
  ];
  const etags = new Set();
  for (const [accept, encoding] of cases) {
    const r = await get('/' + HASHED, 'GET', accept === undefined ? {} : { 'Accept-Encoding': accept });
    assert.equal(r.status, 200, accept);
    assert.equal(r.headers['content-encoding'], encoding === 'identity' ? undefined : encoding, accept);
    assert.equal(r.headers['content-type'], 'application/wasm', accept);
    assert.equal(r.headers['cache-control'], 'public, max-age=31536000, immutable', accept);
    assert.equal(r.headers.vary, 'Accept-Encoding', accept);
    assert.equal(Number(r.headers['content-length']), r.bytes.length, accept);
    assert.deepEqual(decode[encoding](r.bytes), WASM, accept);
    assert.match(r.headers.etag, /^"[^"]+"$/, accept);
    etags.add(`${encoding} ${r.headers.etag}`);
    const again = await get('/' + HASHED, 'GET', { 'Accept-Encoding': accept ?? '', 'If-None-Match': r.headers.etag });
    assert.equal(again.status, 304, accept);
    assert.equal(again.bytes.length, 0, accept);
    assert.equal(again.headers.etag, r.headers.etag, accept);
    const other = await get('/' + HASHED, 'GET', { 'Accept-Encoding': accept ?? '', 'If-None-Match': '"other", W/"x"' });
    assert.equal(other.status, 200, accept);
  }
  // One validator per copy: a cache never takes the gzip copy's for the brotli one's.
  assert.equal(new Set([...etags].map((e) => e.split(' ')[1])).size, 3);
  const page = await get('/', 'GET', { 'Accept-Encoding': 'br' });
  assert.equal(page.headers['cache-control'], 'no-cache');
  assert.equal((await get('/', 'GET', { 'If-None-Match': page.headers.etag })).status, 304);
  const js = await get('/gatefall.js', 'GET', { 'Accept-Encoding': 'br' });
  assert.equal(js.headers['content-encoding'], undefined);
  assert.equal(js.body, '1');
});

test('never sends a file from outside its folder', async () => {
  const cases = [
    ['/../secret.txt', 403],
    ['/icons/../../secret.txt', 403],
    ['/%2e%2e/secret.txt', 403],
    ['/%2E%2E%2Fsecret.txt', 403],
    ['/..%2fsecret.txt', 403],
    ['/icons/..%5c..%5csecret.txt', 404],
    ['/link-out.txt', 403],
    ['/dir-out/', 403],
    ['/dir-out/index.html', 403],
    ['/%00', 400],
    ['/%zz', 400],
    ['/nothing-here.js', 404],
    ['//etc/passwd', 404],
    ['/' + 'a'.repeat(5000), 404],
  ];
  for (const [p, status] of cases) {
    const r = await get(p);
    assert.equal(r.status, status, `${p} answered ${r.status}`);
    assert.doesNotMatch(r.body, /SECRET|root:/, p);
  }
  assert.equal((await get('/', 'POST')).status, 405);
});

test('refuses a folder that is not there and a port that is not a number', async () => {
  for (const args of [[path.join(tmp, 'no-such'), '0'], [site, 'eighty'], [site]]) {
    const c = spawn(process.execPath, [SCRIPT, ...args], { stdio: ['ignore', 'ignore', 'pipe'] });
    let err = '';
    c.stderr.on('data', (d) => (err += d));
    const [code] = await once(c, 'exit');
    assert.equal(code, 2, args.join(' '));
    assert.match(err, /usage:/);
  }
});

// A file made and deleted over and over while eight clients keep asking for it, as when
// `make web` rebuilds the folder beside `make serve-web`: each answer is the file or a
// 404, never a dropped connection, and the server still answers afterwards.
test('keeps serving while a file it is asked for comes and goes', { timeout: 30_000 }, async () => {
  const flicker = path.join(site, 'flicker.txt');
  const maker = spawn(process.execPath, ['-e', `
    const fs = require('node:fs');
    const end = Date.now() + 3000;
    while (Date.now() < end) {
      fs.writeFileSync(${JSON.stringify(flicker)}, 'here');
      try { fs.unlinkSync(${JSON.stringify(flicker)}); } catch {}
    }`], { stdio: 'inherit' });
  const made = once(maker, 'exit');
  let running = true;
  made.then(() => (running = false));
  const seen = new Map();
  const client = async () => {
    while (running) {
      const r = await get('/flicker.txt').catch((e) => ({ status: e.code ?? e.message }));
      seen.set(r.status, (seen.get(r.status) ?? 0) + 1);
    }
  };
  await Promise.all(Array.from({ length: 8 }, client));
  await made;
  const statuses = [...seen.keys()].sort();
  assert.ok(statuses.every((s) => s === 200 || s === 404), `answers: ${JSON.stringify([...seen])}`);
  assert.equal(child.exitCode, null, 'the server is still running');
  assert.equal((await get('/')).status, 200);
});

// Whatever else goes wrong with one request (here a read error from the disk) is a 500
// for that request, and the server goes on answering the next.
test('answers 500 to a request that fails unexpectedly and goes on serving', async () => {
  const { server, url } = await serve(site, 0);
  const open = fs.openSync;
  fs.openSync = (p, ...rest) => {
    if (String(p).endsWith('gatefall.data')) throw Object.assign(new Error('EIO: i/o error, open'), { code: 'EIO' });
    return open(p, ...rest);
  };
  try {
    const ask = (p) => fetch(new URL(p, url)).then(async (r) => ({ status: r.status, body: await r.text() }));
    const failed = await ask('/gatefall.data');
    assert.equal(failed.status, 500);
    assert.doesNotMatch(failed.body, /EIO|\//);
    assert.equal((await ask('/')).status, 200);
  } finally {
    fs.openSync = open;
    server.closeAllConnections();
    await new Promise((r) => server.close(r));
  }
});
