// The search box of the header (data-search): Ctrl+K, or "/" outside a text field, puts the focus
// in it; what is typed goes to the server a moment after the typing stops; the arrows move
// through the options it lists (aria-activedescendant) and Enter or a click picks one. Searches
// are events like any other: transport.js answers them in the order they were sent, so an answer
// to an older text never follows a newer one, and Enter waits for the answer to what is typed.
import { app, is } from './page.js';
import { fireFrom, send } from './transport.js';

const pause = 150;  // ms after the last key before the text is sent
let timer = null;
let answered = Promise.resolve();  // the last search sent
let active = null;  // the key (data-arg) of the option the arrows reached

const box = () => app().querySelector('input[data-search]');
const optionsOf = (input) => {
  const list = document.getElementById(input.getAttribute('aria-controls'));
  return list && !list.hidden ? [...list.querySelectorAll('[role=option]')] : [];
};
const typing = (el) => !!(el && el.closest && el.closest('input, textarea, select, [contenteditable]'));

function search(input) {
  clearTimeout(timer);
  timer = null;
  answered = send(input.name, 'search', '');
  return answered;
}

// The option of `active` is the selected one and the input's active descendant.
function mark(input) {
  if (!input) return;
  let current = null;
  for (const o of optionsOf(input)) {
    const on = o.dataset.arg === active;
    o.setAttribute('aria-selected', on ? 'true' : 'false');
    if (on) current = o;
  }
  if (!current) {
    active = null;
    return input.removeAttribute('aria-activedescendant');
  }
  input.setAttribute('aria-activedescendant', current.id);
  current.scrollIntoView({block: 'nearest'});
}

document.addEventListener('input', (e) => {
  if (!is(e.target, 'input[data-search]')) return;
  active = null;
  mark(e.target);
  clearTimeout(timer);
  timer = setTimeout(() => search(e.target), pause);
});

document.addEventListener('keydown', async (e) => {
  const el = e.target;
  const ctrlK = (e.ctrlKey || e.metaKey) && !e.altKey && e.key.toLowerCase() === 'k';
  if (ctrlK || (e.key === '/' && !typing(el))) {
    const input = box();
    // Not behind a form or a message.
    if (!input || app().querySelector('.tv-overlay')) return;
    e.preventDefault();
    input.focus();
    return input.select();
  }
  if (!is(el, 'input[data-search]') || !['ArrowDown', 'ArrowUp', 'Enter', 'Escape'].includes(e.key)) return;
  if (e.key === 'Escape' && !el.value) return;
  e.preventDefault();
  e.stopImmediatePropagation();
  if (e.key === 'Escape') {
    el.value = '';
    return search(el);
  }
  // The list answers what is typed before a key moves in it or picks from it.
  await (timer ? search(el) : answered);
  const options = optionsOf(el);
  const at = options.findIndex((o) => o.dataset.arg === active);
  if (e.key === 'Enter') {
    const chosen = options[Math.max(at, 0)];
    if (!chosen) return;
    // What the pick opens takes the focus; the box behind it must not keep it.
    el.blur();
    return fireFrom(chosen);
  }
  const to = e.key === 'ArrowDown' ? Math.min(at + 1, options.length - 1) : at < 0 ? options.length - 1 : Math.max(at - 1, 0);
  active = options[to] ? options[to].dataset.arg : null;
  mark(el);
}, true);

// A click on an option keeps the focus in the box until the click comes, so that the list stays;
// then the box lets it go, as on Enter.
const onOption = (e) => !!(e.target.closest && e.target.closest('.tv-search-option'));
document.addEventListener('mousedown', (e) => onOption(e) && e.preventDefault());
document.addEventListener('click', (e) => onOption(e) && box()?.blur(), true);

// An answer rendered the list anew: the option the arrows reached stays selected if it is still there.
document.addEventListener('htmx:after:swap', () => mark(box()));
