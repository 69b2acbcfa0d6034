// The web host's side in JavaScript that the compiled program imports: the machine's wait, which
// hands the page's thread back to the browser, and the end of the run.
mergeInto(LibraryManager.library, {
  $TnWait: { wake: null, timer: 0, busy: 0, due: 0 },

  // Returns to the browser's event loop until `ms` have passed or the page wakes the machine
  // (input, leaving); Asyncify unwinds the program and rewinds it afterwards.
  tn_machine_wait__deps: ['$TnWait'],
  tn_machine_wait: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      TnWait.wake = function () {
        clearTimeout(TnWait.timer);
        TnWait.wake = null;
        // The program runs from here until its next wait; the benchmark adds up that time.
        const start = performance.now();
        wakeUp();
        TnWait.busy += performance.now() - start;
        if (Module['onProgramWaits']) Module['onProgramWaits']();
      };
      // Timers take whole milliseconds and drop the fraction: rounded down, the program would wake
      // just before its event and wait again at once.
      ms = Math.ceil(ms);
      TnWait.due = performance.now() + ms;
      TnWait.timer = setTimeout(TnWait.wake, ms);
    });
  },

  // The page calls this after it has handed input to the program.
  tn_js_wake__deps: ['$TnWait'],
  tn_js_wake__postset: 'Module["wakeMachine"] = function () { if (TnWait.wake) TnWait.wake(); };' +
                       'Module["programMs"] = function () { return TnWait.busy; };' +
                       'Module["programWakesAt"] = function () { return TnWait.wake ? TnWait.due : Infinity; };',
  tn_js_wake: function () {},

  tn_js_program_ended__deps: ['tn_js_wake'],
  tn_js_program_ended: function (code, reason) {
    if (Module['onProgramEnded']) Module['onProgramEnded'](code, UTF8ToString(reason));
  },
});
