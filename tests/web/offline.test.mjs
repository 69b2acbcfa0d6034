// The published site: the archive of scripts/web.sh --zip, unpacked and served under a sub-path.
// After a first visit both editions start without the network; a new build replaces the kept one
// (its programs, offline too) and leaves the reader's folder and own pack as they were.
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { appendFile, copyFile, mkdtemp, readdir, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';
import { NATIVE, ROOT, launchBrowser } from './harness.mjs';
import { serve } from './server.mjs';

const run = promisify(execFile);
const BASE = '/tavir/nolke/';
let browser, server, roots, siteA, siteB;

// The same site, built again with other programs: each loader and wasm has a few bytes more (a
// comment, a custom section), so their names change as a new build's do.
async function otherBuild(work) {
  const programs = join(work, 'programs');
  await run('mkdir', ['-p', programs]);
  for (const name of ['tn15.js', 'tn15.wasm', 'tn15b.js', 'tn15b.wasm']) {
    await copyFile(join(ROOT, 'build-web/build', name), join(programs, name));
    await appendFile(join(programs, name), name.endsWith('.js') ? '\n// the next build\n'
      : Buffer.from([0, 5, 4, 0x6e, 0x65, 0x78, 0x74]));
  }
  const out = join(work, 'site-b');
  await run('python3', [join(ROOT, 'scripts/web_site.py'), '--pages', join(ROOT, 'host/web/site'),
    '--programs', programs, '--pack', join(NATIVE, 'TN15.DAT'), '--icons', join(ROOT, 'desktop'), '--out', out]);
  return out;
}

before(async () => {
  const work = await mkdtemp(join(tmpdir(), 'tn-web-site-'));
  await run('python3', ['-m', 'zipfile', '-e', join(ROOT, 'build-web/tavir-nolke-xv.zip'), work]);
  siteA = join(work, 'tavir-nolke-xv');
  siteB = await otherBuild(work);
  browser = await launchBrowser();
  roots = { [BASE]: siteA };
  server = await serve(roots);
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const programName = async (site, program) => (await readdir(site)).find((n) => new RegExp(`^${program}\\.[0-9a-f]{10}\\.wasm$`).test(n));

async function open(context, path) {
  const page = await context.newPage();
  page.errors = [];
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(server.url + BASE + path);
  await page.waitForFunction(() => window.tnBench && tnBench.firstFrameMs > 0);
  return page;
}
const wasmOf = (page) => page.evaluate(() => document.querySelector('link[rel=preload]').getAttribute('href'));

// Resolves when this copy's service worker has kept the whole build `site`.
async function kept(page, site) {
  const files = (await readdir(site, { withFileTypes: true }))
    .filter((e) => e.isFile() && !/\.(gz|br)$/.test(e.name) && e.name !== 'sw.js').map((e) => e.name);
  await page.evaluate(async (files) => {
    await navigator.serviceWorker.ready;
    for (;;) {
      const all = await Promise.all(files.map((f) => caches.match(new URL(f, location.href).href)));
      if (all.every(Boolean)) return;
      await new Promise((r) => setTimeout(r, 50));
    }
  }, files);
}

test('offline after a first visit, under a sub-path; a new build replaces the kept programs', { timeout: 90000 }, async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 640 } });
  const first = await open(context, 'tn15.html');
  await kept(first, siteA);
  assert.equal(await wasmOf(first), await programName(siteA, 'tn15'));
  // The reader's own files: the text edition's bookmarks, and a pack of the reader's own.
  const text = await open(context, 'tn15b.html?arg=S&arg=V&arg=1');
  await text.evaluate(() => { Module._tn_web_leave(); Module.wakeMachine(); });
  await text.waitForSelector('#ended:not([hidden])');
  await text.evaluate(() => window.tnFolderWritten());
  const bookmarks = await text.evaluate(() => Array.from(FS.readFile('/tn/TN15.KJL')));
  const start = await context.newPage();
  await start.goto(server.url + BASE);
  await start.setInputFiles('#pack-file', join(NATIVE, 'TN15.DAT'));
  await start.waitForFunction(() => /your own pack/.test(document.getElementById('pack-read').textContent));
  await start.click('#pack-sample');
  await Promise.all([first.close(), text.close(), start.close()]);

  await context.setOffline(true);
  for (const path of ['tn15.html', 'tn15b.html?arg=C&arg=V&arg=1', '']) {
    const page = await context.newPage();
    await page.goto(server.url + BASE + path);
    if (path) {
      await page.waitForFunction(() => window.tnBench && tnBench.firstFrameMs > 0);
      assert.match(await page.textContent('#pack-name'), /sample issue/);
    } else {
      await page.waitForSelector('#graphics');
    }
    await page.close();
  }

  // The next build is published: the next visit reads it, and from then on offline too.
  await context.setOffline(false);
  roots[BASE] = siteB;
  const next = await open(context, 'tn15.html');
  assert.equal(await wasmOf(next), await programName(siteB, 'tn15'));
  await kept(next, siteB);
  await next.close();
  await context.setOffline(true);
  for (const program of ['tn15', 'tn15b']) {
    const page = await open(context, program + '.html');
    assert.equal(await wasmOf(page), await programName(siteB, program));
    assert.equal(await page.evaluate(() => performance.getEntriesByType('resource')
      .filter((e) => /\.wasm$/.test(e.name)).map((e) => e.name.split('/').pop())[0]), await programName(siteB, program));
    assert.deepEqual(await page.evaluate(() => Array.from(FS.readFile('/tn/TN15.KJL'))), bookmarks);
    assert.deepEqual(page.errors, []);
    await page.close();
  }
  const start2 = await context.newPage();
  await start2.goto(server.url + BASE);
  await start2.waitForFunction(() => /your own pack: TN15\.DAT/.test(document.body.textContent) ||
    document.getElementById('pack-own') && !document.getElementById('pack-own').hidden);
  assert.equal(await start2.isHidden('#pack-own'), false, 'the own pack is gone after the update');
  await context.close();
});

