// The measurements of bench/web.sh. Figures go to standard output as a table: the browser
// edition's, the native host's, and the goal.
import { execFile, spawn } from 'node:child_process';
import { existsSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { gzipSync } from 'node:zlib';
import { NATIVE, ROOT, SEED, SITE, launchBrowser, openPage, pagePoint, playwrightKey } from '../tests/web/harness.mjs';
import { serve } from '../tests/web/server.mjs';

const run = promisify(execFile);
const RETRACE_MS = 1000 / 70;
const rows = [];
const row = (what, web, native, goal) => rows.push({ what, web, native, goal });
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (v) => `${v.toFixed(1)} ms`;
const kb = (v) => `${(v / 1024).toFixed(0)} KB`;

// ---- Sizes: the compiled programs with their loaders (the pack apart), raw and as the site's
// precompressed copies (brotli where there is one, else gzip) that a host serves.
const siteFiles = readdirSync(SITE).filter((n) => /\.(html|js|css|wasm)$/.test(n));
const programFiles = siteFiles.filter((n) => /^tn15b?\.[0-9a-f]{10}\.(js|wasm)$/.test(n));
let raw = 0, compressed = 0, served = 0;
for (const name of siteFiles) {
  const bytes = readFileSync(join(SITE, name));
  raw += bytes.length;
  compressed += gzipSync(bytes, { level: 9 }).length;
  const copy = ['.br', '.gz'].map((s) => join(SITE, name + s)).find((f) => existsSync(f));
  served += copy ? statSync(copy).size : bytes.length;
}
const nativeBytes = ['tn15', 'tn15b'].reduce((sum, p) => sum + statSync(join(NATIVE, p)).size, 0);
row('programs and loaders, raw', kb(raw), `${kb(nativeBytes)} (tn15 + tn15b executables)`, 'under 3 MB');
row('programs and loaders, gzip -9', kb(compressed), '', 'under 1 MB');
row('  as served (the precompressed copies)', kb(served), `${programFiles.length} program files`, '');

const server = await serve({ '/': SITE });
const browser = await launchBrowser();

// ---- The first frame over a slow line (10 Mbit/s, 40 ms round trip, Chromium's emulation), from
// a cold cache: the site as scripts/web.sh --serve serves it (precompressed copies, scripts/
// web_serve.py), and as a bare static server sends it (no compression); then a second visit, with
// the site kept by its service worker.
const LINE = { offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 };
async function startServe() {
  const port = 20000 + Math.floor(Math.random() * 20000);
  const child = spawn('python3', [join(ROOT, 'scripts/web_serve.py'), SITE, String(port)], { stdio: 'ignore' });
  const url = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 100; ++i) {
    try {
      await fetch(url + '/');
      return { url, close: () => child.kill() };
    } catch {
      await new Promise((r) => setTimeout(r, 50));
    }
  }
  child.kill();
  throw new Error('scripts/web_serve.py did not start');
}
async function slowFirstFrames(url, visits) {
  const frames = [];
  for (let i = 0; i < 5; ++i) {
    const context = await browser.newContext({ viewport: { width: 800, height: 640 } });
    let last = 0;
    for (let visit = 0; visit < visits; ++visit) {
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', LINE);
      await page.goto(`${url}/tn15.html?seed=${SEED}`);
      await page.waitForFunction(() => window.tnBench.firstFrameMs > 0, null, { timeout: 30000 });
      last = await page.evaluate(() => window.tnBench.firstFrameMs);
      // The next visit comes once the service worker has kept the build.
      if (visit + 1 < visits) await page.evaluate(() => navigator.serviceWorker.ready.then(async (r) => {
        while (!r.active || r.installing) await new Promise((done) => setTimeout(done, 50));
      }));
      await page.close();
    }
    frames.push(last);
    await context.close();
  }
  return median(frames);
}
const served2 = await startServe();
const slowServed = await slowFirstFrames(served2.url, 1);
const slowAgain = await slowFirstFrames(served2.url, 2);
served2.close();
const slowPlain = await slowFirstFrames(server.url, 1);
row('first frame at 10 Mbit/s, 40 ms round trip: scripts/web.sh --serve', ms(slowServed), '2040 ms before the precompressed site', 'under 1000 ms');
row('  the same from a bare static server (no compression)', ms(slowPlain), '', '');
row('  a second visit (the site kept by its service worker)', ms(slowAgain), '', '');

