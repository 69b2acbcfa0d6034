// The programs' folder and packs in the browser's storage: two tabs of different editions and of
// one edition, each saving, with nothing lost; a damaged pack refused while the good one stays; a
// saved article offered as UTF-8 text beside the program's own file.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { mkdtemp, readFile, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { NATIVE, SITE, launchBrowser, pagePoint, playwrightKey } from './harness.mjs';
import { serve } from './server.mjs';

let browser, server;
before(async () => {
  browser = await launchBrowser();
  server = await serve({ '/': SITE });
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function newPage(context, path) {
  const page = await context.newPage();
  page.errors = [];
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(server.url + path);
  return page;
}

const running = (page) => page.waitForFunction(() => window.Module && Module.calledRun &&
  document.getElementById('screen').width > 0);

// Waits until the canvas shows a settled screen: over `windowMs` at most four different pictures
// (the phases of text mode's blinking), none of them one of `from` (the screen before). Resolves
// to that screen's pictures (as checksums).
function settled(page, from = [], windowMs = 600) {
  return page.evaluate(async ([from, windowMs]) => {
    const canvas = document.getElementById('screen');
    const sum = () => {
      const d = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let h = 0;
      for (let i = 0; i < d.length; i += 4) h = (Math.imul(h, 31) + d[i] + 7 * d[i + 1] + 13 * d[i + 2]) | 0;
      return h;
    };
    const start = performance.now();
    const seen = [];
    while (performance.now() - start < 10000) {
      const now = performance.now();
      seen.push({ at: now, sum: sum() });
      while (seen[0].at < now - windowMs) seen.shift();
      const pictures = [...new Set(seen.map((s) => s.sum))];
      if (now - start >= windowMs && pictures.length <= 4 && !pictures.some((p) => from.includes(p))) return pictures;
      await new Promise((r) => setTimeout(r, 30));
    }
    throw new Error('the picture did not settle' + (from.length ? ' on a new screen' : ''));
  }, [from, windowMs]);
}

// A key or a click, then the changed screen settled.
async function press(page, key) {
  const before = await settled(page);
  await page.keyboard.press(playwrightKey(key));
  return settled(page, before);
}
// The program leaves as when its tab closes (it saves on the way out); resolves when its page
// has written back what it writes.
async function leave(page) {
  await page.evaluate(() => { Module._tn_web_leave(); Module.wakeMachine(); });
  await page.waitForSelector('#ended:not([hidden])');
  await page.evaluate(() => window.tnFolderWritten());
}

// The program's own files as its page has them, and as the site's storage keeps them.
const ownFiles = (page) => page.evaluate(() => Object.fromEntries(FS.readdir('/tn')
  .filter((n) => n !== '.' && n !== '..' && n !== 'TN15.DAT').map((n) => [n, Array.from(FS.readFile('/tn/' + n))])));
const storedFiles = (page) => page.evaluate(async () => {
  const db = await new Promise((resolve, reject) => {
    const request = indexedDB.open('/store');
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  if (!db.objectStoreNames.contains('FILE_DATA')) return {};
  const store = db.transaction('FILE_DATA').objectStore('FILE_DATA');
  const ask = (r) => new Promise((resolve) => { r.onsuccess = () => resolve(r.result); });
  const [keys, values] = [await ask(store.getAllKeys()), await ask(store.getAll())];
  db.close();
  return Object.fromEntries(keys.map((k, i) => [k.replace('/store/', ''), Array.from(values[i].contents)]));
});

// The graphics edition through its question and title into the menu's first article, bookmark 1
// set there.
async function graphicsBookmark(page) {
  await running(page);
  for (const key of ['Enter', 'Enter', 'Enter', 'PgDn']) await press(page, key);
  await page.keyboard.press('Control+F1');
  await press(page, 'Esc');
}

test('two tabs of different editions each save, and neither loses what the other saved', { timeout: 60000 }, async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 640 } });
  // Both start on an empty folder: neither copy has what the other will save.
  const graphics = await newPage(context, '/tn15.html');
  const text = await newPage(context, '/tn15b.html?arg=S&arg=V&arg=1');
  await running(text);
  await graphicsBookmark(graphics);
  await leave(graphics);
  const saved = await ownFiles(graphics);
  assert.ok(saved['TN15.CFG'], 'the graphics edition saved no TN15.CFG');
  assert.deepEqual((await storedFiles(text))['TN15.CFG'], saved['TN15.CFG']);

  await press(text, 'Enter');
  await leave(text);
  const textSaved = await ownFiles(text);
  assert.ok(textSaved['TN15.KJL'], 'the text edition saved no TN15.KJL');
  assert.equal(textSaved['TN15.CFG'], undefined);
  const stored = await storedFiles(text);
  assert.deepEqual(stored['TN15.CFG'], saved['TN15.CFG'], 'the graphics edition\'s TN15.CFG was lost');
  assert.deepEqual(stored['TN15.KJL'], textSaved['TN15.KJL']);

  // A new tab of the graphics edition starts from both.
  await graphics.close();
  const again = await newPage(context, '/tn15.html');
  await running(again);
  const files = await ownFiles(again);
  assert.deepEqual(files['TN15.CFG'], saved['TN15.CFG']);
  assert.deepEqual(files['TN15.KJL'], textSaved['TN15.KJL']);
  for (const page of [text, again]) assert.deepEqual(page.errors, []);
  await context.close();
});

