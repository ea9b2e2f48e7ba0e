#!/usr/bin/env node
// Serves the browser build's site (build/web) to this machine only, for playing it in a
// browser and for the browser tests:
//   node scripts/serve-web.mjs DIR PORT      (PORT 0: any free port)
// Prints "Serving DIR on http://127.0.0.1:PORT/" once it listens. Nothing outside DIR is
// ever sent: a path that climbs out with "..", or a symlink that points out, is refused.
// Every answer says no-cache, so a rebuilt site is what the next reload gets.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.css': 'text/css; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
};

export function contentType(file) {
  return TYPES[path.extname(file).toLowerCase()] ?? 'application/octet-stream';
}

// The file a request path names inside `root` (a real path, no symlinks in it), or a
// status: 400 for a path that cannot be read, 403 for one that leaves the root, 404 for
// one that names nothing. A folder stands for its index.html.
export function resolveRequest(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath.split('?')[0].split('#')[0]);
  } catch {
    return { status: 400 };
  }
  if (decoded.includes('\0') || !decoded.startsWith('/')) return { status: 400 };
  // Resolving first and comparing after catches every spelling of "..", encoded ones too.
  const wanted = path.resolve(root, '.' + decoded);
  if (!inside(root, wanted)) return { status: 403 };
  let real;
  try {
    real = fs.realpathSync(wanted);
  } catch {
    return { status: 404 };
  }
  if (!inside(root, real)) return { status: 403 };
  let stat = fs.statSync(real);
  if (stat.isDirectory()) {
    real = path.join(real, 'index.html');
    try {
      const again = fs.realpathSync(real);
      if (!inside(root, again)) return { status: 403 };
      real = again;
      stat = fs.statSync(real);
    } catch {
      return { status: 404 };
    }
  }
  if (!stat.isFile()) return { status: 404 };
  return { status: 200, file: real, size: stat.size };
}

function inside(root, p) {
  return p === root || p.startsWith(root.endsWith(path.sep) ? root : root + path.sep);
}

// Starts serving `dir` on 127.0.0.1:`port`; resolves to { server, url } once listening.
export function serve(dir, port) {
  const root = fs.realpathSync(dir);
  if (!fs.statSync(root).isDirectory()) throw new Error(`${dir} is not a folder`);
  const server = http.createServer((req, res) => {
    const plain = (status, text) => {
      res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-cache' });
      res.end(req.method === 'HEAD' ? undefined : text + '\n');
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.setHeader('Allow', 'GET, HEAD');
      return plain(405, 'only GET and HEAD');
    }
    const found = resolveRequest(root, req.url ?? '/');
    if (found.status !== 200) {
      return plain(found.status, { 400: 'bad path', 403: 'outside the site', 404: 'not found' }[found.status]);
    }
    res.writeHead(200, {
      'Content-Type': contentType(found.file),
      'Content-Length': found.size,
      'Cache-Control': 'no-cache',
      'X-Content-Type-Options': 'nosniff',
    });
    if (req.method === 'HEAD') return res.end();
    const stream = fs.createReadStream(found.file);
    stream.on('error', () => res.destroy());
    stream.pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      server.off('error', reject);
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

function usage(why) {
  console.error(`serve-web: ${why}\nusage: node scripts/serve-web.mjs DIR PORT   (PORT 0: any free port)`);
  process.exit(2);
}

if (process.argv[1] && fs.realpathSync(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [dir, portText] = process.argv.slice(2);
  if (!dir || portText === undefined) usage('DIR and PORT are needed');
  if (!/^\d+$/.test(portText) || Number(portText) > 65535) usage(`'${portText}' is not a port number`);
  if (!fs.existsSync(dir) || !fs.statSync(dir).isDirectory()) usage(`'${dir}' is not a folder (make web builds build/web)`);
  try {
    const { server, url } = await serve(dir, Number(portText));
    console.log(`Serving ${dir} on ${url}`);
    const stop = () => {
      server.close(() => process.exit(0));
      server.closeAllConnections();
    };
    process.on('SIGINT', stop);
    process.on('SIGTERM', stop);
  } catch (e) {
    console.error(`serve-web: cannot listen on 127.0.0.1:${portText}: ${e.message}`);
    process.exit(1);
  }
}
