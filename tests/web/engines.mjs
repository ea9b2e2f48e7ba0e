// The browser tests' core in each engine a phone has: Chromium (puppeteer-core over the
// DevTools protocol), Firefox ESR (puppeteer-core over WebDriver BiDi) and WebKitGTK,
// Safari's engine (WebKitWebDriver driving MiniBrowser over plain WebDriver, with its
// back/forward cache on, as Safari has it). Each gives the same small tab: go to an
// address, evaluate a function in the page, poll a condition, put fingers on the screen.
//
// Firefox and MiniBrowser draw WebGL2 only with a display (headless Firefox has none,
// MiniBrowser no headless mode at all): they run under xvfb-run, as
// `make test-browser-engines` does. GATEFALL_ENGINES=firefox,webkit picks some.
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { spawn } from 'node:child_process';
import puppeteer from 'puppeteer-core';
import { chromiumPath, launchBrowser, Touches } from './harness.mjs';

export const ENGINES = ['chromium', 'firefox', 'webkit'];

// The phone's landscape shape in CSS pixels. Firefox and WebKitGTK draw in software at
// one device pixel each: at three, a frame of llvmpipe under Xvfb takes too long for a
// test to play.
export const SHAPE = { width: 844, height: 390 };

const FIREFOX = process.env.FIREFOX ?? '/usr/bin/firefox-esr';
const WEBKIT_DRIVER = process.env.WEBKIT_DRIVER ?? '/usr/bin/WebKitWebDriver';
const MINIBROWSER = process.env.MINIBROWSER ?? '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export function enginesToTest() {
  const asked = (process.env.GATEFALL_ENGINES ?? ENGINES.join(',')).split(',').map((s) => s.trim()).filter(Boolean);
  for (const e of asked) if (!ENGINES.includes(e)) throw new Error(`GATEFALL_ENGINES names ${e}: not one of ${ENGINES.join(', ')}`);
  return asked;
}

// Why an engine cannot run here, or null.
export function engineMissing(name) {
  if (name === 'chromium') {
    try {
      chromiumPath();
      return null;
    } catch (e) {
      return e.message;
    }
  }
  const needs = name === 'firefox' ? [FIREFOX] : [WEBKIT_DRIVER, MINIBROWSER];
  for (const p of needs) if (!fs.existsSync(p)) return `${p} is missing (scripts/install-deps.sh --web installs it)`;
  if (!process.env.DISPLAY) return `${name} draws WebGL2 only with a display: run under xvfb-run (make test-browser-engines)`;
  return null;
}

// ---- Chromium and Firefox: puppeteer-core

class PuppeteerTab {
  constructor(page, fingers) {
    this.page = page;
    this.fingers = fingers;
    this.problems = [];
    page.on('console', (m) => {
      if (m.type() === 'error') this.problems.push(`console.error: ${m.text()}`);
    });
    page.on('pageerror', (e) => this.problems.push(`page error: ${e.message}`));
  }
  goto(url) {
    return this.page.goto(url, { waitUntil: 'load', timeout: 60_000 });
  }
  reload() {
    return this.page.reload({ waitUntil: 'load', timeout: 60_000 });
  }
  evaluate(fn, arg) {
    return this.page.evaluate(fn, arg);
  }
  async bringToFront() {
    await this.page.bringToFront();
  }
  close() {
    return this.page.close();
  }
}

// Firefox's fingers: WebDriver BiDi pointer actions of the touch kind, one input
// source a finger, so two are held and moved independently.
class BidiFingers {
  constructor(page) {
    this.page = page;
    this.down = new Map();
  }
  async start(id, x, y) {
    this.down.set(id, await this.page.touchscreen.touchStart(x, y));
  }
  async move(id, x, y) {
    await this.down.get(id).move(x, y);
  }
  async end(id) {
    await this.down.get(id).end();
    this.down.delete(id);
  }
}

async function launchChromium() {
  const b = await launchBrowser();
  return {
    name: 'chromium',
    async newTab(url) {
      const page = await b.browser.newPage();
      const tab = new PuppeteerTab(page, await Touches.of(page));
      await tab.goto(url);
      return tab;
    },
    close: () => b.close(),
  };
}

