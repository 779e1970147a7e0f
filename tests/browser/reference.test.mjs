// Reference data and bulk operations in the real browser: the wage typed with a decimal comma, a
// field added with "Alan Ekle", a branch through the navigator, a period deleted with the typed
// "EVET", and three students given a workplace at once. Rows of its own, removed afterwards.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { useProgram } from './browser.mjs';
import { sql } from './sql.mjs';

const app = useProgram('reference', {
  institution: 'Deneme MEM',
  users: { ogretmen: 'deneme-sifre' },
  viewport: { width: 1600, height: 1000 },
});
const { ctl, act, ok } = app;
const wage = sql('SELECT AsgariUcret FROM SabitBilgiler WHERE id=1').trim();
const students = ['AAA Toplu BİR', 'AAA Toplu İKİ', 'AAA Toplu ÜÇ'];

sql(`INSERT INTO Donemler (Donem) VALUES ('TARAYICI-DÖNEM');
INSERT INTO DenklikOgrenci (TcNo, AdiSoyadi, Donem_id) SELECT '1', 'Tarayıcı ADAYI', MAX(Donem_id) FROM Donemler;
INSERT INTO MepOgrenci (TcNo, AdiSoyadi, Isletme_id) VALUES ${students.map((s) => `('1', '${s}', 0)`).join(',')};`);

after(() => sql(`UPDATE SabitBilgiler SET AsgariUcret=${wage} WHERE id=1;
DELETE FROM MepOgrenci WHERE AdiSoyadi LIKE 'AAA Toplu%';
DELETE FROM Dallar WHERE DalAdi='Tarayıcı Dalı';
DELETE FROM Alanlar WHERE AlanAdi='Tarayıcı Alanı';
DELETE FROM DenklikOgrenci WHERE AdiSoyadi='Tarayıcı ADAYI';
DELETE FROM Donemler WHERE Donem='TARAYICI-DÖNEM';`));

const visible = () => app.page.locator('.tv-frame-view:visible');
const tab = (name) => act(() => app.page.getByRole('tab', { name, exact: true }).click());
const navButton = (nav, n) => ctl(nav).locator(`button[data-nav="${n}"]`);

test('reference data is kept and given out in bulk from the browser', async () => {
  const { page } = app;
  await app.start('ogretmen');
  await page.locator('.tv-node', { hasText: 'Bilgi Girişi' }).click();
  await page.locator('.tv-node', { hasText: 'Sabit Bilgiler' }).click();
  await ctl('AsgariUcret').waitFor();
  await app.shot('reference-fixed-information');

  await ctl('AsgariUcret').fill('17002,50');
  await ctl('UniButton1').click();
  await ok('Bilgiler Güncellendi.');
  assert.equal(sql('SELECT AsgariUcret FROM SabitBilgiler WHERE id=1').trim(), '17002.50');

  // A field through the two-state button: red "Kaydet" until the row is stored.
  await tab('Alan-Dal-Ders');
  await ctl('AlanEkle').click();
  await page.locator('input[aria-label="ALAN ADI"]').waitFor();
  assert.equal(await ctl('AlanEkle').innerText(), 'Kaydet');
  assert.match(await ctl('AlanEkle').getAttribute('style'), /background-color:#FF0000/);
  await page.locator('input[aria-label="ALAN ADI"]').fill('Tarayıcı Alanı');
  await act(() => ctl('AlanEkle').click());
  assert.equal(await ctl('AlanEkle').innerText(), 'Alan Ekle');
  const field = sql("SELECT Alan_id FROM Alanlar WHERE AlanAdi='Tarayıcı Alanı'").trim();
  assert.match(field, /^\d+$/);

  // A branch of it through the branch navigator, the field key already set.
  await act(() => ctl('Alani').selectOption(field));
  await act(() => navButton('DbNavDal', 0).click());
  await page.locator('input[aria-label="DAL ADI"]').fill('Tarayıcı Dalı');
  await act(() => navButton('DbNavDal', 3).click());
  assert.equal(sql("SELECT Alan_id FROM Dallar WHERE DalAdi='Tarayıcı Dalı'").trim(), field);
  await app.shot('reference-catalogue');

  // A period and its candidate go after the typed confirmation.
  await tab('Denklik / Eğt-Öğr. / Sınıf');
  await act(() => visible().locator('tr', { hasText: 'TARAYICI-DÖNEM' }).click());
  await act(() => navButton('DbNavDenklikDonem', 1).click());
  await page.locator('#tv-prompt').waitFor();
  assert.match(await page.locator('#tv-dialog-text').innerText(), /!!! DİKKAT BU İŞLEM GERİ DÖNDÜRÜLEMEZ !!!/);
  assert.equal(await page.locator('#tv-dialog-text span').first().evaluate((e) => getComputedStyle(e).color),
               'rgb(212, 0, 0)');
  await app.shot('reference-period-prompt');
  await page.locator('#tv-prompt').fill('EVET');
  await act(() => page.getByRole('button', { name: 'Tamam' }).click());
  await ok('TARAYICI-DÖNEM dönemi ve bu döneme kayıtlı tüm öğrenciler silinmiştir.');
  assert.equal(sql("SELECT COUNT(*) FROM Donemler WHERE Donem='TARAYICI-DÖNEM'").trim(), '0');
  assert.equal(sql("SELECT COUNT(*) FROM DenklikOgrenci WHERE AdiSoyadi='Tarayıcı ADAYI'").trim(), '0');
  assert.equal(await visible().locator('tr', { hasText: 'TARAYICI-DÖNEM' }).count(), 0);

  // Three students ticked and given one workplace.
  await page.locator('.tv-node', { hasText: 'Toplu İşlemler' }).click();
  await ctl('UniButton3').waitFor();
  for (const s of students) await act(() => visible().locator('tr', { hasText: s }).locator('input[data-tick]').check());
  await ctl('IsletmeListesi').selectOption('3');  // sent with the button's click
  await app.shot('reference-bulk');
  await ctl('UniButton3').click();
  await ok('Seçili öğrencilere İşletme olarak Özgür Oto Mekanik Servisi atanmıştır.');
  assert.equal(sql("SELECT GROUP_CONCAT(DISTINCT Isletme_id) FROM MepOgrenci WHERE AdiSoyadi LIKE 'AAA Toplu%'").trim(), '3');
  assert.equal(await visible().locator('tr', { hasText: 'AAA Toplu İKİ' }).locator('td', { hasText: 'Özgür Oto' }).count(), 1);
});
