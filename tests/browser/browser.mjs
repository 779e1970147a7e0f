// Shared set-up of the browser tests: the real program on a free port, on the browser tests'
// database (the demo centre, loaded once by database.mjs as a CTest fixture), an accounts store,
// Chromium through playwright-core (headless, with a fresh profile), the page helpers every screen
// test uses, screenshots under TUVEK_TEST_OUTPUT, and the teardown.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// Playwright is installed with the browser side's packages in web/.
const { chromium } = createRequire(path.join(root, 'web/package.json'))('playwright-core');

// What axe-core finds wrong in the element `selector` names as the page stands, one line a rule.
// axe-core is installed with the browser side's packages; the page's CSP refuses inline scripts,
// so its source is evaluated in the page.
export async function axeViolations(page, selector) {
  if (!(await page.evaluate(() => 'axe' in window)))
    await page.evaluate(fs.readFileSync(createRequire(path.join(root, 'web/package.json')).resolve('axe-core/axe.min.js'), 'utf8'));
  return page.evaluate(async (selector) => {
    const { violations } = await window.axe.run(document.querySelector(selector), { resultTypes: ['violations'] });
    return violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join('; ')}`);
  }, selector);
}

export const md5 = (text) => createHash('md5').update(text, 'utf8').digest('hex');

export function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// The accounts store: the institution's name and each user's password as its MD5 digest.
export function writeAccounts(file, institution, passwords) {
  const users = Object.entries(passwords).map(([kadi, password]) => ({ kadi, sifre: md5(password) }));
  fs.writeFileSync(file, JSON.stringify({ kradi: institution, Kullanicilar: users }));
}

// A program folder of its own for TUVEK_PROGRAM: the build's files and templates, but its own temp/
// for the sessions' caches. The caller removes it.
export function programHome() {
  const program = process.env.TUVEK_PROGRAM;
  assert.ok(program, 'TUVEK_PROGRAM names the program');
  const built = process.env.TUVEK_HOME || path.dirname(program);
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'tuvek-home-'));
  for (const part of ['files', 'reports']) fs.symlinkSync(path.join(built, part), path.join(home, part));
  return home;
}

// Starts TUVEK_PROGRAM on a free port with `env` over the test's own environment and waits until it
// serves its files. stop() ends it with SIGTERM and resolves with its exit code (null when it had to
// be killed).
export async function startProgram(env = {}) {
  const program = process.env.TUVEK_PROGRAM;
  const home = programHome();
  const port = await freePort();
  const child = spawn(program, [], {
    env: { ...process.env, TUVEK_PORT: String(port), TUVEK_HOME: home, ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  child.stdout.on('data', (d) => (output += d));
  child.stderr.on('data', (d) => (output += d));
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  exited.then(() => fs.rmSync(home, { recursive: true, force: true }));
  const stop = async () => {
    if (child.exitCode !== null || child.signalCode !== null) return child.exitCode;
    child.kill('SIGTERM');
    const late = setTimeout(() => child.kill('SIGKILL'), 15000);
    const code = await exited;
    clearTimeout(late);
    return code;
  };
  const origin = `http://127.0.0.1:${port}`;
  const url = origin + '/';
  for (let i = 0; i < 200; ++i) {
    try {
      if ((await fetch(url + 'lib/app.js')).ok) return { child, origin, url, home, output: () => output, stop };
    } catch {
      /* not yet */
    }
    if (child.exitCode !== null) break;
    await new Promise((r) => setTimeout(r, 100));
  }
  child.kill('SIGKILL');
  throw new Error('the program did not start: ' + output);
}

// Chromium, headless, with a fresh profile that goes with close(). `options` go to the context
// (a viewport, for instance).
export async function openBrowser(options = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tuvek-chromium-'));
  try {
    const context = await chromium.launchPersistentContext(profile, {
      executablePath: '/usr/bin/chromium',
      headless: true,
      acceptDownloads: true,
      args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
             '--disable-component-update', '--disable-sync'],
      ...options,
    });
    const close = async () => {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    };
    return { context, close };
  } catch (e) {
    fs.rmSync(profile, { recursive: true, force: true });
    throw e;
  }
}

