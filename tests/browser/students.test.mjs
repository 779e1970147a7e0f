// Apprentice students in the real browser: register a student with a photo through the form, find
// them with the name filter, edit, archive with a changed date, send back from the archive, delete.
// Starts the real program on a free port against a private database of its own (demo centre).
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, rmSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { useProgram } from './browser.mjs';

const tc = '10000000146';
const photos = () => join(process.env.TUVEK_HOME || dirname(process.env.TUVEK_PROGRAM), 'files/resimler');
const app = useProgram('students', {
  institution: 'Deneme MEM',
  users: { ogretmen: 'deneme-sifre' },
  viewport: { width: 1920, height: 1000 },
});
const { ctl, act, dialogText, answer, ok } = app;
const choose = (name, value) => act(() => ctl(name).selectOption(value));
const row = (name) => app.page.locator('.tv-frame-view:visible tr', { hasText: name });

// The photo is stored beside the program, outside the test's work folder.
after(() => {
  const photo = join(photos(), `${tc}.jpg`);
  if (existsSync(photo)) rmSync(photo);
});

test('a student goes from registration to the archive and back, then is deleted', async () => {
  const { page } = app;
  await app.start('ogretmen');
  await page.locator('.tv-node', { hasText: 'Öğrenci İşlemleri' }).click();
  await ctl('UniLabel1').waitFor();
  assert.match(await ctl('UniLabel1').innerText(), /^Öğrenci Sayısı: \d+/);
  await app.shot('students-list');

  // The form refuses empty mandatory fields and paints them red.
  await ctl('UniButton1').click();
  await ctl('OgrenciKaydet').waitFor();
  await ctl('OgrenciKaydet').click();
  await page.locator('.tv-message').waitFor();
  assert.equal(await dialogText(), 'Zorunlu Alanların Doldurulması Gerekmektedir. Lütfen Kontrol Ediniz.');
  await answer();
  assert.match(await ctl('TcNo').getAttribute('style'), /#FF0000/i);
  await app.shot('students-form-mandatory');

  // A quick-add panel over the right half; cancelling unlocks the form.
  await page.getByRole('button', { name: 'Yeni Sınıf Ekle' }).click();
  await ctl('SubeAdi').waitFor();
  assert.equal(await ctl('OgrenciKaydet').isDisabled(), true);
  await app.shot('students-quick-add');
  await ctl('SinifVazgec').click();
  await ctl('SubeAdi').waitFor({ state: 'hidden' });

  await ctl('TcNo').fill(tc);
  await act(() => ctl('TcNo').press('End'));
  await ctl('Adi').fill("Tarayıcı O'Test");
  await ctl('DTarihi').fill('05/04/2008');
  await ctl('DTarihi').press('Tab');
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
  await ok('Fotoğraf başarıyla yüklenmiştir.');
  // Shown from the session until the student is saved; then stored under the number.
  await page.locator('img[src^="/cache/"]').waitFor();
  assert.ok(!existsSync(join(photos(), `${tc}.jpg`)));
  await ctl('OgrenciKaydet').click();
  await ctl('OgrenciKaydet').waitFor({ state: 'detached' });
  assert.ok(existsSync(join(photos(), `${tc}.jpg`)));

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
  await app.shot('students-before-delete');
  await row("Tarayıcı O'Test").getByRole('button', { name: 'Sil' }).click();
  assert.equal(await dialogText(), "Tarayıcı O'Test adlı öğrenciyi silmek istediğinizden emin misiniz?");
  await answer(true);
  await row("Tarayıcı O'Test").waitFor({ state: 'detached' });
  assert.equal(await page.locator('.tv-message').count(), 0);
});