async function launchFirefox() {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'gatefall-firefox-'));
  let browser;
  try {
    browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: FIREFOX,
      headless: false,
      userDataDir,
      defaultViewport: { ...SHAPE, deviceScaleFactor: 1 },
      protocolTimeout: 120_000,
      extraPrefsFirefox: {
        // Touch events as a phone's Firefox has them; the desktop build leaves them off.
        'dom.w3c_touch_events.enabled': 1,
        // Mesa's llvmpipe is on Firefox's block list for WebGL too.
        'webgl.force-enabled': true,
        'browser.shell.checkDefaultBrowser': false,
        'datareporting.policy.dataSubmissionEnabled': false,
        'app.update.enabled': false,
      },
    });
  } catch (e) {
    fs.rmSync(userDataDir, { recursive: true, force: true });
    throw e;
  }
  return {
    name: 'firefox',
    async newTab(url) {
      const page = await browser.newPage();
      const tab = new PuppeteerTab(page, new BidiFingers(page));
      await tab.goto(url);
      return tab;
    },
    close: async () => {
      await browser.close().catch(() => {});
      fs.rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

// ---- WebKitGTK: plain WebDriver over HTTP

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

class WebDriver {
  constructor(base) {
    this.base = base;
    this.session = null;
  }
  async call(method, route, body) {
    const r = await fetch(this.base + route, {
      method,
      headers: { 'content-type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const j = await r.json().catch(() => ({}));
    if (!r.ok) throw new Error(`WebDriver ${method} ${route}: ${j.value?.error ?? r.status}: ${j.value?.message ?? ''}`);
    return j.value;
  }
  s(route) {
    return `/session/${this.session}${route}`;
  }
}

// The page's fingers, made by script: WebKitWebDriver sends no real touch, and WebKitGTK
// with no touch screen refuses to construct Touch and TouchEvent, so each event is an
// Event of the touch kind carrying its lists of fingers, sent to the canvas as a phone's
// screen would send it (the game reads the same fields of it).
const PAGE_FINGERS = `
  window.__fingers = window.__fingers || new Map();
  const fingers = window.__fingers;
  const canvas = document.getElementById('canvas');
  const make = (id, p) => ({ identifier: id, target: canvas, clientX: p.x, clientY: p.y,
    pageX: p.x + scrollX, pageY: p.y + scrollY, screenX: p.x, screenY: p.y, radiusX: 4, radiusY: 4, force: 1 });
  const [type, id, x, y] = arguments;
  if (type === 'touchstart' || type === 'touchmove') fingers.set(id, { x, y });
  const changed = make(id, fingers.get(id));
  if (type === 'touchend') fingers.delete(id);
  const all = [...fingers].map(([i, p]) => make(i, p));
  const e = new Event(type, { bubbles: true, cancelable: true, composed: true });
  for (const [k, v] of [['touches', all], ['targetTouches', all], ['changedTouches', [changed]]]) {
    Object.defineProperty(e, k, { value: v });
  }
  for (const k of ['ctrlKey', 'shiftKey', 'altKey', 'metaKey']) Object.defineProperty(e, k, { value: false });
  canvas.dispatchEvent(e);
`;

class WebKitTab {
  constructor(engine, handle) {
    this.engine = engine;
    this.handle = handle;
    this.problems = [];
    const self = this;
    this.fingers = {
      start: (id, x, y) => self.#script(PAGE_FINGERS, ['touchstart', id, x, y]),
      move: (id, x, y) => self.#script(PAGE_FINGERS, ['touchmove', id, x, y]),
      end: (id) => self.#script(PAGE_FINGERS, ['touchend', id, 0, 0]),
    };
  }
  async #focus() {
    await this.engine.focus(this.handle);
  }
  async #script(body, args) {
    await this.#focus();
    return this.engine.wd.call('POST', this.engine.wd.s('/execute/sync'), { script: body, args });
  }
  async goto(url) {
    await this.#focus();
    await this.engine.wd.call('POST', this.engine.wd.s('/url'), { url });
  }
  async reload() {
    await this.#focus();
    await this.engine.wd.call('POST', this.engine.wd.s('/refresh'), {});
  }
  async evaluate(fn, arg) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn.toString()})(arguments[0]))
        .then((v) => done({ ok: v === undefined ? null : v }), (e) => done({ error: String(e && e.message || e) }));`;
    await this.#focus();
    const got = await this.engine.wd.call('POST', this.engine.wd.s('/execute/async'), { script, args: [arg ?? null] });
    if (got && 'error' in got) throw new Error(`in the page: ${got.error}`);
    return got?.ok ?? null;
  }
  async bringToFront() {
    await this.#focus();
  }
  async close() {
    await this.#focus();
    await this.engine.wd.call('DELETE', this.engine.wd.s('/window'));
    this.engine.current = null;
  }
}

async function launchWebKit() {
  const port = await freePort();
  const driver = spawn(WEBKIT_DRIVER, [`--port=${port}`], { stdio: ['ignore', 'ignore', 'pipe'] });
  let said = '';
  driver.stderr.on('data', (d) => {
    said = (said + d).slice(-4000);
  });
  const wd = new WebDriver(`http://127.0.0.1:${port}`);
  const stop = async () => {
    if (wd.session) await wd.call('DELETE', `/session/${wd.session}`).catch(() => {});
    if (driver.exitCode === null) {
      const gone = new Promise((r) => driver.once('exit', r));
      driver.kill('SIGTERM');
      await Promise.race([gone, sleep(5000)]);
    }
  };
  try {
    const end = Date.now() + 10_000;
    for (;;) {
      try {
        await wd.call('GET', '/status');
        break;
      } catch (e) {
        if (Date.now() > end || driver.exitCode !== null) throw new Error(`WebKitWebDriver did not start: ${e.message} ${said}`);
        await sleep(100);
      }
    }
    const created = await wd.call('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          browserName: 'MiniBrowser',
          'webkitgtk:browserOptions': {
            binary: MINIBROWSER,
            // Safari keeps a page left for another in its back/forward cache: so does this one.
            args: ['--automation', '--enable-page-cache=true', '--enable-webgl=true'],
          },
        },
      },
    });
    wd.session = created.sessionId;
  } catch (e) {
    await stop();
    throw e;
  }
  const engine = {
    name: 'webkit',
    wd,
    current: null,
    first: true,
    async focus(handle) {
      if (engine.current === handle) return;
      await wd.call('POST', wd.s('/window'), { handle });
      engine.current = handle;
    },
    async newTab(url) {
      let handle;
      if (engine.first) {
        engine.first = false;
        handle = await wd.call('GET', wd.s('/window'));
        await wd.call('POST', wd.s('/window/rect'), { ...SHAPE });
      } else {
        handle = (await wd.call('POST', wd.s('/window/new'), { type: 'tab' })).handle;
      }
      engine.current = null;
      const tab = new WebKitTab(engine, handle);
      await tab.goto(url);
      return tab;
    },
    close: stop,
  };
  return engine;
}

