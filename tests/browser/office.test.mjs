// The built screens on ordinary office screens (1366×768, the list also at 1600×900), used as the
// centre's staff use them: grid columns and action buttons, Escape, typed dates, imported students
// with stored zeros, a record another user deleted, the keyboard in dialogs and combo boxes, small
// layout faults, and a report engine ready before the first report.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { useProgram } from './browser.mjs';
import { sql } from './sql.mjs';

const app = useProgram('office', {
  institution: 'Deneme Mesleki Eğitim Merkezi Müdürlüğü',
  users: { sekreter: 'ofis-sifre', mudur: 'ofis-sifre-2', ogretmen: 'ofis-sifre-3' },
  viewport: { width: 1366, height: 768 },
});
const { ctl, act, settle, dialogText, answer, ok } = app;
const list = () => app.page.locator('.tv-frame-view:visible');
const row = (text) => list().locator('tbody tr', { hasText: text });
const form = () => app.page.locator('.tv-form');
const calendarsOpen = () => app.page.locator('.flatpickr-calendar.open').count();
const value = (name) => ctl(name).inputValue();

// A national ID number that passes the check, made of nine digits.
function tcNo(nine) {
  const d = [...nine].map(Number);
  const d10 = (7 * (d[0] + d[2] + d[4] + d[6] + d[8]) - (d[1] + d[3] + d[5] + d[7])) % 10;
  assert.ok(d10 >= 0);
  const d11 = (d.reduce((a, b) => a + b, 0) + d10) % 10;
  return nine + d10 + d11;
}

// Students of this file only, stored as the bulk import stores them: no year (Egt_id 0) and no
// class (Sinifi 0). Returns the id.
function student(name, tc) {
  return Number(sql(`INSERT INTO MepOgrenci (TcNo, AdiSoyadi, DogumTarihi, Cinsiyeti, Telefon, Mezuniyet_id,
    KayitTarihi, Alan_id, Dal_id, OkulNo, Sinifi, Egt_id, Prg_id, Sig_Bitis, IBAN)
    VALUES ('${tc}', '${name}', '05.06.2009', 'Erkek', '0555 111 22 33', 1, '2025-09-15', 2, 3, 0, 0, 0, 1,
    '30.12.2199', 'TR'); SELECT LAST_INSERT_ID();`).trim());
}
const stored = (id, columns) => sql(`SELECT ${columns} FROM MepOgrenci WHERE id=${id}`).trim();

const imported = { name: 'Aktarılan BİRİNCİ', tc: tcNo('512345678') };
const gone = { name: 'Silinecek İKİNCİ', tc: tcNo('523456789') };
const goneWhileOpen = { name: 'Silinecek ÜÇÜNCÜ', tc: tcNo('534567891') };
const archived = { name: 'Arşivlenecek DÖRDÜNCÜ', tc: tcNo('545678912') };

// Stores this file's students, logs in and opens the student list (the first test's start).
async function start() {
  for (const s of [imported, gone, goneWhileOpen, archived]) s.id = student(s.name, s.tc);
  const { page } = app;
  await app.start('sekreter');
  await act(() => page.locator('.tv-node', { hasText: 'Öğrenci İşlemleri' }).click());
  await ctl('UniLabel1').waitFor();
}

async function newStudentForm() {
  await act(() => ctl('UniButton1').click());
  await ctl('OgrenciKaydet').waitFor();
}
async function closeForm() {
  await act(() => form().locator('.tv-dialog-head .btn-close').click());
  await form().waitFor({ state: 'detached' });
}

// The grid of the visible screen: its columns keep their widths, the texts of the `whole` columns
// are not cut and all action buttons of a row lie inside their cell, under a title that is not cut.
async function checkGrid(widths, whole) {
  const heads = list().locator('thead th');
  const titles = (await heads.allInnerTexts()).map((t) => t.trim());
  const first = list().locator('tbody tr').first();
  for (const [title, width] of Object.entries(widths)) {
    const at = titles.indexOf(title);
    const box = await heads.nth(at).boundingBox();
    assert.ok(Math.abs(box.width - width) <= 1, `${title}: ${box.width} px, not ${width}`);
  }
  for (const title of whole) {
    const cell = first.locator('td').nth(titles.indexOf(title));
    const [scroll, client] = await cell.evaluate((td) => [td.scrollWidth, td.clientWidth]);
    assert.ok(scroll <= client, `${title}: "${await cell.innerText()}" is cut off (${scroll} > ${client})`);
  }
  const action = heads.filter({ hasText: 'İŞLEMLER' });
  const [sw, cw] = await action.evaluate((th) => [th.scrollWidth, th.clientWidth]);
  assert.ok(sw <= cw, `the title is cut (${sw} > ${cw})`);
  const cell = await first.locator('td.tv-actions').boundingBox();
  for (const button of await first.locator('td.tv-actions button').all()) {
    const b = await button.boundingBox();
    assert.ok(b.x >= cell.x && b.x + b.width <= cell.x + cell.width + 0.5, 'a button outside its cell');
  }
}

