// The reports hub in the real browser: log in, open "Raporlar", choose a class under
// "Çeşitli Raporlar", press "SINIF LİSTESİ AL"; the viewer's frame shows the class list PDF, served
// to this session from its cache. Starts the real program on a free port against a private
// database of its own (demo centre), with the templates the build put beside the program.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, mkdirSync, writeFileSync, rmSync } from 'node:fs';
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
const work = mkdtempSync(join(tmpdir(), 'tuvek-reports-browser-'));
const dbDir = join(work, 'db');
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

before(async () => {
  assert.ok(program, 'TUVEK_PROGRAM names the program');
  dbPort = await freePort();
  execFileSync(join(root, 'scripts/db.sh'), ['start', dbDir, String(dbPort), '--demo'], { stdio: 'ignore' });
  port = await freePort();
  const accounts = join(work, 'accounts.json');
  const digest = createHash('md5').update('rapor-sifre').digest('hex');
  writeFileSync(accounts, JSON.stringify({ kradi: 'Deneme MEM', Kullanicilar: [{ kadi: 'mudur', sifre: digest }] }));
  server = spawn(program, [], {
    env: { ...process.env, TUVEK_PORT: String(port), TUVEK_DB_SOCKET: join(dbDir, 'mysqld.sock'),
           TUVEK_DB_PORT: String(dbPort), TUVEK_DB_NAME: 'tuvek', TUVEK_ACCOUNTS: accounts, TUVEK_ANNOUNCEMENTS_URL: '' },
    stdio: 'ignore',
  });
  await waitForServer(`http://127.0.0.1:${port}/lib/app.js`);
  browser = await chromium.launchPersistentContext(join(work, 'chrome'), {
    executablePath: '/usr/bin/chromium', headless: true, viewport: { width: 1500, height: 950 },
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

test('the class list of a chosen class opens as a PDF in the viewer', async () => {
  await page.goto(`http://127.0.0.1:${port}/`);
  await ctl('txtKullanici').fill('mudur');
  await ctl('txtSifre').fill('rapor-sifre');
  await page.getByRole('button', { name: 'GİRİŞ' }).click();
  await page.locator('.tv-node', { hasText: 'Raporlar' }).click();
  await page.getByRole('tab', { name: 'Öğrenci Raporları' }).waitFor();
  assert.equal(await page.getByRole('tab', { name: 'Öğrenci Raporları' }).getAttribute('aria-selected'), 'true');

  await page.getByRole('tab', { name: 'Çeşitli Raporlar' }).click();
  await ctl('SinifListesi').waitFor();
  await ctl('SinifListesi').selectOption({ label: '10-A' });
  await page.getByRole('button', { name: 'SINIF LİSTESİ AL' }).click();

  const frame = page.locator('iframe[title="UniURLFrame1"]');
  await frame.waitFor();
  const src = await frame.getAttribute('src');
  assert.match(src, /^\/cache\/[0-9a-f]+\.pdf$/);
  // The browser's own PDF viewer takes the frame over; give it a moment to draw for the picture.
  for (let i = 0; i < 100 && !page.frames().some((f) => f.url().startsWith('chrome-extension://')); ++i)
    await page.waitForTimeout(100);
  await page.waitForTimeout(1500);
  await page.screenshot({ path: join(output, 'reports-class-list.png') });

  // The frame's address answers this session with the document itself.
  const response = await page.request.get(`http://127.0.0.1:${port}${src}`);
  assert.equal(response.status(), 200);
  assert.match(response.headers()['content-type'], /^application\/pdf/);
  const body = await response.body();
  assert.equal(body.subarray(0, 5).toString(), '%PDF-');
  const pdf = join(work, 'sinif.pdf');
  writeFileSync(pdf, body);
  const text = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' });
  assert.match(text, /Sınıf: 10-A/);
  assert.match(text, /Sürekli Devamsız Öğrenciler Gri Renkle İşaretlenmiştir\./);

  // Another browser without this session's cookie gets nothing.
  const stranger = await fetch(`http://127.0.0.1:${port}${src}`);
  assert.notEqual(stranger.status, 200);
});
