// Long work in the real browser: the attendance charts of every coordinator, each page made slower
// by the test setting TUVEK_TEST_WORK_STEP_MS so that the run outlasts the event that starts it.
// The progress panel counts the pages with the time left, the other tabs answer meanwhile,
// "Vazgeç" (reached by the keyboard) stops the run with no file offered or left, and a run left to
// end opens the viewer.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { axeViolations, useProgram } from './browser.mjs';

const app = useProgram('progress', {
  institution: 'Deneme MEM',
  users: { mudur: 'ilerleme-sifre' },
  viewport: { width: 1366, height: 768 },
  env: { TUVEK_TEST_WORK_STEP_MS: '600' },
});
const inFrame = (name) => app.page.locator(`[data-name="FrmRapor_Koord"] [data-name="${name}"]`).first();
const panel = () => app.page.locator('#tv-work');
const bar = () => panel().getByRole('progressbar');

// Runs a step and waits until the page has applied an answer more (the long work's own result is
// not awaited: act() would wait for it).
async function answered(step) {
  const applied = () => app.page.evaluate(() => Number(document.body.dataset.applied || 0));
  const before = await applied();
  await step();
  await app.page.waitForFunction((n) => Number(document.body.dataset.applied || 0) > n, before);
}

// The PDFs in the program's temporary folder (the sessions' caches).
function pdfsLeft() {
  const found = [];
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      if (e.isDirectory()) walk(path.join(dir, e.name));
      else if (e.name.endsWith('.pdf')) found.push(e.name);
    }
  };
  walk(path.join(app.home, 'temp'));
  return found;
}

async function startCharts() {
  await answered(() => app.page.getByRole('button', { name: 'Aylık Devamsızlık Çizelgesi', exact: true }).click());
  await bar().waitFor();
}

test('a long report shows its progress, leaves the page usable and stops with Vazgeç', async () => {
  const { page, act } = app;
  await app.start('mudur');
  await page.locator('.tv-node', { hasText: 'Raporlar' }).click();
  await page.getByRole('tab', { name: 'Öğrenci Raporları' }).waitFor();
  await act(() => page.getByRole('tab', { name: 'İşletme-Koord. Raporları', exact: true }).click());
  await act(() => inFrame('OgretmenTumu').check());
  await startCharts();

  // Pages counted against the estimated whole, with the time left; the numbers move without the
  // page sending an event.
  const applied = await page.evaluate(() => document.body.dataset.applied);
  await page.waitForFunction(() => {
    const bar = document.querySelector('#tv-work [role=progressbar]');
    return Number(bar.getAttribute('aria-valuenow')) >= 2;
  });
  assert.equal(await page.evaluate(() => document.body.dataset.applied), applied);
  const count = await panel().locator('.tv-work-count').innerText();
  assert.match(count, /^\d+ \/ \d+ sayfa$/);
  assert.equal(await bar().getAttribute('aria-valuetext'), count);
  assert.match(await panel().locator('.tv-work-left').innerText(), /^Kalan süre: (yaklaşık (\d+ dk )?\d+ sn|hesaplanıyor\.\.\.)$/);
  assert.ok(Number(await bar().getAttribute('aria-valuemax')) >= Number(await bar().getAttribute('aria-valuenow')));
  await app.shot('progress-panel');

  // The page with its panel is accessible as it stands.
  assert.deepEqual(await axeViolations(page, 'body'), []);

  // Another tab answers while the run goes on.
  await answered(() => page.getByRole('tab', { name: 'Öğrenci Raporları', exact: true }).click());
  assert.equal(await page.getByRole('tab', { name: 'Öğrenci Raporları', exact: true }).getAttribute('aria-selected'), 'true');
  assert.ok(await panel().isVisible(), 'the run goes on');
  await answered(() => page.getByRole('tab', { name: 'İşletme-Koord. Raporları', exact: true }).click());

  // "Vazgeç" from the keyboard: the panel goes, no viewer and no download come, no file is left.
  const stop = panel().getByRole('button', { name: 'Vazgeç' });
  await stop.focus();
  await answered(() => page.keyboard.press('Enter'));
  await panel().waitFor({ state: 'detached' });
  await page.waitForFunction(() => document.body.dataset.pending === '0');
  assert.equal(await page.locator('#tv-live').innerText(), 'İşlem durduruldu.');
  assert.equal(await app.ctl('UniURLFrame1').count(), 0);
  assert.equal(await page.locator('#tv-download').count(), 0);
  assert.deepEqual(pdfsLeft(), []);
});

test('a long report left to run opens the viewer when it ends', async () => {
  const { page } = app;
  await startCharts();
  // The run's result counts as an answer awaited: the page settles once the viewer is open.
  await page.waitForFunction(() => document.body.dataset.pending === '0', null, { timeout: 90000 });
  assert.equal(await panel().count(), 0);
  const src = await app.ctl('UniURLFrame1').getAttribute('src');
  assert.match(src, /^\/cache\/[0-9a-f]+\.pdf$/);
  assert.equal(pdfsLeft().length, 1);
});
