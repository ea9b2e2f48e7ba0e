// The saved game carried between the browser and the desktop through the settings
// screen's export and import buttons, byte for byte.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
  ROOT, siteMissing, startSite, launchBrowser, openGame, waitInPage, Touches,
  openSettings, tapWidget, SETTINGS, desktop, tempDir, DESKTOP,
} from './harness.mjs';

const skip = siteMissing() ?? false;
const MENU = '?scene=menu';

// Exports the browser's saved game with the export button; the file it handed over.
async function exportFromBrowser(page, fingers) {
  const before = await page.evaluate(() => window.gatefall.lastOffered);
  await tapWidget(page, fingers, SETTINGS.exportSave);
  return waitInPage(page, 'the export button to hand over a file',
    (old) => { const o = window.gatefall.lastOffered; return o && JSON.stringify(o) !== old ? o : false; },
    JSON.stringify(before ?? null), 15_000);
}

test('the exported file is the stored saved game and the desktop imports it unchanged', { skip, timeout: 240_000 }, async () => {
  const site = await startSite();
  const b = await launchBrowser();
  const tmp = tempDir('gatefall-export-');
  try {
    const { page, problems } = await openGame(b.browser, site.url, MENU);
    const fingers = await Touches.of(page);
    await openSettings(page, fingers);
    const offered = await exportFromBrowser(page, fingers);
    assert.equal(offered.name, 'gatefall-save.json');
    const stored = await page.evaluate(() => window.gatefall.saveText());
    assert.ok(stored, 'a new game has a stored saved game');
    assert.equal(offered.text, stored);

    const file = path.join(tmp, offered.name);
    fs.writeFileSync(file, offered.text);
    desktop('save', 'import', file, '--data-dir', path.join(tmp, 'desk'));
    assert.equal(desktop('save', 'export', '--data-dir', path.join(tmp, 'desk')), offered.text);
    assert.deepEqual(problems, []);
  } finally {
    await b.close();
    await site.stop();
    fs.rmSync(tmp, { recursive: true, force: true });
  }
});

test('a save exported on the desktop imports through the import button and goes back unchanged', { skip, timeout: 240_000 }, async () => {
  const site = await startSite();
  const b = await launchBrowser();
  const tmp = tempDir('gatefall-import-');
  try {
    const desk = path.join(tmp, 'desk');
    desktop('save', 'import', path.join(ROOT, 'tests', 'scripts', 'inventory.save'), '--data-dir', desk);
    const file = path.join(tmp, 'from-desktop.json');
    desktop('save', 'export', file, '--data-dir', desk);
    const wanted = JSON.parse(fs.readFileSync(file, 'utf8'));
    assert.ok(wanted.monedas > 0);

    const { page, problems } = await openGame(b.browser, site.url, MENU);
    const fingers = await Touches.of(page);
    const newGame = await page.evaluate(() => window.gatefall.saveText());
    assert.notEqual(JSON.parse(newGame).monedas, wanted.monedas);
    await openSettings(page, fingers);
    const [chooser] = await Promise.all([
      page.waitForFileChooser({ timeout: 15_000 }),
      tapWidget(page, fingers, SETTINGS.importSave),
    ]);
    await chooser.accept([file]);
    const got = await waitInPage(page, "the desktop's save to be the browser's",
      (c) => { const t = window.gatefall.saveText(); return t && JSON.parse(t).monedas === c ? JSON.parse(t) : false; },
      wanted.monedas, 20_000);
    assert.equal(got.mapas, wanted.mapas);
    assert.deepEqual(got.listInventario, wanted.listInventario);
    assert.equal(await page.evaluate(() => window.gatefall.storedText('datos.backup.1')), newGame,
      'the replaced record is kept as a backup');

    // And back: what the browser exports now, the desktop takes as it stands.
    await openSettings(page, fingers).catch(() => {});
    const offered = await exportFromBrowser(page, fingers);
    assert.equal(offered.text, await page.evaluate(() => window.gatefall.saveText()));
    const back = path.join(tmp, 'from-browser.json');
    fs.writeFileSync(back, offered.text);
    const desk2 = path.join(tmp, 'desk2');
    desktop('save', 'import', back, '--data-dir', desk2);
    assert.equal(desktop('save', 'export', '--data-dir', desk2), offered.text);
    assert.equal(JSON.parse(offered.text).monedas, wanted.monedas);
    assert.deepEqual(problems, []);
  } finally {
    await b.close();
    await site.stop();
    fs.rmSync(tmp, { recursive: true, force: true });
  }
});

// The import button hands the game the file's bytes as they are, so it refuses what the
// desktop's `save import` refuses, for the same reason: a NUL and what follows it, bytes
// that are not UTF-8; and a file far larger than a saved game is refused without being read.
test('the import button refuses what the desktop refuses and a file too large unread', { skip, timeout: 240_000 }, async () => {
  const site = await startSite();
  const b = await launchBrowser();
  const tmp = tempDir('gatefall-refuse-');
  try {
    const save = fs.readFileSync(path.join(ROOT, 'tests', 'scripts', 'inventory.save'));
    const write = (name, bytes) => { const f = path.join(tmp, name); fs.writeFileSync(f, bytes); return f; };
    const huge = write('huge.json', '');
    fs.truncateSync(huge, 300 * 1024 * 1024);  // sparse: nothing is written
    const cases = [
      { file: write('nul.json', Buffer.concat([save, Buffer.from([0]), Buffer.from('garbage')])) },
      { file: write('latin1.json', Buffer.from(save.toString('utf8').replace('"lastAdTime":""', '"lastAdTime":"\xe9"'), 'latin1')) },
      { file: huge, says: 'the file is 300 MiB, larger than a saved game can be (at most 64 MiB)' },
    ];
    const { page, problems } = await openGame(b.browser, site.url, MENU);
    const fingers = await Touches.of(page);
    const before = await page.evaluate(() => window.gatefall.saveText());
    await openSettings(page, fingers);
    for (const c of cases) {
      if (!c.says) {
        const d = spawnSync(DESKTOP, ['save', 'import', c.file, '--data-dir', path.join(tmp, 'desk')], { encoding: 'utf8' });
        assert.equal(d.status, 2, `the desktop refuses ${c.file}: ${d.stderr}`);
        c.says = d.stderr.trim().replace(/^.*nothing was changed: /, '');
      }
      const seen = await page.evaluate(() => window.gatefall.log.length);
      const [chooser] = await Promise.all([
        page.waitForFileChooser({ timeout: 15_000 }),
        tapWidget(page, fingers, SETTINGS.importSave),
      ]);
      await chooser.accept([c.file]);
      const line = await waitInPage(page, `the import of ${path.basename(c.file)} to be refused`,
        (n) => window.gatefall.log.slice(n).find((l) => l.includes('saved game import refused')) ?? false, seen, 20_000);
      assert.ok(line.includes('nothing was changed: ' + c.says), `${line}\nwanted: ${c.says}`);
      assert.equal(await page.evaluate(() => window.gatefall.saveText()), before);
    }
    assert.deepEqual(problems, []);
  } finally {
    await b.close();
    await site.stop();
    fs.rmSync(tmp, { recursive: true, force: true });
  }
});
