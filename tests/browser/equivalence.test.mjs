// Equivalence candidates in the real browser: a new period added on the form's period panel, a
// candidate registered in it with a photo and the proposed number, a document added in the
// candidate's documents grid, then archived with a date of the user's own and sent back.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, rmSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { useProgram } from './browser.mjs';

const tc = '10000000900';
const yil = String(new Date().getFullYear() + 9);
const donem = `${yil}-KASIM`;
const adi = "Denklik O'Aday";
const photos = () => join(process.env.TUVEK_HOME || dirname(process.env.TUVEK_PROGRAM), 'files/resimler');
const app = useProgram('equivalence', {
  institution: 'Deneme MEM',
  users: { memur: 'deneme-sifre' },
  viewport: { width: 1920, height: 1000 },
});
const { ctl, act, dialogText, answer, ok } = app;
const inForm = (name) => app.page.locator(`.tv-form [data-name="${name}"]`).first();
const row = (text) => app.page.locator('.tv-frame-view:visible tr', { hasText: text });

after(() => {
  const photo = join(photos(), `${tc}.jpg`);
  if (existsSync(photo)) rmSync(photo);
});

test('a candidate is registered in a new period, documented, archived and sent back', async () => {
  const { page } = app;
  await app.start('memur');
  await page.locator('.tv-node', { hasText: 'Denklik İşlemleri' }).first().click();
  await ctl('UniLabel1').waitFor();
  assert.match(await ctl('UniLabel1').innerText(), /^Kayıt Sayısı: \d+/);
  await app.shot('equivalence-list');

  // The form refuses empty mandatory fields and paints them red.
  await ctl('UniButton1').click();
  await inForm('BelgeSuresi').waitFor();
  await inForm('UniButton1').click();
  await page.locator('.tv-message').waitFor();
  assert.equal(await dialogText(), 'Zorunlu Alanların Doldurulması Gerekmektedir. Lütfen Kontrol Ediniz.');
  await answer();
  assert.match(await inForm('TcNo').getAttribute('style'), /#FF0000/i);
  await app.shot('equivalence-form-mandatory');

  // A new period on the panel: the form is locked meanwhile, the period is offered but not chosen.
  await page.getByRole('button', { name: 'Yeni Denklik Dönemi Ekle' }).click();
  await inForm('DenklikAyi').waitFor();
  assert.equal(await inForm('UniButton1').isDisabled(), true);
  await inForm('DenklikYiliEkle').fill(yil);
  await inForm('DenklikAyi').fill('KASIM');
  await app.shot('equivalence-period-panel');
  await act(() => inForm('DenklikKaydet').click());
  await inForm('DenklikAyi').waitFor({ state: 'hidden' });
  assert.equal(await inForm('DenklikDonemi').inputValue(), '');

  // Choosing it proposes the first number of its year.
  await act(() => inForm('DenklikDonemi').selectOption({ label: donem }));
  await ok(`${yil} yılı için ilk denklik kaydı yapılacaktır.`);
  assert.equal(await inForm('DenklikNo').inputValue(), '1');
  assert.equal(await inForm('DenklikYili').inputValue(), yil);

  await inForm('TcNo').fill(tc);
  await act(() => inForm('TcNo').press('End'));
  await inForm('Adi').fill(adi);
  await inForm('DTarihi').fill('05/04/1988');
  await inForm('DTarihi').press('Tab');
  await inForm('Meslek').selectOption('1');
  await act(() => inForm('Alani').selectOption('2'));
  await page.locator('.tv-form [data-name="Dali"] option[value="3"]').waitFor({ state: 'attached' });
  await inForm('Dali').selectOption('3');
  await inForm('Durumu').selectOption('2');
  await inForm('BeceriMi').check();
  await page.locator('.tv-form input[type=file][data-upload]').setInputFiles({
    name: 'vesikalik.jpg', mimeType: 'image/jpeg',
    buffer: Buffer.from('/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAP//////////////////////////////////////////////////////////////////////////////////////wAALCAABAAEBAREA/8QAFAABAAAAAAAAAAAAAAAAAAAAA//EABQQAQAAAAAAAAAAAAAAAAAAAAD/2gAIAQEAAD8AN//Z', 'base64'),
  });
  await ok('Fotoğraf başarıyla yüklenmiştir.');
  assert.ok(!existsSync(join(photos(), `${tc}.jpg`)));
  await act(() => inForm('UniButton1').click());
  await inForm('BelgeSuresi').waitFor({ state: 'detached' });
  assert.ok(existsSync(join(photos(), `${tc}.jpg`)));

  // The list follows the new period.
  await act(() => ctl('DenklikDonemi').selectOption({ label: donem }));
  await row(adi).waitFor();
  assert.equal(await ctl('UniLabel1').innerText(), 'Kayıt Sayısı: 1');

  // A document: the kind from its list, the date from the picker's text.
  await row(adi).getByRole('button', { name: 'Belgeler' }).click();
  await page.getByRole('button', { name: 'Kayıt Ekle' }).waitFor();
  await act(() => page.getByRole('button', { name: 'Kayıt Ekle' }).click());
  await page.locator('.tv-form select[aria-label="BELGE TÜRÜ"]').selectOption({ label: 'Diploma' });
  await page.locator('.tv-form input[aria-label="Tarih"]').fill('05/06/2020');
  // A click outside closes the date picker's calendar.
  await page.locator('.tv-form input[aria-label="VEREN KURUM"]').click();
  await page.locator('.tv-form input[aria-label="VEREN KURUM"]').fill('Merkez MTAL');
  await act(() => page.getByRole('button', { name: 'Kaydet' }).click());
  await page.locator('.tv-form td', { hasText: 'Diploma' }).waitFor();
  await page.locator('.tv-form td', { hasText: '05.06.2020' }).waitFor();
  await app.shot('equivalence-documents');
  await act(() => page.locator('.tv-form .btn-close').click());

  // Archived with a date of the user's own, then sent back from the archive.
  await row(adi).getByRole('button', { name: 'Arşive Gönder' }).click();
  await page.locator('#tv-prompt').fill('15.06.2025');
  await answer(true);
  await ok(`${adi} arşive gönderildi.`);
  await row(adi).waitFor({ state: 'detached' });
  await page.locator('.tv-node', { hasText: 'Arşiv' }).first().click();
  await page.locator('.tv-node', { hasText: 'Denklik Arşivi' }).click();
  await row('15.06.2025').first().waitFor();
  await row(adi).getByRole('button', { name: 'Asıl Kayda Gönder' }).click();
  assert.equal(await page.locator('#tv-prompt').inputValue(), '00.00.0000');
  await answer(true);
  await ok(`${adi} asıl kayda gönderildi.`);
  await row(adi).waitFor({ state: 'detached' });
  await act(() => page.getByRole('tab', { name: 'Denklik İşlemleri' }).click());
  await row(adi).waitFor();
});
