// Registers the site's service worker (sw.js), so that the site works without the network after
// this visit. On an edition's page only after the first frame: the worker then fetches the whole
// build, which should not slow the start.
'use strict';

(() => {
  if (!('serviceWorker' in navigator)) return;
  const register = () => navigator.serviceWorker.register('sw.js').catch((e) =>
    console.warn('the site will not work offline: ' + e.message));
  if (document.body.dataset.program) document.addEventListener('tn-first-frame', register, { once: true });
  else window.addEventListener('load', register, { once: true });
})();
