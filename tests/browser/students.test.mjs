// Apprentice students in the real browser: register a student with a photo through the form, find
// them with the name filter, edit, archive with a changed date, send back from the archive, delete.
// Starts the real program on a free port against a private database of its own (demo centre).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, mkdirSync, writeFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname, resolve } from 'node:path';
import { createServer } from 'node:net';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
// Playwright is installed with the browser side's packages in web/.
const { chromium } = createRequire(join(root, 'web/package.json'))('playwright-core');
const program = process.env.TUVEK_PROGRAM;
const output = process.env.TUVEK_TEST_OUTPUT || join(tmpdir(), 'tuvek-test-output');
const work = mkdtempSync(join(tmpdir(), 'tuvek-students-browser-'));
const dbDir = join(work, 'db');
const tc = '10000000146';
const photos = () => join(process.env.TUVEK_HOME || dirname(program), 'files/resimler');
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
// Runs a step that posts an event and waits until its answer is in the page.
async function act(step) {
  const answered = page.waitForResponse((r) => r.url().endsWith('/event'));
  await step();
  await answered;
  await page.waitForTimeout(50);
}
const dialogText = () => page.locator('#tv-dialog-text').innerText();
async function answer(yes = true) {
  await act(() => page.locator('.tv-message .tv-dialog-buttons button').nth(yes ? 0 : 1).click());
}
async function ok(expected) {
  await page.locator('.tv-message').waitFor();
  if (expected) assert.equal(await dialogText(), expected);
  await answer(true);
}
const choose = (name, value) => act(() => ctl(name).selectOption(value));
const row = (name) => page.locator('.tv-frame-view:visible tr', { hasText: name });

