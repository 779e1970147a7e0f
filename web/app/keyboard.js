// Keyboard use: the digits-only key filter, Enter and Escape in messages and forms, the keys of
// combo boxes, grids, the tab strip and the menu tree.
import { app, is } from './page.js';
import { fireFrom, send } from './transport.js';
import { closeCombo, openCombo, pickers, showCombo } from './widgets.js';

// Forms the user typed into: a stray Escape never closes them (their close box still does).
const typedForms = new Set();
document.addEventListener('input', (e) => {
  const form = e.target.closest && e.target.closest('.tv-overlay:not(.tv-message)');
  if (form && form.id) typedForms.add(form.id);
}, true);

document.addEventListener('keyup', (e) => {
  const el = e.target;
  if (is(el, '[data-keyup]') && !['Enter', 'Tab', 'Escape', 'Shift'].includes(e.key)) send(el.name, 'keyup', '');
});

// Digits-only key filter: editing and moving keys pass, every other character is suppressed.
const passKeys = ['Backspace', 'Tab', 'Enter', 'End', 'Home', 'ArrowLeft', 'ArrowRight', 'Insert', 'Delete'];
document.addEventListener('keydown', (e) => {
  const el = e.target;
  if (e.key === 'Escape') return escape(e);
  if (is(el, '[data-digits]') && !e.ctrlKey && !e.metaKey && !e.altKey) {
    if (!passKeys.includes(e.key) && !/^[0-9]$/.test(e.key)) e.preventDefault();
    return;
  }
  // Enter answers a message, confirmation or prompt with its first button (Tamam, Evet), unless
  // the focus is on another of its buttons, which then answers as clicked.
  const message = app().querySelector('.tv-message');
  if (e.key === 'Enter' && message && !is(el, 'button')) {
    e.preventDefault();
    return fireFrom(message.querySelector('.tv-dialog-buttons button'));
  }
  if (e.altKey && e.key === 'ArrowDown' && is(el, '.tv-combo > input')) {
    const toggle = el.parentElement.querySelector('[data-combo]');
    e.preventDefault();
    if (!toggle.disabled) showCombo(toggle);
    return;
  }
  if (is(el, 'table[data-grid]') && keyInGrid(el, e.key)) return e.preventDefault();
  if (is(el, '[data-combo-item]') && (e.key === 'Enter' || e.key === ' ')) {
    e.preventDefault();
    return el.click();
  }
  if (is(el, '[data-combo-item]') && (e.key === 'ArrowDown' || e.key === 'ArrowUp')) {
    e.preventDefault();
    return (e.key === 'ArrowDown' ? el.nextElementSibling : el.previousElementSibling)?.focus();
  }
  if (e.key === 'Enter' && is(el, 'input[data-v]')) {
    const view = el.closest('[data-default]');
    const button = view && view.querySelector('[data-name="' + CSS.escape(view.dataset.default) + '"]');
    if (button) {
      e.preventDefault();
      fireFrom(button);
    }
    return;
  }
  if (is(el, '[role=tab]') && moveInTabs(el, e.key)) return e.preventDefault();
  if (is(el, '.tv-node') && moveInTree(el, e.key)) return e.preventDefault();
  // Tabs and tree items answer Enter and Space like buttons.
  if ((e.key === 'Enter' || e.key === ' ') && is(el, '[role=tab],.tv-node')) {
    e.preventDefault();
    fireFrom(el);
  }
});

// Escape closes the innermost thing that is open: a calendar or a combo box's list, else the
// message on screen (as its No or OK button), else the top form, unless the user typed into it.
function escape(e) {
  const calendar = [...pickers].find((p) => p.isOpen);
  const list = openCombo();
  const closers = [...app().querySelectorAll('[data-escape]')];
  const last = closers[closers.length - 1];
  const form = last && last.closest('.tv-overlay:not(.tv-message)');
  e.preventDefault();
  e.stopImmediatePropagation();
  if (calendar) return calendar.close();
  if (list) {
    closeCombo(list);
    return list.parentElement.querySelector('input').focus();
  }
  if (last && !(form && typedForms.has(form.id))) fireFrom(last);
}

// A grid keeps the focus on itself: the arrows, Page Up and Down (by the rows in view), Home and
// End make another row current (on the server, which pages to it); Space ticks the current row
// where rows have ticks; Enter runs its first action button, else its double click.
function keyInGrid(grid, key) {
  const rows = [...grid.querySelectorAll('tbody > tr[data-row]')];
  const current = rows.find((r) => r.getAttribute('aria-selected') === 'true');
  if (key === ' ' || key === 'Enter') {
    const target = current && (key === ' ' ? current.querySelector('[data-tick]') : current.querySelector('.tv-action'));
    if (target) target.click();
    else if (current && key === 'Enter' && current.hasAttribute('data-dblclick')) fireFrom(current, 'dblclick');
    return true;
  }
  const count = Number(grid.getAttribute('aria-rowcount')) - 1;
  if (!rows.length || count < 1) return false;
  const at = current ? Number(current.dataset.row) : -1;
  const view = grid.parentElement.clientHeight / rows[0].offsetHeight;
  const page = Math.max(1, Math.floor(view) - 1);
  const first = Number(rows[0].dataset.row);
  const to = {ArrowDown: at < 0 ? first : at + 1, ArrowUp: at < 0 ? first : at - 1, PageDown: Math.max(at, first) + page,
              PageUp: at - page, Home: 0, End: count - 1}[key];
  if (to === undefined) return false;
  const row = Math.min(Math.max(to, 0), count - 1);
  if (row !== at) send(grid.closest('.tv-grid').id, 'click', String(row));
  return true;
}

// Arrow keys, Home and End move the focus along the tab strip; Enter or Space selects.
function moveInTabs(tab, key) {
  const tabs = [...tab.closest('[role=tablist]').querySelectorAll('[role=tab]')];
  const i = tabs.indexOf(tab), n = tabs.length;
  const to = {ArrowRight: (i + 1) % n, ArrowLeft: (i + n - 1) % n, Home: 0, End: n - 1}[key];
  if (to === undefined) return false;
  tabs[to].focus();
  return true;
}

// Up and down move through the shown items of the tree; right opens a group or enters it, left
// closes it or goes up to the group around.
function moveInTree(node, key) {
  const nodes = [...node.closest('[role=tree]').querySelectorAll('.tv-node')];
  const item = node.closest('[role=treeitem]');
  const expanded = item.getAttribute('aria-expanded');
  const i = nodes.indexOf(node);
  let to = null;
  if (key === 'ArrowDown') to = nodes[i + 1];
  else if (key === 'ArrowUp') to = nodes[i - 1];
  else if (key === 'Home') to = nodes[0];
  else if (key === 'End') to = nodes[nodes.length - 1];
  else if (key === 'ArrowRight' && expanded === 'false') fireFrom(node);
  else if (key === 'ArrowRight' && expanded === 'true') to = item.querySelector('[role=group] .tv-node');
  else if (key === 'ArrowLeft' && expanded === 'true') fireFrom(node);
  else if (key === 'ArrowLeft') to = item.parentElement.closest('[role=treeitem]')?.querySelector('.tv-node');
  else return false;
  if (to) to.focus();
  return true;
}
