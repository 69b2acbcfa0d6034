// What the browser tests share: the programs run headless for the same steps as in the browser,
// Debian's chromium through playwright-core, and comparing the canvas with the headless host's
// screenshots.
import { execFile } from 'node:child_process';
import { copyFile, mkdir, mkdtemp, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { chromium } from 'playwright-core';

export const ROOT = fileURLToPath(new URL('../..', import.meta.url));
export const NATIVE = resolve(ROOT, process.env.TN_NATIVE_BUILD || 'build');
export const SITE = resolve(ROOT, 'build-web/site');
export const SEED = 7;

// Text mode blinks: the cursor every 8 frames, blinking characters every 16. A settled screen
// is any of these phases, so the headless host takes one screenshot a phase (of every screen:
// the steps do not say which mode shows).
const PHASE_MS = 115;
const PHASES = 4;
// The programs follow keys and clicks in about this time, in both hosts: the headless scripts
// wait this long after each; the page waits for the answer on the screen instead, at most this long.
const STEP_MS = 300;
// A screen is drawn when no new frame has come for this long.
const QUIET_MS = 80;
const CLICK_HOLD_MS = 80;

// A session is a list of steps:
//   {key: 'Enter'}          a key by its script name (docs/script.md); with `browser`, the
//                           page gets these keys instead (the fallbacks of docs/web.md)
//   {click: [x, y]}         a left click on a pixel of a graphics mode
//   {cell: [column, row]}   a left click on a cell of the text screen
//   {wait: ms}              machine time for the headless host; the page waits for the shot
//                           that follows instead, so an input that needs a screen comes after one
//   {shot: 'name'}          a settled screen that both hosts must show alike
//   {reload: true}          the page is reloaded / the headless run quits and a new one starts
//   {saved: 'NAME'}         the file the program has just saved is offered for download alike
// Each run between reloads becomes one headless script.
export function headlessScripts(steps) {
  const scripts = [[]];
  for (const step of steps) {
    const lines = scripts[scripts.length - 1];
    if (step.key) lines.push(`key ${step.key}`, `wait ${STEP_MS}`);
    const at = step.click || step.cell;
    if (at) lines.push(`mouse ${at[0]} ${at[1]}`, 'click left', `wait ${STEP_MS}`);
    if (step.wait) lines.push(`wait ${step.wait}`);
    if (step.shot) {
      lines.push(`wait ${STEP_MS}`);
      for (let i = 0; i < PHASES; ++i) {
        lines.push(`screenshot ${step.shot}-${i}.png`, `wait ${PHASE_MS}`);
      }
    }
    if (step.reload) {
      lines.push('quit');
      scripts.push([]);
    }
  }
  scripts[scripts.length - 1].push('quit');
  return scripts.map((lines) => lines.join('\n') + '\n');
}

const run = promisify(execFile);

// Runs `program` headless through the scripts, one after another in one directory (as the page
// keeps its directory across a reload); the screenshots land in the returned folder. `options`
// gives more host options for the run's folder.
export async function runHeadless(program, scripts, options = () => []) {
  const work = await mkdtemp(join(tmpdir(), `tn-web-${program}-`));
  const dir = join(work, 'dir');
  const shots = join(work, 'shots');
  await mkdir(dir);
  await mkdir(shots);
  await copyFile(join(NATIVE, 'TN15.DAT'), join(dir, 'TN15.DAT'));
  for (const [i, script] of scripts.entries()) {
    const file = join(work, `run${i}.txt`);
    await writeFile(file, script);
    await run(join(NATIVE, program), ['--headless', '--script', file, '--dir', dir, '--shots', shots,
      '--seed', String(SEED), '--time-limit', '120000', ...options(work)]);
  }
  return { work, dir, shots };
}

export async function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.TN_CHROMIUM || '/usr/bin/chromium',
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'],
  });
}

// A page that records what its console reports as errors.
// A page of its own context at the size given (a phone's: `touch`), its errors collected, once the
// program runs.
export async function openPage(browser, url, { width = 800, height = 640, touch = false } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1, hasTouch: touch,
                                             isMobile: touch });
  const page = await context.newPage();
  page.errors = [];
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(url);
  await waitRunning(page);
  return page;
}

export async function waitRunning(page) {
  await page.waitForFunction(() => window.Module && Module.calledRun && document.getElementById('screen').width > 0);
}

const PLAYWRIGHT_KEYS = {
  Esc: 'Escape', Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight',
  PgUp: 'PageUp', PgDn: 'PageDown', Ins: 'Insert', Del: 'Delete', Ctrl: 'Control', Space: ' ',
};
export function playwrightKey(name) {
  return name.split('+').map((part) => PLAYWRIGHT_KEYS[part] || part).join('+');
}

