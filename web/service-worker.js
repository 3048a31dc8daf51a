// Keeps the whole bundle in the browser's cache, so that the game starts
// with no network once it was loaded. tools/build-web fills in the version
// (a hash of the files) and the lists.
//
// One version at a time: every file is served from this version's cache
// only. A new version installs beside the old one (its files fetched past
// the HTTP cache, so a host's max-age cannot slip an old file into it) and
// waits; the page takes it at its next start (index.html), so a running
// game never sees files of two versions. An install that fails leaves the
// old version as it was. Voices of a language the bundle does not hold from
// the start are kept once the game fetched them, and a new version fetches
// them too when the old one had them.
const VERSION = '@VERSION@';
const CACHE = 'hearing-game-' + VERSION;
const FILES = [@FILES@];
// Groups of files fetched only once used: [prefix, files].
const LATER = [@LATER@];

const laterGroupOf = (path) => LATER.find(([prefix]) => path.startsWith(prefix));
const pathOf = (url) => './' + new URL(url, self.registration.scope).pathname
  .slice(new URL(self.registration.scope).pathname.length);

async function groupsTheOldVersionsHeld() {
  const held = new Set();
  for (const name of await caches.keys()) {
    if (!name.startsWith('hearing-game-') || name === CACHE) continue;
    for (const request of await (await caches.open(name)).keys()) {
      const group = laterGroupOf(pathOf(request.url));
      if (group) held.add(group);
    }
  }
  return [...held].flatMap(([, files]) => files);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const wanted = [...FILES, ...(await groupsTheOldVersionsHeld())];
    const cache = await caches.open(CACHE);
    // 'no-cache': each file is checked with the host, never taken from the
    // HTTP cache unchecked.
    await cache.addAll(wanted.map((file) => new Request(file, { cache: 'no-cache' })));
  })().catch(async (error) => {
    await caches.delete(CACHE);
    throw error;
  }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => (n.startsWith('hearing-game-') ||
      n.startsWith('hearing-sounds-')) && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page takes a waiting version at its start.
self.addEventListener('message', (event) => {
  if (event.data && event.data.take) self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(request, { ignoreSearch: true });
    if (hit) return hit;
    const response = await fetch(request);
    if (response.ok && laterGroupOf(pathOf(request.url))) await cache.put(request, response.clone());
    return response;
  })());
});
