'use strict';
// The service worker of a hosted edition: it keeps the application shell in a cache, passes API
// calls to the server while the network works, and otherwise answers them from a copy of the
// client's data kept in IndexedDB, through the offline engine module "zbcore.wasm", uploading the
// changes once the network is back.
//
// The program on the student's own machine reports mode "local", in which the page never
// registers this worker; it is served all the same, so that a hosted edition serves the same files.
//
// Invariants:
// - a stored copy that holds changes not yet uploaded is "dirty" and is never overwritten by a
//   snapshot from the server: no offline change is lost;
// - requests that answer locally for one client run one at a time, so that two changes made
//   offline do not both start from the same copy;
// - the pages hear of the network state only when it changes.

const VERSION = '1.0.0-202612111612';
const CACHE = 'zelbo-' + VERSION;
// The application shell: the page, every file of the web client but this worker, the engine and
// the icons. The asset embedder fills APP_FILES with the files it embeds as it builds the
// program, so that a new screen's file is kept offline as soon as it is in the folder.
const APP_FILES = [];
const SHELL = ['./', ...APP_FILES, 'zbcore.wasm', '../icon.svg', '../icon-192.png', '../favicon.ico'];
// The icons lie beside the folder of the application: the cache serves them too, or the page
// would show none offline although they were stored.
const SHELL_PATHS = new Set(SHELL.map((p) => new URL(p, self.location).pathname));
const NET_LIMIT_MS = 10000;
const DEMO_SEED = { client: '100', client_name: 'Zelbo DEMO', mode: 'sim', months: 6, volume: 'M' };

// ---- install and activate --------------------------------------------------------------------