// The page position that the web host maps to frame pixel (fx, fy): the middle of the pixel's
// area on the stage, in the host's own whole device pixels.
export async function pagePoint(page, fx, fy) {
  return page.evaluate(([fx, fy]) => {
    const canvas = document.getElementById('screen');
    const stage = document.getElementById('stage').getBoundingClientRect();
    const box = canvas.getBoundingClientRect();
    const x = Math.round(box.left - stage.left), y = Math.round(box.top - stage.top);
    return [stage.left + x + Math.floor((fx + 0.5) * box.width / canvas.width) + 0.5,
            stage.top + y + Math.floor((fy + 0.5) * box.height / canvas.height) + 0.5];
  }, [fx, fy]);
}

// After a key or a click: the frames the program answers with, until the screen is quiet; an
// input that changes nothing on the screen is given STEP_MS.
async function waitForAnswer(page, framesBefore) {
  await page.evaluate(async ([before, stepMs, quietMs]) => {
    const pause = (ms) => new Promise((r) => setTimeout(r, ms));
    const deadline = performance.now() + stepMs;
    while (window.tnBench.frames === before && performance.now() < deadline) await pause(10);
    if (window.tnBench.frames === before) return;
    for (let seen = window.tnBench.frames, quiet = performance.now() + quietMs; performance.now() < quiet;) {
      await pause(10);
      if (window.tnBench.frames !== seen) seen = window.tnBench.frames, quiet = performance.now() + quietMs;
    }
  }, [framesBefore, STEP_MS, QUIET_MS]);
}

const framesShown = (page) => page.evaluate(() => window.tnBench.frames);

export async function runStepInPage(page, step) {
  if (step.key) {
    const before = await framesShown(page);
    for (const key of step.browser || [playwrightKey(step.key)]) await page.keyboard.press(key);
    await waitForAnswer(page, before);
  }
  if (step.click || step.cell) {
    // A cell's middle pixel, as the headless host takes it.
    const [x, y] = step.click ? await pagePoint(page, ...step.click)
                              : await pagePoint(page, step.cell[0] * 9 + 4, step.cell[1] * 16 + 8);
    const before = await framesShown(page);
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.waitForTimeout(CLICK_HOLD_MS);
    await page.mouse.up();
    await waitForAnswer(page, before);
  }
}

// Waits until the canvas shows exactly one of the headless screenshots `names` (served under
// /headless/); returns the differing pixel count of the nearest one when it never does.
export async function canvasMatches(page, names, timeoutMs = 4000) {
  return page.evaluate(async ([names, timeoutMs]) => {
    const pictures = await Promise.all(names.map(async (name) => {
      const blob = await (await fetch('/headless/' + name)).blob();
      const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return context.getImageData(0, 0, bitmap.width, bitmap.height);
    }));
    const screen = document.getElementById('screen');
    const deadline = performance.now() + timeoutMs;
    let nearest = Infinity;
    for (;;) {
      const shown = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
      for (const picture of pictures) {
        if (picture.width !== screen.width || picture.height !== screen.height) continue;
        let differing = 0;
        for (let i = 0; i < shown.length; i += 4) {
          if (shown[i] !== picture.data[i] || shown[i + 1] !== picture.data[i + 1] ||
              shown[i + 2] !== picture.data[i + 2]) ++differing;
        }
        if (differing === 0) return 0;
        nearest = Math.min(nearest, differing);
      }
      if (performance.now() > deadline) return nearest;
      await new Promise((r) => setTimeout(r, 50));
    }
  }, [names, timeoutMs]);
}

// The canvas as a PNG file, for looking at a screen that did not match.
export async function saveCanvas(page, path) {
  const url = await page.evaluate(() => document.getElementById('screen').toDataURL('image/png'));
  await writeFile(path, Buffer.from(url.split(',')[1], 'base64'));
}

// The level in dB of full scale of a 16-bit mono WAV file between two times (seconds).
export function wavLevel(bytes, fromS, toS) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const rate = view.getUint32(24, true);
  const first = 44 + 2 * Math.floor(fromS * rate);
  const last = Math.min(bytes.length, 44 + 2 * Math.floor(toS * rate));
  let squares = 0;
  for (let i = first; i + 1 < last; i += 2) {
    const v = view.getInt16(i, true) / 32768;
    squares += v * v;
  }
  return 10 * Math.log10(squares / Math.max(1, (last - first) / 2) + 1e-20);
}
