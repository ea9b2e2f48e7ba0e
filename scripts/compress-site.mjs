#!/usr/bin/env node
// Writes a brotli (NAME.br) and a gzip (NAME.gz) copy beside every file of a site folder,
// each at its best quality, for a server to hand to a browser that takes the encoding
// (scripts/serve-web.mjs does; README tells what other hosts need). A copy that would
// save less than a twentieth (the icons, already deflated) is not written, and a copy
// left from an earlier build is removed with it.
//   node scripts/compress-site.mjs DIR
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const SUFFIXES = ['.br', '.gz'];

export function compressFile(file) {
  const data = fs.readFileSync(file);
  const copies = {
    '.br': () => zlib.brotliCompressSync(data, {
      params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
        [zlib.constants.BROTLI_PARAM_LGWIN]: zlib.constants.BROTLI_MAX_WINDOW_BITS,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length,
      },
    }),
    '.gz': () => zlib.gzipSync(data, { level: 9 }),
  };
  const written = [];
  for (const suffix of SUFFIXES) {
    const packed = copies[suffix]();
    const target = file + suffix;
    if (packed.length < data.length * 0.95) {
      fs.writeFileSync(target, packed);
      written.push({ suffix, size: packed.length });
    } else {
      fs.rmSync(target, { force: true });
    }
  }
  return written;
}

export function compressSite(dir) {
  const out = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.join(dir, entry.name);
    if (entry.isDirectory()) out.push(...compressSite(p));
    else if (entry.isFile() && !SUFFIXES.includes(path.extname(entry.name))) out.push({ file: p, copies: compressFile(p) });
  }
  return out;
}

const self = process.argv[1] && fs.realpathSync(process.argv[1]) === new URL(import.meta.url).pathname;
if (self) {
  const dir = process.argv[2];
  if (!dir || !fs.existsSync(dir) || !fs.statSync(dir).isDirectory()) {
    console.error('usage: node scripts/compress-site.mjs DIR');
    process.exit(2);
  }
  compressSite(dir);
}
