// Both editions in a real browser (Debian's chromium) on the site served from 127.0.0.1: the
// start-up questions, the menu, an article opened by a click and scrolled, a picture, a bookmark
// set and recalled after a reload, settings kept; every settled screen exactly as the headless
// host shows it after the same steps, music at the level of the headless host's recording, and
// no errors on the page's console.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import {
  SEED, SITE, canvasMatches, headlessScripts, launchBrowser, openPage, runHeadless, runStepInPage,
  saveCanvas, waitRunning, wavLevel,
} from './harness.mjs';
import { serve } from './server.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// Steps both hosts take (see harness.mjs); the graphics edition's pixels are of 640x400.
const GRAPHICS = [
  { shot: 'question' },
  { key: 'Enter' }, { wait: 1200 }, { shot: 'title' },
  { key: 'Enter' }, { wait: 1200 }, { shot: 'menu' },
  // The settings: the first font, kept in TN15.CFG when the program leaves.
  { click: [320, 427 - 40] }, { click: [320, 427 - 40] }, { wait: 800 }, { shot: 'settings' },
  { click: [52, 133] }, { wait: 300 }, { shot: 'font-chosen' },
  { key: 'Esc' }, { wait: 800 }, { shot: 'menu-new-font' },
  // The foreword, chosen by two clicks, scrolled by keys, bookmarked.
  { click: [320, 127] }, { click: [320, 127] }, { wait: 1200 }, { shot: 'article' },
  { key: 'Down' }, { key: 'Down' }, { key: 'PgDn' }, { shot: 'scrolled' },
  { key: 'Ctrl+F1' }, { key: 'Esc' }, { wait: 800 }, { shot: 'menu-left' },
  { reload: true },
  { key: 'Enter' }, { wait: 1200 }, { shot: 'title-again' }, { key: 'Enter' }, { wait: 1200 }, { shot: 'menu-again' },
  { key: 'Alt+F1' }, { wait: 1200 }, { shot: 'bookmark' },
];

const TEXT = [
  { shot: 'question-mono' }, { key: 's' }, { shot: 'question-vga' }, { key: 'v' },
  { shot: 'question-font' }, { key: '2' }, { wait: 1200 }, { shot: 'title' },
  { key: 'Enter' }, { wait: 800 }, { shot: 'menu' },
  // The settings menu (F2): save the answers in TN15B.CFG.
  { key: 'F2' }, { shot: 'settings' }, { key: 'Down' }, { key: 'Down' }, { key: 'Down' },
  { key: 'Down' }, { key: 'Enter' }, { key: 'Esc' }, { shot: 'menu-back' },
  // The foreword by a click, scrolled by keys, its picture, a bookmark.
  { cell: [40, 8] }, { wait: 800 }, { shot: 'article' }, { key: 'p' }, { saved: 'TN15#1.TXT' },
  { key: 'Down' }, { key: 'Down' }, { key: 'PgDn' }, { shot: 'scrolled' },
  { key: 'k' }, { wait: 800 }, { shot: 'picture' }, { key: 'Esc' }, { wait: 500 }, { shot: 'scrolled-again' },
  // Bookmark 1 by its key, bookmark 2 by the fallback Ctrl+F then 2.
  { key: 'Ctrl+F1' }, { key: 'Ctrl+F2', browser: ['Control+KeyF', 'Digit2'] }, { key: 'Esc' },
  { reload: true },
  // No questions now: the settings were kept.
  { wait: 1200 }, { shot: 'title-again' }, { key: 'Enter' }, { wait: 800 }, { shot: 'menu-again' },
  { key: 'Alt+F1' }, { wait: 800 }, { shot: 'bookmark' }, { key: 'Esc' }, { wait: 500 }, { shot: 'menu-last' },
  // Bookmark 2 by the fallback Alt+2.
  { key: 'Alt+F2', browser: ['Alt+Digit2'] }, { wait: 800 }, { shot: 'bookmark-2' },
];

// The canvas shows the headless host's screen `name` (any of its blink phases).
async function expectScreen(page, headless, name, program = 'tn15') {
  const differing = await canvasMatches(page, [0, 1, 2, 3].map((i) => `${name}-${i}.png`));
  if (differing !== 0) await saveCanvas(page, join(headless.work, `${name}-browser.png`));
  assert.equal(differing, 0, `${program}: the screen "${name}" differs from the headless host's ` +
    `in ${differing} pixels (see ${headless.work})`);
}

