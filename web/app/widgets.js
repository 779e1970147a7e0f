// The widgets the browser runs on its own: combo box lists, date pickers, cell tooltips, downloads,
// the focus after an answer and the loading mask.
import { app, body, is } from './page.js';
import { send } from './transport.js';
import { followRendering, restoreKept } from './values.js';

// The list of a combo box that takes typing: the arrow (or Alt+ArrowDown in the box) opens it with
// every item, a click on an item puts it into the box (a change, as if typed), a click elsewhere or
// Escape closes it.
export const openCombo = () => app().querySelector('.tv-combo > .dropdown-menu.show');
export function closeCombo(menu) {
  menu.classList.remove('show');
  menu.parentElement.querySelector('[data-combo]').setAttribute('aria-expanded', 'false');
}
export function showCombo(toggle) {
  const menu = toggle.parentElement.querySelector('.dropdown-menu');
  menu.classList.add('show');
  toggle.setAttribute('aria-expanded', 'true');
  (menu.querySelector('[aria-selected=true]') || menu.firstElementChild)?.focus();
}
export function comboClick(e) {
  const toggle = e.target.closest('[data-combo]');
  const item = e.target.closest('[data-combo-item]');
  const open = openCombo();
  if (open && (!open.parentElement.contains(e.target) || item)) closeCombo(open);
  if (toggle && !toggle.disabled && open !== toggle.parentElement.querySelector('.dropdown-menu')) showCombo(toggle);
  if (item) {
    const input = item.closest('.tv-combo').querySelector('input');
    input.value = item.textContent;
    input.dispatchEvent(new Event('input', {bubbles: true}));
    input.dispatchEvent(new Event('change', {bubbles: true}));
    input.focus();
  }
  return toggle || item;
}

// The full text of a cell as a tooltip only where the column is too narrow for it.
document.addEventListener('mouseover', (e) => {
  const cell = e.target.closest && e.target.closest('td[data-tip]');
  if (!cell) return;
  const range = document.createRange();
  range.selectNodeContents(cell);
  if (cell.clientWidth < range.getBoundingClientRect().width + 5) cell.title = cell.textContent;
  else cell.removeAttribute('title');
});

// Date pickers. A typed text is a date only if it is a real day written dd/mm/yyyy or
// dd.mm.yyyy; anything else empties the picker (the server reads that as no date). The calendar
// speaks the page's language where flatpickr has it (files/lib/flatpickr/l10n).
export const pickers = new Set();
function strictDay(text) {
  const m = /^\s*(\d{2})[/.](\d{2})[/.](\d{4})\s*$/.exec(text);
  if (!m) return undefined;
  const [d, mo, y] = [Number(m[1]), Number(m[2]), Number(m[3])];
  const date = new Date(y, mo - 1, d);
  date.setFullYear(y);
  return date.getFullYear() === y && date.getMonth() === mo - 1 && date.getDate() === d ? date : undefined;
}
// A date-time picker takes a real day and a time of day, dd/mm/yyyy HH:mm, as typed: its time
// chooser steps as the server names, and a time outside the server's range goes to the server
// unchanged (flatpickr's own limits would move it silently), which refuses it in its own words.
function strictDayTime(text, format) {
  if (format !== 'd/m/Y H:i') return flatpickr.parseDate(text, format);
  const m = /^\s*(\d{2}[/.]\d{2}[/.]\d{4}) (\d{2}):(\d{2})\s*$/.exec(text);
  const date = m && strictDay(m[1]);
  const [h, min] = m ? [Number(m[2]), Number(m[3])] : [];
  if (!date || h > 23 || min > 59) return undefined;
  date.setHours(h, min);
  return date;
}
const language = document.documentElement.lang;
let locale = language === 'en' || !window.flatpickr ? Promise.resolve() : new Promise((resolve) => {
  const script = document.createElement('script');
  script.src = '/lib/flatpickr/l10n/' + encodeURIComponent(language) + '.js';
  script.onload = script.onerror = () => {
    if (flatpickr.l10ns[language]) flatpickr.localize(flatpickr.l10ns[language]);
    resolve();
  };
  document.head.appendChild(script);
});
locale.then(() => {
  locale = null;
  makePickers();
});
function makePickers() {
  // Calendars of inputs that left the page go with them.
  for (const p of pickers) {
    if (p.input.isConnected) continue;
    p.destroy();
    pickers.delete(p);
  }
  if (locale || !window.flatpickr) return;
  for (const el of app().querySelectorAll('input[data-date]')) {
    if (el._flatpickr) continue;
    pickers.add(flatpickr(el, {dateFormat: 'd/m/Y', allowInput: true, disableMobile: true,
                               parseDate: strictDay, errorHandler: () => {},
                               onChange: () => el.matches('[data-change]') && send(el.name, 'change', '')}));
  }
  for (const el of app().querySelectorAll('input[data-datetime]')) {
    if (el._flatpickr) continue;
    pickers.add(flatpickr(el, {enableTime: true, time_24hr: true, dateFormat: 'd/m/Y H:i', allowInput: true,
                               disableMobile: true, minuteIncrement: Number(el.dataset.step) || 5,
                               parseDate: strictDayTime,
                               errorHandler: () => {}}));
  }
}

// A download the answer announces (its number changed) is fetched once.
function download() {
  const dl = document.getElementById('tv-download');
  if (!dl || dl.dataset.done === dl.dataset.n) return;
  dl.dataset.done = dl.dataset.n;
  const a = document.createElement('a');
  a.href = dl.dataset.url;
  a.download = '';
  document.body.appendChild(a);
  a.click();
  a.remove();
}

// A message, confirmation or prompt takes the focus (its autofocus) and, once answered, gives it
// back to where it was when the message came: the same element, or the one that replaced it.
let lastFocus = null;
let opener = undefined;  // undefined: no message on screen
document.addEventListener('focusin', (e) => {
  if (!e.target.closest('.tv-message')) lastFocus = e.target;
});
function giveFocusBack(root) {
  const message = root.querySelector('.tv-message');
  if (message && opener === undefined) opener = lastFocus;
  if (message || opener === undefined) return;
  const el = opener && (opener.isConnected ? opener : opener.id && document.getElementById(opener.id));
  opener = undefined;
  if (el && el !== document.activeElement) el.focus();
}

export function afterSwap() {
  const root = app();
  giveFocusBack(root);
  followRendering(root);
  makePickers();
  restoreKept();
  download();
  // A dialog's own control first, else what the view asked for (a form's first field).
  const focus = root.querySelector('.tv-overlay:last-of-type [autofocus]') || root.querySelector('[autofocus]');
  if (focus && !focus.contains(document.activeElement)) focus.focus();
  // The current row of the grid that has the focus stays in view as the keys move it.
  const grid = document.activeElement;
  if (is(grid, 'table[data-grid][aria-activedescendant]'))
    document.getElementById(grid.getAttribute('aria-activedescendant'))?.scrollIntoView({block: 'nearest'});
  root.querySelectorAll('[data-loadmask]').forEach((g) => g.setAttribute('data-loadmask-text', body.dataset.loading));
}
