// The page's service worker: keeps the page's files so that the game starts with no network. The
// build writes BUILD (a hash of the page's files) and FILES (their names, beside this file) before
// it. A page of a new build installs a new worker with a cache of its own; the page tells it to
// take over once the page it runs has everything it needs, and the older cache goes.
'use strict';

// The cache's name holds the worker's scope, so that two copies of the page on one host (at two
// paths) keep their own.
var CACHE_PREFIX = 'zembo-race ' + self.registration.scope + ' ';
var CACHE = CACHE_PREFIX + BUILD;

self.addEventListener('install', function (event) {
  // Asked of the server whole, past the browser's HTTP cache: the files of this very build (a
  // revalidation could keep an older file whose date is the same to the second).
  var requests = FILES.map(function (file) { return new Request(file, { cache: 'reload' }); });
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(requests); }));
});

self.addEventListener('message', function (event) {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf(CACHE_PREFIX) === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

// The page's own files come from the cache (the scope's folder itself is the page); anything else
// goes to the network as if there were no worker.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  var scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return;
  var name = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (FILES.indexOf(name) < 0) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(name);
  }).then(function (kept) {
    return kept || fetch(request);
  }));
});
