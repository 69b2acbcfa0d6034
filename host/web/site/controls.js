// The edition pages' ways in besides a keyboard and a mouse: the wheel and swipes scroll as the
// cursor keys do, a tap is a click where it lands, a row of on-screen keys on touch screens (the
// answers of a start-up question, else the keys the edition uses), and a hint line under the
// picture while a start-up question waits. Uses what tn.js offers (window.TnPage).
'use strict';

(() => {
  const page = window.TnPage;
  const $ = (id) => document.getElementById(id);
  const stage = page.stage;
  const keys = $('keys');
  const hint = $('hint');
  const typing = $('typing');

  // A touch screen as the main way in (a phone, a tablet); a laptop whose screen also takes touch
  // keeps the desktop's page, its taps and swipes work all the same.
  const touch = matchMedia('(pointer: coarse)').matches;
  if (touch) {
    document.body.classList.add('touch');
    keys.hidden = false;
    // Under the picture (or beside it) instead of over it and in the narrow bar: the hint line and
    // the saved articles' links.
    keys.before(hint);
    keys.after($('notice'));
  }

  // ---- Scrolling: a line of the picture is one Up or Down, for the wheel as for a finger (both
  // editions show 25 lines of text in the picture's height), so the text follows the finger.

  const lineHeight = () => Math.max(4, page.canvas.getBoundingClientRect().height / 25);
  let scrollRest = 0;  // CSS pixels not yet given as a key; positive: towards the end
  // Steps go to the program one a frame: the graphics edition's reader acts only on the last of
  // the keys that came while it drew, so a quick swipe would otherwise lose most of its lines.
  let scrollSteps = 0;  // lines still to go; positive: Down
  let awaitingFrame = false;
  let frameTimer = 0;
  const STEP_WAIT_MS = 150;  // for a step that changes nothing (the end of an article)

  function scrollBy(px) {
    if ((scrollRest > 0 && px < 0) || (scrollRest < 0 && px > 0)) scrollRest = 0;
    if ((scrollSteps > 0 && px < 0) || (scrollSteps < 0 && px > 0)) scrollSteps = 0;
    scrollRest += px;
    const step = lineHeight();
    for (; scrollRest >= step; scrollRest -= step) ++scrollSteps;
    for (; scrollRest <= -step; scrollRest += step) --scrollSteps;
    nextStep();
  }

  function nextStep() {
    if (awaitingFrame || scrollSteps === 0) return;
    const down = scrollSteps > 0;
    scrollSteps += down ? -1 : 1;
    awaitingFrame = true;
    frameTimer = setTimeout(stepShown, STEP_WAIT_MS);
    // (The wheel is no gesture that lets the page play sound: the key starts none.)
    page.sendKey(down ? 'Down' : 'Up', false);
  }

  function stepShown() {
    clearTimeout(frameTimer);
    awaitingFrame = false;
    nextStep();
  }

  stage.addEventListener('wheel', (e) => {
    // Ctrl with the wheel zooms the page, as the browser does it.
    if (!page.running() || e.ctrlKey) return;
    e.preventDefault();
    const unit = e.deltaMode === WheelEvent.DOM_DELTA_LINE ? lineHeight()
      : e.deltaMode === WheelEvent.DOM_DELTA_PAGE ? lineHeight() * 25 : 1;
    scrollBy(e.deltaY * unit);
  }, { passive: false });

  // ---- Touch: a tap is a left click where it lands (held long enough for the program to see
  // it); a finger that moves scrolls; a finger held still presses the button until it lifts (the
  // text edition's long arrows scroll while held, the settings' sliders can be dragged).

  const SLOP_PX = 10;
  const HOLD_MS = 400;
  const CLICK_HOLD_MS = 80;
  let finger = null;

  stage.addEventListener('pointerdown', (e) => {
    if (e.pointerType !== 'touch' || finger || !page.running()) return;
    e.preventDefault();
    stage.setPointerCapture(e.pointerId);
    page.startSound();
    // The program's pointer stays where it is for a swipe; it goes where a tap or a hold lands.
    finger = { id: e.pointerId, x: e.clientX, y: e.clientY, lastY: e.clientY, moved: false, held: false };
    scrollRest = 0;  // each swipe counts from where it starts
    const mine = finger;
    finger.timer = setTimeout(() => {
      if (finger !== mine || mine.moved) return;
      mine.held = true;
      page.pointerAt(mine.x, mine.y);
      page.setButtons(1);
      page.wake();
    }, HOLD_MS);
  });

  stage.addEventListener('pointermove', (e) => {
    if (!finger || e.pointerId !== finger.id) return;
    if (!finger.moved && Math.hypot(e.clientX - finger.x, e.clientY - finger.y) > SLOP_PX) {
      finger.moved = true;
      clearTimeout(finger.timer);
    }
    if (finger.held) {
      page.pointerAt(e.clientX, e.clientY);
      page.wake();
    } else if (finger.moved) {
      scrollBy(finger.lastY - e.clientY);
      finger.lastY = e.clientY;
    }
  });

  function fingerUp(e, cancelled) {
    if (!finger || e.pointerId !== finger.id) return;
    const was = finger;
    finger = null;
    clearTimeout(was.timer);
    if (was.held) {
      page.setButtons(0);
      page.wake();
    } else if (!was.moved && !cancelled) {
      page.pointerAt(was.x, was.y);
      page.setButtons(1);
      page.wake();
      setTimeout(() => { page.setButtons(0); page.wake(); }, CLICK_HOLD_MS);
    }
  }
  stage.addEventListener('pointerup', (e) => fingerUp(e, false));
  stage.addEventListener('pointercancel', (e) => fingerUp(e, true));

  // ---- The start-up questions: what their keys mean, in both languages.

  const QUESTIONS = {
    1: { hu: 'Van VESA-kártyád? Enter, I, Y: igen · N: nincs',
         en: 'A VESA card? Enter, I, Y: yes · N: no (then the text edition)',
         answers: [['Igen · Yes', 'Enter'], ['Nem · No', 'n']] },
    2: { hu: 'M: monokróm · S: színes',
         en: 'M: monochrome · S: colour',
         answers: [['M · mono', 'm'], ['S · színes · colour', 's']] },
    3: { hu: 'V: van VGA-kártya · N: nincs (képek nélkül)',
         en: 'V: a VGA card · N: none (no pictures)',
         answers: [['V · VGA', 'v'], ['N · nincs · none', 'n']] },
    4: { hu: '0–5: a betűkészlet (0: a kártya saját betűi)',
         en: '0–5: the character set (0: the card\'s own)',
         answers: ['0', '1', '2', '3', '4', '5'].map((d) => [d, d]) },
  };

  function showHint(question) {
    const q = QUESTIONS[question];
    hint.hidden = !q;
    hint.replaceChildren();
    if (!q) return;
    const hu = document.createElement('span');
    hu.lang = 'hu';
    hu.textContent = q.hu;
    const en = document.createElement('span');
    en.lang = 'en';
    en.textContent = q.en;
    hint.append(hu, en);
  }

  // ---- The on-screen keys: [label, key name or character, what it does].

  const COMMON = [['Esc', 'Esc', 'Back'], ['Enter', 'Enter', 'Choose'], ['↑', 'Up'], ['↓', 'Down'],
    ['PgUp', 'PgUp'], ['PgDn', 'PgDn'], ['Home', 'Home'], ['End', 'End']];
  const EDITION = {
    tn15: [['Set ★', 'set', 'Set a bookmark (Ctrl+F1…F10)'], ['Go ★', 'go', 'Go to a bookmark (Alt+F1…F10)'],
      ['Save P', 'p', 'Save the article (P)'], ['⌨', 'keyboard', 'The device keyboard']],
    tn15b: [['←', 'Left'], ['→', 'Right'], ['Set ★', 'set', 'Set a bookmark (Ctrl+F1…F10)'],
      ['Go ★', 'go', 'Go to a bookmark (Alt+F1…F10)'], ['Picture K', 'k', 'The article\'s picture (K)'],
      ['Save P', 'p', 'Save the article (P)'], ['Settings F2', 'F2', 'The settings menu (F2)'],
      ['⌨', 'keyboard', 'The device keyboard']],
  };
  const BOOKMARKS = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10];

  let shownSet = '';
  let question = 0;
  let choosing = '';  // 'set' or 'go' while the bookmark's number is chosen

  function keySet() {
    if (question) return 'question-' + question;
    if (choosing) return 'bookmark-' + choosing;
    return 'program';
  }

  function buttonsFor(set) {
    if (set.startsWith('question-')) return QUESTIONS[question].answers;
    if (set.startsWith('bookmark-')) {
      const what = choosing === 'set' ? 'Ctrl+F' : 'Alt+F';
      return [...BOOKMARKS.map((n) => [String(n), what + n, (choosing === 'set' ? 'Set' : 'Go to') + ' bookmark ' + n]),
        ['Cancel', 'cancel']];
    }
    return [...COMMON, ...EDITION[page.program]];
  }

  function renderKeys() {
    const set = keySet();
    if (set === shownSet || keys.hidden) return;
    shownSet = set;
    keys.dataset.set = set;
    const buttons = buttonsFor(set).map(([label, key, title]) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.dataset.key = key;
      if (title) button.title = title;
      return button;
    });
    if (choosing) {
      const label = document.createElement('span');
      label.className = 'keys-label';
      label.textContent = choosing === 'set' ? 'Set which bookmark?' : 'Go to which bookmark?';
      buttons.unshift(label);
    }
    keys.replaceChildren(...buttons);
  }

  function press(key) {
    if (key === 'set' || key === 'go') {
      choosing = key;
    } else if (key === 'cancel') {
      choosing = '';
    } else if (key === 'keyboard') {
      // The device's keyboard opens for a text field with the focus; what is typed goes on.
      typing.focus();
    } else {
      choosing = '';
      if ([...key].length === 1) page.sendText(key);
      else page.sendKey(key);
    }
    renderKeys();
  }

  // A key acts as the finger touches it, as a key of a keyboard; pressed from a keyboard, on a
  // click.
  keys.addEventListener('pointerdown', (e) => {
    const button = e.target.closest('button');
    if (!button) return;
    e.preventDefault();  // the focus stays where it was (the device keyboard stays open)
    press(button.dataset.key);
  });
  keys.addEventListener('click', (e) => {
    const button = e.target.closest('button');
    if (button && e.detail === 0) press(button.dataset.key);
  });

  // The device keyboard's letters arrive as input (many phones give no key codes for them).
  typing.addEventListener('input', () => {
    if (typing.value) page.sendText(typing.value);
    typing.value = '';
  });

  function follow() {
    const now = page.question();
    if (now === question && shownSet) return;
    question = now;
    if (question) choosing = '';
    showHint(question);
    renderKeys();
  }
  page.onFrame = () => {
    if (awaitingFrame) stepShown();
    follow();
  };
  renderKeys();
})();