export async function screenshot(page, name, { fullPage = true } = {}) {
  const dir = process.env.TUVEK_TEST_OUTPUT || path.join(os.tmpdir(), 'tuvek-test-output');
  fs.mkdirSync(dir, { recursive: true });
  await page.screenshot({ path: path.join(dir, name + '.png'), fullPage });
}

// The number of event answers the page has applied (app.js counts them on <body>).
const appliedCount = (page) => page.evaluate(() => Number(document.body.dataset.applied || 0));

// Waits until every event the page has sent is answered and its answer applied.
export const settled = (page) => page.waitForFunction(() => document.body.dataset.pending === '0');

// The helpers of the screens' tests, on the page `pageOf()` gives when they are called.
export function pageHelpers(pageOf) {
  const ctl = (name) => pageOf().locator(`[data-name="${name}"]`).first();
  // Runs a step that posts an event and waits until its answer, and any it set off, are applied.
  async function act(step) {
    const before = await appliedCount(pageOf());
    await step();
    await pageOf().waitForFunction(
      (n) => Number(document.body.dataset.applied || 0) > n && document.body.dataset.pending === '0', before);
  }
  // Types a user name and password into the login page on screen and presses "GİRİŞ".
  async function login(user, password) {
    await ctl('txtKullanici').fill(user);
    await ctl('txtSifre').fill(password);
    await act(() => pageOf().getByRole('button', { name: 'GİRİŞ' }).click());
  }
  const dialogText = () => pageOf().locator('#tv-dialog-text').innerText();
  // Presses the first (Evet, Tamam) or the second (Hayır) button of the message on screen.
  const answer = (yes = true) =>
    act(() => pageOf().locator('.tv-message .tv-dialog-buttons button').nth(yes ? 0 : 1).click());
  // Waits for a message, checks its text and closes it.
  async function ok(expected) {
    await pageOf().locator('.tv-message').waitFor();
    assert.equal(await dialogText(), expected);
    await answer(true);
  }
  return { ctl, act, login, settle: () => settled(pageOf()), dialogText, answer, ok };
}

// The whole set-up of a screen test, registered as the file's before and after hooks: a work folder,
// an accounts store with `institution` and `users` (name: password), the program on it and the
// tests' database, and one page of a fresh Chromium with `viewport`. The returned object gets
// work, accounts, origin, url, the program's home and pid, context and page in before(); its helpers
// may be taken at once. `env` goes to the program's environment. start(user) opens the program in a new session and logs in as `user` (the first
// of `users`).
export function useProgram(name, { institution, users, viewport, env = {} }) {
  const app = { ...pageHelpers(() => app.page) };
  app.start = async (user = Object.keys(users)[0]) => {
    await app.context.clearCookies();
    await app.page.goto(app.url);
    await app.login(user, users[user]);
  };
  // Pictures of the screen as the viewport shows it.
  app.shot = (picture) => screenshot(app.page, picture, { fullPage: false });
  const teardown = [];
  before(async () => {
    app.work = fs.mkdtempSync(path.join(os.tmpdir(), `tuvek-${name}-browser-`));
    teardown.push(() => fs.rmSync(app.work, { recursive: true, force: true }));
    app.accounts = path.join(app.work, 'accounts.json');
    writeAccounts(app.accounts, institution, users);
    const server = await startProgram({ TUVEK_ACCOUNTS: app.accounts, TUVEK_ANNOUNCEMENTS_URL: '', ...env });
    teardown.push(server.stop);
    Object.assign(app, { origin: server.origin, url: server.url, home: server.home, pid: server.child.pid });
    const browser = await openBrowser({ viewport });
    teardown.push(browser.close);
    app.context = browser.context;
    app.page = app.context.pages()[0] ?? (await app.context.newPage());
    app.page.setDefaultTimeout(15000);
  });
  // Every step runs even when one before it fails, so no program or browser is left behind.
  after(async () => {
    const failures = [];
    for (const step of teardown.reverse()) {
      try {
        await step();
      } catch (e) {
        failures.push(e);
      }
    }
    if (failures.length) throw failures[0];
  });
  return app;
}
