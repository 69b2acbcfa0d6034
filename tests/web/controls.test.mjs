// The ways in besides a desktop keyboard and mouse, in Chromium: a phone upright and on its side,
// driven by touch only (the on-screen keys, taps and swipes) through the start-up questions to a
// scrolled article, a bookmark set and recalled, and back to the menu; the wheel scrolling an
// article; the keys the page leaves to the browser, and Tab leaving the picture. Every settled
// screen exactly as the headless host shows it after the same steps by keys and clicks.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { join } from 'node:path';
import {
  SEED, SITE, canvasMatches, headlessScripts, launchBrowser, openPage as openPageOf, pagePoint, runHeadless,
  saveCanvas,
} from './harness.mjs';
import { serve } from './server.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// Set TN_WEB_SHOTS=DIR to keep pictures of the pages (the phone layouts, the hint line).
const SHOTS = process.env.TN_WEB_SHOTS;

async function openPage(url, width, height, touch) {
  const page = await openPageOf(browser, url, { width, height, touch });
  page.cdp = await page.context().newCDPSession(page);
  return page;
}

const tapKey = (page, key) => page.tap(`#keys button[data-key="${key}"]`);

async function tapFrame(page, fx, fy) {
  const [x, y] = await pagePoint(page, fx, fy);
  await page.touchscreen.tap(x, y);
}

// A finger drawn up the picture by `lines` lines of text (down for a negative count), in small
// moves as a finger makes them, lifted a third of a line short of the next line.
async function swipe(page, lines) {
  const { x, y, line } = await page.evaluate(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + box.height / 2, line: box.height / 25 };
  });
  const distance = (Math.abs(lines) + 0.66) * line * Math.sign(lines);
  const touch = (type, at) => page.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: at ? [{ x, y: at }] : [] });
  await touch('touchStart', y);
  for (let i = 1; i <= 8; ++i) await touch('touchMove', y - distance * i / 8);
  await touch('touchEnd');
}

// The canvas shows the headless host's screen `name` (any of its blink phases).
async function screen(page, work, name) {
  const differing = await canvasMatches(page, [0, 1, 2, 3].map((i) => `${name}-${i}.png`));
  if (differing !== 0) await saveCanvas(page, join(work, `${name}-browser.png`));
  assert.equal(differing, 0, `the screen "${name}" differs from the headless host's in ${differing} pixels (see ${work})`);
}

async function keepPicture(page, name) {
  if (SHOTS) await page.screenshot({ path: join(SHOTS, name + '.png') });
}

// Steps as in harness.mjs for the headless host; `touch` is what the finger (or the desktop's
// keyboard and mouse) does in the page, `keys` the set of on-screen keys to wait for.
async function session(t, { program, width, height, steps, touch = true }) {
  const headless = await runHeadless(program, headlessScripts(steps));
  const server = await serve({ '/': SITE, '/headless/': headless.shots });
  t.after(() => server.close());
  const page = await openPage(`${server.url}/${program}.html?seed=${SEED}`, width, height, touch);
  for (const step of steps) {
    if (step.keys) {
      await page.waitForSelector(`#keys[data-set="${step.keys}"]`, { timeout: 4000 });
    }
    if (step.touch) await step.touch(page);
    if (step.shot) await screen(page, headless.work, step.shot);
    if (step.look) await keepPicture(page, `${program}-${width}x${height}-${step.look}`);
  }
  assert.deepEqual(page.errors, [], 'errors on the page\'s console');
  if (!touch) {
    await page.context().close();
    return;
  }
  // Nothing of the page is cut off or scrolls: the keys and the bar are inside the screen.
  const outside = await page.evaluate(([w, h]) => [...document.querySelectorAll('.bar, .bar *, #keys button, #stage')]
    .map((e) => [e.id || e.className || e.tagName, e.getBoundingClientRect()])
    .filter(([, r]) => r.width > 0 && (r.left < -0.5 || r.top < -0.5 || r.right > w + 0.5 || r.bottom > h + 0.5))
    .map(([what]) => what), [width, height]);
  assert.deepEqual(outside, [], 'parts of the page are outside the screen');
  await page.context().close();
}