export function launchEngine(name) {
  if (name === 'chromium') return launchChromium();
  if (name === 'firefox') return launchFirefox();
  if (name === 'webkit') return launchWebKit();
  throw new Error(`no engine ${name}`);
}

// ---- waits, as the harness has them, over any engine's tab

// Polls `fn(arg)` in the page until it returns something truthy; fails with `what`, the
// page's error and its last narration lines when the deadline passes.
export async function waitFor(tab, what, fn, arg, timeout = 60_000) {
  const end = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await tab.evaluate(fn, arg);
    } catch (e) {
      // A page on its way to another address answers nothing for a moment.
      last = null;
      if (Date.now() > end) throw e;
    }
    if (last) return last;
    if (Date.now() > end) {
      const said = await tab
        .evaluate(() => ({ error: window.gatefall?.error ?? null, log: (window.gatefall?.log ?? []).slice(-15),
          status: document.querySelector('#progress .status')?.textContent ?? null }))
        .catch(() => ({ error: null, log: ['(the page did not answer)'] }));
      throw new Error(`waited ${timeout / 1000} s for ${what}` + (said.status ? ` (the page says "${said.status}")` : '') +
        (said.error ? `\nwindow.gatefall.error: ${said.error}` : '') + `\nlast narration:\n${said.log.join('\n')}`);
    }
    await sleep(150);
  }
}

export async function ready(tab, timeout = 90_000) {
  await waitFor(tab, 'window.gatefall.ready', () => window.gatefall?.ready === true || !!window.gatefall?.error, undefined, timeout);
  const err = await tab.evaluate(() => window.gatefall.error);
  if (err) throw new Error(`the page stopped with window.gatefall.error: ${err}`);
}

// A new tab on the game at `query`, drawing.
export async function openTab(engine, base, query = '') {
  const tab = await engine.newTab(new URL(query, base).href);
  await ready(tab);
  return tab;
}

export const framesOf = (tab) => tab.evaluate(() => window.gatefall.frames);

export async function moreFrames(tab, n = 10, timeout = 60_000) {
  const from = await framesOf(tab);
  await waitFor(tab, `${n} more frames`, (f) => window.gatefall.frames > f, from + n, timeout);
}

export const coinsIn = (tab) =>
  tab.evaluate(() => {
    const t = window.gatefall.saveText();
    return t === null ? 0 : JSON.parse(t).monedas ?? 0;
  });

export const rectOf = (tab, p, timeout = 30_000) =>
  waitFor(tab, `the widget ${p} to be shown`, (q) => window.gatefall.uiRect(q), p, timeout);

// Each engine's tests in a browser of their own, skipped with the reason where the
// engine cannot run here.
export function forEachEngine(register) {
  for (const name of enginesToTest()) register(name, engineMissing(name) ?? false);
}
