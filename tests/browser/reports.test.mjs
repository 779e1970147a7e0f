// The reports hub in the real browser: log in, open "Raporlar", choose a class under
// "Çeşitli Raporlar", press "SINIF LİSTESİ AL"; the viewer's frame shows the class list PDF, served
// to this session from its cache. Starts the real program on a free port against a private
// database of its own (demo centre), with the templates the build put beside the program.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { useProgram } from './browser.mjs';

const app = useProgram('reports', {
  institution: 'Deneme MEM',
  users: { mudur: 'rapor-sifre' },
  viewport: { width: 1500, height: 950 },
});
const { ctl } = app;

test('the class list of a chosen class opens as a PDF in the viewer', async () => {
  const { page } = app;
  await page.goto(app.url);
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

  const frame = ctl('UniURLFrame1');
  await frame.waitFor();
  const src = await frame.getAttribute('src');
  assert.match(src, /^\/cache\/[0-9a-f]+\.pdf$/);
  // The browser's own PDF viewer takes the frame over; give it a moment to draw for the picture.
  for (let i = 0; i < 100 && !page.frames().some((f) => f.url().startsWith('chrome-extension://')); ++i)
    await page.waitForTimeout(100);
  await page.waitForTimeout(1500);
  await app.shot('reports-class-list');

  // The frame's address answers this session with the document itself.
  const response = await page.request.get(app.origin + src);
  assert.equal(response.status(), 200);
  assert.match(response.headers()['content-type'], /^application\/pdf/);
  const body = await response.body();
  assert.equal(body.subarray(0, 5).toString(), '%PDF-');
  const pdf = join(app.work, 'sinif.pdf');
  writeFileSync(pdf, body);
  const text = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' });
  assert.match(text, /Sınıf: 10-A/);
  assert.match(text, /Sürekli Devamsız Öğrenciler Gri Renkle İşaretlenmiştir\./);

  // Another browser without this session's cookie gets nothing.
  const stranger = await fetch(app.origin + src);
  assert.notEqual(stranger.status, 200);
});
