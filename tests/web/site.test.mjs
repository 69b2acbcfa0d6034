// The site around the programs: the start page's choice of pack (a file of the reader's own, a
// wrong file refused) and the end of a run (the last screen stays, with a line and a restart).
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { mkdtemp, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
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