self.addEventListener('install', (ev) => {
  ev.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(SHELL))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (ev) => {
  ev.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((n) => n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('message', (ev) => {
  if (ev.data === 'sync') ev.waitUntil(upload());
});

// ---- requests ---------------------------------------------------------------------------------

self.addEventListener('fetch', (ev) => {
  const url = new URL(ev.request.url);
  if (url.origin !== self.location.origin) return;
  const path = url.pathname;
  if (!path.startsWith('/api/') && !path.startsWith('/sap/')) {
    const shell = path.startsWith('/app/') || SHELL_PATHS.has(path);
    if (shell && ev.request.method === 'GET') ev.respondWith(fromShell(ev));
    return;
  }
  if (path === '/api/snapshot' || path === '/api/restore') return;
  ev.respondWith(forward(ev, url));
});

// The cached copy answers at once; the network refreshes it behind, for the next visit.
async function fromShell(ev) {
  const cache = await caches.open(CACHE);
  const hit = await cache.match(ev.request, { ignoreSearch: true });
  const net = fetch(ev.request).then((r) => {
    if (r.ok) return cache.put(ev.request, r.clone()).then(() => r);
    return r;
  });
  if (hit) {
    ev.waitUntil(net.catch(() => {}));
    return hit;
  }
  return net.catch(() => new Response('offline', { status: 503 }));
}

async function forward(ev, url) {
  const copy = ev.request.clone();
  if (self.navigator.onLine === false) {
    reportNet(true);
    return answerLocally(copy, url);
  }
  let reply;
  try {
    await upload();
    const stop = new AbortController();
    const timer = setTimeout(() => stop.abort(), NET_LIMIT_MS);
    try {
      reply = await fetch(ev.request, { signal: stop.signal });
    } finally {
      clearTimeout(timer);
    }
    if (reply.status >= 520) throw new Error('status ' + reply.status);
  } catch {
    reportNet(true);
    return answerLocally(copy, url);
  }
  reportNet(false);
  const version = reply.headers.get('x-zb-version');
  if (version) ev.waitUntil(refresh(clientOf(copy, url), version).catch(() => {}));
  return reply;
}

function clientOf(req, url) {
  return url.searchParams.get('sap-client') || req.headers.get('sap-client') || '100';
}

function json(status, value) {
  return new Response(JSON.stringify(value), {
    status,
    headers: { 'content-type': 'application/json' },
  });
}

// ---- local answers ----------------------------------------------------------------------------

async function answerLocally(req, url) {
  const client = clientOf(req, url);
  const lang = (req.headers.get('x-zb-lang') || '').startsWith('en') ? 'en' : 'it';
  const path = url.pathname;
  try {
    if (path === '/api/clients') return await localClients();
    if (path === '/api/ai') return json(503, { error: 'offline' });
    const body = req.method === 'GET' || req.method === 'HEAD' ? '' : await req.text();
    if (path === '/api/wizard') return await localWizard(body, lang);
    return await oneAtATime(client, () => localHandle(req, url, client, lang, body));
  } catch (e) {
    return json(500, { error: String((e && e.message) || e) });
  }
}

async function localClients() {
  const clients = (await dbAll()).map(([key, rec]) => ({ client: key.slice(2), name: rec.name }));
  if (!clients.some((c) => c.client === '100')) clients.unshift({ client: '100', name: 'Zelbo DEMO' });
  clients.sort((a, b) => (a.client < b.client ? -1 : a.client > b.client ? 1 : 0));
  return json(200, { clients, mode: 'online', offline: true });
}

async function localWizard(body, lang) {
  let params = null;
  try {
    params = JSON.parse(body);
  } catch {
    // a body that is not JSON seeds with no parameters, and the engine says what is missing
  }
  const { today } = clock();
  const out = await engineCall({ op: 'seed', params, today, lang });
  if (out.error) return json(200, { error: out.error });
  await dbPut('c:' + out.client, {
    version: localVersion(),
    name: out.name,
    gz: await gzip(out.state),
    dirty: true,
  });
  return json(200, {
    ok: true,
    client: out.client,
    name: out.name,
    log:
      lang === 'en'
        ? 'Created offline: it will be uploaded when the network is back.'
        : 'Creata offline: verrà caricata al ritorno della rete.',
  });
}

async function localHandle(req, url, client, lang, body) {
  const key = 'c:' + client;
  const { today, now } = clock();
  let rec = await dbGet(key);
  if (!rec) {
    if (client !== '100') return json(404, { error: 'Client ' + client + ' non disponibile offline' });
    const seeded = await engineCall({ op: 'seed', params: DEMO_SEED, today, lang });
    if (seeded.error) return json(500, { error: seeded.error });
    rec = { version: localVersion(), name: seeded.name, gz: await gzip(seeded.state), dirty: false };
    await dbPut(key, rec);
  }
  const call = {
    op: 'handle',
    tenant: 'local:' + client,
    version: rec.version,
    new_version: localVersion(),
    req: {
      method: req.method,
      path: url.pathname,
      query: url.search.replace(/^\?/, ''),
      headers: Array.from(req.headers.entries()),
      body,
      today,
      now,
      base: self.location.origin,
    },
    lang,
  };
  let out = await engineCall(call);
  if (out.need_state) {
    call.state = await gunzip(rec.gz);
    out = await engineCall(call);
  }
  if (out.error || !out.resp) return json(500, { error: out.error || 'no reply from the engine' });
  if (out.state != null) {
    await dbPut(key, { version: call.new_version, name: rec.name, gz: await gzip(out.state), dirty: true });
  }
  const headers = new Headers(out.resp.headers || []);
  headers.set('x-zb-offline', '1');
  return new Response(out.resp.body, { status: out.resp.status, headers });
}

// The engine's and the copy's idea of "today": the current time plus one hour.
function clock() {
  const t = new Date(Date.now() + 3600000).toISOString();
  return { today: t.slice(0, 10), now: t.slice(0, 19) };
}

function localVersion() {
  return 'local' + Date.now();
}

const queues = new Map();
function oneAtATime(client, work) {
  const before = queues.get(client) || Promise.resolve();
  const run = before.then(work, work);
  const settled = run.catch(() => {});
  queues.set(client, settled);
  settled.then(() => {
    if (queues.get(client) === settled) queues.delete(client);
  });
  return run;
}

// ---- network state, snapshots and uploads ----------------------------------------------------

let offline = false;
function reportNet(flag) {
  if (flag === offline) return;
  offline = flag;
  self.clients
    .matchAll({ includeUncontrolled: true, type: 'window' })
    .then((pages) => pages.forEach((p) => p.postMessage({ type: 'zb-net', offline: flag })));
}

const refreshing = new Set();
async function refresh(client, version) {
  if (refreshing.has(client)) return;
  const key = 'c:' + client;
  const rec = await dbGet(key);
  if (rec && (rec.version === version || rec.dirty)) return;
  refreshing.add(client);
  try {
    const r = await fetch('/api/snapshot?sap-client=' + encodeURIComponent(client), {
      credentials: 'include',
    });
    if (!r.ok) return;
    const gz = new Uint8Array(await r.arrayBuffer());
    const name = r.headers.get('x-zb-name');
    await oneAtATime(client, async () => {
      // A change made offline meanwhile wins over the snapshot.
      const now = await dbGet(key);
      if (now && now.dirty) return;
      await dbPut(key, {
        version: r.headers.get('x-zb-version'),
        name: name ? decodeURIComponent(name) : '',
        gz,
        dirty: false,
      });
    });
  } finally {
    refreshing.delete(client);
  }
}

// Every dirty copy, in client order; a network failure ends the pass and the rest waits.
async function upload() {
  const dirty = (await dbAll()).filter(([, rec]) => rec.dirty);
  dirty.sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
  for (const [key, rec] of dirty) {
    const client = key.slice(2);
    let r;
    try {
      r = await fetch('/api/restore?sap-client=' + encodeURIComponent(client), {
        method: 'POST',
        body: rec.gz,
        credentials: 'include',
      });
    } catch {
      return;
    }
    if (!r.ok) continue;
    let version;
    try {
      version = (await r.json()).version;
    } catch {
      continue;
    }
    await oneAtATime(client, async () => {
      const now = await dbGet(key);
      // A copy changed again while it was uploading stays dirty for the next pass.
      if (now && now.version === rec.version) await dbPut(key, { ...now, version, dirty: false });
    });
  }
}

// ---- the engine module ------------------------------------------------------------------------

let engine = null;
function loadEngine() {
  if (!engine) {
    engine = (async () => {
      const cache = await caches.open(CACHE);
      let r = await cache.match('zbcore.wasm');
      if (!r) r = await fetch('zbcore.wasm');
      if (!r.ok) throw new Error('zbcore.wasm: ' + r.status);
      const { instance } = await WebAssembly.instantiate(await r.arrayBuffer(), {});
      return instance.exports;
    })();
    engine.catch(() => {
      engine = null;
    });
  }
  return engine;
}

async function engineCall(request) {
  const ex = await loadEngine();
  const input = new TextEncoder().encode(JSON.stringify(request));
  const at = ex.alloc(input.length);
  new Uint8Array(ex.memory.buffer, at, input.length).set(input);
  const out = ex.call(at, input.length);
  // The call may have grown the memory: its buffer is taken again after it.
  const text = new TextDecoder().decode(new Uint8Array(ex.memory.buffer, out, ex.out_len()));
  ex.dealloc(at, input.length);
  return JSON.parse(text);
}

// ---- compression and storage ------------------------------------------------------------------

async function gzip(text) {
  const stream = new Blob([text]).stream().pipeThrough(new CompressionStream('gzip'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

async function gunzip(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
  return new Response(stream).text();
}

let db = null;
function openDb() {
  if (!db) {
    db = new Promise((resolve, reject) => {
      const open = indexedDB.open('zelbo', 1);
      open.onupgradeneeded = () => open.result.createObjectStore('states');
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    db.catch(() => {
      db = null;
    });
  }
  return db;
}

async function store(mode, work) {
  const conn = await openDb();
  return new Promise((resolve, reject) => {
    const tx = conn.transaction('states', mode);
    const req = work(tx.objectStore('states'));
    tx.oncomplete = () => resolve(req.result);
    tx.onerror = () => reject(tx.error);
    tx.onabort = () => reject(tx.error);
  });
}

function dbGet(key) {
  return store('readonly', (s) => s.get(key));
}

function dbPut(key, value) {
  return store('readwrite', (s) => s.put(value, key));
}

// Every stored copy as [key, record], read in one transaction so that keys and values agree.
async function dbAll() {
  const conn = await openDb();
  return new Promise((resolve, reject) => {
    const tx = conn.transaction('states', 'readonly');
    const all = [];
    const cursor = tx.objectStore('states').openCursor();
    cursor.onsuccess = () => {
      const c = cursor.result;
      if (!c) return;
      if (String(c.key).startsWith('c:')) all.push([String(c.key), c.value]);
      c.continue();
    };
    tx.oncomplete = () => resolve(all);
    tx.onerror = () => reject(tx.error);
    tx.onabort = () => reject(tx.error);
  });
}
