// The exam form's date-times on an office screen (1366×768): both start blank and are required, a
// typed time must be on the half hour between 08:00 and 20:00 and is refused in words (never moved
// silently), a commission on another day is asked about, and a teacher is busy whenever his duties
// overlap the exam, not only at exactly its time.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useProgram } from './browser.mjs';
import { sql } from './sql.mjs';

const app = useProgram('exam-times', {
  institution: 'Deneme MEM',
  users: { ogretmen: 'deneme-sifre' },
  viewport: { width: 1366, height: 768 },
});
const { act, dialogText, answer, ok } = app;
// The form's controls (the list behind it has a "UniButton1" of its own).
const ctl = (name) => app.page.locator(`.tv-form [data-name="${name}"]`).first();
const saatMesaji =
  'Saat 08:00 ile 20:00 arasında, tam saat ya da buçuk olmalıdır (ör. 09:00, 09:30). Lütfen kontrol ediniz.';
const entry = (title, name) => app.page.getByRole('group', { name: title }).getByLabel(name, { exact: true });
async function typeDateTime(name, text) {
  await ctl(name).fill(text);
  await act(() => ctl(name).press('Enter'));
}
const red = (name) => ctl(name).evaluate((el) => getComputedStyle(el).backgroundColor === 'rgb(255, 0, 0)');

test('exam times are real exam times', async () => {
  const { page } = app;
  // An old record off the half hour with an invigilator: it lasts until 10:30.
  sql(`INSERT INTO Sinavlar VALUES (NULL, 1, 1, 1, 2, 1, 5, '20.11.2025 08:00', '20.11.2025 10:15', 4,
       '4-1-2-20.11.2025 10:15');
       INSERT INTO SinavGorevlileri (Sinav_id, Ogretmen_id, Gorev_id) VALUES (LAST_INSERT_ID(), 4, 1);`);
  const teacher = sql('SELECT AdiSoyadi FROM Ogretmenler WHERE Ogretmen_id=4').trim();
  await page.goto(app.url);
  await app.ctl('txtKullanici').fill('ogretmen');
  await app.ctl('txtSifre').fill('deneme-sifre');
  await page.getByRole('button', { name: 'GİRİŞ' }).click();
  await page.locator('.tv-node', { hasText: 'Sınav İşlemleri' }).click();
  await act(() => page.getByRole('button', { name: 'Yeni Sınav Ekle' }).click());
  await ctl('UniButton1').waitFor();

  // Both start blank (once today 00:00, outside the day's hours) and are required.
  assert.equal(await ctl('KomTarihi').inputValue(), '');
  assert.equal(await ctl('SinTarihi').inputValue(), '');
  await act(() => ctl('UniButton1').click());
  await app.shot('exam-times-required');
  await ok('Zorunlu Alanların Doldurulması Gerekmektedir!');
  assert.ok(await red('KomTarihi'));
  assert.ok(await red('SinTarihi'));

  // A time before 08:00 or off the half hour is refused in words and kept as typed.
  for (const typed of ['20/11/2025 07:15', '20/11/2025 09:15', '20/11/2025 20:30']) {
    await typeDateTime('SinTarihi', typed);
    await app.shot('exam-times-refused');
    await ok(saatMesaji);
    assert.equal(await ctl('SinTarihi').inputValue(), typed);
    assert.ok(await red('SinTarihi'), typed);
  }

  // 10:00 overlaps the old exam from 10:15: its invigilator is busy; from 10:30 he is free.
  await typeDateTime('SinTarihi', '20/11/2025 10:00');
  assert.ok(!(await red('SinTarihi')));
  assert.equal(await entry('Sınav Gözetmenleri', teacher).count(), 0);
  await typeDateTime('SinTarihi', '20/11/2025 10:30');
  await entry('Sınav Gözetmenleri', teacher).waitFor();

  // A commission on another day is asked about; No keeps the form open.
  await typeDateTime('KomTarihi', '19/11/2025 14:00');
  await ctl('Donem').selectOption('4');
  await ctl('Seviye').selectOption('1');
  await act(() => ctl('Alan').selectOption('1'));
  await page.locator('.tv-form [data-name="Dal"] option[value="1"]').waitFor({ state: 'attached' });
  await act(() => ctl('Dal').selectOption('1'));
  await page.locator('.tv-form [data-name="Ders"] option[value="3"]').waitFor({ state: 'attached' });
  await ctl('Ders').selectOption('3');
  await ctl('Sekil').selectOption('1');
  await ctl('OgrSayisi').fill('9');
  await act(() => ctl('UniButton1').click());
  assert.equal(await dialogText(),
               'Komisyon tarihi (19.11.2025) sınav gününde (20.11.2025) değil. Yine de kaydedilsin mi?');
  await app.shot('exam-times-commission-day');
  await answer(false);
  assert.equal(sql("SELECT COUNT(*) FROM Sinavlar WHERE SinavTarihi='20.11.2025 10:30'").trim(), '0');
  await typeDateTime('KomTarihi', '20/11/2025 08:00');
  await act(() => ctl('UniButton1').click());
  await ctl('UniButton1').waitFor({ state: 'detached' });
  assert.equal(sql("SELECT KomisyonTarihi FROM Sinavlar WHERE SinavTarihi='20.11.2025 10:30'").trim(),
               '20.11.2025 08:00');
  sql(`DELETE g, s FROM Sinavlar s LEFT JOIN SinavGorevlileri g ON g.Sinav_id=s.Sinav_id
       WHERE s.SinavTarihi IN ('20.11.2025 10:15', '20.11.2025 10:30')`);
});
