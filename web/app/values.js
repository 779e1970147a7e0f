// The values of the open view. Inputs the user changed are noted with the number of events sent
// at that moment: a control changed after an event was sent keeps the user's value when that
// event's answer arrives, and the value goes with the next event.
import { app, is } from './page.js';

let sent = 0;
const touched = new Map();
let answering = null;  // {mine: number of the event whose answer is applied, kept: saved values}
const changedSince = (el, mine) => touched.has(el.name) && touched.get(el.name) >= mine;

function touch(e) {
  const el = e.target;
  if (is(el, '[data-v]') && el.name) touched.set(el.name, sent);
}
document.addEventListener('input', touch, true);
document.addEventListener('change', touch, true);

// Every input of the open view, as the server names it. The value attribute is brought up to
// date so that the morph sees a change when the server sets a value back.
export function collectValues() {
  const values = {};
  for (const el of app().querySelectorAll('[data-v]')) {
    if (!el.name) continue;
    if (el.type === 'checkbox') {
      values[el.name] = el.checked ? '1' : '0';
      el.toggleAttribute('checked', el.checked);
    } else {
      values[el.name] = el.value;
      if (el.tagName === 'INPUT') el.setAttribute('value', el.value);
      if (el.tagName === 'SELECT')
        for (const o of el.options) o.toggleAttribute('selected', o.selected);
    }
  }
  return values;
}

// An event leaves: its number, under which the answer's values are kept until endAnswer().
export function beginAnswer() {
  answering = {mine: ++sent, kept: []};
}
export function endAnswer() {
  answering = null;
}

// True when the user changed `el` after the event whose answer is being applied was sent.
export const keptByUser = (el) => !!answering && changedSince(el, answering.mine);

// The values the user changed while the answer was on its way, kept over the morph.
document.addEventListener('htmx:before:swap', () => {
  if (!answering) return;
  for (const el of app().querySelectorAll('[data-v]'))
    if (el.name && changedSince(el, answering.mine))
      answering.kept.push({name: el.name, value: el.value, checked: el.checked});
});

export function restoreKept() {
  for (const k of answering ? answering.kept : []) {
    const el = app().querySelector('[data-v][name="' + CSS.escape(k.name) + '"]');
    if (!el) continue;
    if (el.type === 'checkbox') el.checked = k.checked;
    else if (el._flatpickr) el._flatpickr.setDate(k.value, false);
    else el.value = k.value;
  }
}

// Checked and selected states follow the server's rendering, except where the user changed them
// after the event was sent.
export function followRendering(root) {
  for (const el of root.querySelectorAll('input[type=checkbox]'))
    if (!keptByUser(el)) el.checked = el.hasAttribute('checked');
  for (const sel of root.querySelectorAll('select')) {
    const chosen = sel.querySelector('option[selected]') || sel.options[0];
    if (chosen && sel !== document.activeElement && !keptByUser(sel)) sel.value = chosen.value;
  }
}
