// The real program and one Chromium for a whole run of the browser tests.
//
// The program runs from a folder of its own (it keeps its data folder beside the executable), on
// a port the system picks, without opening a browser or asking for updates. Chromium is Debian's
// own; Playwright launches it with a fresh profile of its own making.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import assert from 'node:assert/strict';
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
  return {
    base: `http://127.0.0.1:${port}`,
    port,
    dir,
    dataDir: path.join(dir, 'data'),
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

// Runs `fn` with a page in a browser context of its own (its own storage), then fails on any error
// the browser console reported.
export async function withCleanPage(browser, { locale = 'it-IT' } = {}, fn) {
  const context = await browser.newContext({ locale, acceptDownloads: true });
  const errors = [];
  try {
    const page = await context.newPage();
    page.on('console', (m) => {
      if (m.type() === 'error') errors.push(m.text());
    });
    page.on('pageerror', (e) => errors.push(String(e.stack || e)));
    await fn(page);
    assert.deepEqual(errors, [], 'the browser console reported errors');
  } finally {
    await context.close();
  }
}
