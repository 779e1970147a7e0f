// Grids and combo boxes from the keyboard: a grid is one tab stop whose current row moves with the
// arrows, Page Up/Down, Home and End and is announced (aria-selected, aria-rowindex,
// aria-activedescendant); Space ticks it, Enter runs its first action; the navigator's delete
// prompt names the row; a combo box opens with Alt+ArrowDown and its items follow the arrows.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { useProgram } from './browser.mjs';
import { sql } from './sql.mjs';

const app = useProgram('keyboard', {
  institution: 'Deneme MEM',
  users: { ogretmen: 'klavye-sifre' },
  viewport: { width: 1366, height: 768 },
});
const { ctl, act } = app;
const period = 'KLAVYE-DÖNEM';
sql(`INSERT INTO Donemler (Donem) VALUES ('${period}');`);
after(() => sql(`DELETE FROM Donemler WHERE Donem='${period}';`));

const node = (caption) => app.page.locator('.tv-node', { hasText: caption }).first();
const press = (key) => act(() => app.page.keyboard.press(key));
const table = (grid) => ctl(grid).locator('table[role=grid]');
// The current row as the grid announces it: its text, its aria-rowindex, and whether the grid's
// active descendant is that row.
const announced = (grid) =>
  table(grid).evaluate((t) => {
    const rows = [...t.querySelectorAll('tbody tr[aria-selected=true]')];
    const row = rows[0];
    return { count: rows.length, text: row?.cells[0].textContent, index: row?.getAttribute('aria-rowindex'),
             active: !!row && t.getAttribute('aria-activedescendant') === row.id, focused: document.activeElement === t };
  });
// The names of the controls the Tab key reaches from the focused element, once round the page.
async function tabStops() {
  await app.page.evaluate(() => (window.tabStart = document.activeElement));
  const names = [];
  for (let i = 0; i < 200; ++i) {
    await app.page.keyboard.press('Tab');
    const [name, back] = await app.page.evaluate(() => [document.activeElement.closest('[data-name]')?.dataset.name ?? '',
                                                         document.activeElement === window.tabStart]);
    if (back) break;
    names.push(name);
  }
  return names;
}

test('the period grids are one tab stop each and their rows follow the keys', async () => {
  const { page } = app;
  await app.start();
  await act(() => node('Bilgi Girişi').click());
  await act(() => node('Sabit Bilgiler').click());
  await act(() => page.getByRole('tab', { name: 'Denklik / Eğt-Öğr. / Sınıf', exact: true }).click());
  const grid = 'GrdDenklikDonem';
  await table(grid).waitFor();

  // From the tab strip, Tab reaches each grid once, each before its navigator's buttons.
  await page.getByRole('tab', { name: 'Denklik / Eğt-Öğr. / Sınıf', exact: true }).focus();
  const stops = await tabStops();
  for (const [g, nav] of [['GrdDenklikDonem', 'DbNavDenklikDonem'], ['GrdEgtOgrDonem', 'DbNavEgtOgrDonem'],
                          ['GrdSiniflar', 'DbNavSiniflar']]) {
    assert.equal(stops.filter((s) => s === g).length, 1, `${g} in ${stops}`);
    assert.ok(stops.indexOf(g) < stops.indexOf(nav), `${g} before ${nav}: ${stops}`);
  }

  await table(grid).focus();
  const rows = await table(grid).locator('tbody tr').count();
  assert.ok(rows >= 3, `${rows} periods`);
  await press('Home');
  const first = await announced(grid);
  assert.deepEqual({ ...first, text: undefined }, { count: 1, text: undefined, index: '2', active: true, focused: true });
  await press('ArrowDown');
  assert.equal((await announced(grid)).index, '3');
  await press('End');
  assert.equal((await announced(grid)).index, String(rows + 1));
  await press('ArrowUp');
  assert.equal((await announced(grid)).index, String(rows));
  await press('PageUp');
  assert.equal((await announced(grid)).index, '2');
  await press('PageDown');
  assert.ok(Number((await announced(grid)).index) > 2);
  assert.equal((await announced(grid)).focused, true);

  // The row reached with the keys is the one the navigator deletes, and its prompt says which.
  await press('Home');
  for (let i = 0; i < rows && (await announced(grid)).text !== period; ++i) await press('ArrowDown');
  assert.equal((await announced(grid)).text, period);
  await act(() => ctl('DbNavDenklikDonem').locator('button[data-nav="1"]').click());
  assert.equal(await page.locator('#tv-dialog-text strong').innerText(), period);
  await press('Escape');
  assert.equal(await page.locator('.tv-message').count(), 0);
});

test('Enter runs a list row\'s first action; Space ticks a report row; the report grid is one tab stop', async () => {
  const { page } = app;
  await act(() => node('Öğrenci İşlemleri').click());
  const list = table('UniDBGrid1').first();
  await list.waitFor();
  await list.focus();
  await press('Home');
  const tc = await list.locator('tbody tr[aria-selected=true] td').first().innerText();
  await press('Enter');
  await page.locator('.tv-overlay:not(.tv-message)').waitFor();
  assert.equal(await ctl('TcNo').inputValue(), tc);

  // A combo box that takes typing: Alt+ArrowDown opens its list on the chosen item, the arrows move.
  await act(() => page.getByRole('button', { name: 'Yeni İşletme Ekle', exact: true }).click());
  const combo = ctl('Durumu');
  await combo.focus();
  await page.keyboard.press('Alt+ArrowDown');
  const items = combo.locator('xpath=..').locator('[data-combo-item]');
  assert.ok((await items.count()) > 1);
  const focusedItem = () => page.evaluate(() => document.activeElement.matches('[data-combo-item]') &&
                                                [...document.activeElement.parentElement.children].indexOf(document.activeElement));
  const at = await focusedItem();
  assert.notEqual(at, false);
  await page.keyboard.press('ArrowDown');
  assert.equal(await focusedItem(), at + 1);
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => document.activeElement.dataset.name), 'Durumu');
  await act(() => ctl('IsletmeVazgec').click());
  await act(() => page.locator('.tv-overlay [data-escape]').last().click());

  await act(() => node('Raporlar').click());
  const reports = page.locator('[data-name="FrmRapor_Ogrenci"] table[role=grid]');
  await reports.waitFor();
  assert.equal(await reports.evaluate((t) => [...t.querySelectorAll('tbody input, tbody button, tbody a')]
    .filter((e) => e.tabIndex >= 0).length), 0);
  await reports.focus();
  await press('ArrowDown');
  await press('ArrowDown');
  assert.equal(await reports.locator('tbody tr[aria-selected=true]').getAttribute('aria-rowindex'), '3');
  // One row at most is ticked here: the current one, as a click makes it; Space unticks and ticks it.
  const ticked = () => reports.locator('tbody tr[aria-selected=true] input[data-tick]').isChecked();
  assert.equal(await ticked(), true);
  await press(' ');
  assert.equal(await ticked(), false);
  await press(' ');
  assert.equal(await ticked(), true);
  assert.equal(await reports.locator('tbody input[data-tick]:checked').count(), 1);
});
