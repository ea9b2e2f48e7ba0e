#!/usr/bin/env node
// Serves the browser build's site (build/web) to this machine only, for playing it in a
// browser and for the browser tests:
//   node scripts/serve-web.mjs DIR PORT      (PORT 0: any free port)
// Prints "Serving DIR on http://127.0.0.1:PORT/" once it listens. Nothing outside DIR is
// ever sent: a path that climbs out with "..", or a symlink that points out, is refused.
//
// It serves as a real host should: the brotli or gzip copy the site build wrote beside a
// file (NAME.br, NAME.gz) when the browser takes that encoding, an ETag on every answer
// and 304 to a request that already holds it; files whose names carry the build's hash
// are kept by the browser for good, the rest (the page, the worker) are asked again.
// A file that vanishes while it is asked for (a rebuild beside the server) is a 404, and
// any other trouble with one request is a 500 for that request alone.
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
// one that names nothing (or stopped naming anything while it was looked at). A folder
// stands for its index.html.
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
  let found = realFile(root, wanted);
  if (found.status === 200 && found.stat.isDirectory()) found = realFile(root, path.join(found.file, 'index.html'));
  if (found.status !== 200) return found;
  if (!found.stat.isFile()) return { status: 404 };
  return { status: 200, file: found.file, size: found.stat.size };
}

// `p` resolved and checked to lie inside `root`, with its stat; 404 for a path that names
// nothing, or stops naming anything between the looks.
function realFile(root, p) {
  try {
    const real = fs.realpathSync(p);
    if (!inside(root, real)) return { status: 403 };
    return { status: 200, file: real, stat: fs.statSync(real) };
  } catch (e) {
    if (['ENOENT', 'ENOTDIR', 'ELOOP', 'ENAMETOOLONG'].includes(e.code)) return { status: 404 };
    throw e;
  }
}

function inside(root, p) {
  return p === root || p.startsWith(root.endsWith(path.sep) ? root : root + path.sep);
}

// The encodings the site build writes beside a file, best first.
const ENCODINGS = [
  { name: 'br', suffix: '.br' },
  { name: 'gzip', suffix: '.gz' },
];

// The encodings an Accept-Encoding header takes (a q of 0 refuses one; "*" stands for
// any not named).
export function acceptedEncodings(header) {
  const q = new Map();
  for (const part of String(header ?? '').split(',')) {
    const [token, ...params] = part.trim().toLowerCase().split(';');
    if (!token) continue;
    let weight = 1;
    for (const param of params) {
      const m = /^\s*q\s*=\s*([0-9.]+)\s*$/.exec(param);
      if (m) weight = Number(m[1]);
    }
    q.set(token, Number.isFinite(weight) ? weight : 0);
  }
  return ENCODINGS.map((e) => e.name).filter((name) => (q.has(name) ? q.get(name) : (q.get('*') ?? 0)) > 0);
}

// The build's hash in a name (gatefall.3f2a9c01d4e5b6a7.wasm): such a file never changes.
export function isHashedName(file) {
  return /\.[0-9a-f]{16}\.[a-z0-9]+$/.test(path.basename(file));
}

// A strong validator for one stored representation: which file, its size and its time.
function etagOf(stat, encoding) {
  return `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}-${encoding}"`;
}

// True when an If-None-Match header names `etag` (a weak one matches as well: a 304
// hands nothing over).
export function matchesEtag(header, etag) {
  if (!header) return false;
  const bare = (t) => t.trim().replace(/^W\//, '');
  return header.split(',').some((t) => t.trim() === '*' || bare(t) === etag);
}

// Opens `file`, or its copy in the best encoding the request takes; the descriptor holds
// the content even if the name goes away before it is read. Null when none can be opened.
function openBest(root, file, accepted) {
  const candidates = ENCODINGS.filter((e) => accepted.includes(e.name))
    .map((e) => ({ path: file + e.suffix, encoding: e.name }))
    .concat([{ path: file, encoding: 'identity' }]);
  for (const c of candidates) {
    let real = c.path;
    if (c.encoding !== 'identity') {
      const found = realFile(root, c.path);
      if (found.status !== 200 || !found.stat.isFile()) continue;
      real = found.file;  // the checked path itself, not a name that could be relinked since
    }
    let fd;
    try {
      fd = fs.openSync(real, 'r');
    } catch (e) {
      if (e.code === 'ENOENT') continue;
      throw e;
    }
    try {
      const stat = fs.fstatSync(fd);
      if (stat.isFile()) return { fd, stat, encoding: c.encoding };
    } catch (e) {
      fs.closeSync(fd);
      throw e;
    }
    fs.closeSync(fd);
  }
  return null;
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
    try {
      answer(req, res, plain);
    } catch (e) {
      console.error(`serve-web: ${req.method} ${String(req.url).slice(0, 200)}: ${e.message}`);
      if (res.headersSent) res.destroy();
      else plain(500, 'the server could not read that file');
    }
  });
  function answer(req, res, plain) {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.setHeader('Allow', 'GET, HEAD');
      return plain(405, 'only GET and HEAD');
    }
    const found = resolveRequest(root, req.url ?? '/');
    const opened = found.status === 200 ? openBest(root, found.file, acceptedEncodings(req.headers['accept-encoding'])) : null;
    if (!opened) {
      const status = found.status === 200 ? 404 : found.status;
      return plain(status, { 400: 'bad path', 403: 'outside the site', 404: 'not found' }[status]);
    }
    const etag = etagOf(opened.stat, opened.encoding);
    const headers = {
      'Content-Type': contentType(found.file),
      'Cache-Control': isHashedName(found.file) ? 'public, max-age=31536000, immutable' : 'no-cache',
      ETag: etag,
      // A cache keeps one copy per encoding: the next browser may take another.
      Vary: 'Accept-Encoding',
      'X-Content-Type-Options': 'nosniff',
    };
    if (opened.encoding !== 'identity') headers['Content-Encoding'] = opened.encoding;
    if (matchesEtag(req.headers['if-none-match'], etag)) {
      fs.closeSync(opened.fd);
      res.writeHead(304, headers);
      return res.end();
    }
    headers['Content-Length'] = opened.stat.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
      fs.closeSync(opened.fd);
      return res.end();
    }
    if (opened.stat.size === 0) {
      fs.closeSync(opened.fd);
      return res.end();
    }
    // Exactly the length promised: a file written to while it is sent must not run into
    // the next answer on the same connection, and one cut short ends the connection.
    const stream = fs.createReadStream(null, { fd: opened.fd, start: 0, end: opened.stat.size - 1 });
    let sent = 0;
    stream.on('data', (chunk) => (sent += chunk.length));
    stream.on('error', () => res.destroy());
    stream.on('end', () => {
      if (sent < opened.stat.size) res.destroy();
    });
    stream.pipe(res);
  }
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
