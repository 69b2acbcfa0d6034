// The site around the programs: the start page's choice of pack (a file of the reader's own, a
// wrong file refused) and the end of a run (the last screen stays, with a line and a restart).
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { execFile } from 'node:child_process';
import { mkdtemp, copyFile, readFile, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { NATIVE, SITE, launchBrowser, openPage, waitRunning } from './harness.mjs';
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

test('the start page keeps a pack of the reader\'s own and refuses other files', { timeout: 60000 }, async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(`${server.url}/`);
  await page.waitForSelector('#pack-read');
  assert.match(await page.textContent('#pack-read'), /sample issue/);
  // The release's version, as the native build has it (scripts/web.sh writes it in).
  const release = (await readFile(join(NATIVE, 'release.txt'), 'utf8')).match(/^version=(.*)$/m)[1];
  assert.equal(await page.textContent('#version'), release);

  const dir = await mkdtemp(join(tmpdir(), 'tn-web-pack-'));
  await writeFile(join(dir, 'NOTAPACK.DAT'), 'hello, this is not an issue\n');
  await page.setInputFiles('#pack-file', join(dir, 'NOTAPACK.DAT'));
  await page.waitForFunction(() => document.getElementById('pack-error').textContent !== '');
  assert.match(await page.textContent('#pack-error'), /not a TN15\.DAT pack/);
  assert.match(await page.textContent('#pack-read'), /sample issue/);

  await page.setInputFiles('#pack-file', join(NATIVE, 'TN15.DAT'));
  await page.waitForFunction(() => /your own pack/.test(document.getElementById('pack-read').textContent));
  await page.click('#graphics');
  await waitRunning(page);
  await page.waitForFunction(() => /your own/.test(document.getElementById('pack-name').textContent));

  await page.goto(`${server.url}/`);
  await page.click('#pack-sample');
  await page.waitForFunction(() => /sample issue/.test(document.getElementById('pack-read').textContent));
  await page.goto(`${server.url}/tn15.html`);
  await waitRunning(page);
  await page.waitForFunction(() => /sample issue/.test(document.getElementById('pack-name').textContent));
  assert.deepEqual(errors, []);
  await context.close();
});

test('a program that ends leaves its last screen with a line and a restart button', { timeout: 60000 }, async () => {
  const page = await openPage(browser, `${server.url}/tn15.html`);
  await page.keyboard.press('n');  // no VESA card: the graphics edition ends with a hint
  await page.waitForSelector('#ended:not([hidden])', { timeout: 5000 });
  assert.match(await page.textContent('#ended-line'), /tn15 has ended/);
  const lit = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] | d[i + 1] | d[i + 2]) ++n;
    return n;
  });
  assert.ok(lit > 1000, 'the last screen is gone from the canvas');
  await page.click('#restart');
  await page.waitForFunction(() => document.getElementById('ended').hidden);
  await waitRunning(page);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// The title picture the graphics edition shows with this seed is TN15.PCX, the one the start page
// shows: both must be the same pixels.
const TITLE_SEED = 15;

test('the start page shows the title picture of the pack being read and starts the editions answered', { timeout: 60000 }, async (t) => {
  const work = await mkdtemp(join(tmpdir(), 'tn-web-start-'));
  await copyFile(join(NATIVE, 'TN15.DAT'), join(work, 'TN15.DAT'));
  await writeFile(join(work, 'title.txt'), 'key Enter\nwait 1200\nscreenshot title.png\nquit\n');
  await promisify(execFile)(join(NATIVE, 'tn15'), ['--headless', '--script', join(work, 'title.txt'), '--dir', work,
    '--shots', work, '--seed', String(TITLE_SEED)]);
  const shots = await serve({ '/': SITE, '/headless/': work });
  t.after(() => shots.close());

  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(`${shots.url}/`);
  // (The canvas has its size before the pack has come: wait for the picture itself.)
  await page.waitForFunction(() => document.getElementById('title-picture').dataset.drawn &&
    document.getElementById('title-picture').width === 640 &&
    document.getElementById('title-picture').height === 480, null, { timeout: 10000 });
  const differing = await page.evaluate(async () => {
    const blob = await (await fetch('/headless/title.png')).blob();
    const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const expected = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    expected.drawImage(bitmap, 0, 0);
    const want = expected.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const canvas = document.getElementById('title-picture');
    const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    if (want.length !== shown.length) return -1;
    let n = 0;
    for (let i = 0; i < want.length; i += 4) if (want[i] !== shown[i] || want[i + 1] !== shown[i + 1] || want[i + 2] !== shown[i + 2]) ++n;
    return n;
  });
  assert.equal(differing, 0, 'the start page\'s title picture differs from the one the graphics edition shows');
  // Both editions' screenshots are there.
  for (const id of ['graphics', 'text']) {
    assert.ok(await page.evaluate((id) => document.querySelector(`#${id} img`).naturalWidth > 0, id), `no screenshot of ${id}`);
  }

  // The links that answer the start-up questions: the title pictures come without a question.
  const answered = [['#graphics-answered', 640], ['#text-mono', 320]];
  for (const [link, width] of answered) {
    await page.goto(`${shots.url}/`);
    await page.click(link);
    await waitRunning(page);
    await page.waitForFunction((width) => document.getElementById('screen').width === width, width, { timeout: 30000 });
    assert.equal(await page.isVisible('#hint'), false, `${link}: a question was asked`);
  }
  assert.deepEqual(errors, []);
  await context.close();
});