async function session(t, program, steps) {
  const headless = await runHeadless(program, headlessScripts(steps));
  const server = await serve({ '/': SITE, '/headless/': headless.shots });
  t.after(() => server.close());
  const page = await openPage(browser, `${server.url}/${program}.html?seed=${SEED}`);
  for (const step of steps) {
    if (step.reload) {
      await page.reload();
      await waitRunning(page);
    }
    await runStepInPage(page, step);
    if (step.saved) {
      const link = `#notice a[download="${step.saved}"]`;
      await page.waitForSelector(link, { timeout: 4000 });
      const offered = await page.evaluate(async (link) =>
        Array.from(new Uint8Array(await (await fetch(document.querySelector(link).href)).arrayBuffer())), link);
      assert.deepEqual(Buffer.from(offered), await readFile(join(headless.dir, step.saved)),
        `${program}: the download of ${step.saved} differs from the file the headless host saved`);
    }
    if (step.shot) await expectScreen(page, headless, step.shot, program);
  }
  assert.deepEqual(page.errors, [], `${program}: errors on the page's console`);
  await page.context().close();
}

test('graphics edition in the browser', { timeout: 180000 }, async (t) => { await session(t, 'tn15', GRAPHICS); });
test('text edition in the browser', { timeout: 180000 }, async (t) => { await session(t, 'tn15b', TEXT); });

// The jukebox's "Airstrike" through Web Audio, against a --wav recording of the same steps.
test('graphics edition plays music at the level of a headless recording', { timeout: 120000 }, async (t) => {
  const steps = [{ key: 'Enter' }, { wait: 1200 }, { shot: 'title' }, { key: 'Enter' }, { wait: 1200 },
    { shot: 'menu' }, { click: [535, 365] }, { wait: 1200 }, { shot: 'jukebox' }, { click: [52, 197] }];
  const listenFrom = 1, listenTo = 5;  // seconds after the tune's click
  const script = headlessScripts(steps)[0].replace(/quit\n$/, `wait ${listenTo * 1000 + 500}\nquit\n`);
  const headless = await runHeadless('tn15', [script], (work) => ['--wav', join(work, 'music.wav')]);
  // Machine time of the click: the waits before it, a key or a click taking their own moments.
  const clickS = script.split('\n').reduce((at, line, i, lines) => {
    if (i >= lines.lastIndexOf('click left')) return at;
    const m = /^wait (\d+)$/.exec(line);
    return at + (m ? Number(m[1]) / 1000 : line === 'click left' ? 0.05 : line.startsWith('key ') ? 0.001 : 0);
  }, 0);
  const recorded = wavLevel(await readFile(join(headless.work, 'music.wav')),
    clickS + listenFrom, clickS + listenTo);

  const server = await serve({ '/': SITE, '/headless/': headless.shots });
  t.after(() => server.close());
  const page = await openPage(browser, `${server.url}/tn15.html?seed=${SEED}`);
  for (const step of steps) {
    await runStepInPage(page, step);
    if (step.shot) await expectScreen(page, headless, step.shot);
  }
  await page.waitForTimeout(listenFrom * 1000);
  await page.evaluate(() => tnSoundLevel());
  await page.waitForTimeout((listenTo - listenFrom) * 1000);
  const played = await page.evaluate(() => tnSoundLevel());
  t.diagnostic(`played ${played.db.toFixed(1)} dB (${played.underruns} gaps), recorded ${recorded.toFixed(1)} dB`);
  assert.ok(recorded > -40, `the headless recording is nearly silent (${recorded.toFixed(1)} dB)`);
  assert.ok(played.samples > 40000 * (listenTo - listenFrom), `the page played only ${played.samples} samples`);
  assert.ok(Math.abs(played.db - recorded) < 3,
    `the page played at ${played.db.toFixed(1)} dB, the headless recording is at ${recorded.toFixed(1)} dB`);
  assert.deepEqual(page.errors, [], 'errors on the page\'s console');
  await page.context().close();
});