test('1: grid columns keep their widths and every action button can be clicked', async () => {
  const { page } = app;
  await start();
  for (const viewport of [{ width: 1600, height: 900 }, { width: 1366, height: 768 }]) {
    await page.setViewportSize(viewport);
    await checkGrid({ 'T.C. NO': 100, 'D.TARİHİ': 80, TELEFON: 85, PROGRAM: 150 }, ['T.C. NO', 'D.TARİHİ']);
    await app.shot(`office-list-${viewport.width}`);
    // "Sil" is reached with the mouse and asks about the row's student; No keeps it.
    await row(archived.name).getByRole('button', { name: 'Sil' }).click({ timeout: 3000 });
    assert.equal(await dialogText(), `${archived.name} adlı öğrenciyi silmek istediğinizden emin misiniz?`);
    await answer(false);
    await act(() => row(archived.name).getByRole('button', { name: 'Düzenle' }).click({ timeout: 3000 }));
    await ctl('OgrenciKaydet').waitFor();
    await closeForm();
  }
  // The archive's grid keeps its widths as well.
  await act(() => page.locator('.tv-node', { hasText: 'Arşiv' }).first().click());
  await act(() => page.locator('.tv-node', { hasText: 'Öğrenci Arşivi' }).click());
  await list().locator('tbody tr').first().waitFor();
  await checkGrid({ 'T.C. No': 100, 'D. TARİHİ': 80, 'ARŞİV TARİHİ': 85 }, ['T.C. No', 'D. TARİHİ']);
  await app.shot('office-archive-1366');
  await act(() => page.getByRole('tab', { name: 'Öğrenci İşlemleri' }).click());
});

test('2: Escape closes an open calendar first, never a form with typed values', async () => {
  const { page } = app;
  await newStudentForm();
  await ctl('Adi').fill('Kaçış DENEME');
  await ctl('DTarihi').click();
  await page.locator('.flatpickr-calendar.open').waitFor();
  await page.keyboard.press('Escape');
  await settle();
  assert.equal(await calendarsOpen(), 0);
  assert.equal(await form().count(), 1, 'the form stays open');
  assert.equal(await value('Adi'), 'Kaçış DENEME');
  // Nothing open inside, but typed values: a stray Escape does not throw them away.
  await page.keyboard.press('Escape');
  await settle();
  assert.equal(await form().count(), 1);
  assert.equal(await value('Adi'), 'Kaçış DENEME');
  await closeForm();
  // A form nothing was typed into closes with Escape, and no calendar is left floating.
  await newStudentForm();
  await ctl('BelgeTarihi').click();
  await page.locator('.flatpickr-calendar.open').waitFor();
  await page.keyboard.press('Escape');
  await act(() => page.keyboard.press('Escape'));
  await form().waitFor({ state: 'detached' });
  assert.equal(await calendarsOpen(), 0);
  assert.equal(await page.locator('.flatpickr-calendar').count(), 0);
});

