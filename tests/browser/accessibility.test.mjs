// The screens as assistive technology sees them in the real browser: axe-core finds no violation
// on any screen, form, tab or dialog; every accessible name is a label or caption, never an
// internal control name; tabs are named by their caption alone; arrow keys move within the tab
// strip and the menu tree; a confirmation takes the focus and gives it back; at 200% zoom every
// control of the student form and the report hub can be reached. Last, drop-downs of the student
// form chosen one after another while answers are slow all keep their choice.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { useProgram } from './browser.mjs';
import { journal, sql } from './sql.mjs';

// axe-core is installed with the browser side's packages; the page's CSP refuses inline scripts,
// so its source is evaluated in the page rather than added as a script element.
const web = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../web');
const axeSource = fs.readFileSync(createRequire(path.join(web, 'package.json')).resolve('axe-core/axe.min.js'), 'utf8');

const app = useProgram('accessibility', {
  institution: 'Deneme MEM',
  users: { ogretmen: 'erisim-sifre' },
  viewport: { width: 1600, height: 1000 },
});
const { ctl, act, settle, ok } = app;
const node = (caption) => app.page.locator('.tv-node', { hasText: caption }).first();
const menu = (...captions) => async () => {
  for (const caption of captions) await act(() => node(caption).click());
};
const tab = (name) => () => act(() => app.page.getByRole('tab', { name, exact: true }).click());
const button = (name) => () => act(() => app.page.getByRole('button', { name, exact: true }).last().click());
const closeForm = () => act(() => app.page.locator('.tv-overlay:not(.tv-message) [data-escape]').last().click());
const answerNo = () => act(() => app.page.locator('.tv-message [data-escape]').click());

// What axe-core finds wrong on the page as it stands, one line a rule.
async function violations() {
  const { page } = app;
  await settle();
  if (!(await page.evaluate(() => 'axe' in window))) await page.evaluate(axeSource);
  return page.evaluate(async () => {
    const { violations } = await window.axe.run(document, { resultTypes: ['violations'] });
    return violations.map((v) => `${v.id} (${v.impact}): ` +
                                 v.nodes.map((n) => `${n.target.join(' ')} ${n.any[0]?.message ?? ''}`).join('; '));
  });
}

// Every screen, form, tab and dialog, in the order a user reaches them: each entry's steps lead
// from the one before to it.
const steps = (...list) => async () => {
  for (const step of list) await step();
};
const click = (name) => () => act(() => ctl(name).click());
const screens = [
  ['login page', async () => {
    await app.page.goto(app.url);
    await ctl('txtKullanici').waitFor();
  }],
  ['message', () => app.login('ogretmen', 'yanlış')],
  // The home tab with its charts drawn.
  ['main page', steps(answerNo, () => app.login('ogretmen', 'erisim-sifre'),
                      () => app.page.locator('figure[data-chart] .tv-chart-plot svg').first().waitFor())],
  ['student list filtered from the home tab',
   () => act(() => app.page.getByRole('button', { name: /^İşletmesi olmayan öğrenciler: / }).click())],
  ['search list', async () => {
    await app.page.keyboard.press('Control+k');
    await app.page.keyboard.type('ozturk');
    await app.page.getByRole('option').first().waitFor();
    await app.page.keyboard.press('ArrowDown');
  }],
  ['student list', steps(() => app.page.keyboard.press('Escape'), click('SuzgeciKaldir'), menu('Öğrenci İşlemleri'))],
  ['student form', button('Yeni Öğrenci Ekle')],
  ['workplace quick-add panel', button('Yeni İşletme Ekle')],
  ['master quick-add panel', steps(click('IsletmeVazgec'), button('Yeni Usta Öğretici Ekle'))],
  ['teacher quick-add panel', steps(click('UstaVazgec'), button('Yeni Öğretmen Ekle'))],
  ['class quick-add panel', steps(click('OgrVazgec'), button('Yeni Sınıf Ekle'))],
  ['confirmation', steps(closeForm, () => act(() => ctl('UniDBGrid1').locator('button[aria-label="Sil"]').first().click()))],
  ['candidate list', steps(answerNo, menu('Denklik İşlemleri'))],
  ['candidate form', button('Yeni Denklik Kaydı Ekle')],
  ['period panel', button('Yeni Denklik Dönemi Ekle')],
  ['exam list', steps(closeForm, menu('Sınav İşlemleri'))],
  ['exam form', button('Yeni Sınav Ekle')],
  ['fixed information', steps(closeForm, menu('Bilgi Girişi', 'Sabit Bilgiler'))],
  ['fields, branches and courses', tab('Alan-Dal-Ders')],
  ['periods and classes', tab('Denklik / Eğt-Öğr. / Sınıf')],
  ['prompt', steps(() => act(() => ctl('GrdDenklikDonem').locator('tbody tr').first().click()),
                   () => act(() => ctl('DbNavDenklikDonem').locator('button[data-nav="1"]').click()))],
  ['teacher list', steps(answerNo, menu('Öğretmenler'))],
  ['teacher form', button('Yeni Öğretmen Ekle')],
  ['workplace list', steps(closeForm, menu('İşletmeler'))],
  ['workplace form', button('Yeni İşletme Ekle')],
  ['master list', steps(closeForm, menu('Usta Öğreticiler'))],
  ['master form', button('Usta Öğretici Ekle')],
  ['bulk operations', steps(closeForm, menu('Toplu İşlemler'))],
  ['student reports', menu('Raporlar')],
  ['equivalence reports', tab('Denklik Raporları')],
  ['exam reports', tab('Sınav Raporları')],
  ['workplace and coordinator reports', tab('İşletme-Koord. Raporları')],
  ['other reports', tab('Çeşitli Raporlar')],
  ['student archive', menu('Arşiv', 'Öğrenci Arşivi')],
  ['equivalence archive', menu('Denklik Arşivi')],
  ['trail', menu('İşlem Geçmişi')],
  ['trail entry', steps(() => journal([{ user: 'erisim', action: 'Güncelleme', table: 'Ogretmenler', record: 1,
                                          summary: 'Öğretmen güncellendi.', before: '{"AdiSoyadi":"A"}',
                                          after: '{"AdiSoyadi":"B"}' }]),
                        click('Suz'),
                        () => act(() => app.page.locator('.tv-frame-view:visible button[aria-label="Ayrıntılar"]')
                          .first().click()))],
  ['accounts', steps(closeForm, menu('Kullanıcı İşlemleri'))],
];

