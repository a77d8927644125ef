// The page's service worker: the page, the engine and its data are kept in the browser's cache at the first visit,
// so that the game plays again without a network. Online, every file comes from the server as usual (a new
// version of the game is taken at once) and the cache is refreshed with it; offline the cached copy answers.
'use strict';

const CACHE = 'tavik-page';
const FILES = ['./', 'index.html', 'tavik-page.js', 'tavik-page.css', 'tavik-touch.js', 'tavik.js', 'tavik.wasm',
  'tavik.data', 'tavik-sounds.data', 'tavik-sounds.json', 'edit/link.js', 'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE).then((cache) =>
      // A file the package lacks is left out; the others are still kept.
      Promise.all(FILES.map((file) => cache.add(new Request(file, { cache: 'reload' })).catch(() => {})))),
  );
  self.skipWaiting();
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request).then(
      (response) => {
        if (response.ok && response.type === 'basic') {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(request, copy)).catch(() => {});
        }
        return response;
      },
      // The page's address carries the level and switches: any of them is the one page.
      () => caches.match(request, { ignoreSearch: true }).then((cached) => cached || Response.error()),
    ),
  );
});
