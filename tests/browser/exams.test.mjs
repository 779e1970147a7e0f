// Exams in the real browser: a new exam with a commission member and an invigilator chosen from the
// check lists after the exam's date-time has left out the teachers busy then, edited, then deleted.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useProgram } from './browser.mjs';
import { sql } from './sql.mjs';

const app = useProgram('exams', {
  institution: 'Deneme MEM',
  users: { ogretmen: 'deneme-sifre' },
  viewport: { width: 1600, height: 900 },
});
const { ctl, act, dialogText, answer } = app;
// Field and branch send their choice at once; the other lookups go with the next event.
const choose = (name, value) => act(() => ctl(name).selectOption(value));
const pick = (name, value) => ctl(name).selectOption(value);
const row = (text) => app.page.locator('.tv-frame-view:visible tbody tr', { hasText: text });
const list = (title) => app.page.getByRole('group', { name: title });
const entry = (title, name) => list(title).getByLabel(name, { exact: true });
// A date-time typed into its picker and taken with Enter, as the calendar takes it; both are sent
// at once (each has a change handler).
async function typeDateTime(name, text) {
  await ctl(name).fill(text);
  await act(() => ctl(name).press('Enter'));
  assert.equal(await ctl(name).inputValue(), text);
}
const course = 'Bilgisayar Donanımı';
const staff = () => sql(`SELECT g.Ogretmen_id, g.Gorev_id FROM SinavGorevlileri g JOIN Sinavlar s ON s.Sinav_id=g.Sinav_id
                         JOIN Dersler d ON d.Ders_id=s.Ders_id WHERE d.Ders='${course}' ORDER BY g.id`).trim();

test('an exam is recorded with staff free at its time, edited and deleted', async () => {
  const { page } = app;
  await app.start('ogretmen');
  await page.locator('.tv-node', { hasText: 'Sınav İşlemleri' }).click();
  await row('10.11.2025 09:00').waitFor();
  await app.shot('exams-list');

  await page.getByRole('button', { name: 'Yeni Sınav Ekle' }).click();
  await page.getByRole('button', { name: 'KAYDET' }).waitFor();
  // Every teacher is offered until a time is chosen; the time chooser goes in half hours.
  await entry('Komisyon Üyeleri', 'Onur AYDIN').waitFor();
  await ctl('SinTarihi').click();
  assert.equal(await page.locator('.flatpickr-calendar.open .flatpickr-minute').getAttribute('step'), '30');
  await page.keyboard.press('Escape');
  await app.shot('exams-form');

  await pick('Donem', '4');
  await pick('Seviye', '1');
  await choose('Alan', '1');
  await page.locator('[data-name="Dal"] option[value="1"]').waitFor({ state: 'attached' });
  await choose('Dal', '1');
  await page.locator('[data-name="Ders"] option[value="1"]').waitFor({ state: 'attached' });
  await pick('Ders', '1');
  await pick('Sekil', '1');
  await typeDateTime('KomTarihi', '13/11/2025 08:00');
  // Exams 5 and 6 are held then: their commission members and invigilators are left out.
  await typeDateTime('SinTarihi', '13/11/2025 09:00');
  await entry('Komisyon Üyeleri', 'Onur AYDIN').waitFor({ state: 'detached' });
  for (const busy of ['Onur AYDIN', 'Serkan ÖNAL', 'Çağrı BULUT', 'Sibel KORKMAZ'])
    assert.equal(await list('Sınav Gözetmenleri').getByLabel(busy, { exact: true }).count(), 0, busy);
  await entry('Komisyon Üyeleri', 'Aslı SARI').check();
  await entry('Sınav Gözetmenleri', 'Zeynep YILMAZ').check();
  await app.shot('exams-form-time-changed');
  await ctl('OgrSayisi').fill('14');
  await act(() => page.getByRole('button', { name: 'KAYDET' }).click());
  await page.getByRole('button', { name: 'KAYDET' }).waitFor({ state: 'detached' });
  await row(course).waitFor();
  assert.match(await row(course).innerText(), /13\.11\.2025 08:00\s+13\.11\.2025 09:00\s+14/);
  assert.equal(staff(), '10\t2\n2\t1');

  // Edited: the stored staff come ticked; the number of students changes, the staff stay.
  await act(() => row(course).getByRole('button', { name: 'Düzenle' }).click());
  assert.equal(await entry('Komisyon Üyeleri', 'Aslı SARI').isChecked(), true);
  assert.equal(await entry('Sınav Gözetmenleri', 'Zeynep YILMAZ').isChecked(), true);
  assert.equal(await entry('Sınav Gözetmenleri', 'Aslı SARI').isChecked(), false);
  await ctl('OgrSayisi').fill('20');
  await act(() => page.getByRole('button', { name: 'KAYDET' }).click());
  await page.getByRole('button', { name: 'KAYDET' }).waitFor({ state: 'detached' });
  await row(course).locator('td').filter({ hasText: /^20$/ }).waitFor();
  assert.equal(staff(), '10\t2\n2\t1');

  await act(() => row(course).getByRole('button', { name: 'Sil' }).click());
  assert.equal(await dialogText(), `${course} dersine ait sınavı silmek istediğinizden emin misiniz?`);
  await answer(true);
  await row(course).waitFor({ state: 'detached' });
  assert.equal(staff(), '');
});
