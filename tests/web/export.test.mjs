// The issue exported by `tnpack export --html` in chromium: every page passes axe-core with no
// serious or critical violation, the pictures and the magazine's font load, the tunes play; and
// the e-book's pages (EPUB XHTML) show the same. Screenshots for looking at land in the work folder.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readdir, readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { promisify } from 'node:util';
import { NATIVE, launchBrowser } from './harness.mjs';
import { serve } from './server.mjs';

const run = promisify(execFile);
const AXE = await readFile(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

let browser, server, work;
before(async () => {
  work = await mkdtemp(join(tmpdir(), 'tn-web-export-'));
  await run(join(NATIVE, 'tnpack'), ['export', join(NATIVE, 'TN15.DAT'), '--html', join(work, 'issue'),
    '--epub', join(work, 'tn15.epub'), '--tune-seconds', '4']);
  await run('python3', ['-c', 'import zipfile,sys; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])',
    join(work, 'tn15.epub'), join(work, 'book')]);
  browser = await launchBrowser();
  server = await serve({ '/': join(work, 'issue'), '/book/': join(work, 'book', 'OEBPS') });
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function newPage() {
  const context = await browser.newContext({ viewport: { width: 900, height: 1200 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  page.errors = [];
  // A failed load is reported with its address below; the browser's own icon request is not the page's.
  page.on('console', (m) => {
    if (m.type() === 'error' && !/^Failed to load resource/.test(m.text())) page.errors.push(m.text());
  });
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.on('requestfailed', (r) => page.errors.push(`${r.url()}: ${r.failure()?.errorText}`));
  page.on('response', (r) => {
    if (r.status() >= 400 && !r.url().endsWith('/favicon.ico')) page.errors.push(`${r.url()}: ${r.status()}`);
  });
  return page;
}

async function axeViolations(page) {
  await page.addScriptTag({ content: AXE });
  const result = await page.evaluate(() => axe.run(document, { resultTypes: ['violations'] }));
  return result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id} (${v.impact}): ${v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join(', ')}`);
}

// Every picture of the page decoded, the web font in use.
async function picturesAndFont(page) {
  return page.evaluate(async () => {
    await document.fonts.ready;
    const broken = [...document.images].filter((i) => !i.complete || i.naturalWidth === 0).map((i) => i.src);
    const fonts = [...document.fonts].filter((f) => f.status === 'loaded').map((f) => f.family);
    return { broken, fonts, images: document.images.length };
  });
}

test('every page of the exported site passes axe-core and loads its pictures and font', { timeout: 120000 }, async () => {
  const pages = (await readdir(join(work, 'issue'))).filter((f) => f.endsWith('.html')).sort();
  assert.ok(pages.length >= 50, `${pages.length} pages`);
  const page = await newPage();
  const problems = [];
  let images = 0;
  for (const name of pages) {
    await page.goto(`${server.url}/${name}`);
    for (const v of await axeViolations(page)) problems.push(`${name}: ${v}`);
    const seen = await picturesAndFont(page);
    images += seen.images;
    for (const src of seen.broken) problems.push(`${name}: picture ${src} does not load`);
    if (!seen.fonts.some((f) => /Tavir Nolke/.test(f))) problems.push(`${name}: the magazine's font is not used`);
    if (name === 'index.html') await page.screenshot({ path: join(work, 'index.png'), fullPage: true });
    if (name === 'item-38.html') await page.screenshot({ path: join(work, 'article.png'), fullPage: true });
  }
  assert.deepEqual(problems, []);
  assert.deepEqual(page.errors, []);
  assert.ok(images >= 15 + 8 + 1, `${images} pictures shown`);
  console.log(`# ${pages.length} pages, ${images} pictures; screenshots in ${work}`);
  await page.context().close();
});

test('the tunes of the exported site play in the browser', { timeout: 60000 }, async () => {
  const page = await newPage();
  await page.goto(`${server.url}/zenegep.html`);
  assert.deepEqual(await axeViolations(page), []);
  const tunes = await page.evaluate(() => [...document.querySelectorAll('audio')].map((a) => a.getAttribute('src')));
  assert.equal(tunes.length, 10);
  const played = await page.evaluate(async () => {
    const audio = document.querySelector('audio');
    audio.muted = true;
    await audio.play();
    const deadline = performance.now() + 10000;
    while (audio.currentTime < 1 && performance.now() < deadline) await new Promise((r) => setTimeout(r, 50));
    return { time: audio.currentTime, duration: audio.duration, error: audio.error && audio.error.code };
  });
  assert.equal(played.error, null);
  assert.ok(played.time >= 1, `played ${played.time} s`);
  // The test server answers no range requests, so the browser can only estimate the length.
  assert.ok(played.duration > 2 && played.duration < 5, `lasts ${played.duration} s`);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the e-book\'s pages show with their pictures and font', { timeout: 60000 }, async () => {
  const page = await newPage();
  await page.goto(`${server.url}/book/item-38.xhtml`);
  const seen = await picturesAndFont(page);
  assert.deepEqual(seen.broken, []);
  assert.equal(seen.images, 5);
  assert.ok(seen.fonts.some((f) => /Tavir Nolke/.test(f)));
  assert.deepEqual(await axeViolations(page), []);
  await page.screenshot({ path: join(work, 'book-article.png'), fullPage: false });
  await page.goto(`${server.url}/book/nav.xhtml`);
  assert.equal(await page.locator('nav#toc a').count(), 47);
  await page.screenshot({ path: join(work, 'book-nav.png'), fullPage: false });
  assert.deepEqual(page.errors, []);
  await page.context().close();
});
