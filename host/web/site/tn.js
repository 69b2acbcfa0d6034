// The page side of the web host (host/web/web_host.cpp): the canvas, keys and mouse, the
// program's directory in IndexedDB, leaving and the end of the run. The compiled program
// (tn15.js or tn15b.js) runs on this page's thread; each of its waits comes back here.
'use strict';

(() => {
  const program = document.body.dataset.program;
  const params = new URLSearchParams(location.search);
  const $ = (id) => document.getElementById(id);
  const stage = $('stage');
  const canvas = $('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const DIR = '/tn';        // the program's directory, as the program sees it (its lasting copy: folder.js)
  const PACK = 'TN15.DAT';
  const PERSIST_MS = 1000;

  let ready = false;      // the compiled program is loaded
  let running = false;
  let closing = false;
  let ended = false;
  let image = null;
  let layoutKey = '';
  const persisted = new Map();  // name -> bytes as last read from or kept in the folder
  const offered = new Map();    // saved article -> its download link

  const pack = TnPacks.chosenBytes();

  // For the benchmark (bench/web.sh): when the first frame showed (ms after the page began to
  // load), how long the program has run on the page's thread, and for the last key that changed
  // the picture: the program's time and the time until the new frame showed.
  const bench = window.tnBench = { firstFrameMs: 0, frames: 0, programMs: () => Module.programMs(), input: null,
                                   lastInput: null };

  // ---- The picture: 4:3, sharp, centred on black, laid out as the window host does.

  function stageSize() {
    const dpr = window.devicePixelRatio || 1;
    return { w: Math.round(stage.clientWidth * dpr), h: Math.round(stage.clientHeight * dpr), dpr };
  }

  function layout() {
    if (!ready) return;
    const size = stageSize();
    const key = size.w + 'x' + size.h + ':' + canvas.width;
    if (key === layoutKey) return;
    layoutKey = key;
    const rect = Module.HEAP32.subarray(Module._tn_web_fit(size.w, size.h) >> 2);
    canvas.style.left = rect[0] / size.dpr + 'px';
    canvas.style.top = rect[1] / size.dpr + 'px';
    canvas.style.width = rect[2] / size.dpr + 'px';
    canvas.style.height = rect[3] / size.dpr + 'px';
  }

  function drawFrame() {
    const w = Module._tn_web_frame_width();
    const h = Module._tn_web_frame_height();
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      image = null;
    }
    if (!image) image = context.createImageData(w, h);
    const pixels = Module._tn_web_frame_pixels();
    image.data.set(Module.HEAPU8.subarray(pixels, pixels + w * h * 4));
    context.putImageData(image, 0, 0);
    layout();
    if (TnPage.onFrame) TnPage.onFrame();
    ++bench.frames;
    if (!bench.firstFrameMs) {
      bench.firstFrameMs = performance.now();
      document.dispatchEvent(new Event('tn-first-frame'));
    }
    if (bench.input) {
      bench.lastInput = { programMs: Module.programMs() - bench.input.programMs,
                          toFrameMs: performance.now() - bench.input.at };
      bench.input = null;
    }
  }

  // Each time the program waits, a frame the machine took since is shown: the page does nothing
  // while the picture stays as it is.
  function showNewFrame() {
    if (running && Module._tn_web_next_frame()) drawFrame();
    feedSound();
  }

  new ResizeObserver(layout).observe(stage);
  document.addEventListener('fullscreenchange', layout);

  // On a touch screen the on-screen keys go to full screen with the picture.
  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else (document.body.classList.contains('touch') ? $('app') : stage).requestFullscreen().catch(() => {});
    stage.focus();
  }
  $('fullscreen').addEventListener('click', toggleFullscreen);

  // ---- Keys: the names of host/key_names, or typed text. The page takes only the keys the
  // editions use (docs/keys.md) and its own few; every other key stays the browser's (F11, Tab,
  // Alt+Left, Ctrl+PgDn, Ctrl+D, ...).

  const NAMED = {
    Enter: 'Enter', Escape: 'Esc', Tab: 'Tab', Backspace: 'Backspace', ArrowUp: 'Up',
    ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right', Home: 'Home', End: 'End',
    PageUp: 'PgUp', PageDown: 'PgDn', Insert: 'Ins', Delete: 'Del',
  };
  const MOVES = ['Up', 'Down', 'Left', 'Right', 'Home', 'End', 'PgUp', 'PgDn'];
  const FUNCTION_KEYS = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10];
  const PROGRAM_KEYS = new Set([
    'Enter', 'Esc', ...MOVES, ...MOVES.map((k) => 'Shift+' + k),
    // Bookmarks: Ctrl+F1...F10 set, Alt+F1...F10 go; the fallbacks Alt+digit and Ctrl+F or Ctrl+G,
    // then a digit (docs/web.md).
    ...FUNCTION_KEYS.map((n) => 'Ctrl+F' + n), ...FUNCTION_KEYS.map((n) => 'Alt+F' + n),
    ...FUNCTION_KEYS.map((n) => 'Alt+' + n % 10), 'Ctrl+F', 'Ctrl+G',
    // The text edition's settings menu.
    ...(program === 'tn15b' ? ['F2'] : []),
  ]);

  function modifiers(e) {
    const altGraph = e.getModifierState && e.getModifierState('AltGraph');
    return { ctrl: e.ctrlKey && !altGraph, alt: e.altKey && !altGraph };
  }

  function keyName(e) {
    const { ctrl, alt } = modifiers(e);
    let base = NAMED[e.key];
    if (!base && /^F([1-9]|1[0-2])$/.test(e.key)) base = e.key;
    if (!base && (ctrl || alt)) {
      const m = /^(?:Key([A-Z])|Digit([0-9]))$/.exec(e.code);
      if (m) base = m[1] || m[2];
    }
    if (!base) return null;
    return (ctrl ? 'Ctrl+' : alt ? 'Alt+' : e.shiftKey ? 'Shift+' : '') + base;
  }

  function withString(text, call) {
    const buffer = Module._tn_web_input_buffer();
    Module.stringToUTF8(text, buffer, 64);
    return call(buffer);
  }

  // A named key or typed text for the program; true when it went to the program. `byReader`:
  // a key or a tap of the reader's, after which the browser lets the page play sound (not so for
  // the keys of the page's address).
  function sendKey(name, byReader = true) {
    if (!running) return false;
    if (byReader) startSound();
    const taken = withString(name, Module._tn_web_key) !== 0;
    if (taken) inputGiven();
    return taken;
  }
  function sendText(text, byReader = true) {
    if (!running) return;
    if (byReader) startSound();
    withString(text, Module._tn_web_text);
    inputGiven();
  }
  function inputGiven() {
    bench.input = { at: performance.now(), programMs: Module.programMs() };
    Module.wakeMachine();
  }

  // Where the keyboard is: the picture and the page itself, and the links and buttons around it
  // (keys reach the program after the title link or a download link was clicked); those keep Enter
  // and Space for themselves, text fields every key.
  function keysForProgram(e) {
    const target = e.target;
    if (target === stage || target === document.body || target === document.documentElement) return 'all';
    if (target.id === 'typing') return 'all';
    if (target.closest && target.closest('input, textarea, select, [contenteditable]')) return 'none';
    return 'not-activation';
  }

  function onKeyDown(e) {
    if (!running || e.defaultPrevented) return;
    const which = keysForProgram(e);
    if (which === 'none') return;
    if (which === 'not-activation' && (e.key === 'Enter' || e.key === ' ')) return;
    const { ctrl, alt } = modifiers(e);
    const name = keyName(e);
    if (name === 'Alt+Enter') {
      e.preventDefault();
      if (!e.repeat) toggleFullscreen();
      return;
    }
    if (name === 'Ctrl+M') {
      e.preventDefault();
      if (!e.repeat) { startSound(); toggleMute(); }
      return;
    }
    if (name === 'F12') {
      e.preventDefault();
      if (!e.repeat) screenshot();
      return;
    }
    if (name) {
      if (PROGRAM_KEYS.has(name) && sendKey(name)) e.preventDefault();
    } else if (!ctrl && !alt && !e.metaKey && [...e.key].length === 1) {
      sendText(e.key);
      e.preventDefault();
    }
  }
  window.addEventListener('keydown', onKeyDown);

  // A click on a link or a button gives the keyboard back to the picture; reached by Tab, they
  // keep it.
  document.addEventListener('click', (e) => {
    if (e.detail > 0 && e.target.closest && e.target.closest('a, button') && !e.target.closest('#keys')) stage.focus();
  });

  // ---- The mouse: absolute, the borders count as the nearest edge; the host pointer is hidden
  // over the picture. Touch is in controls.js.

  let buttons = 0;
  function pointerAt(clientX, clientY) {
    const box = stage.getBoundingClientRect();
    const size = stageSize();
    Module._tn_web_pointer(Math.floor((clientX - box.left) * size.dpr),
                           Math.floor((clientY - box.top) * size.dpr), size.w, size.h);
  }
  function setButtons(now) {
    if (now === buttons) return;
    buttons = now;
    Module._tn_web_buttons(now & 1, now & 2 ? 1 : 0);
  }
  const isMouse = (e) => e.pointerType !== 'touch';
  stage.addEventListener('pointermove', (e) => {
    if (!running || !isMouse(e)) return;
    pointerAt(e.clientX, e.clientY);
    // A second button pressed or let go while one holds (the page then has the pointer).
    if (stage.hasPointerCapture(e.pointerId)) setButtons(e.buttons & 3);
    Module.wakeMachine();
  });
  stage.addEventListener('pointerdown', (e) => {
    if (!isMouse(e)) return;
    stage.focus();
    if (!running) return;
    e.preventDefault();
    stage.setPointerCapture(e.pointerId);
    startSound();
    pointerAt(e.clientX, e.clientY);
    setButtons(e.buttons & 3);
    Module.wakeMachine();
  });
  const release = (e) => {
    if (!running || !isMouse(e)) return;
    setButtons(e.buttons & 3);
    Module.wakeMachine();
  };
  stage.addEventListener('pointerup', release);
  stage.addEventListener('pointercancel', release);
  stage.addEventListener('contextmenu', (e) => e.preventDefault());

  // What the page's other scripts (controls.js: touch, the wheel, the on-screen keys, the hint
  // line) use of this one.
  window.TnPage = {
    program, stage, canvas, sendKey, sendText, pointerAt, setButtons, startSound,
    running: () => running,
    wake: () => Module.wakeMachine(),
    // The start-up question on the screen: 0 none, 1 VESA card, 2 display, 3 VGA, 4 character set.
    question: () => (running ? Module._tn_web_question() : 0),
    onFrame: null,  // called after each new frame is shown
  };

  // ---- Sound: the OPL2 and the speaker through Web Audio, at the synthesizer's own rate (the
  // browser converts it for the device). Browsers play only after a key or a click. Each piece is
  // a buffer the context plays at its own sample, right after the one before: the browser's audio
  // thread runs no script and no message goes to it.

  const SYNTH_RATE = 49716;
  // The output never has fewer than LOW samples left to play (about 21 ms: a late timer or
  // wake-up). The page renders more when the program waits, if the queue would run low before the
  // program's next wake-up: up to that wake-up when it is near (one delivery a wake-up, in the
  // wake-up's own task), else up to HIGH (41 ms) with a timer back when the queue is low again,
  // for a program that sleeps longer.
  const SOUND_LOW = 1024;
  const SOUND_HIGH = 2048;
  // Rendered up to the next wake-up, the synthesizer runs ahead of the program: a sound started by
  // a key then comes late by up to that much less the follow distance, so only near wake-ups.
  const SOUND_AHEAD_MS = 30;
  // The context's clock moves in the device's blocks; between them it runs on the page's clock,
  // for at most this long.
  const CLOCK_GUESS_MS = 50;
  let sound = null;
  let muted = false;
  // What was sent lately, for the level the tests read (over the context's time since the last
  // reading, so that silence counts), and the pieces that came after their predecessor had ended.
  const played = { squares: 0, since: 0, underruns: 0 };
  let keepUpTimer = 0;

  function startSound() {
    if (sound || !running || typeof AudioContext === 'undefined') return;
    const context = new AudioContext({ sampleRate: SYNTH_RATE, latencyHint: 'interactive' });
    sound = { context, sent: 0, timer: 0, silent: true, clock: -1, clockSeen: 0, queued: 0, sends: 0 };
    clearInterval(keepUpTimer);
    context.resume().catch((e) => console.warn(program + ': no sound: ' + e.message));
  }

  // The output's position in samples: the context's time, moved on by the page's clock since it
  // last changed, so that a timer set for the queue's low mark finds it there.
  function playPosition(now) {
    const time = sound.context.currentTime;
    if (time !== sound.clock) {
      sound.clock = time;
      sound.clockSeen = now;
    }
    return (time + Math.min(now - sound.clockSeen, CLOCK_GUESS_MS) / 1000) * SYNTH_RATE;
  }

  // Queues the last render to play right after what was sent before, or at once when that has
  // already played (a gap, unless silence came between).
  function sendSamples(count, playing, afterSilence) {
    const start = Module._tn_web_audio_samples() >> 2;
    const samples = Module.HEAPF32.subarray(start, start + count);
    const buffer = sound.context.createBuffer(1, count, SYNTH_RATE);
    buffer.copyToChannel(samples, 0);
    const source = sound.context.createBufferSource();
    source.buffer = buffer;
    source.connect(sound.context.destination);
    if (sound.sent < playing && !afterSilence) ++played.underruns;
    source.start(Math.max(sound.sent, playing) / SYNTH_RATE);
    sound.sent = Math.max(sound.sent, playing) + count;
    for (let i = 0; i < count; ++i) played.squares += samples[i] * samples[i];
  }

  // Renders and sends what the output needs before the program's next wake-up, or sets a timer
  // for when it will need more (see SOUND_LOW).
  function feedSound() {
    if (!sound || sound.context.state !== 'running') return;
    const now = performance.now();
    const playing = playPosition(now);
    const wakeMs = Math.max(0, Module.programWakesAt() - now);
    const wakeIn = wakeMs * SYNTH_RATE / 1000;
    clearTimeout(sound.timer);
    if (sound.silent) {
      // Nothing is queued while the output is silent: the synthesizer only keeps up, at each
      // wake-up of the program (the one that starts a sound), and what sounds is sent at once.
      const count = Module._tn_web_audio_catch_up();
      if (Module._tn_web_audio_silent()) return;
      sound.silent = false;
      sendSamples(count, playing, true);
    }
    let left = sound.sent - playing;
    // The program is back before the queue runs low: it feeds then.
    if (left - wakeIn >= SOUND_LOW) return;
    if (left < SOUND_LOW || wakeMs <= SOUND_AHEAD_MS) {
      // (A little over the wake-up's need: a piece may come a few samples short, see audio_follow.)
      const fill = wakeMs <= SOUND_AHEAD_MS ? Math.max(SOUND_HIGH, SOUND_LOW + wakeIn + 128) : SOUND_HIGH;
      const count = Module._tn_web_audio_render(Math.ceil(fill - Math.max(0, left)));
      // Silence is not sent: the context plays silence when it has nothing.
      if (Module._tn_web_audio_silent()) {
        sound.silent = true;
        return;
      }
      sound.queued += Math.max(0, left);  // what plays before this piece
      ++sound.sends;
      sendSamples(count, playing, false);
      left = sound.sent - playing;
    }
    if (left - wakeIn < SOUND_LOW) {
      sound.timer = setTimeout(feedSound, Math.max(1, Math.ceil((left - SOUND_LOW) / SYNTH_RATE * 1000)));
    }
  }

  function toggleMute() {
    muted = !muted;
    Module._tn_web_audio_mute(muted ? 1 : 0);
    $('mute').textContent = muted ? 'Sound: off' : 'Sound: on';
  }
  $('mute').addEventListener('click', () => { startSound(); toggleMute(); });

  // Until the output runs, the synthesizer keeps up with the program unheard.
  function keepSoundUp() {
    if (running && !sound) Module._tn_web_audio_keep_up();
  }

  // For tests and the benchmark: the level played since the last call, in dB of full scale.
  window.tnSoundLevel = () => {
    const now = sound ? sound.context.currentTime * SYNTH_RATE : 0;
    const samples = Math.max(0, Math.round(now - played.since));
    const level = samples ? 10 * Math.log10(played.squares / samples + 1e-20) : -Infinity;
    const result = { db: level, samples, underruns: played.underruns,
                     latency: sound ? sound.context.baseLatency + (sound.context.outputLatency || 0) : 0,
                     queueMs: sound && sound.sends ? sound.queued / sound.sends / SYNTH_RATE * 1000 : 0 };
    played.squares = played.underruns = 0;
    played.since = now;
    if (sound) sound.queued = sound.sends = 0;
    return result;
  };

  // ---- Screenshots: the shown frame as the PNG the other hosts write.

  let shots = 0;
  function screenshot() {
    const size = Module._tn_web_png();
    if (!size) return;
    const start = Module._tn_web_png_bytes();
    const blob = new Blob([Module.HEAPU8.slice(start, start + size)], { type: 'image/png' });
    download(blob, program + '-' + String(++shots).padStart(4, '0') + '.png');
  }

  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // ---- The program's directory: the folder's files at the start (folder.js); what the program
  // changes is written back file by file within a second, and a saved article is offered as a
  // download. A tab of an edition that is open in another tab only reads, when the reader agrees.

  const isUserFile = (name) => name.toUpperCase() !== PACK && !name.startsWith('.');
  const isArticle = (name) => /^TN15#\d+\.TXT$/i.test(name);
  const sameBytes = (a, b) => a && b && a.length === b.length && a.every((v, i) => v === b[i]);
  const EDITION = { tn15: 'graphics edition', tn15b: 'text edition' }[program] || program;

  let saving = true;            // this page writes its files back (it holds the edition's lock)
  const known = new Map();      // name -> the stored file's time as this page last read or wrote it
  let writes = Promise.resolve();

  function files(dir) {
    return FS.readdir(dir).filter((name) => name !== '.' && name !== '..' && isUserFile(name) &&
      FS.isFile(FS.stat(dir + '/' + name).mode));
  }

  // Another tab has the edition: the reader reads here without saving, or this tab waits for the
  // other to close. True when it did (this tab saves then).
  function askReadOnly() {
    const panel = document.createElement('div');
    panel.className = 'busy';
    panel.id = 'folder-busy';
    keepFromProgram(panel);
    const button = document.createElement('button');
    button.id = 'read-only';
    button.textContent = 'Read here without saving';
    panel.append('The ' + EDITION + ' is open in another tab of this browser, and only one tab of an ' +
      'edition saves settings and bookmarks. This tab starts when the other one closes, or now: ', button);
    stage.append(panel);
    const waiting = new AbortController();
    return new Promise((resolve) => {
      button.addEventListener('click', () => {
        waiting.abort();
        resolve(false);
      });
      TnFolder.waitLock(program, waiting.signal).then(() => resolve(true), () => {});
    }).then((took) => {
      panel.remove();
      return took;
    });
  }

  // The lock and the folder's files, read as soon as the page loads (the program comes later).
  const folder = (async () => {
    saving = await TnFolder.tryLock(program);
    if (!saving) saving = await askReadOnly();
    if (!saving) $('pack-name').after(' ', Object.assign(document.createElement('span'),
      { id: 'read-only-note', textContent: '– read only: nothing is saved in this tab' }));
    try {
      return await TnFolder.readAll();
    } catch (e) {
      // (A private window of some browsers has no IndexedDB.) The program runs on its defaults.
      console.warn(program + ': the browser keeps no files for this page: ' + e.message);
      if (saving) showNote('This browser keeps no files for this page: settings and bookmarks are not saved.');
      saving = false;
      return new Map();
    }
  })();

  // What changed in DIR since it was read or last kept: {name: bytes, or null when removed}.
  // Saved articles are offered for download on the way, also by a tab that does not save.
  function changedFiles() {
    const now = files(DIR);
    const changed = {};
    for (const name of now) {
      const bytes = FS.readFile(DIR + '/' + name);
      if (sameBytes(bytes, persisted.get(name))) continue;
      changed[name] = bytes;
      if (isArticle(name)) offerArticle(name, bytes);
    }
    for (const name of persisted.keys()) {
      if (!now.includes(name)) changed[name] = null;
    }
    return changed;
  }

  // Writes back what changed; `closing`: also into localStorage, which the browser keeps at once,
  // since IndexedDB may not finish while the page closes.
  function persist(closing, done) {
    const changed = changedFiles();
    const names = Object.keys(changed);
    for (const name of names) {
      if (changed[name] === null) persisted.delete(name);
      else persisted.set(name, changed[name]);
    }
    if (!saving || !names.length) {
      if (done) done();
      return;
    }
    if (closing) {
      try {
        TnFolder.backUp(changed);
      } catch (e) {
        console.warn(program + ': the files could not be kept while the page closed: ' + e.message);
      }
    }
    writes = writes.then(() => TnFolder.write(changed, known)).then((others) => {
      if (others.length) {
        showNote(others.join(', ') + (others.length > 1 ? ' were' : ' was') +
                 ' saved in another tab too; the copy of this tab is kept.');
      }
    }, (e) => {
      console.warn(program + ': the browser did not keep ' + names.join(', ') + ': ' + e.message);
      for (const name of names) persisted.set(name, null);  // tried again the next time
    }).finally(() => { if (done) done(); });
  }

  // For the tests: resolves when what the page has begun to write back is kept.
  window.tnFolderWritten = () => writes;

  // A line the reader should read (a pack passed over, a file saved in two tabs): over the top of
  // the picture until closed, so that the picture keeps its size.
  function showNote(text) {
    let notes = $('notes');
    if (!notes) {
      notes = Object.assign(document.createElement('div'), { id: 'notes', className: 'notes' });
      keepFromProgram(notes);
      stage.append(notes);
    }
    const note = Object.assign(document.createElement('div'), { className: 'note' });
    const close = Object.assign(document.createElement('button'), { textContent: '×', title: 'Close' });
    close.addEventListener('click', () => {
      note.remove();
      stage.focus();
    });
    note.append(text, ' ', close);
    notes.append(note);
  }

  // The page's own panels over the picture: their clicks and touches are not the program's.
  function keepFromProgram(element) {
    for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel', 'wheel', 'contextmenu']) {
      element.addEventListener(type, (e) => e.stopPropagation());
    }
  }

  // A saved article in UTF-8, as today's editors read it: the program writes the CWI code page.
  function articleUtf8(bytes) {
    const first = Module._tn_web_cwi_characters() >> 2;
    const table = Module.HEAPU32.subarray(first, first + 256);
    let text = '';
    for (let i = 0; i < bytes.length; i += 4096) {
      text += String.fromCodePoint(...Array.from(bytes.subarray(i, i + 4096), (b) => table[b]));
    }
    return new TextEncoder().encode(text);
  }

  // Each saved article is offered twice: as UTF-8 text (TN15#1-utf8.txt) and as the program
  // wrote it (TN15#1.TXT, in CWI).
  function offerArticle(name, bytes) {
    let links = offered.get(name);
    if (!links) {
      const make = (download) => Object.assign(document.createElement('a'), { download });
      links = { text: make(name.replace(/\.TXT$/i, '-utf8.txt')), original: make(name) };
      links.text.textContent = name;
      links.original.textContent = 'original (CWI)';
      offered.set(name, links);
      let list = $('saved-articles');
      if (!list) {
        list = Object.assign(document.createElement('span'), { id: 'saved-articles' });
        list.append('Saved articles (UTF-8 text): ');
        $('notice').prepend(list);
      }
      list.append(links.text, ' (', links.original, ') ');
    } else {
      URL.revokeObjectURL(links.text.href);
      URL.revokeObjectURL(links.original.href);
    }
    links.text.href = URL.createObjectURL(new Blob([articleUtf8(bytes)], { type: 'text/plain;charset=utf-8' }));
    links.original.href = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
  }

  function prepareFiles() {
    Module.addRunDependency('tn-files');
    FS.mkdir(DIR);
    (async () => {
      try {
        for (const [name, file] of await folder) {
          if (!isUserFile(name)) continue;
          FS.writeFile(DIR + '/' + name, file.bytes);
          persisted.set(name, file.bytes);
          known.set(name, file.time);
        }
        const chosen = await pack;
        FS.writeFile(DIR + '/' + PACK, chosen.bytes);
        $('pack-name').textContent = chosen.own ? '(your own TN15.DAT)' : '(the sample issue)';
        if (chosen.problem) showNote(chosen.problem[0].toUpperCase() + chosen.problem.slice(1) + '.');
      } catch (e) {
        showEnd(program + ' could not start: ' + e.message);
      } finally {
        Module.removeRunDependency('tn-files');
      }
    })();
  }

  // ---- Starting, leaving and the end of the run.

  function programArguments() {
    const args = ['--dir', DIR];
    if (params.has('seed')) args.push('--seed', params.get('seed'));
    if (params.has('machine')) args.push('--machine', params.get('machine'));
    for (const arg of params.getAll('arg')) args.push(arg);
    return args;
  }

  function showEnd(line) {
    ended = true;
    running = false;
    $('ended-line').textContent = line;
    $('ended').hidden = false;
  }

  let lastError = '';
  window.Module = {
    canvas,
    print: (line) => console.log(line),
    printErr: (line) => {
      lastError = line;
      console.warn(line);
    },
    preRun: [prepareFiles],
    onRuntimeInitialized: () => {
      ready = true;
      if (ended) return;
      running = true;
      stage.focus();
      Module.onProgramWaits = showNewFrame;
      setInterval(() => { if (running) persist(false); }, PERSIST_MS);
      keepUpTimer = setInterval(keepSoundUp, 100);
      Module.callMain(programArguments());
      // ?key=NAME (again for more): keys typed for the reader as soon as the program runs, such as
      // the answer to the graphics edition's start-up question.
      for (const key of params.getAll('key')) if (!sendKey(key, false)) sendText(key, false);
    },
    onProgramEnded: (code, reason) => {
      drawFrame();
      const why = reason || (code !== 0 ? lastError : '');
      showEnd(program + ' has ended' + (code !== 0 ? ' (exit code ' + code + ')' : '') +
              (why ? ': ' + why.replace(/^[^:]*: /, '') : '.'));
      persist(closing);
    },
  };

  $('restart').addEventListener('click', () => persist(false, () => location.reload()));

  // A TN15.DAT dropped on the page is kept as the reader's own pack and read from the start.
  document.addEventListener('dragover', (e) => {
    e.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', async (e) => {
    e.preventDefault();
    document.body.classList.remove('dropping');
    if (!e.dataTransfer.files.length) return;
    try {
      await TnPacks.keepOwn(e.dataTransfer.files[0]);
      if (running) {
        Module._tn_web_leave();
        Module.wakeMachine();
      }
      persist(false, () => location.reload());
    } catch (error) {
      showNote(error.message);
    }
  });

  // Leaving the page is closing the window: the program leaves in order (it saves what it saves
  // on its way out) before the page goes.
  window.addEventListener('pagehide', () => {
    closing = true;
    if (running) {
      Module._tn_web_leave();
      Module.wakeMachine();
    }
    if (typeof FS !== 'undefined') persist(true);
  });
})();