// ---- The first frame, from the start of the page's loading (no cache: every load is cold).
const firstFrames = [];
for (let i = 0; i < 5; ++i) {
  const page = await openPage(browser, `${server.url}/tn15.html?seed=${SEED}`);
  await page.waitForFunction(() => window.tnBench.firstFrameMs > 0);
  firstFrames.push(await page.evaluate(() => window.tnBench.firstFrameMs));
  await page.context().close();
}
// The window host's own figures, under Xvfb (bench_window_response), when it is built and runs.
async function windowFigures() {
  const exe = join(NATIVE, 'bench', 'bench_window_response');
  if (!existsSync(exe)) return null;
  try {
    const { stdout } = await run(exe, ['--benchmark_format=json'], { cwd: NATIVE, timeout: 120000 });
    return JSON.parse(stdout).benchmarks[0];
  } catch {
    return null;
  }
}
const windowHost = await windowFigures();
const fromWindow = (key, unit, suffix = '') =>
  windowHost && windowHost[key] >= 0 ? `${windowHost[key].toFixed(1)}${unit} (window host${suffix})` : 'no window benchmark';
row('first frame after the start', ms(median(firstFrames)), fromWindow('first_frame_ms', ' ms'), 'within 1500 ms');

// ---- CPU at an idle menu: the page's main thread (its tasks), and all of chromium's processes.
// The processes' time is read in nanoseconds per thread (schedstat): their clock ticks of 10 ms
// would make a 10 s reading step by 0.1 %.
const IDLE_MS = 10000;
const pids = () => readdirSync('/proc').filter((n) => /^\d+$/.test(n)).map(Number);

// Nanoseconds on a CPU of all threads of a process so far.
function runNs(pid) {
  let ns = 0;
  for (const task of readdirSync(`/proc/${pid}/task`)) {
    try {
      ns += Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
    } catch {
      // a thread that has just ended
    }
  }
  return ns;
}

// The parent pid and CPU time (ns) of a process, or null when it is gone.
function procStat(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return { parent: Number(fields[1]), ticks: runNs(pid) };
  } catch {
    return null;
  }
}

// The CPU time (ns) of every process under `root`.
function treeTicks(root) {
  const children = new Map();
  for (const pid of pids()) {
    const stat = procStat(pid);
    if (!stat) continue;
    if (!children.has(stat.parent)) children.set(stat.parent, []);
    children.get(stat.parent).push({ pid, ticks: stat.ticks });
  }
  let ticks = 0;
  const walk = (pid) => { for (const c of children.get(pid) || []) { ticks += c.ticks; walk(c.pid); } };
  walk(root);
  return ticks;
}

async function toMenu(page, keys) {
  for (const key of keys) {
    await page.keyboard.press(playwrightKey(key));
    await page.waitForTimeout(1300);
  }
}
async function idleCpu(program, keys) {
  const page = await openPage(browser, `${server.url}/${program}.html?seed=${SEED}`);
  await toMenu(page, keys);
  await page.waitForTimeout(1500);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const t0 = await task(), p0 = treeTicks(process.pid), w0 = performance.now();
  await page.waitForTimeout(IDLE_MS);
  const t1 = await task(), p1 = treeTicks(process.pid), w1 = performance.now();
  const seconds = (w1 - w0) / 1000;
  return { thread: (t1 - t0) / seconds * 100, all: (p1 - p0) / 1e9 / seconds * 100, page };
}

async function nativeTerminalIdle() {
  const exe = join(NATIVE, 'bench', 'bench_terminal_idle');
  if (!existsSync(exe)) return null;
  const { stdout } = await run(exe, ['--benchmark_format=json'], { cwd: NATIVE });
  const bench = JSON.parse(stdout).benchmarks[0];
  const counter = Object.entries(bench).find(([k]) => /cpu|percent|core/i.test(k) && typeof bench[k] === 'number' && k !== 'cpu_time');
  return counter ? `${counter[1].toFixed(2)} (${counter[0]})` : null;
}