before(async () => {
  assert.ok(program, 'TUVEK_PROGRAM names the program');
  dbPort = await freePort();
  execFileSync(join(root, 'scripts/db.sh'), ['start', dbDir, String(dbPort), '--demo'], { stdio: 'ignore' });
  port = await freePort();
  const accounts = join(work, 'accounts.json');
  const digest = createHash('md5').update('deneme-sifre').digest('hex');
  writeFileSync(accounts, JSON.stringify({ kradi: 'Deneme MEM', Kullanicilar: [{ kadi: 'ogretmen', sifre: digest }] }));
  server = spawn(program, [], {
    env: { ...process.env, TUVEK_PORT: String(port), TUVEK_DB_SOCKET: join(dbDir, 'mysqld.sock'),
           TUVEK_DB_PORT: String(dbPort), TUVEK_DB_NAME: 'tuvek', TUVEK_ACCOUNTS: accounts, TUVEK_ANNOUNCEMENTS_URL: '' },
    stdio: 'ignore',
  });
  await waitForServer(`http://127.0.0.1:${port}/lib/app.js`);
  browser = await chromium.launchPersistentContext(join(work, 'chrome'), {
    executablePath: '/usr/bin/chromium', headless: true, viewport: { width: 1920, height: 1000 },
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
  const photo = join(photos(), `${tc}.jpg`);
  if (existsSync(photo)) rmSync(photo);
  rmSync(work, { recursive: true, force: true });
});

test('a student goes from registration to the archive and back, then is deleted', async () => {
  await page.goto(`http://127.0.0.1:${port}/`);
  await ctl('txtKullanici').fill('ogretmen');
  await ctl('txtSifre').fill('deneme-sifre');
  await page.getByRole('button', { name: 'GİRİŞ' }).click();
  await page.locator('.tv-node', { hasText: 'Öğrenci İşlemleri' }).click();
  await ctl('UniLabel1').waitFor();
  assert.match(await ctl('UniLabel1').innerText(), /^Öğrenci Sayısı: \d+/);
  await page.screenshot({ path: join(output, 'students-list.png') });

  // The form refuses empty mandatory fields and paints them red.
  await ctl('UniButton1').click();
  await ctl('OgrenciKaydet').waitFor();
  await ctl('OgrenciKaydet').click();
  await page.locator('.tv-message').waitFor();
  assert.equal(await dialogText(), 'Zorunlu Alanların Doldurulması Gerekmektedir. Lütfen Kontrol Ediniz.');
  await answer();
  assert.match(await ctl('TcNo').getAttribute('style'), /#FF0000/i);
  await page.screenshot({ path: join(output, 'students-form-mandatory.png') });

  // A quick-add panel over the right half; cancelling unlocks the form.
  await page.getByRole('button', { name: 'Yeni Sınıf Ekle' }).click();
  await ctl('SubeAdi').waitFor();
  assert.equal(await ctl('OgrenciKaydet').isDisabled(), true);
  await page.screenshot({ path: join(output, 'students-quick-add.png') });
  await ctl('SinifVazgec').click();
  await ctl('SubeAdi').waitFor({ state: 'hidden' });

  await ctl('TcNo').fill(tc);
  await act(() => ctl('TcNo').press('End'));
  await ctl('Adi').fill("Tarayıcı O'Test");
  await act(() => ctl('Adi').press('End'));
  await choose('Alani', '2');
  await page.locator('[data-name="Dali"] option[value="3"]').waitFor({ state: 'attached' });
  await choose('Dali', '3');
  await choose('Mezuniyet', '1');
  await choose('ProgramTurleri', '1');
  await choose('EgtOgrYili', '4');
  await ctl('Sinifi').selectOption('2');
  await page.locator('input[type=file][data-upload]').setInputFiles({
    name: 'vesikalik.jpg', mimeType: 'image/jpeg',
    buffer: Buffer.from('/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAP//////////////////////////////////////////////////////////////////////////////////////wAALCAABAAEBAREA/8QAFAABAAAAAAAAAAAAAAAAAAAAA//EABQQAQAAAAAAAAAAAAAAAAAAAAD/2gAIAQEAAD8AN//Z', 'base64'),
  });
  await ok('Fotograf başarıyla yüklenmiştir.');
  assert.match(await ctl('UniImage1').getAttribute('src') ?? await page.locator('img[src*="/resimler/"]').getAttribute('src'),
               new RegExp(`/resimler/${tc}\\.jpg`));
  assert.ok(existsSync(join(photos(), `${tc}.jpg`)));
  await ctl('OgrenciKaydet').click();
  await ctl('OgrenciKaydet').waitFor({ state: 'detached' });

  // Found by the name filter; edited through a double click.
  await ctl('AraAdiSoyadi').fill("O'Tes");
  await act(() => ctl('AraAdiSoyadi').press('t'));
  await row("Tarayıcı O'Test").first().waitFor();
  assert.equal(await page.locator('.tv-frame-view:visible tbody tr').count(), 1);
  await row("Tarayıcı O'Test").dblclick();
  await ctl('Telefon').waitFor();
  await ctl('Telefon').fill('0555 000 11 22');
  await act(() => ctl('OgrenciKaydet').click());
  await ctl('OgrenciKaydet').waitFor({ state: 'detached' });
  await row('0555 000 11 22').waitFor();

  // Archived with a date of the user's own.
  await row("Tarayıcı O'Test").getByRole('button', { name: 'Arşive Gönder' }).click();
  await page.locator('#tv-prompt').fill('15.06.2025');
  await answer(true);
  await ok("Tarayıcı O'Test arşive gönderildi.");
  await row("Tarayıcı O'Test").waitFor({ state: 'detached' });

  // Sent back from the archive.
  await page.locator('.tv-node', { hasText: 'Arşiv' }).first().click();
  await page.locator('.tv-node', { hasText: 'Öğrenci Arşivi' }).click();
  await row('15.06.2025').waitFor();
  await row("Tarayıcı O'Test").getByRole('button', { name: 'Asıl Kayda Gönder' }).click();
  assert.equal(await page.locator('#tv-prompt').inputValue(), '00.00.0000');
  await answer(true);
  await ok("Tarayıcı O'Test asıl kayda gönderildi.");
  await row("Tarayıcı O'Test").waitFor({ state: 'detached' });

  // Deleted from the working list without a message.
  await act(() => page.getByRole('tab', { name: 'Öğrenci İşlemleri' }).click());
  await page.screenshot({ path: join(output, 'students-before-delete.png') });
  await row("Tarayıcı O'Test").getByRole('button', { name: 'Sil' }).click();
  assert.equal(await dialogText(), "Tarayıcı O'Test adlı öğrenciyi silmek istediğinizden emin misiniz?");
  await answer(true);
  await row("Tarayıcı O'Test").waitFor({ state: 'detached' });
  assert.equal(await page.locator('.tv-message').count(), 0);
});
