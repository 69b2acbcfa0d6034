// Both editions in a real browser (Debian's chromium) on the site served from 127.0.0.1: the
// start-up questions, the menu, an article opened by a click and scrolled, a picture, a bookmark
// set and recalled after a reload, settings kept; every settled screen exactly as the headless
// host shows it after the same steps, and no errors on the page's console.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { join } from 'node:path';
import {
  SEED, SITE, canvasMatches, headlessScripts, launchBrowser, openPage, runHeadless, runStepInPage,
  saveCanvas, waitRunning,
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
  { key: 'Ctrl+F1' }, { key: 'Esc' }, { wait: 800 },
  { reload: true },
  { key: 'Enter' }, { wait: 1200 }, { key: 'Enter' }, { wait: 1200 }, { shot: 'menu-again' },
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
  { cell: [40, 8] }, { wait: 800 }, { shot: 'article' },
  { key: 'Down' }, { key: 'Down' }, { key: 'PgDn' }, { shot: 'scrolled' },
  { key: 'k' }, { wait: 800 }, { shot: 'picture' }, { key: 'Esc' }, { wait: 500 },
  { key: 'Ctrl+F1' }, { key: 'Esc' },
  { reload: true },
  // No questions now: the settings were kept.
  { wait: 1200 }, { shot: 'title-again' }, { key: 'Enter' }, { wait: 800 }, { shot: 'menu-again' },
  { key: 'Alt+F1' }, { wait: 800 }, { shot: 'bookmark' },
];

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
    if (step.shot) {
      const names = [0, 1, 2, 3].map((i) => `${step.shot}-${i}.png`);
      const differing = await canvasMatches(page, names);
      if (differing !== 0) await saveCanvas(page, join(headless.work, `${step.shot}-browser.png`));
      assert.equal(differing, 0, `${program}: the screen "${step.shot}" differs from the headless host's ` +
        `in ${differing} pixels (see ${headless.work})`);
    }
  }
  assert.deepEqual(page.errors, [], `${program}: errors on the page's console`);
  await page.context().close();
}

test('graphics edition in the browser', async (t) => { await session(t, 'tn15', GRAPHICS); });
test('text edition in the browser', async (t) => { await session(t, 'tn15b', TEXT); });