test('3: typed dates are taken strictly as dd/mm/yyyy or nothing; the calendar speaks Turkish', async () => {
  const { page } = app;
  await newStudentForm();
  for (const [typed, shown] of [['31/02/2009', ''], ['05062009', ''], ['2009-06-05', ''], ['32/13/2009', ''],
                                ['05.06.2009', '05/06/2009'], ['29/02/2008', '29/02/2008'], ['1/2/2009', '']]) {
    await ctl('DTarihi').fill(typed);
    await ctl('DTarihi').press('Tab');
    assert.equal(await value('DTarihi'), shown, typed);
  }
  await ctl('DTarihi').click();
  const calendar = page.locator('.flatpickr-calendar.open');
  await calendar.waitFor();
  assert.deepEqual((await calendar.locator('.flatpickr-weekday').allInnerTexts()).map((t) => t.trim()),
                   ['Pzt', 'Sal', 'Çar', 'Per', 'Cum', 'Cmt', 'Paz']);
  assert.deepEqual(await calendar.locator('.flatpickr-monthDropdown-month').evaluateAll(
    (o) => o.slice(0, 3).map((x) => x.textContent)), ['Ocak', 'Şubat', 'Mart']);
  await page.keyboard.press('Escape');

  // A date typed wrong is no date: the mandatory birth date turns red and the save is refused.
  const tc = tcNo('556789123');
  await ctl('TcNo').fill(tc);
  await ctl('Adi').fill('Tarih DENEME');
  await act(() => ctl('Alani').selectOption('2'));
  await page.locator('[data-name="Dali"] option[value="3"]').waitFor({ state: 'attached' });
  await act(() => ctl('Dali').selectOption('3'));
  await act(() => ctl('Mezuniyet').selectOption('1'));
  await act(() => ctl('ProgramTurleri').selectOption('1'));
  await act(() => ctl('EgtOgrYili').selectOption('4'));
  await ctl('Sinifi').selectOption('2');
  await ctl('DTarihi').fill('31/02/2009');
  await act(() => ctl('OgrenciKaydet').click());
  await ok('Zorunlu Alanların Doldurulması Gerekmektedir. Lütfen Kontrol Ediniz.');
  assert.match(await ctl('DTarihi').getAttribute('style'), /#FF0000/i);
  assert.equal(await value('DTarihi'), '');
  // A valid date typed without the picker is kept exactly.
  await ctl('DTarihi').fill('07/08/2009');
  await ctl('KayitTarihi').fill('31.12.2024');
  await ctl('KayitTarihi').press('Tab');
  await act(() => ctl('OgrenciKaydet').click());
  await form().waitFor({ state: 'detached' });
  assert.equal(sql(`SELECT DogumTarihi, KayitTarihi FROM MepOgrenci WHERE TcNo='${tc}'`).trim(),
               '07.08.2009\t2024-12-31');
});

test('4: an imported student with year and class 0 is edited and saved with 0 again', async () => {
  await act(() => row(imported.name).dblclick());
  await ctl('OgrenciKaydet').waitFor();
  assert.equal(await form().locator('.tv-dialog-head').innerText(), `Düzenle - ${imported.name}`);
  assert.equal(await value('EgtOgrYili'), '0');
  assert.equal(await value('Sinifi'), '0');
  await ctl('Telefon').fill('0555 999 88 77');
  await act(() => ctl('OgrenciKaydet').click());
  assert.equal(await app.page.locator('.tv-message').count(), 0, 'no message');
  await form().waitFor({ state: 'detached' });
  assert.equal(stored(imported.id, 'Telefon, Egt_id, Sinifi'), '0555 999 88 77\t0\t0');
});
test('5: a student deleted meanwhile leaves no form open, and a save that finds no row says so', async () => {
  sql(`DELETE FROM MepOgrenci WHERE id=${gone.id}`);
  await act(() => row(gone.name).dblclick());
  await ok('Öğrenci kaydı bulunamadı.');
  assert.equal(await form().count(), 0);

  await act(() => row(goneWhileOpen.name).dblclick());
  await ctl('OgrenciKaydet').waitFor();
  sql(`DELETE FROM MepOgrenci WHERE id=${goneWhileOpen.id}`);
  await ctl('Telefon').fill('0555 000 00 00');
  await act(() => ctl('OgrenciKaydet').click());
  await ok('Öğrenci kaydı bulunamadı.');
  assert.equal(await value('Telefon'), '0555 000 00 00', 'what was typed is still there');
  assert.equal(sql(`SELECT COUNT(*) FROM MepOgrenci WHERE TcNo='${goneWhileOpen.tc}'`).trim(), '0');
  await closeForm();
  await row(goneWhileOpen.name).waitFor({ state: 'detached' });
});

test('6: Enter answers dialogs with their default button; typing combo boxes list every entry', async () => {
  const { page } = app;
  await row(archived.name).getByRole('button', { name: 'Arşive Gönder' }).click();
  await page.locator('#tv-prompt').waitFor();
  await page.locator('#tv-prompt').fill('01.02.2025');
  await act(() => page.locator('#tv-prompt').press('Enter'));
  assert.equal(await dialogText(), `${archived.name} arşive gönderildi.`);
  await page.mouse.click(5, 5);  // the focus leaves the message's buttons
  await act(() => page.keyboard.press('Enter'));
  assert.equal(await page.locator('.tv-message').count(), 0);
  assert.equal(stored(archived.id, 'arsiv, arsiv_tarihi'), '1\t01.02.2025');

  await newStudentForm();
  await act(() => page.getByRole('button', { name: 'Yeni İşletme Ekle' }).click());
  await ctl('Durumu').waitFor();
  const durumu = ctl('Durumu').locator('xpath=..');
  await durumu.getByRole('button', { name: 'Listeyi aç: Durumu' }).click();
  const items = durumu.getByRole('option');
  assert.deepEqual(await items.allInnerTexts(), ['Kamu', 'Özel']);
  for (const item of await items.all()) assert.equal(await item.isVisible(), true);
  await app.shot('office-combo-list');
  await durumu.getByRole('option', { name: 'Özel' }).click();
  assert.equal(await value('Durumu'), 'Özel');
  assert.equal(await items.first().isVisible(), false, 'the list closed');
  // Escape closes an open list, not the panel or the form.
  await durumu.getByRole('button', { name: 'Listeyi aç: Durumu' }).click();
  await items.first().waitFor();
  await page.keyboard.press('Escape');
  await items.first().waitFor({ state: 'hidden' });
  assert.equal(await ctl('Durumu').isVisible(), true);
  await act(() => ctl('IsletmeVazgec').click());

  await act(() => page.getByRole('button', { name: 'Yeni Sınıf Ekle' }).click());
  const seviye = ctl('SinifSeviye').locator('xpath=..');
  await seviye.getByRole('button', { name: 'Listeyi aç: Sınıf Seviyesi' }).click();
  assert.deepEqual(await seviye.getByRole('option').allInnerTexts(), ['9', '10', '11', '12']);
  await page.keyboard.press('Escape');
  await act(() => ctl('SinifVazgec').click());
  await closeForm();
});

test('7: small things: a red bold caption, an empty photo frame, panels and the accounts screen', async () => {
  const { page } = app;
  await newStudentForm();
  const caption = page.locator('label', { hasText: 'Sürekli Devamsız' });
  // The layout's red, darkened to read on the form's colour (app.css).
  assert.deepEqual(await caption.evaluate((l) => [getComputedStyle(l).color, getComputedStyle(l).fontWeight]),
                   ['rgb(212, 0, 0)', '700']);
  // No photo yet: an empty frame, not a broken image with its alt text.
  const photo = ctl('UniImage1');
  assert.equal(await photo.evaluate((e) => e.tagName === 'IMG' && !(e.complete && e.naturalWidth > 0)), false);
  const frame = await photo.boundingBox();
  assert.ok(frame.width >= 30 && frame.height >= 30);
  // The panel's legend lies inside the panel's frame, on its background, not across its top line
  // (half of it over what lies under the panel).
  await act(() => page.getByRole('button', { name: 'Yeni İşletme Ekle' }).click());
  const inside = await page.locator('fieldset[data-name="Isletme"]').evaluate((panel) => {
    const legend = panel.querySelector(':scope > legend').getBoundingClientRect();
    const frame = panel.getBoundingClientRect();
    return legend.top - frame.top >= parseFloat(getComputedStyle(panel).borderTopWidth) && legend.left >= frame.left;
  });
  await app.shot('office-quick-add');
  assert.equal(inside, true, 'the legend lies across the panel\'s frame');
  await act(() => ctl('IsletmeVazgec').click());
  await closeForm();

  // The accounts screen: the password panel leaves the chosen account in sight.
  await act(() => page.locator('.tv-node', { hasText: 'Kullanıcı İşlemleri' }).click());
  const accounts = page.locator('[data-name="UniStringGrid1"] tbody tr');
  await act(() => accounts.last().click());
  await act(() => ctl('UniButton1').click());
  await ctl('UniEdit1').waitFor();
  const chosen = await accounts.last().boundingBox();
  const panel = await ctl('UniPanel1').boundingBox();
  assert.ok(chosen.y + chosen.height <= panel.y + 0.5, 'the panel covers the chosen account');
  const header = await page.locator('[data-name="UniStringGrid1"] thead').boundingBox();
  assert.ok(panel.y > header.y + header.height, 'the panel covers the whole list');
  const screen = (name) => page.locator(`[data-name="TFrmKullaniciislemleri"] [data-name="${name}"]`);
  const [label, name] = [await screen('UniLabel2').boundingBox(), await screen('KurumAdi').boundingBox()];
  assert.ok(label.height < 30, '"Kurum Adı :" broke over lines');
  assert.ok(Math.abs(label.y - name.y) < 4 && name.x > label.x, 'the name is not beside "Kurum Adı :"');
  await app.shot('office-accounts');
  await act(() => ctl('UniButton4').click());
});

test('8: the report engine is ready when the program starts, before any report', () => {
  // The fonts the reports embed are open already (as a report leaves them) though none ran yet.
  const maps = readFileSync(`/proc/${app.pid}/maps`, 'utf8');
  assert.match(maps, /LiberationSans-Regular\.ttf/);
  assert.match(maps, /LiberationSans-Bold\.ttf/);
  assert.match(maps, /fontconfig.*\.cache-/);
});
