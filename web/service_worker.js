// Keeps the page's files so that, after one visit, the page starts without
// the network. The build (build_page.mjs) fills in the files and a version
// that changes with any of them; a new version is fetched whole, takes
// over at once and drops the old one's copies.
//
// The page's own files come from the copies (its address with any query is
// the page, index.html); anything else, such as a picture a ?pic= address
// names, goes to the network as it would without the worker.
const version = '@version@';
const files = ['@files@'];
const cacheName = `plovent-${version}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('plovent-') && n !== cacheName).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

const scope = new URL(self.registration.scope);
const kept = new Set(files.map((f) => new URL(f, scope).pathname));

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== scope.origin) return;
  const page = event.request.mode === 'navigate' && url.pathname === scope.pathname;
  if (!page && !kept.has(url.pathname)) return;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(page ? scope.href : url.pathname, { ignoreSearch: true }))
    .then((copy) => copy ?? fetch(event.request)));
});
