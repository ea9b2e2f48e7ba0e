// What the browser tests and the browser benchmarks share: the site served from
// build/web, Debian's chromium driven by puppeteer-core in a phone's shape, touches sent
// through the DevTools protocol, and waits that poll a condition against a deadline.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawn, execFileSync } from 'node:child_process';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const ROOT = fileURLToPath(new URL('../..', import.meta.url));
export const SITE_DIR = process.env.GATEFALL_WEB_DIR ?? path.join(ROOT, 'build', 'web');
export const OUT_DIR = path.join(ROOT, 'build', 'web-test');
export const DESKTOP = process.env.GATEFALL_DESKTOP ?? path.join(ROOT, 'build', 'release', 'gatefall');

// A phone held sideways: an 844x390 CSS-pixel screen at three device pixels each.
export const PHONE = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };

// Why the site cannot be tested, or null: the tests skip with this rather than fail on
// a missing build when run on their own; `make test-browser` builds the site first.
export function siteMissing() {
  return fs.existsSync(path.join(SITE_DIR, 'index.html')) ? null : `${SITE_DIR}/index.html is missing: run make web first`;
}

export function chromiumPath() {
  for (const v of ['CHROMIUM', 'PUPPETEER_EXECUTABLE_PATH']) {
    if (process.env[v]) {
      if (!fs.existsSync(process.env[v])) throw new Error(`${v}=${process.env[v]} does not exist`);
      return process.env[v];
    }
  }
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const p = path.join(dir, name);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch {}
    }
  }
  throw new Error('no chromium on PATH (scripts/install-deps.sh --web installs it), nor in CHROMIUM or PUPPETEER_EXECUTABLE_PATH');
}

// scripts/serve-web.mjs on a free port, as `make serve-web` runs it.
export async function startSite(dir = SITE_DIR) {
  const child = spawn(process.execPath, [path.join(ROOT, 'scripts', 'serve-web.mjs'), dir, '0'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  let out = '';
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`serve-web said nothing in 10 s: ${out}`)), 10_000);
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/^Serving .* on (http:\/\/\S+)$/m);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
    child.once('exit', (code) => reject(new Error(`serve-web exited with ${code}: ${out}`)));
  });
  return {
    url,
    stop: () =>
      new Promise((resolve) => {
        if (child.exitCode !== null) return resolve();
        child.once('exit', resolve);
        child.kill('SIGTERM');
      }),
  };
}