test('a second tab of one edition says so, saves nothing, and takes over when the first closes', { timeout: 60000 }, async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 640 } });
  const first = await newPage(context, '/tn15.html');
  await running(first);
  const second = await newPage(context, '/tn15.html');
  await second.waitForSelector('#folder-busy');
  assert.match(await second.textContent('#folder-busy'), /graphics edition is open in another tab/);
  assert.equal(await second.evaluate(() => !!(window.Module && Module.calledRun)), false,
    'the second tab started before the reader chose');
  await second.click('#read-only');
  await graphicsBookmark(second);
  assert.match(await second.textContent('.bar'), /read only/);
  await leave(second);
  assert.ok((await ownFiles(second))['TN15.CFG'], 'the read-only tab\'s program wrote no TN15.CFG');
  assert.deepEqual(await storedFiles(second), {}, 'the read-only tab saved');

  await graphicsBookmark(first);
  await leave(first);
  const saved = await ownFiles(first);
  assert.deepEqual((await storedFiles(first))['TN15.CFG'], saved['TN15.CFG']);

  // A third tab waits for the first; when it closes, the third starts and saves.
  const third = await newPage(context, '/tn15.html');
  await third.waitForSelector('#folder-busy');
  await first.close();
  await running(third);
  assert.equal(await third.$('#folder-busy'), null);
  assert.doesNotMatch(await third.textContent('.bar'), /read only/);
  assert.deepEqual((await ownFiles(third))['TN15.CFG'], saved['TN15.CFG']);
  for (const page of [second, third]) assert.deepEqual(page.errors, []);
  await context.close();
});

