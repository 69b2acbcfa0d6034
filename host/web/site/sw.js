// The site's service worker: keeps this build's files (both programs, the sample pack, the pages)
// so that both editions start and read without the network after a first visit. The pages come
// from the network while there is one, so a new build is read as soon as it is published; its
// files have new names (a content hash in each), so old and new files never mix. Only this
// site's caches are touched: the reader's folder and packs are in IndexedDB, which this never
// opens.
'use strict';

// Filled in by scripts/web_site.py: the build's name and its files, relative to this script.
const BUILD = '__TN_BUILD__';
const FILES = __TN_FILES__;

const SCOPE = new URL(self.registration.scope).pathname;
const PREFIX = 'tavir-nolke ' + SCOPE + ' ';  // another copy of the site elsewhere on the host keeps its own
const CACHE = PREFIX + BUILD;
const HASHED = /\.[0-9a-f]{10}\.[A-Za-z0-9]+$/;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // A page or the list itself fresh from the host, a hashed file from wherever it is.
    await cache.addAll(FILES.map((file) => new Request(file, { cache: HASHED.test(file) ? 'default' : 'no-cache' })));
    await self.skipWaiting();
  })());
});

// The builds before the one before this go: a page of the previous build that is still open may
// yet fetch a file it loads late.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const ours = (await caches.keys()).filter((name) => name.startsWith(PREFIX) && name !== CACHE);
    for (const name of ours.slice(0, -1)) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  // (A part of a file, as a player asks for a tune, is left to the browser.)
  if (request.method !== 'GET' || request.headers.has('range') || url.origin !== location.origin ||
      !url.pathname.startsWith(SCOPE)) return;
  event.respondWith(HASHED.test(url.pathname) ? keptFirst(request) : hostFirst(request, url));
});

// A whole answer is kept on the way (a failure to keep it never fails the answer).
function keep(key, response) {
  if (response.status !== 200 || response.redirected) return;
  const copy = response.clone();
  caches.open(CACHE).then((cache) => cache.put(key, copy)).catch(() => {});
}

async function keptFirst(request) {
  const kept = await caches.match(request, { ignoreSearch: true });
  if (kept) return kept;
  const response = await fetch(request);
  keep(request, response);
  return response;
}

// Kept without its query (?seed=, ?arg=), so that every address of a page finds its copy. What
// the build's list leaves out (the plain issue's pages, pictures and tunes) is kept once read.
async function hostFirst(request, url) {
  const key = url.origin + url.pathname;
  try {
    const response = await fetch(request);
    keep(key, response);
    return response;
  } catch (error) {
    const kept = await caches.match(key, { cacheName: CACHE }) || await caches.match(key);
    if (kept) return kept;
    throw error;
  }
}
