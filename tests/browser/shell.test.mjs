// Login, main page and user accounts in the real browser: a wrong password, the login with Enter,
// the institution name and the menu, tabs opened once and closed, a new password saved and used,
// "Çıkış" and the session-ended page whose link starts a new login.
// Starts the real program on a free port against a private database of its own (demo centre).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname, resolve } from 'node:path';
import { createServer } from 'node:net';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const { chromium } = createRequire(join(root, 'web/package.json'))('playwright-core');
const program = process.env.TUVEK_PROGRAM;
const output = process.env.TUVEK_TEST_OUTPUT || join(tmpdir(), 'tuvek-test-output');
const work = mkdtempSync(join(tmpdir(), 'tuvek-shell-browser-'));
const dbDir = join(work, 'db');
const accounts = join(work, 'accounts.json');
const md5 = (text) => createHash('md5').update(text, 'utf8').digest('hex');
let server, browser, page, port, dbPort;

const freePort = () => new Promise((ok) => {
  const s = createServer();
  s.listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => ok(p)); });
});

async function waitForServer(url) {
  for (let i = 0; i < 200; ++i) {
    try { if ((await fetch(url)).ok) return; } catch { /* not yet */ }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('program did not start');
}

const ctl = (name) => page.locator(`[data-name="${name}"]`).first();
const node = (caption) => page.locator('.tv-node', { hasText: caption });
const tabs = () => page.locator('.tv-pages .nav-link');
const tab = (caption) => page.locator('.tv-pages .nav-link', { hasText: caption });
async function act(step) {
  const answered = page.waitForResponse((r) => r.url().endsWith('/event'));
  await step();
  await answered;
  await page.waitForTimeout(50);
}
async function ok(expected) {
  await page.locator('.tv-message').waitFor();
  assert.equal(await page.locator('#tv-dialog-text').innerText(), expected);
  await act(() => page.locator('.tv-message .tv-dialog-buttons button').first().click());
}
const shot = (name) => page.screenshot({ path: join(output, `shell-${name}.png`) });

async function login(user, password) {
  await ctl('txtKullanici').fill(user);
  await ctl('txtSifre').fill(password);
  await act(() => ctl('txtSifre').press('Enter'));
}

before(async () => {
  assert.ok(program, 'TUVEK_PROGRAM names the program');
  dbPort = await freePort();
  execFileSync(join(root, 'scripts/db.sh'), ['start', dbDir, String(dbPort), '--demo'], { stdio: 'ignore' });
  port = await freePort();
  writeFileSync(accounts, JSON.stringify({
    kradi: 'Deneme Mesleki Eğitim Merkezi',
    Kullanicilar: [{ kadi: 'müdür', sifre: md5('eski-şifre') }, { kadi: 'ogretmen', sifre: md5('ders') }],
  }));
  server = spawn(program, [], {
    env: { ...process.env, TUVEK_PORT: String(port), TUVEK_DB_SOCKET: join(dbDir, 'mysqld.sock'),
           TUVEK_DB_PORT: String(dbPort), TUVEK_DB_NAME: 'tuvek', TUVEK_ACCOUNTS: accounts, TUVEK_ANNOUNCEMENTS_URL: '' },
    stdio: 'ignore',
  });
  await waitForServer(`http://127.0.0.1:${port}/lib/app.js`);
  browser = await chromium.launchPersistentContext(join(work, 'chrome'), {
    executablePath: '/usr/bin/chromium', headless: true, viewport: { width: 1400, height: 900 },
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  page = browser.pages()[0] ?? await browser.newPage();
  page.setDefaultTimeout(15000);
  mkdirSync(output, { recursive: true });
});

after(async () => {
  await browser?.close();
  server?.kill('SIGTERM');
  try { execFileSync(join(root, 'scripts/db.sh'), ['stop', dbDir], { stdio: 'ignore' }); } catch { /* gone */ }
  rmSync(work, { recursive: true, force: true });
});

test('login, tabs, a new password and logout', async () => {
  await page.goto(`http://127.0.0.1:${port}/`);
  await ctl('txtKullanici').waitFor();
  const picture = ctl('UniImage1');
  assert.equal(await picture.evaluate((img) => img.complete && img.naturalWidth > 0), true);
  assert.equal(await ctl('txtSifre').getAttribute('type'), 'password');
  await shot('login');

  await login('müdür', 'yanlış');
  await ok('Yanlış Kullanıcı Adı veya Şifre');
  assert.equal(await ctl('txtKullanici').inputValue(), 'müdür');

  // Enter in the password field presses "GİRİŞ".
  await login('müdür', 'eski-şifre');
  await ctl('KurumAdi').waitFor();
  assert.equal(await ctl('KurumAdi').innerText(), 'Deneme Mesleki Eğitim Merkezi');
  for (const caption of ['Öğrenci İşlemleri', 'Denklik İşlemleri', 'Sınav İşlemleri', 'Bilgi Girişi', 'Raporlar',
                         'Arşiv', 'Kullanıcı İşlemleri', 'Çıkış'])
    assert.equal(await node(caption).count() > 0, true, caption);
  assert.deepEqual(await tabs().allInnerTexts(), ['Ana Sayfa']);
  await shot('main');

  // A group node only unfolds.
  await act(() => node('Arşiv').click());
  await node('Denklik Arşivi').waitFor();
  assert.deepEqual(await tabs().allInnerTexts(), ['Ana Sayfa']);

  // The accounts screen: choose an account and open the password panel, then go elsewhere.
  await act(() => node('Kullanıcı İşlemleri').click());
  await ctl('UniStringGrid1').waitFor();
  await act(() => page.locator('[data-name="UniStringGrid1"] td', { hasText: 'müdür' }).click());
  await act(() => ctl('UniButton1').click());
  await ctl('UniPanel1').waitFor();
  await act(() => node('Denklik Arşivi').click());
  assert.equal(await tab('Denklik Arşivi').getAttribute('aria-selected'), 'true');
  // A second click only brings the tab back, with the panel as it was left.
  await act(() => node('Kullanıcı İşlemleri').click());
  assert.deepEqual((await tabs().allInnerTexts()).map((t) => t.trim()),
                   ['Ana Sayfa', 'Kullanıcı İşlemleri', 'Denklik Arşivi']);
  assert.equal(await tab('Kullanıcı İşlemleri').getAttribute('aria-selected'), 'true');
  assert.equal(await ctl('UniPanel1').isVisible(), true);

  await ctl('UniEdit1').fill('yeni şifre');
  await ctl('UniEdit2').fill('yeni şifre');
  await act(() => ctl('UniButton3').click());
  await ok('Şifreniz başarıyla değiştirilmiştir. Ayarların geçerli olabilmesi için KAYDET butonuna basmayı unutmayınız!');
  assert.match(await ctl('UniButton2').getAttribute('style'), /#FF0000/i);
  await shot('accounts');
  await act(() => ctl('UniButton2').click());
  await ok('Kayıt işlemi başarıyla gerçekleşmiştir.');
  const stored = JSON.parse(readFileSync(accounts, 'utf8'));
  assert.equal(stored.Kullanicilar[0].sifre, md5('yeni şifre'));
  assert.equal(stored.Kullanicilar[1].sifre, md5('ders'));

  // Closing a tab discards it.
  await act(() => tab('Denklik Arşivi').locator('.tv-tab-close').click());
  assert.deepEqual((await tabs().allInnerTexts()).map((t) => t.trim()), ['Ana Sayfa', 'Kullanıcı İşlemleri']);

  // "Çıkış": the session-ended page, whose link starts a new login page.
  await node('Çıkış').click();
  await page.waitForURL(/\/ended$/);
  assert.match(await page.locator('body').innerText(), /Web oturumu sonlandırıldı\./);
  await shot('ended');
  await page.getByRole('link', { name: 'Uygulamayı yeniden başlat' }).click();
  await ctl('txtKullanici').waitFor();
  await login('müdür', 'eski-şifre');
  await ok('Yanlış Kullanıcı Adı veya Şifre');
  await login('müdür', 'yeni şifre');
  await ctl('KurumAdi').waitFor();
});
