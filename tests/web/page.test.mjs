// The page as a phone opens it: it loads, draws and says nothing is wrong.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { siteMissing, startSite, launchBrowser, openGame, waitInPage, waitReady, PHONE } from './harness.mjs';

const skip = siteMissing() ?? false;

test('the page loads on a phone and draws without an error', { skip, timeout: 180_000 }, async () => {
  const site = await startSite();
  const b = await launchBrowser();
  try {
    const { page, problems } = await openGame(b.browser, site.url);
    const first = await page.evaluate(() => window.gatefall.frames);
    await waitInPage(page, 'more frames', (n) => window.gatefall.frames > n + 10, first);
    const shape = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return {
        css: [Math.round(r.width), Math.round(r.height)],
        px: [c.width, c.height],
        view: [innerWidth, innerHeight],
        dpr: devicePixelRatio,
        webgl2: !!c.getContext('webgl2'),
        attributes: (({ alpha, depth, stencil, antialias, preserveDrawingBuffer }) =>
          ({ alpha, depth, stencil, antialias, preserveDrawingBuffer }))(c.getContext('webgl2').getContextAttributes()),
        error: window.gatefall.error,
        rotateShown: getComputedStyle(document.getElementById('rotate')).display !== 'none',
      };
    });
    assert.deepEqual(shape.css, shape.view, 'the canvas fills the viewport');
    assert.deepEqual(shape.px, shape.view.map((v) => Math.round(v * shape.dpr)), 'drawn at CSS size x devicePixelRatio');
    // The page makes the context before the game asks for it: with the game's attributes
    // (one sample a pixel, as the minimap's copy into the frame needs).
    assert.deepEqual(shape.attributes, { alpha: false, depth: true, stencil: false, antialias: false, preserveDrawingBuffer: false });
    assert.equal(shape.error, null);
    assert.equal(shape.rotateShown, false, 'no "turn the phone" notice when it is held sideways');
    assert.deepEqual(problems, []);
  } finally {
    await b.close();
    await site.stop();
  }
});

// The player typed an address, not a command line: what is refused is said in its words.
test('an address the game cannot take is refused in the address\'s words', { skip, timeout: 180_000 }, async () => {
  const site = await startSite();
  const b = await launchBrowser();
  try {
    const cases = [
      ['?map=abc', "map= expects a number, got 'abc'"],
      ['?map=1&scene=menu', 'map= and scene= cannot be used together'],
      ['?map=5', 'map=5: the saved game has not unlocked it'],
    ];
    for (const [query, says] of cases) {
      const page = await b.browser.newPage();
      await page.setViewport(PHONE);
      await page.goto(new URL(query, site.url).href, { waitUntil: 'load', timeout: 60_000 });
      const error = await waitInPage(page, `the page to refuse ${query}`, () => window.gatefall?.error ?? false, undefined, 90_000);
      assert.ok(error.includes(says), `${query}: ${error}`);
      assert.ok(!error.includes('--'), `${query}: no command-line flag named: ${error}`);
      await page.close();
    }
  } finally {
    await b.close();
    await site.stop();
  }
});

test('held upright the page asks for the phone to be turned', { skip, timeout: 180_000 }, async () => {
  const site = await startSite();
  const b = await launchBrowser();
  try {
    const { page } = await openGame(b.browser, site.url);
    const rotate = () => page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display !== 'none');
    assert.equal(await rotate(), false);
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false });
    await waitInPage(page, '#rotate to show', () => getComputedStyle(document.getElementById('rotate')).display !== 'none');
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true });
    await waitInPage(page, '#rotate to hide', () => getComputedStyle(document.getElementById('rotate')).display === 'none');
  } finally {
    await b.close();
    await site.stop();
  }
});

test('added to a home screen it starts offline from the copy its service worker keeps', { skip, timeout: 180_000 }, async () => {
  const site = await startSite();
  const b = await launchBrowser();
  let stopped = false;
  try {
    const { page, problems } = await openGame(b.browser, site.url);
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      return link ? (await fetch(link.href)).json() : null;
    });
    assert.ok(manifest, 'the page links a web app manifest');
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.orientation, 'landscape');
    assert.ok(manifest.icons.some((i) => i.sizes === '512x512'), 'an icon big enough for a splash screen');
    await waitInPage(page, 'the service worker to take the page', () => !!navigator.serviceWorker.controller);
    // No server and no network: only the worker's copy can start the game.
    await site.stop();
    stopped = true;
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'load', timeout: 60_000 });
    await waitReady(page);
    const frames = await page.evaluate(() => window.gatefall.frames);
    await waitInPage(page, 'frames offline', (n) => window.gatefall.frames > n + 10, frames);
    assert.deepEqual(problems, []);
  } finally {
    await b.close();
    if (!stopped) await site.stop();
  }
});

// Making an audio context is a long stretch of a page's start, and a page may not sound
// before the player's first gesture anyway: the game makes none while it loads and starts
// its sound on that gesture, whether it comes once the game plays or while it loads.
test('the sound starts on the player\'s first gesture, not before', { skip, timeout: 180_000 }, async () => {
  const site = await startSite();
  const b = await launchBrowser();
  try {
    const cases = [
      ['a key once the game plays', async (page) => {
        await waitReady(page);
        assert.equal(await page.evaluate(() => window.__audioContexts.length), 0, 'no audio context before a gesture');
        await page.keyboard.press('Shift');
      }],
      ['a touch while it loads', async (page) => {
        await page.evaluate(() => document.dispatchEvent(new Event('pointerup')));
        await waitReady(page);
      }],
    ];
    for (const [name, gesture] of cases) {
      const page = await b.browser.newPage();
      await page.setViewport(PHONE);
      await page.evaluateOnNewDocument(() => {
        const Native = window.AudioContext;
        window.__audioContexts = [];
        window.AudioContext = function (options) {
          const ctx = options === undefined ? new Native() : new Native(options);
          window.__audioContexts.push(ctx);
          return ctx;
        };
        window.AudioContext.prototype = Native.prototype;
      });
      await page.goto(site.url, { waitUntil: 'domcontentloaded', timeout: 60_000 });
      await gesture(page);
      await waitInPage(page, `${name}: an audio context`, () => window.__audioContexts.length > 0);
      const frames = await page.evaluate(() => window.gatefall.frames);
      await waitInPage(page, `${name}: more frames`, (n) => window.gatefall.frames > n + 10, frames);
      const made = await page.evaluate(() => ({
        count: window.__audioContexts.length, state: window.__audioContexts[0].state, error: window.gatefall.error,
      }));
      assert.deepEqual(made, { count: 1, state: 'running', error: null }, name);
      await page.close();
    }
  } finally {
    await b.close();
    await site.stop();
  }
});
