// The real program and one Chromium for a whole test file, and what the files' tests share: the
// demo users' logon, calls of the JSON API outside the browser, a browser context that fails on
// console errors, the logon to the shell.
//
// The program runs from a folder of its own (it keeps its data folder beside the executable), on
// a port the system picks, without opening a browser or asking for updates. Chromium is Debian's
// own; Playwright launches it with a fresh profile of its own making.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import assert from 'node:assert/strict';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';

const CHROMIUM = '/usr/bin/chromium';
const FLAGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
];

// The password client creation gives every demo user.
export const DEMO_PWD = 'Quartio6';

// The value of an "authorization" header that logs `user` on with the demo password.
export const basicAuth = (user) => 'Basic ' + Buffer.from(`${user}:${DEMO_PWD}`).toString('base64');

// Files the shell links that the program may not embed yet; their 404 is no fault of the page
// under test.
export const SHELL_LINKS = ['/app/manifest.webmanifest', '/favicon.ico', '/icon.svg', '/icon-192.png'];

// `updateUrl` lets the program check that address for a newer version at its start; without it
// the program asks for none.
export async function startServer({ updateUrl } = {}) {
  const binary = process.env.ZELBO_BINARY;
  if (!binary) throw new Error('ZELBO_BINARY names the built program');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelbo-browser-'));
  const exe = path.join(dir, 'Zelbo');
  try {
    fs.linkSync(binary, exe);
  } catch {
    fs.copyFileSync(binary, exe);
    fs.chmodSync(exe, 0o755);
  }
  const update = updateUrl ? ['--update-url', updateUrl] : ['--no-update'];
  const child = spawn(exe, ['--no-browser', ...update, '--port', '0'], {
    cwd: dir,
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  let out = '';
  const port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no banner in 20 s:\n' + out)), 20000);
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /http:\/\/localhost:(\d+)\/app\//.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve(Number(m[1]));
      }
    });
    child.on('exit', (code) => reject(new Error(`the program ended (${code}):\n${out}`)));
  });
  child.stdout.resume();
  // A run that is cut short (a time-out, a failed assertion in a hook) must not leave the
  // program behind.
  const reap = () => child.exitCode === null && child.kill('SIGKILL');
  process.on('exit', reap);
  const base = `http://127.0.0.1:${port}`;
  return {
    base,
    port,
    dir,
    dataDir: path.join(dir, 'data'),
    // A call of the JSON API as `user` outside the browser, as the fixtures are made: the reply's
    // status and its JSON body.
    async api(user, pathAndQuery, body) {
      const r = await fetch(base + pathAndQuery, {
        method: body === undefined ? 'GET' : 'POST',
        headers: { authorization: basicAuth(user), 'content-type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      return { status: r.status, json: await r.json() };
    },
    // The full addresses of those of `paths` that the program does not serve.
    async missing(paths) {
      const out = new Set();
      for (const p of paths) {
        const r = await fetch(base + p, { method: 'HEAD' });
        if (r.status === 404) out.add(base + p);
      }
      return out;
    },
    async stop() {
      process.off('exit', reap);
      if (child.exitCode === null) {
        const ended = new Promise((resolve) => child.once('exit', resolve));
        child.kill('SIGKILL');
        await ended;
      }
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

export function launchBrowser() {
  return chromium.launch({ executablePath: CHROMIUM, args: FLAGS, headless: true });
}

// The program, and Chromium unless `browser` is false, for the tests of one file: started before
// the first of them, ended after the last. The returned object holds both once they have started.
// `updateUrl`: the program's update address, or an async function that makes one. `setUp(started)`
// runs once both have started, `beforeStop(started)` before they end: Node's test runner does not
// wait for one hook of a file before it starts the next, so what needs the program goes here.
export function startForFile({ browser = true, updateUrl, setUp, beforeStop } = {}) {
  const started = {};
  before(async () => {
    const url = typeof updateUrl === 'function' ? await updateUrl() : updateUrl;
    [started.server, started.browser] = await Promise.all([
      startServer({ updateUrl: url }),
      browser ? launchBrowser() : undefined,
    ]);
    await setUp?.(started);
  });
  after(async () => {
    try {
      await beforeStop?.(started);
    } finally {
      await started.browser?.close();
      await started.server?.stop();
    }
  });
  return started;
}

// Runs `fn(page, context)` with a new page in a browser context of its own (its own storage), then
// fails on any error that a page of the context threw or reported in its console. Chromium reports
// every HTTP error reply there.
// `expected(message)`: true for a console error the test provokes on purpose, which the check
// passes over. `setup(context)`: runs before the page opens (init scripts). `secret`: a text that
// no console message of any kind may show. The other options are the context's.
export async function withContext(browser, { expected = () => false, setup, secret, ...options }, fn) {
  const context = await browser.newContext(options);
  const errors = [];
  context.on('page', (page) => {
    page.on('console', (m) => {
      if (secret && m.text().includes(secret)) errors.push('password in the console: ' + m.text());
      if (m.type() !== 'error' || expected(m)) return;
      errors.push(`${m.text()} (${m.location().url})`);
    });
    page.on('pageerror', (e) => errors.push(String(e.stack || e)));
  });
  try {
    if (setup) await setup(context);
    const page = await context.newPage();
    await fn(page, context);
    assert.deepEqual(errors, [], 'the browser console reported errors');
  } finally {
    await context.close();
  }
}

// A page in a context of its own that accepts downloads, as withContext checks it.
// `allow`: console errors a test expects (each a regular expression).
export function withCleanPage(browser, { locale = 'it-IT', allow = [] } = {}, fn) {
  const expected = (m) => allow.some((re) => re.test(m.text()));
  return withContext(browser, { locale, acceptDownloads: true, expected }, fn);
}

// Whether `m` is the console's report of a resource that failed to load.
export const failedToLoad = (m) => m.text().startsWith('Failed to load resource');

// Opens the web client at `base` and waits until the demo users are listed and one is picked,
// which the logon screen does once the client is ready.
export async function openApp(page, base) {
  await page.goto(base + '/app/');
  await page.waitForSelector('.users .u.on');
}

// Logs on from a new logon screen, as `user` or else the user it picked, and waits for the shell's
// home page.
export async function logOnShell(page, base, user) {
  await openApp(page, base);
  if (user !== undefined) await page.fill('#luser', user);
  await page.click('#llogon');
  await page.waitForSelector('#sysbar');
  await page.waitForFunction(() => location.hash === '#/home');
}

// What a screen reader or a keyboard would miss on the page as drawn, found by plain queries of
// the DOM, one text per fault: a control, button, link or column heading without a name; a
// shown part outside every landmark; a navigation without a name of its own; not exactly one
// main landmark, or no level-one heading; a heading more than one level below the one before it.
export function a11yFaults(page) {
  return page.evaluate(() => {
    const faults = [];
    const where = (el) =>
      el.tagName.toLowerCase() + (el.id ? '#' + el.id : '') + (el.className && typeof el.className === 'string' ? '.' + el.className.trim().split(/\s+/).join('.') : '');
    const shown = (el) => el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
    const text = (el) => (el.textContent || '').trim();
    const named = (el) => {
      const by = (el.getAttribute('aria-labelledby') || '').split(/\s+/).filter(Boolean);
      if (by.some((id) => text(document.getElementById(id) || document.createElement('i')))) return true;
      if ((el.getAttribute('aria-label') || '').trim() || (el.getAttribute('title') || '').trim()) return true;
      if (el.labels && [...el.labels].some((l) => text(l))) return true;
      return !el.matches('input, select, textarea') && text(el) !== '';
    };
    const all = [...document.body.querySelectorAll('*')].filter(shown);
    for (const el of all) {
      if (el.matches('input:not([type="hidden"]), select, textarea, button, a[href], th') && !named(el)) {
        faults.push('no name: ' + where(el));
      }
    }
    const LANDMARKS =
      'header, nav, main, aside, footer, section[aria-label], form[aria-label], ' +
      '[role="banner"], [role="navigation"], [role="main"], [role="complementary"], [role="contentinfo"], [role="region"][aria-label]';
    for (const el of all) {
      const own = [...el.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim());
      const inert = el.closest('[aria-hidden="true"], .toast');
      if ((own || el.matches('input, select, textarea, button, img[alt]:not([alt=""])')) && !inert && !el.closest(LANDMARKS)) {
        faults.push('outside every landmark: ' + where(el));
      }
    }
    const navs = [...document.querySelectorAll('nav')].filter(shown);
    const navNames = navs.map((n) => (n.getAttribute('aria-label') || '').trim());
    navs.forEach((n, i) => {
      if (!navNames[i] || navNames.indexOf(navNames[i]) !== i) faults.push('navigation without a name of its own: ' + where(n));
    });
    const mains = [...document.querySelectorAll('main, [role="main"]')];
    if (mains.length !== 1) faults.push(`${mains.length} main landmarks`);
    const headings = [...document.querySelectorAll('h1, h2, h3, h4, h5, h6, [role="heading"]')].filter(shown);
    const level = (h) => Number(h.getAttribute('aria-level')) || Number(h.tagName.slice(1));
    if (!headings.some((h) => level(h) === 1)) faults.push('no level-one heading');
    headings.forEach((h, i) => {
      if (i > 0 && level(h) > level(headings[i - 1]) + 1) {
        faults.push(`heading ${level(h)} after ${level(headings[i - 1])}: ${where(h)} "${text(h).slice(0, 40)}"`);
      }
    });
    return faults;
  });
}