// A chromium of its own, on a fresh profile that goes with it. WebGL2 comes from Mesa
// through ANGLE's EGL backend; llvmpipe is on chromium's GPU block list, hence the flag
// that ignores the list (without it the page gets no WebGL2 context here).
export async function launchBrowser() {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'gatefall-chromium-'));
  const args = [
    '--headless=new',
    '--use-angle=gl-egl',
    '--ignore-gpu-blocklist',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    // A page in a background tab must keep its frames going while a test drives it.
    '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: chromiumPath(),
      headless: true,
      userDataDir,
      args,
      defaultViewport: PHONE,
      protocolTimeout: 120_000,
    });
  } catch (e) {
    fs.rmSync(userDataDir, { recursive: true, force: true });
    throw e;
  }
  return {
    browser,
    userDataDir,
    close: async () => {
      await browser.close().catch(() => {});
      fs.rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

// Polls `fn` in the page (puppeteer's waitForFunction) and fails with `what` and the
// page's last narration lines when the deadline passes.
export async function waitInPage(page, what, fn, arg, timeout = 60_000) {
  try {
    const h = await page.waitForFunction(fn, { timeout, polling: 100 }, arg);
    return await h.jsonValue();
  } catch (e) {
    const tail = await page
      .evaluate(() => (window.gatefall?.log ?? []).slice(-15).join('\n'))
      .catch(() => '(the page did not answer)');
    const err = await page.evaluate(() => window.gatefall?.error ?? null).catch(() => null);
    throw new Error(`waited ${timeout / 1000} s for ${what}: ${e.message}\n` +
      (err ? `window.gatefall.error: ${err}\n` : '') + `last narration:\n${tail}`);
  }
}

// Polls an async condition in node against a deadline.
export async function until(what, fn, timeout = 30_000, every = 100) {
  const end = Date.now() + timeout;
  let last;
  for (;;) {
    last = await fn();
    if (last) return last;
    if (Date.now() > end) throw new Error(`waited ${timeout / 1000} s for ${what}`);
    await new Promise((r) => setTimeout(r, every));
  }
}

// A page of the game in the phone's shape; every console error and page error it
// reports is kept in `problems`.
export async function openGame(browser, base, query = '', viewport = PHONE) {
  const page = await browser.newPage();
  if (viewport !== PHONE) await page.setViewport(viewport);
  const problems = [];
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console.error: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  await page.goto(new URL(query, base).href, { waitUntil: 'load', timeout: 60_000 });
  await waitReady(page);
  return { page, problems };
}

export async function waitReady(page, timeout = 90_000) {
  await waitInPage(page, 'window.gatefall.ready', () => window.gatefall?.ready === true || !!window.gatefall?.error, undefined, timeout);
  const err = await page.evaluate(() => window.gatefall.error);
  if (err) throw new Error(`the page stopped with window.gatefall.error: ${err}`);
}

// A reload that waits until the game is drawing again.
export async function reload(page) {
  await page.reload({ waitUntil: 'load', timeout: 60_000 });
  await waitReady(page);
}

export const saveOf = (page) => page.evaluate(() => {
  const t = window.gatefall.saveText();
  return t === null ? null : JSON.parse(t);
});

// The coins of a saved-game text (the record's "monedas"), 0 without one.
export const coinsOf = async (page) => (await saveOf(page))?.monedas ?? 0;

export const uiRect = (page, p) => page.evaluate((q) => window.gatefall.uiRect(q), p);

export async function waitRect(page, p, timeout = 30_000) {
  return waitInPage(page, `the widget ${p} to be shown`, (q) => window.gatefall.uiRect(q), p, timeout);
}

export const center = (r) => ({ x: r.x + r.w / 2, y: r.y + r.h / 2 });

// Fingers on the screen through the DevTools protocol, each with an id of its own. As
// chromium reads these events, each names only the finger that goes down, moves or
// lifts; the others stay where they are, so two can be held and moved independently.
export class Touches {
  constructor(cdp) {
    this.cdp = cdp;
    this.down = new Map();
  }
  static async of(page) {
    return new Touches(await page.createCDPSession());
  }
  #send(type, id) {
    const p = this.down.get(id);
    return this.cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: [{ id, x: p.x, y: p.y, radiusX: 4, radiusY: 4, force: 1 }],
    });
  }
  async start(id, x, y) {
    if (this.down.has(id)) throw new Error(`finger ${id} is already down`);
    this.down.set(id, { x, y });
    await this.#send('touchStart', id);
  }
  async move(id, x, y) {
    this.down.set(id, { x, y });
    await this.#send('touchMove', id);
  }
  async end(id) {
    await this.#send('touchEnd', id);
    this.down.delete(id);
  }
  // A finger dragged from `from` to `to` in `steps` moves, a frame apart, then lifted.
  async drag(id, from, to, steps = 10) {
    await this.start(id, from.x, from.y);
    for (let i = 1; i <= steps; i++) {
      await this.move(id, from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
      await new Promise((r) => setTimeout(r, 16));
    }
    await this.end(id);
  }
  async tap(id, at, holdMs = 80) {
    await this.start(id, at.x, at.y);
    await new Promise((r) => setTimeout(r, holdMs));
    await this.end(id);
  }
}

// Taps the widget at an object path once it is shown.
export async function tapWidget(page, touches, p, id = 9) {
  const r = await waitRect(page, p);
  await touches.tap(id, center(r));
}

