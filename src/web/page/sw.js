// The page's offline copy. tools/web-package writes this file into the build with the build's
// version and every file's SHA-256. A build is cached whole under its own name or not at all:
// a file whose bytes are not this build's (the server got a newer build while this one was
// installing) fails the install, which the browser tries again later. A new build waits until the
// page asks for it at its next start, then the old build's cache is dropped, so a running page
// never mixes files of two builds.
"use strict";
const VERSION = "__VERSION__";
const FILES = "__FILES__";
const CACHE = "seamline-" + VERSION;
const NAMES = new Set(FILES.map(f => f.name));

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), b => b.toString(16).padStart(2, "0")).join("");
}

async function cacheFile(cache, file) {
  // "no-cache": the browser may answer from its own cache only after the server said it is
  // current, so no older copy slips in.
  const response = await fetch(new Request(file.name, {cache: "no-cache"}));
  if (!response.ok) throw new Error(`${file.name}: HTTP ${response.status}`);
  const body = await response.arrayBuffer();
  if (hex(await crypto.subtle.digest("SHA-256", body)) !== file.sha256)
    throw new Error(`${file.name} is not the file of build ${VERSION}`);
  const type = response.headers.get("Content-Type") || "application/octet-stream";
  await cache.put(file.name, new Response(body, {headers: {"Content-Type": type}}));
}

self.addEventListener("install", event => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    try {
      await Promise.all(FILES.map(f => cacheFile(cache, f)));
    } catch (e) {
      await caches.delete(CACHE);
      throw e;
    }
  })());
});

self.addEventListener("activate", event => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("seamline-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The page sends "activate" at its start when a new build is waiting.
self.addEventListener("message", event => {
  if (event.data === "activate") self.skipWaiting();
});

self.addEventListener("fetch", event => {
  const request = event.request;
  if (request.method !== "GET") return;
  const scope = new URL(self.registration.scope);
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  if (name === "" && request.mode === "navigate") name = "index.html";
  if (!NAMES.has(name)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    return (await cache.match(name)) || fetch(request);
  })());
});