for (const [name, open] of screens)
  test(`no axe-core violation: ${name}`, async () => {
    await open();
    assert.deepEqual(await violations(), []);
  });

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

test('a confirmation takes the focus, answers Escape and Enter, and gives the focus back', async () => {
  const { page } = app;
  sql("INSERT INTO Siniflar (Sinif, Sube) VALUES (12, 'ERİŞİM')");
  const left = () => sql("SELECT COUNT(*) FROM Siniflar WHERE Sube='ERİŞİM'").trim();
  try {
    await app.start('ogretmen');
    await menu('Bilgi Girişi', 'Sabit Bilgiler')();
    await tab('Denklik / Eğt-Öğr. / Sınıf')();
    await act(() => ctl('GrdSiniflar').locator('tbody tr', { hasText: 'ERİŞİM' }).click());
    const remove = ctl('DbNavSiniflar').locator('button[data-nav="1"]');
    const dialog = page.getByRole('alertdialog');
    const inDialog = () => page.evaluate(() => !!document.activeElement.closest('[role=alertdialog]'));
    const onRemove = () => remove.evaluate((b) => b === document.activeElement);

    await remove.focus();
    await act(() => page.keyboard.press('Enter'));
    await dialog.waitFor();
    assert.match(await dialog.innerText(), /ERİŞİM/);
    assert.equal(await inDialog(), true);
    await act(() => page.keyboard.press('Escape'));
    assert.equal(await dialog.count(), 0);
    assert.equal(await onRemove(), true);
    assert.equal(left(), '1');

    await act(() => page.keyboard.press('Enter'));
    await dialog.waitFor();
    assert.equal(await inDialog(), true);
    await act(() => page.keyboard.press('Enter'));
    assert.equal(await dialog.count(), 0);
    assert.equal(left(), '0');
    assert.equal(await onRemove(), true);
  } finally {
    sql("DELETE FROM Siniflar WHERE Sube='ERİŞİM'");
  }
});

// The controls of the open form or tab that cannot be brought into view and reached with the
// pointer: each is scrolled to, and must then stand inside the viewport, uncovered.
async function unreachable(scope) {
  const names = [];
  const controls = app.page.locator(`${scope} :is(input:not([type=hidden]):not([hidden]), select, textarea, button, [role=tab], [tabindex="0"])`);
  for (const control of await controls.all()) {
    if (!(await control.isVisible())) continue;
    await control.scrollIntoViewIfNeeded();
    const reached = await control.evaluate((el) => {
      const r = el.getBoundingClientRect();
      const [x, y] = [r.left + Math.min(r.width / 2, 8), r.top + Math.min(r.height / 2, 8)];
      if (x < 0 || y < 0 || x > innerWidth || y > innerHeight) return false;
      const top = document.elementFromPoint(x, y);
      return !!top && (el.contains(top) || top.contains(el) || top.closest('label') === el.labels?.[0]);
    });
    if (!reached) names.push(await control.evaluate((el) => el.closest('[data-name]')?.dataset.name ?? el.outerHTML.slice(0, 60)));
  }
  return names;
}

test('at 200% zoom on a 1366×768 screen the student form and the report hub keep every control reachable', async () => {
  const { page } = app;
  // 200% zoom halves the CSS pixels of the screen.
  await page.setViewportSize({ width: 683, height: 384 });
  try {
    await app.start('ogretmen');
    await menu('Öğrenci İşlemleri')();
    await button('Yeni Öğrenci Ekle')();
    assert.deepEqual(await unreachable('.tv-overlay:not(.tv-message)'), []);
    await closeForm();
    await menu('Raporlar')();
    for (const name of ['Öğrenci Raporları', 'Denklik Raporları', 'Sınav Raporları', 'İşletme-Koord. Raporları',
                        'Çeşitli Raporlar']) {
      await tab(name)();
      assert.deepEqual(await unreachable('[role=main]'), [], name);
    }
  } finally {
    await page.setViewportSize({ width: 1600, height: 1000 });
  }
});