test('a phone upright: the graphics edition by touch only', { timeout: 120000 }, async (t) => {
  await session(t, { program: 'tn15', width: 390, height: 844, steps: [
    { keys: 'question-1', look: 'question' },
    { key: 'Enter', touch: (p) => tapKey(p, 'Enter') }, { wait: 1200 }, { shot: 'title' },
    { click: [320, 200], touch: (p) => tapFrame(p, 320, 200) }, { wait: 1200 }, { shot: 'menu', keys: 'program' },
    { click: [320, 127], touch: (p) => tapFrame(p, 320, 127) },
    { click: [320, 127], touch: (p) => tapFrame(p, 320, 127) }, { wait: 1200 }, { shot: 'article' },
    { key: 'Down', touch: (p) => swipe(p, 1) }, { shot: 'line-1' },
    { key: 'Down' }, { key: 'Down', touch: (p) => swipe(p, 2) }, { shot: 'line-3', look: 'article' },
    { key: 'Up', touch: (p) => swipe(p, -1) }, { shot: 'line-2' },
    { key: 'Ctrl+F1', touch: async (p) => { await tapKey(p, 'set'); await tapKey(p, 'Ctrl+F1'); } },
    { keys: 'program' },
    { key: 'Esc', touch: (p) => tapKey(p, 'Esc') }, { wait: 800 }, { shot: 'menu-again' },
    { key: 'Alt+F1', touch: async (p) => { await tapKey(p, 'go'); await tapKey(p, 'Alt+F1'); } },
    { wait: 1200 }, { shot: 'bookmark' },
    { key: 'Esc', touch: (p) => tapKey(p, 'Esc') }, { wait: 800 }, { shot: 'menu-last' },
  ] });
});

test('a phone on its side: the text edition by touch only', { timeout: 120000 }, async (t) => {
  await session(t, { program: 'tn15b', width: 844, height: 390, steps: [
    { keys: 'question-2', look: 'question' }, { key: 's', touch: (p) => tapKey(p, 's') },
    { keys: 'question-3' }, { key: 'v', touch: (p) => tapKey(p, 'v') },
    { keys: 'question-4' }, { key: '2', touch: (p) => tapKey(p, '2') }, { wait: 1200 }, { shot: 'title' },
    { click: [160, 100], touch: (p) => tapFrame(p, 160, 100) }, { wait: 800 }, { shot: 'menu', keys: 'program' },
    { cell: [40, 8], touch: (p) => tapFrame(p, 40 * 9 + 4, 8 * 16 + 8) }, { wait: 800 }, { shot: 'article' },
    { key: 'Down' }, { key: 'Down' }, { key: 'Down', touch: (p) => swipe(p, 3) }, { shot: 'line-4', look: 'article' },
    { key: 'Ctrl+F1', touch: async (p) => { await tapKey(p, 'set'); await tapKey(p, 'Ctrl+F1'); } },
    { key: 'Up', touch: (p) => swipe(p, -1) }, { shot: 'line-3' },
    // K typed on the device keyboard (which gives text, not key codes): the article's picture.
    { key: 'k', touch: async (p) => {
      await tapKey(p, 'keyboard');
      assert.equal(await p.evaluate(() => document.activeElement.id), 'typing');
      await p.keyboard.insertText('k');
    } }, { wait: 800 }, { shot: 'picture' },
    { key: 'Esc', touch: (p) => tapKey(p, 'Esc') }, { wait: 500 }, { shot: 'line-3-back' },
    { key: 'Esc', touch: (p) => tapKey(p, 'Esc') }, { wait: 500 }, { shot: 'menu-again' },
    { key: 'Alt+F1', touch: async (p) => { await tapKey(p, 'go'); await tapKey(p, 'Alt+F1'); } },
    { wait: 800 }, { shot: 'bookmark' },
    { key: 'Esc', touch: (p) => tapKey(p, 'Esc') }, { wait: 500 }, { shot: 'menu-last' },
  ] });
});

async function clickFrame(page, fx, fy) {
  const [x, y] = await pagePoint(page, fx, fy);
  await page.mouse.click(x, y, { delay: 80 });  // as long as a finger holds a button
}

async function wheelLines(page, lines) {
  const line = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect().height / 25);
  await page.mouse.wheel(0, (lines + 0.5 * Math.sign(lines)) * line);
}

// The keys of the browser (and the desktop's) that the page must leave alone: none of them may
// reach the program or be kept from the browser.
const BROWSER_KEYS = ['F11', 'F6', 'Alt+ArrowLeft', 'Alt+ArrowRight', 'Control+PageUp', 'Control+PageDown',
  'Control+Digit0', 'Control+Digit1', 'Alt+KeyD', 'Alt+KeyF', 'Control+KeyD', 'Control+KeyS', 'Control+KeyP',
  'Control+KeyH', 'Control+KeyJ', 'Control+KeyU', 'Tab'];

