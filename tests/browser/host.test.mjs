// The real program in a real browser: its page, the invalid-session page after a lost session or
// a second browser from the same address, a login without a database, the notice while the
// server is away, and an event larger than the server takes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { openBrowser, pageHelpers, screenshot, settled, startProgram, writeAccounts } from './browser.mjs';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tuvek-host-test-'));
let server, url, first, second;

// The program on the tests' database, with an accounts store of its own.
const start = (extraEnv = {}) => startProgram({ TUVEK_ACCOUNTS: path.join(work, 'accounts.json'), ...extraEnv });

before(async () => {
  server = await start();
  url = server.url;
  first = await openBrowser();
  second = await openBrowser();
});

after(async () => {
  await first?.close();
  await second?.close();
  if (server) await server.stop();
  fs.rmSync(work, { recursive: true, force: true });
});

const anyButton = (page) => page.locator('#app button[data-ctl]').first();

test('the first request opens a session on the first page', async () => {
  const page = await first.context.newPage();
  await page.goto(url);
  assert.equal(await page.title(), 'Tuvek Otomasyon');
  await page.waitForFunction(() => window.htmx !== undefined);
  assert.ok(await anyButton(page).count() > 0);
  const cookies = await first.context.cookies();
  const sid = cookies.find((c) => c.name === 'sid');
  assert.ok(sid.httpOnly);
  assert.equal(sid.sameSite, 'Strict');
  await screenshot(page, 'host-first-page');
});

test('a second browser from the same address ends the first session', async () => {
  const page = first.context.pages().at(-1);
  const other = await second.context.newPage();
  await other.goto(url);
  await other.waitForFunction(() => window.htmx !== undefined);
  await anyButton(page).click();
  await page.getByText('Geçersiz oturum veya oturum süresi sona erdi').waitFor();
  const link = page.getByRole('link', { name: 'Uygulamayı yeniden başlat' });
  await screenshot(page, 'host-invalid-session');
  await link.click();
  // Its modules loaded and its first event answered: the next test stops the server.
  await settled(page);
  assert.ok(await anyButton(page).count() > 0, 'the link starts afresh');
});

test('the page shows the retry notice while the server cannot be reached', async () => {
  const page = first.context.pages().at(-1);
  await server.stop();
  server = null;
  await anyButton(page).click();
  await page.locator('#tv-status').getByText('Bağlantı hatası.').waitFor();
  await screenshot(page, 'host-connection-lost');
});

test('the login page needs no database; a login without one says so and stays', async () => {
  const accounts = path.join(work, 'broken-accounts.json');
  writeAccounts(accounts, 'Kurum', { admin: 'gizli' });
  const broken = await startProgram({ TUVEK_ACCOUNTS: accounts, TUVEK_DB_SOCKET: path.join(work, 'no.sock'),
                                      TUVEK_DB_HOST: 'localhost', TUVEK_DB_PORT: '1' });
  try {
    const page = await second.context.newPage();
    const { ctl, login } = pageHelpers(() => page);
    await page.goto(broken.url);
    await login('admin', 'gizli');
    await page.locator('.tv-message').waitFor();
    assert.equal(await ctl('txtKullanici').inputValue(), 'admin');
    await screenshot(page, 'host-login-without-database');
  } finally {
    assert.equal(await broken.stop(), 0);
  }
});

test('an over-size event keeps the page and what was typed, and says so', async () => {
  const accounts = path.join(work, 'small-accounts.json');
  writeAccounts(accounts, 'Kurum', { admin: 'gizli' });
  // Before login the server's refusal is held a while before it is answered: shortly, here.
  const small = await startProgram({
    TUVEK_ACCOUNTS: accounts,
    TUVEK_MAX_EVENT_KB: '1',
    TUVEK_REFUSAL_DELAY_MS: '300',
  });
  const tooLarge = 'İstek çok büyük; lütfen daha kısa bir metin giriniz.';
  try {
    const page = await second.context.newPage();
    const { ctl, act } = pageHelpers(() => page);
    await page.goto(small.url);
    const long = 'ş'.repeat(2000);
    await ctl('txtKullanici').fill(long);
    // Kept back by the page itself; then, with the page's check passed by, refused by the server.
    await act(() => ctl('UniButton1').click());
    await page.locator('#tv-status').getByText(tooLarge).waitFor();
    await page.evaluate(() => {
      document.body.dataset.maxEvent = '100000000';
      document.getElementById('tv-status').textContent = '';
    });
    const refused = page.waitForResponse((r) => r.url().endsWith('/event') && r.status() === 413);
    await act(() => ctl('UniButton1').click());
    await refused;
    await page.locator('#tv-status').getByText(tooLarge).waitFor();
    assert.equal(await ctl('txtKullanici').inputValue(), long);
    assert.ok(await ctl('UniButton1').isVisible());
    await screenshot(page, 'host-event-too-large');
  } finally {
    assert.equal(await small.stop(), 0);
  }
});
