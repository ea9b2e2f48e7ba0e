// The site's files kept for offline play. The cache is named after the build and the
// game's files by their hashed names (the site script writes both in), so a new build
// installs a fresh copy and drops the old one. The page registers this worker once the
// game draws, so the copy comes from the browser's cache, not down the network again.
'use strict';
var CACHE = 'gatefall-@BUILD@';
var FILES = ['./', @GAME_FILES@, 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // The page under its own name too, from the copy of './' (one download, not two).
    return cache.addAll(FILES).then(function () {
      return cache.match('./');
    }).then(function (page) {
      return cache.put('index.html', page);
    });
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('gatefall-') === 0 && name !== CACHE;
    }).map(function (name) {
      return caches.delete(name);
    }));
  }).then(function () {
    return self.clients.claim();
  }));
});

// This build's files from the cache (the page's address may carry ?map=1 and the like),
// anything else from the network.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(request, {ignoreSearch: true}).then(function (hit) {
      return hit || fetch(request);
    });
  }));
});