test('a desktop: the wheel scrolls, the browser keeps its keys, Tab leaves the picture', { timeout: 120000 }, async (t) => {
  await session(t, { program: 'tn15', width: 800, height: 640, touch: false, steps: [
    { key: 'Enter', touch: (p) => p.keyboard.press('Enter') }, { wait: 1200 }, { shot: 'title' },
    { key: 'Enter', touch: (p) => p.keyboard.press('Enter') }, { wait: 1200 }, { shot: 'menu' },
    { touch: async (p) => {
      await p.evaluate(() => {
        window.keysSeen = [];
        window.addEventListener('keydown', (e) => keysSeen.push([e.key, e.defaultPrevented]));
      });
      for (const key of BROWSER_KEYS) {
        await p.focus('#stage');
        await p.keyboard.press(key);
      }
      const seen = await p.evaluate(() => keysSeen);
      assert.equal(seen.filter(([key]) => !['Control', 'Alt', 'Shift'].includes(key)).length, BROWSER_KEYS.length);
      assert.deepEqual(seen.filter(([, prevented]) => prevented).map(([key]) => key), [], 'keys kept from the browser');
      assert.equal(p.url().split('?')[0].endsWith('/tn15.html'), true, 'the page was left');
      // Tab and Shift+Tab leave the picture (none of the editions uses Tab).
      await p.focus('#stage');
      await p.keyboard.press('Tab');
      assert.notEqual(await p.evaluate(() => document.activeElement.id), 'stage', 'Tab stayed in the picture');
      await p.focus('#stage');
      await p.keyboard.press('Shift+Tab');
      assert.equal(await p.evaluate(() => document.activeElement.id), 'fullscreen');
      // The sound's key is Ctrl+M.
      await p.keyboard.press('Control+KeyM');
      assert.equal(await p.textContent('#mute'), 'Sound: off');
      await p.click('#mute');
      assert.equal(await p.textContent('#mute'), 'Sound: on');
      // Keys go to the program while the title link has the focus.
      await p.focus('.title a');
    } },
    { shot: 'menu-unchanged' },
    { key: 'Down', touch: (p) => p.keyboard.press('ArrowDown') }, { shot: 'menu-down' },
    { key: 'Up', touch: (p) => p.keyboard.press('ArrowUp') }, { shot: 'menu-up' },
    { click: [320, 127], touch: (p) => clickFrame(p, 320, 127) },
    { click: [320, 127], touch: (p) => clickFrame(p, 320, 127) }, { wait: 1200 }, { shot: 'article' },
    { key: 'Down' }, { key: 'Down' }, { key: 'Down', touch: (p) => wheelLines(p, 3) }, { shot: 'wheel-down' },
    { key: 'Up', touch: (p) => wheelLines(p, -1) }, { shot: 'wheel-up' },
  ] });
});

test('a desktop: the hint line under the text edition\'s questions', { timeout: 60000 }, async (t) => {
  await session(t, { program: 'tn15b', width: 800, height: 640, touch: false, steps: [
    { touch: async (p) => {
      await p.waitForFunction(() => /monochrome/.test(document.getElementById('hint').textContent));
      assert.equal(await p.isVisible('#keys'), false, 'on-screen keys without a touch screen');
    }, look: 'question-display' },
    // Enter is no answer to these questions: the program waits on.
    { key: 'Enter', touch: (p) => p.keyboard.press('Enter') }, { shot: 'question-display' },
    { touch: async (p) => assert.match(await p.textContent('#hint'), /monochrome/) },
    { key: 'm', touch: (p) => p.keyboard.press('m') },
    { touch: (p) => p.waitForFunction(() => /VGA/.test(document.getElementById('hint').textContent)) },
    { key: 'n', touch: (p) => p.keyboard.press('n') },
    { touch: (p) => p.waitForFunction(() => /character set/.test(document.getElementById('hint').textContent)),
      look: 'question-font' },
    { key: '4', touch: (p) => p.keyboard.press('4') }, { wait: 800 }, { shot: 'menu' },
    { touch: async (p) => assert.equal(await p.isVisible('#hint'), false, 'the hint line stays after the questions') },
    // A saved article's link clicked: the keys still go to the program.
    { cell: [40, 8], touch: (p) => clickFrame(p, 40 * 9 + 4, 8 * 16 + 8) }, { wait: 800 }, { shot: 'article' },
    { key: 'p', touch: async (p) => {
      await p.keyboard.press('p');
      await p.click('#notice a[download]');
    } },
    { key: 'Down', touch: (p) => p.keyboard.press('ArrowDown') }, { shot: 'after-download' },
  ] });
});

test('a desktop at 1920x1080: the picture uses all of the page that 4:3 allows', { timeout: 60000 }, async (t) => {
  const server = await serve({ '/': SITE });
  t.after(() => server.close());
  const page = await openPage(`${server.url}/tn15.html`, 1920, 1080, false);
  await page.waitForFunction(() => document.getElementById('screen').getBoundingClientRect().width > 1000);
  const box = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return [r.width, r.height];
  });
  assert.deepEqual(box, [1397, 1047]);
  await page.context().close();
});
