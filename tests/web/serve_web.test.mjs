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
import { fileURLToPath } from 'node:url';

const SCRIPT = fileURLToPath(new URL('../../scripts/serve-web.mjs', import.meta.url));
let tmp, site, child, base;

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
function get(rawPath, method = 'GET') {
  const { port } = new URL(base);
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path: rawPath, method }, (res) => {
      let body = '';
      res.setEncoding('latin1');
      res.on('data', (c) => (body += c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body }));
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
