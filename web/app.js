// Browser side of the toolkit: sends each event with the values of the open view and morphs the
// elements of the answer into #app; date pickers, combo box lists, the digits-only key filter, cell
// tooltips, keyboard use, downloads, the loading notice and the connection-retry notice.
//
// The body carries data-version (the render of the server this page holds, sent with each event so
// that the server answers only what changed since), data-pending (events not yet answered) and
// data-applied (answers applied so far, failed ones included), which tests wait on.
(() => {
  'use strict';
  const app = () => document.getElementById('app');
  const body = document.body;
  const status = document.getElementById('tv-status');
  let queue = Promise.resolve();
  let loadingTimer = null;
  let pending = 0;
  let applied = 0;

  // Inputs the user changed, with the number of events sent at that moment: a control changed
  // after an event was sent keeps the user's value when that event's answer arrives, and the
  // value goes with the next event.
  let sent = 0;
  const touched = new Map();
  let answering = null;  // {mine: number of the event whose answer is applied, kept: saved values}
  const changedSince = (el, mine) => touched.has(el.name) && touched.get(el.name) >= mine;
  function touch(e) {
    const el = e.target;
    if (el.matches && el.matches('[data-v]') && el.name) touched.set(el.name, sent);
  }
  document.addEventListener('input', touch, true);
  document.addEventListener('change', touch, true);

  // Forms the user typed into: a stray Escape never closes them (their close box still does).
  const typedForms = new Set();
  document.addEventListener('input', (e) => {
    const form = e.target.closest && e.target.closest('.tv-overlay:not(.tv-message)');
    if (form && form.id) typedForms.add(form.id);
  }, true);

  function showStatus(text) {
    status.textContent = text;
    status.hidden = !text;
  }

  // Every input of the open view, as the server names it. The value attribute is brought up to
  // date so that the morph sees a change when the server sets a value back.
  function collectValues() {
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

  function setPending(n) {
    pending = n;
    body.dataset.pending = String(n);
  }

  function send(control, event, arg, extra, source) {
    setPending(pending + 1);
    queue = queue.then(() => attempt(control, event, arg, extra, source, 0)).catch(() => {}).finally(() => {
      body.dataset.applied = String(++applied);
      setPending(pending - 1);
    });
    return queue;
  }

  // htmx reports a failed fetch as an event, not as a rejection.
  let unreachable = false;
  let answer = null;  // what the answer in hand says: {ok, version}
  document.addEventListener('htmx:error', (e) => {
    if (e.detail && e.detail.error instanceof TypeError) unreachable = true;
  });
  // Only a good answer is applied: a refused or failed one (no session, a server error) never
  // replaces the page, which stays as it is beside the message.
  // A refusal in the server's words (text/plain) is shown as it stands.
  document.addEventListener('htmx:after:request', (e) => {
    const {response, text} = e.detail.ctx;
    answer = {ok: response.status === 200, version: response.headers.get('X-Tv-Version')};
    if (!answer.ok) {
      e.preventDefault();
      if ((response.headers.get('Content-Type') || '').startsWith('text/plain')) answer.message = text;
    }
  });

  async function attempt(control, event, arg, extra, source, tries) {
    const mine = ++sent;
    const values = Object.assign(collectValues(), {_c: control || '', _e: event || '', _a: arg || '',
                                                   _v: body.dataset.version || ''}, extra || {});
    // Larger than the server takes: not sent, and the page keeps what was typed.
    if (!(extra && extra._file) &&
        new TextEncoder().encode(new URLSearchParams(values).toString()).length > Number(body.dataset.maxEvent))
      return showStatus(body.dataset.tooLarge);
    clearTimeout(loadingTimer);
    loadingTimer = setTimeout(() => showStatus(body.dataset.loading), 300);
    unreachable = false;
    answer = null;
    answering = {mine, kept: []};
    try {
      await htmx.ajax('POST', '/event', {target: '#app', swap: 'none', values, source: source || body});
    } catch (e) {
      unreachable = true;
    } finally {
      clearTimeout(loadingTimer);
      answering = null;
    }
    if (answer && !answer.ok) return showStatus(answer.message || body.dataset.connectionError);
    if (!unreachable) {
      if (answer && answer.version) body.dataset.version = answer.version;
      return showStatus('');
    }
    // The request never arrived, or its answer did not: the notice stays while it is sent again,
    // and the page, no longer known to match the server's, is asked for whole.
    delete body.dataset.version;
    showStatus(body.dataset.connectionError + ' ' + body.dataset.retrying);
    await new Promise((r) => setTimeout(r, Math.min(1000 * (tries + 1), 10000)));
    return attempt(control, event, arg, extra, source, tries + 1);
  }

  // The values the user changed while the answer was on its way, kept over the morph.
  document.addEventListener('htmx:before:swap', () => {
    if (!answering) return;
    for (const el of app().querySelectorAll('[data-v]'))
      if (el.name && changedSince(el, answering.mine))
        answering.kept.push({name: el.name, value: el.value, checked: el.checked});
  });

  function restoreKept() {
    for (const k of answering ? answering.kept : []) {
      const el = app().querySelector('[data-v][name="' + CSS.escape(k.name) + '"]');
      if (!el) continue;
      if (el.type === 'checkbox') el.checked = k.checked;
      else if (el._flatpickr) el._flatpickr.setDate(k.value, false);
      else el.value = k.value;
    }
  }

  function fireFrom(el, event) {
    send(el.dataset.ctl, event || el.dataset.event, el.dataset.arg);
  }

  // The list of a combo box that takes typing: the arrow opens it with every item, a click on an
  // item puts it into the box (a change, as if typed), a click elsewhere or Escape closes it.
  const openCombo = () => app().querySelector('.tv-combo > .dropdown-menu.show');
  function closeCombo(menu) {
    menu.classList.remove('show');
    menu.parentElement.querySelector('[data-combo]').setAttribute('aria-expanded', 'false');
  }
  function comboClick(e) {
    const toggle = e.target.closest('[data-combo]');
    const item = e.target.closest('[data-combo-item]');
    const open = openCombo();
    if (open && (!open.parentElement.contains(e.target) || item)) closeCombo(open);
    if (toggle && !toggle.disabled && open !== toggle.parentElement.querySelector('.dropdown-menu')) {
      const menu = toggle.parentElement.querySelector('.dropdown-menu');
      menu.classList.add('show');
      toggle.setAttribute('aria-expanded', 'true');
      (menu.querySelector('[aria-selected=true]') || menu.firstElementChild)?.focus();
    }
    if (item) {
      const input = item.closest('.tv-combo').querySelector('input');
      input.value = item.textContent;
      input.dispatchEvent(new Event('input', {bubbles: true}));
      input.dispatchEvent(new Event('change', {bubbles: true}));
      input.focus();
    }
    return toggle || item;
  }

  document.addEventListener('click', (e) => {
    if (comboClick(e)) return;
    // Inputs inside clickable rows (ticks) and upload labels keep their own behaviour.
    if (e.target.closest('input, select, textarea, label.tv-upload')) return;
    const el = e.target.closest('[data-ctl][data-event]');
    if (!el || el.disabled || el.matches('input')) return;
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
    if (el.matches('[data-tick]')) return send(el.dataset.ctl, 'tick', el.dataset.arg + ':' + (el.checked ? '1' : '0'));
    if (el.matches('[data-upload]')) return upload(el);
    if (el.matches('[data-v][data-change]')) send(el.name, 'change', '');
  });

  document.addEventListener('keyup', (e) => {
    const el = e.target;
    if (el.matches('[data-keyup]') && !['Enter', 'Tab', 'Escape', 'Shift'].includes(e.key)) send(el.name, 'keyup', '');
  });

  // Digits-only key filter: editing and moving keys pass, every other character is suppressed.
  const passKeys = ['Backspace', 'Tab', 'Enter', 'End', 'Home', 'ArrowLeft', 'ArrowRight', 'Insert', 'Delete'];
  document.addEventListener('keydown', (e) => {
    const el = e.target;
    if (e.key === 'Escape') return escape(e);
    if (el.matches && el.matches('[data-digits]') && !e.ctrlKey && !e.metaKey && !e.altKey) {
      if (!passKeys.includes(e.key) && !/^[0-9]$/.test(e.key)) e.preventDefault();
      return;
    }
    // Enter answers a message, confirmation or prompt with its first button (Tamam, Evet), unless
    // the focus is on another of its buttons, which then answers as clicked.
    const message = app().querySelector('.tv-message');
    if (e.key === 'Enter' && message && !(el.matches && el.matches('button'))) {
      e.preventDefault();
      return fireFrom(message.querySelector('.tv-dialog-buttons button'));
    }
    if (el.matches && el.matches('[data-combo-item]') && (e.key === 'Enter' || e.key === ' ')) {
      e.preventDefault();
      return el.click();
    }
    if (el.matches && el.matches('[data-combo-item]') && (e.key === 'ArrowDown' || e.key === 'ArrowUp')) {
      e.preventDefault();
      return (e.key === 'ArrowDown' ? el.nextElementSibling : el.previousElementSibling)?.focus();
    }
    if (e.key === 'Enter' && el.matches && el.matches('input[data-v]')) {
      const view = el.closest('[data-default]');
      const button = view && view.querySelector('[data-name="' + CSS.escape(view.dataset.default) + '"]');
      if (button) {
        e.preventDefault();
        fireFrom(button);
      }
      return;
    }
    if (el.matches && el.matches('[role=tab]') && moveInTabs(el, e.key)) return e.preventDefault();
    if (el.matches && el.matches('.tv-node') && moveInTree(el, e.key)) return e.preventDefault();
    // Tabs, tree items and labels acting as buttons answer Enter and Space like buttons.
    if ((e.key === 'Enter' || e.key === ' ') && el.matches && el.matches('[role=tab],.tv-node,label.tv-upload')) {
      e.preventDefault();
      if (el.matches('label.tv-upload')) el.querySelector('input[type=file]').click();
      else fireFrom(el);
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

  async function upload(input) {
    const file = input.files[0];
    if (!file) return;
    if (file.size > Number(input.dataset.max)) {
      input.value = '';
      return showStatus(input.dataset.tooLarge);
    }
    input.setAttribute('hx-encoding', 'multipart/form-data');
    await send(input.dataset.upload, 'upload', '', {_file: file}, input);
    input.value = '';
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
  const pickers = new Set();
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

  function afterSwap() {
    const root = app();
    // Checked and selected states follow the server's rendering, except where the user changed
    // them after the event was sent.
    const kept = (el) => answering && changedSince(el, answering.mine);
    for (const el of root.querySelectorAll('input[type=checkbox]'))
      if (!kept(el)) el.checked = el.hasAttribute('checked');
    for (const sel of root.querySelectorAll('select')) {
      const chosen = sel.querySelector('option[selected]') || sel.options[0];
      if (chosen && sel !== document.activeElement && !kept(sel)) sel.value = chosen.value;
    }
    makePickers();
    restoreKept();
    const dl = document.getElementById('tv-download');
    if (dl && dl.dataset.done !== dl.dataset.n) {
      dl.dataset.done = dl.dataset.n;
      const a = document.createElement('a');
      a.href = dl.dataset.url;
      a.download = '';
      document.body.appendChild(a);
      a.click();
      a.remove();
    }
    // A dialog's own control first, else what the view asked for (a form's first field).
    const focus = root.querySelector('.tv-overlay:last-of-type [autofocus]') || root.querySelector('[autofocus]');
    if (focus && !focus.contains(document.activeElement)) focus.focus();
    root.querySelectorAll('[data-loadmask]').forEach((g) => g.setAttribute('data-loadmask-text', body.dataset.loading));
  }
  document.addEventListener('htmx:after:swap', afterSwap);

  // The page was loaded: tells the server the session is in use (not a shadow session).
  afterSwap();
  send('', '', '');
})();