const graphicsIdle = await idleCpu('tn15', ['Enter', 'Enter']);
row('CPU idle at the graphics menu (music on), the page\'s thread', `${graphicsIdle.thread.toFixed(2)} % of a core`,
  fromWindow('idle_music_cpu_percent', ' %', ', all threads'), 'under 1 %');
row('  all of chromium\'s processes', `${graphicsIdle.all.toFixed(2)} % of a core`, '', 'under 3 %');

// ---- Scroll step and redraws: for one key, the program's own time on the page's thread until
// the changed frame showed, and the time from the key to that frame.
async function keyToFrame(page, key) {
  await page.evaluate(() => { tnBench.lastInput = null; });
  await page.keyboard.press(playwrightKey(key));
  await page.waitForFunction(() => tnBench.lastInput !== null, null, { timeout: 3000 }).catch(() => {});
  const result = await page.evaluate(() => tnBench.lastInput);
  await page.waitForTimeout(300);
  return result || { programMs: NaN, toFrameMs: NaN };
}
async function clickAt(page, x, y) {
  const [px, py] = await pagePoint(page, x, y);
  await page.mouse.move(px, py);
  await page.mouse.down();
  await page.waitForTimeout(80);
  await page.mouse.up();
  await page.waitForTimeout(400);
}
const page = graphicsIdle.page;
await clickAt(page, 320, 127);
await clickAt(page, 320, 127);
await page.waitForTimeout(1200);
const down = [], pgdn = [];
for (let i = 0; i < 7; ++i) down.push(await keyToFrame(page, 'Down'));
for (let i = 0; i < 5; ++i) pgdn.push(await keyToFrame(page, 'PgDn'));
const menu = await keyToFrame(page, 'Esc');
let nativeScroll = '';
const scrollExe = join(NATIVE, 'bench', 'bench_reader_scroll');
if (existsSync(scrollExe)) {
  const { stdout } = await run(scrollExe, ['--benchmark_format=json', '--benchmark_filter=Scroll']);
  const b = JSON.parse(stdout).benchmarks[0];
  nativeScroll = `${(b.cpu_time / 1000).toFixed(2)} ms CPU (bench_reader_scroll)`;
}
const keyRow = (what, results, native) => row(what,
  `${ms(median(results.map((r) => r.programMs)))} CPU, ${ms(median(results.map((r) => r.toFrameMs)))} to the frame`,
  native, `within a retrace (${ms(RETRACE_MS)})`);
keyRow('scroll step (Down) in an article', down, nativeScroll);
row('  a key to the changed frame (median)', ms(median(down.concat(pgdn).map((r) => r.toFrameMs))),
  fromWindow('key_to_frame_median_ms', ' ms'), '');
keyRow('page step (PgDn): the text area redrawn', pgdn, '');
keyRow('back to the menu (Esc): full-screen redraw', [menu], '');
const sound = await page.evaluate(() => tnSoundLevel());
row('sound output latency (follow distance, queue, device)',
  // The follow distance (web_audio.cpp), what the queue holds before each piece (tn.js), the
  // context's own latency.
  ms(15 + sound.queueMs + sound.latency * 1000), '35 ms (window host: follow distance and one device buffer)', 'under 100 ms');
row('gaps in the sound since the music started', String(sound.underruns), '', '0');
await page.context().close();

const textIdle = await idleCpu('tn15b', ['s', 'v', '1', 'Enter', 'Enter']);
row('CPU idle at the text menu, the page\'s thread', `${textIdle.thread.toFixed(2)} % of a core`,
  (await nativeTerminalIdle()) ?? '', 'under 1 %');
row('  all of chromium\'s processes', `${textIdle.all.toFixed(2)} % of a core`, '', 'under 3 %');
await textIdle.page.context().close();

await browser.close();
await server.close();

const width = (key) => Math.max(key.length, ...rows.map((r) => String(r[key]).length));
const w = { what: width('what'), web: width('web'), native: width('native') };
console.log(`${'measure'.padEnd(w.what)}  ${'browser'.padEnd(w.web)}  ${'native'.padEnd(w.native)}  goal`);
for (const r of rows) console.log(`${r.what.padEnd(w.what)}  ${String(r.web).padEnd(w.web)}  ${String(r.native).padEnd(w.native)}  ${r.goal}`);