// The desktop program, for saves made or checked on the desktop; its standard output.
export function desktop(...args) {
  if (!fs.existsSync(DESKTOP)) throw new Error(`${DESKTOP} is missing: run make build first`);
  return execFileSync(DESKTOP, args, { cwd: ROOT, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

export function tempDir(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// The settings screen with the touch layout and the save transfer buttons, by the object
// paths content/README.md gives them, reached from the menu.
export const SETTINGS = {
  open: 'Canvas/BtnControles',
  screen: 'Controles/Panel',
  joystick: 'Controles/Joystick',
  exportSave: 'Controles/Panel/BtnExportar',
  importSave: 'Controles/Panel/BtnImportar',
  close: 'Controles/Panel/BtnCerrar',
};

// The menu opens under its title, which takes every touch until its Play is pressed.
export const TITLE_PLAY = 'Portada/BtnJugar';

export async function openSettings(page, touches) {
  try {
    await waitRect(page, SETTINGS.open, 20_000);
  } catch {
    throw new Error(`the menu shows no ${SETTINGS.open}: this build has no touch layout settings screen`);
  }
  const title = await waitRect(page, TITLE_PLAY, 2_000).catch(() => null);
  if (title) await touches.tap(9, center(title));
  await tapWidget(page, touches, SETTINGS.open);
  await waitRect(page, SETTINGS.screen, 10_000);
}

// A PNG as chromium writes its screenshots (8 bits a channel, RGB or RGBA, not
// interlaced), read into RGBA pixels, top row first.
export class Picture {
  static fromPng(png) {
    if (png.subarray(1, 4).toString() !== 'PNG') throw new Error('not a PNG');
    let width = 0, height = 0, channels = 0;
    const data = [];
    for (let at = 8; at < png.length;) {
      const length = png.readUInt32BE(at);
      const type = png.subarray(at + 4, at + 8).toString();
      const body = png.subarray(at + 8, at + 8 + length);
      if (type === 'IHDR') {
        width = body.readUInt32BE(0);
        height = body.readUInt32BE(4);
        const [depth, colour, , , interlace] = body.subarray(8, 13);
        channels = { 2: 3, 6: 4 }[colour];
        if (depth !== 8 || !channels || interlace) throw new Error(`a PNG of depth ${depth}, colour type ${colour}, interlace ${interlace}`);
      } else if (type === 'IDAT') {
        data.push(body);
      }
      at += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(data));
    const row = width * channels;
    const rgba = Buffer.alloc(width * height * 4);
    let prev = Buffer.alloc(row), line = Buffer.alloc(row);
    for (let y = 0; y < height; y++) {
      const filter = raw[y * (row + 1)];
      const src = raw.subarray(y * (row + 1) + 1, (y + 1) * (row + 1));
      for (let i = 0; i < row; i++) {
        const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
        let guess = 0;
        if (filter === 1) guess = a;
        else if (filter === 2) guess = b;
        else if (filter === 3) guess = (a + b) >> 1;
        else if (filter === 4) {
          const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
          guess = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        }
        line[i] = (src[i] + guess) & 0xff;
      }
      for (let x = 0; x < width; x++) {
        for (let k = 0; k < 3; k++) rgba[(y * width + x) * 4 + k] = line[x * channels + k];
        rgba[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
      }
      [prev, line] = [line, prev];
    }
    return new Picture(width, height, rgba);
  }

  constructor(width, height, rgba) {
    this.width = width;
    this.height = height;
    this.rgba = rgba;
  }

  at(x, y) {
    const i = (y * this.width + x) * 4;
    return { r: this.rgba[i], g: this.rgba[i + 1], b: this.rgba[i + 2] };
  }

  // The pixels of a rectangle ({x, y, w, h}, in pixels) that pass `test`.
  count(rect, test) {
    let n = 0;
    for (let y = Math.max(0, Math.round(rect.y)); y < Math.min(this.height, Math.round(rect.y + rect.h)); y++)
      for (let x = Math.max(0, Math.round(rect.x)); x < Math.min(this.width, Math.round(rect.x + rect.w)); x++)
        if (test(this.at(x, y))) n++;
    return n;
  }
}