// Chromium offers to install a site only outside a private window: a profile of its own here.
test('the browser offers to install the site as an app', { timeout: 30000 }, async () => {
  const profile = await mkdtemp(join(tmpdir(), 'tn-web-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.TN_CHROMIUM || '/usr/bin/chromium', args: ['--disable-gpu', '--no-first-run'] });
  try {
    const page = await context.newPage();
    await page.goto(server.url + BASE);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await context.newCDPSession(page);
    assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    const manifest = JSON.parse((await cdp.send('Page.getAppManifest')).data);
    assert.equal(manifest.name, 'Tavir Nolke XV.');
  } finally {
    await context.close();
    await rm(profile, { recursive: true, force: true });
  }
});

// What scripts/web.sh --serve sends: the brotli or gzip copy to a browser that takes it, the file
// itself to one that does not, caching for good only for hashed names, a 304 for a known ETag.
test('the site\'s own server sends the precompressed copies with the right headers', { timeout: 30000 }, async (t) => {
  const port = 20000 + Math.floor(Math.random() * 20000);
  const child = spawn('python3', [join(ROOT, 'scripts/web_serve.py'), siteA, String(port)], { stdio: 'ignore' });
  t.after(() => child.kill());
  const url = `http://127.0.0.1:${port}/`;
  for (let i = 0; ; ++i) {
    try {
      await fetch(url);
      break;
    } catch (e) {
      if (i > 100) throw e;
      await new Promise((r) => setTimeout(r, 50));
    }
  }
  const wasm = await programName(siteA, 'tn15');
  const head = async (path, encoding, extra = {}) => {
    const response = await fetch(url + path, { headers: { 'Accept-Encoding': encoding, ...extra } });
    await response.arrayBuffer();
    return response;
  };
  for (const [encoding, expected] of [['br, gzip', 'br'], ['gzip', 'gzip'], ['identity', null]]) {
    const response = await head(wasm, encoding);
    assert.equal(response.status, 200);
    assert.equal(response.headers.get('content-type'), 'application/wasm');
    assert.equal(response.headers.get('content-encoding'), expected, `Accept-Encoding: ${encoding}`);
    assert.equal(response.headers.get('vary'), 'Accept-Encoding');
    assert.equal(response.headers.get('cache-control'), 'public, max-age=31536000, immutable');
  }
  const page = await head('tn15.html', 'br');
  assert.equal(page.headers.get('cache-control'), 'no-cache');
  assert.match(page.headers.get('content-type'), /^text\/html/);
  assert.equal((await head('tn15.html', 'br', { 'If-None-Match': page.headers.get('etag') })).status, 304);
  assert.equal((await head('manifest.webmanifest', 'gzip')).headers.get('content-type'), 'application/manifest+json');
  for (const path of ['nothing.html', '..%2f..%2fetc%2fpasswd', '.hidden']) assert.equal((await head(path, '')).status, 404, path);
});
