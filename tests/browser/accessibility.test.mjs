// The shell and the student screens as assistive technology sees them in the real browser: every
// accessible name is a label or caption, never an internal control name; tabs are named by their
// caption alone; arrow keys move within the tab strip and the menu tree. Last, drop-downs of the
// student form chosen one after another while answers are slow all keep their choice.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useProgram } from './browser.mjs';

const app = useProgram('accessibility', {
  institution: 'Deneme MEM',
  users: { ogretmen: 'erisim-sifre' },
  viewport: { width: 1600, height: 1000 },
});
const { ctl, act, settle, ok } = app;
const node = (caption) => app.page.locator('.tv-node', { hasText: caption }).first();
const focused = () => app.page.evaluate(() => document.activeElement.textContent.trim());

// The names in the accessibility tree of what is on screen that are internal control names and
// no text on the screen (a label may happen to read as its control is named: "Telefon").
async function internalNamesShown() {
  const { page } = app;
  const internal = new Set(await page.evaluate(() => {
    const shown = new Set(document.body.innerText.split('\n').map((line) => line.trim()));
    return [...document.querySelectorAll('[data-name]')].map((e) => e.dataset.name).filter((n) => !shown.has(n));
  }));
  const tree = await page.locator('body').ariaSnapshot();
  const names = [...tree.matchAll(/^\s*- [\w-]+ "((?:[^"\\]|\\.)*)"/gm)].map((m) => JSON.parse(`"${m[1]}"`));
  assert.ok(names.length > 5, tree);
  return names.filter((n) => internal.has(n));
}

test('names, tabs and arrow keys on the shell and the student screens', async () => {
  const { page } = app;
  await app.start('ogretmen');

  const menu = page.getByRole('tree', { name: 'Menü' });
  await menu.waitFor();
  assert.deepEqual(await internalNamesShown(), []);

  // The tree: up and down along the shown items; right opens a group, then enters it; left goes
  // back up, then closes it.
  await node('Öğrenci İşlemleri').focus();
  await page.keyboard.press('ArrowDown');
  assert.equal(await focused(), 'Denklik İşlemleri');
  await page.keyboard.press('ArrowUp');
  assert.equal(await focused(), 'Öğrenci İşlemleri');
  await node('Arşiv').focus();
  await act(() => page.keyboard.press('ArrowRight'));
  assert.equal(await node('Arşiv').locator('xpath=..').getAttribute('aria-expanded'), 'true');
  await page.keyboard.press('ArrowRight');
  const firstChild = await focused();
  assert.notEqual(firstChild, 'Arşiv');
  assert.equal(await menu.getByRole('group').locator('.tv-node').first().innerText(), firstChild);
  await page.keyboard.press('ArrowLeft');
  assert.equal(await focused(), 'Arşiv');
  await act(() => page.keyboard.press('ArrowLeft'));
  assert.equal(await node('Arşiv').locator('xpath=..').getAttribute('aria-expanded'), 'false');

  // The student list: its grid and filter box by their names; the tab by its caption alone.
  await act(() => node('Öğrenci İşlemleri').click());
  await page.getByRole('grid', { name: 'Öğrenci Listesi' }).waitFor();
  await page.getByRole('textbox', { name: 'Ara', exact: true }).waitFor();
  await page.getByRole('tab', { name: 'Öğrenci İşlemleri', exact: true }).waitFor();
  await page.getByRole('button', { name: 'Kapat: Öğrenci İşlemleri' }).waitFor();
  assert.deepEqual(await internalNamesShown(), []);

  // The tab strip: arrows, Home and End move the focus; Enter selects.
  await act(() => node('Arşiv').click());
  await act(() => node('Öğrenci Arşivi').click());
  const tabs = page.getByRole('tab');
  assert.deepEqual(await tabs.allInnerTexts(), ['Ana Sayfa', 'Öğrenci İşlemleri', 'Öğrenci Arşivi']);
  await page.getByRole('tab', { name: 'Öğrenci Arşivi', exact: true }).focus();
  await page.keyboard.press('ArrowLeft');
  assert.equal(await focused(), 'Öğrenci İşlemleri');
  await page.keyboard.press('Home');
  assert.equal(await focused(), 'Ana Sayfa');
  await page.keyboard.press('ArrowLeft');
  assert.equal(await focused(), 'Öğrenci Arşivi');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowRight');
  assert.equal(await focused(), 'Öğrenci İşlemleri');
  await act(() => page.keyboard.press('Enter'));
  assert.equal(await page.getByRole('tab', { name: 'Öğrenci İşlemleri', exact: true }).getAttribute('aria-selected'), 'true');

  // The student form.
  await act(() => page.getByRole('button', { name: 'Yeni Öğrenci Ekle' }).click());
  await page.getByRole('dialog', { name: 'Yeni Öğrenci Kayıt' }).waitFor();
  assert.deepEqual(await internalNamesShown(), []);
});

test('drop-downs of the student form chosen while answers are slow keep their choice', async () => {
  const { page } = app;
  // A save with empty required fields tints them red; a choice the server receives clears it.
  await act(() => ctl('OgrenciKaydet').click());
  await ok('Zorunlu Alanların Doldurulması Gerekmektedir. Lütfen Kontrol Ediniz.');
  for (const name of ['Mezuniyet', 'ProgramTurleri', 'EgtOgrYili'])
    assert.match(await ctl(name).getAttribute('style'), /#FF0000/i, name);
  await page.route('**/event', async (route) => {
    await new Promise((r) => setTimeout(r, 400));
    await route.continue();
  });
  try {
    await ctl('Mezuniyet').selectOption('1');
    await ctl('ProgramTurleri').selectOption('1');
    await ctl('EgtOgrYili').selectOption('4');
    await settle();
  } finally {
    await page.unroute('**/event');
  }
  assert.equal(await ctl('Mezuniyet').inputValue(), '1');
  assert.equal(await ctl('ProgramTurleri').inputValue(), '1');
  assert.equal(await ctl('EgtOgrYili').inputValue(), '4');
  // The server has them too: the red tint is gone from each.
  for (const name of ['Mezuniyet', 'ProgramTurleri', 'EgtOgrYili'])
    assert.doesNotMatch((await ctl(name).getAttribute('style')) ?? '', /#FF0000/i, name);
});
