// Browser side of the toolkit, as ES modules served as they are (web/app/): transport.js sends each
// event with the values of the open view and morphs the answer into #app; values.js keeps what the
// user typed while an answer was on its way; widgets.js runs combo boxes, date pickers, tooltips and
// downloads; keyboard.js the keys; search.js the header's search box; charts.js draws charts from
// their tables. This module wires clicks and changes to events and starts the page.
// The data-* attributes the server writes and this side reads are listed in docs/browser.md.
import { is } from './app/page.js';
import { fireFrom, send, upload } from './app/transport.js';
import { afterSwap, comboClick } from './app/widgets.js';
import { drawCharts } from './app/charts.js';
import './app/keyboard.js';
import './app/search.js';
import './app/progress.js';

document.addEventListener('click', (e) => {
  if (comboClick(e)) return;
  // An upload button opens the file chooser of the file input beside it.
  const upload = e.target.closest('button.tv-upload');
  if (upload) return upload.getAttribute('aria-disabled') === 'true' || upload.nextElementSibling.click();
  // Inputs inside clickable rows (ticks) keep their own behaviour.
  if (e.target.closest('input, select, textarea')) return;
  const el = e.target.closest('[data-ctl][data-event]');
  // A button the user may not use stays hoverable for its hint, and sends nothing.
  if (!el || el.disabled || el.getAttribute('aria-disabled') === 'true' || el.matches('input')) return;
  e.preventDefault();
  e.stopPropagation();
  fireFrom(el);
});

document.addEventListener('dblclick', (e) => {
  const row = e.target.closest('tr[data-dblclick]');
  if (row && !e.target.closest('button,input')) fireFrom(row, 'dblclick');
});

document.addEventListener('change', (e) => {
  const el = e.target;
  if (is(el, '[data-tick]')) return send(el.dataset.ctl, 'tick', el.dataset.arg + ':' + (el.checked ? '1' : '0'));
  if (is(el, '[data-upload]')) return upload(el);
  if (is(el, '[data-v][data-change]')) send(el.name, 'change', '');
});

document.addEventListener('htmx:after:swap', afterSwap);
document.addEventListener('htmx:after:swap', drawCharts);

// The page was loaded: tells the server the session is in use (not a shadow session).
afterSwap();
drawCharts();
send('', '', '');