test('a damaged pack is refused with the reason, and the pack read before stays', { timeout: 60000 }, async () => {
  const context = await browser.newContext();
  const page = await newPage(context, '/');
  await page.setInputFiles('#pack-file', join(NATIVE, 'TN15.DAT'));
  await page.waitForFunction(() => /your own pack/.test(document.getElementById('pack-read').textContent));

  // Cut short (the last member's end is missing) and a directory that claims too many members.
  const good = await readFile(join(NATIVE, 'TN15.DAT'));
  const dir = await mkdtemp(join(tmpdir(), 'tn-web-pack-'));
  const tooMany = Buffer.from(good.subarray(0, 4096));
  tooMany.writeUInt16LE(0x5a ^ 101, 15);
  const cases = [
    { name: 'CUT.DAT', bytes: good.subarray(0, good.length - 1000), why: /member \d+ lies beyond the end of the file/ },
    { name: 'MANY.DAT', bytes: tooMany, why: /claims 101 members, more than 100/ },
    { name: 'SHORT.DAT', bytes: good.subarray(0, 40), why: /directory runs past the end of the file/ },
  ];
  for (const { name, bytes, why } of cases) {
    await writeFile(join(dir, name), bytes);
    await page.setInputFiles('#pack-file', join(dir, name));
    await page.waitForFunction((name) => document.getElementById('pack-error').textContent.includes(name), name);
    const error = await page.textContent('#pack-error');
    assert.match(error, why);
    assert.match(error, /not kept; your pack TN15\.DAT is read as before/);
    assert.match(await page.textContent('#pack-read'), /your own pack: TN15\.DAT/);
  }

  // Dropped on an edition's page, the same: the reason shown, the program goes on.
  const edition = await newPage(context, '/tn15.html');
  await running(edition);
  await edition.evaluate(async (bytes) => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(bytes)], 'CUT.DAT'));
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, Array.from(cases[0].bytes.subarray(0, 20000)));
  await edition.waitForFunction(() => /CUT\.DAT cannot be used/.test(document.getElementById('notes')?.textContent));
  assert.match(await edition.textContent('#pack-name'), /your own/);
  assert.equal(await edition.isHidden('#ended'), true);

  // A damaged pack kept by an older page: the editions read the sample issue and say why.
  await edition.evaluate(async () => {
    const db = await new Promise((resolve) => { const r = indexedDB.open('tavir-nolke-packs'); r.onsuccess = () => resolve(r.result); });
    await new Promise((resolve) => {
      const tx = db.transaction('packs', 'readwrite');
      tx.objectStore('packs').put({ name: 'OLD.DAT', size: 40, added: Date.now(), data: new Uint8Array(40).buffer }, 'own');
      tx.oncomplete = resolve;
    });
    db.close();
  });
  await edition.reload();
  await running(edition);
  assert.match(await edition.textContent('#pack-name'), /sample issue/);
  assert.match(await edition.textContent('#notes'), /your pack OLD\.DAT cannot be used \(wrong signature.*the sample issue is read instead/i);
  for (const p of [page, edition]) assert.deepEqual(p.errors, []);
  await context.close();
});

test('a saved article is offered as UTF-8 text and as the program wrote it', { timeout: 60000 }, async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 640 } });
  const page = await newPage(context, '/tn15b.html?arg=S&arg=V&arg=1');
  await running(page);
  await page.waitForFunction(() => Module.programMs() > 0);
  // The title, the menu, the foreword, saved with P.
  const steps = [() => page.keyboard.press('Enter'), async () => {
    const [x, y] = await pagePoint(page, 40 * 9 + 4, 8 * 16 + 8);
    await page.mouse.click(x, y, { delay: 80 });
  }, () => page.keyboard.press('p')];
  for (const step of steps) {
    await step();
    if (await page.$('#saved-articles a')) break;
    await page.waitForFunction(() => document.querySelector('#saved-articles a'), null, { timeout: 1500 }).catch(() => {});
  }
  await page.waitForSelector('#saved-articles a[download="TN15#1-utf8.txt"]');
  const fetchLink = (name) => page.evaluate(async (name) => Array.from(new Uint8Array(await (await fetch(
    document.querySelector(`#saved-articles a[download="${name}"]`).href)).arrayBuffer())), name);
  const original = Buffer.from(await fetchLink('TN15#1.TXT'));
  assert.deepEqual(original, Buffer.from(await ownFiles(page).then((f) => f['TN15#1.TXT'])));
  const text = new TextDecoder('utf-8', { fatal: true }).decode(Buffer.from(await fetchLink('TN15#1-utf8.txt')));
  const characters = [...text];
  assert.equal(characters.length, original.length, 'one character for each byte of the original');
  const cwi = { 0x93: 'ő', 0x96: 'ű', 0xa0: 'á', 0x82: 'é', 0x0d: '\r', 0x0a: '\n' };
  let accented = 0;
  original.forEach((byte, i) => {
    if (byte < 0x80 || cwi[byte]) assert.equal(characters[i], cwi[byte] ?? String.fromCharCode(byte), `byte ${i} (${byte})`);
    if (cwi[byte] && byte >= 0x80) ++accented;
  });
  assert.ok(accented > 10, 'the foreword has hardly any Hungarian letters');
  assert.deepEqual(page.errors, []);
  await context.close();
});
