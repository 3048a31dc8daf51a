// The screeners' dashboard: classes and children with their status, the
// referral list, a child's tests with the drawn audiogram, parents' letters,
// a class's CSV export, search by ID, and the devices with their enrolment.
// Every text that came from a device or a class list is put into the page
// as text (textContent), never as markup.
'use strict';

const HEADERS = { 'X-Requested-With': 'hearing-dashboard' };
const STATUS_WORDS = {
  notTested: 'not tested', pass: 'pass', refer: 'refer', rescreen: 'rescreen',
  notReliable: 'not reliable', notFinished: 'not finished',
};
const NO_THRESHOLD = 2147483647;

function el(tag, attributes, ...children) {
  const node = document.createElement(tag);
  for (const key of Object.keys(attributes || {})) {
    if (key === 'text') node.textContent = attributes[key];
    else if (key === 'class') node.className = attributes[key];
    else node.setAttribute(key, attributes[key]);
  }
  for (const child of children) node.append(child);
  return node;
}

function query(params) {
  return new URLSearchParams(params).toString();
}

async function api(path, options) {
  const response = await fetch('/api/v1/' + path, Object.assign({ credentials: 'same-origin' }, options || {}));
  const type = response.headers.get('Content-Type') || '';
  const body = type.startsWith('application/json') ? await response.json() : await response.text();
  if (response.status === 401 && path !== 'login') {
    showLogin();
    throw new Error('please log in');
  }
  if (!response.ok) throw new Error(body && body.error ? body.error : 'HTTP ' + response.status);
  return body;
}

function post(path, body) {
  return api(path, { method: 'POST', headers: Object.assign({ 'Content-Type': 'application/json' }, HEADERS), body: JSON.stringify(body || {}) });
}

function statusCell(status) {
  return el('td', { class: 'status status-' + status, text: STATUS_WORDS[status] || status });
}

function classLabel(name) {
  return name === '' ? '(no class)' : name;
}

function childLink(child) {
  return el('a', { href: '#child/' + encodeURIComponent(child.className) + '/' + encodeURIComponent(child.id), text: child.id });
}

function when(ticksOrIso) {
  return typeof ticksOrIso === 'string' ? ticksOrIso.slice(0, 16).replace('T', ' ') : '';
}

function childTable(children, withClass) {
  const head = el('tr', {}, ...(withClass ? ['Class'] : []).concat(['ID', 'Name', 'Age or date of birth', 'Status', 'Tests']).map((h) => el('th', { text: h })));
  const table = el('table', { class: 'children' }, el('thead', {}, head));
  const body = el('tbody');
  for (const c of children) {
    const row = el('tr', { 'data-id': c.id });
    if (withClass) row.append(el('td', { text: classLabel(c.className) }));
    row.append(el('td', {}, childLink(c)), el('td', { text: c.name }),
      el('td', { text: c.birthDate || (c.age === null ? '' : String(c.age)) }), statusCell(c.status),
      el('td', { text: String(c.tests) }));
    body.append(row);
  }
  table.append(body);
  return table;
}

function letterLinks(params) {
  return [
    el('a', { href: 'letter.html?' + query(Object.assign({ lang: 'en' }, params)), target: '_blank', text: 'Letters to parents (English)' }),
    el('a', { href: 'letter.html?' + query(Object.assign({ lang: 'zh' }, params)), target: '_blank', text: '给家长的信（中文）' }),
  ];
}

function show(...nodes) {
  const view = document.getElementById('view');
  view.replaceChildren(...nodes);
}

async function showClasses() {
  const { classes } = await api('dashboard/classes');
  const table = el('table', { class: 'classes' }, el('thead', {}, el('tr', {}, ...['Class', 'Children', 'Pass', 'Rescreen', 'Refer', 'Not reliable', 'Not finished', 'Not tested'].map((h) => el('th', { text: h })))));
  const body = el('tbody');
  for (const c of classes) {
    const s = c.byStatus;
    body.append(el('tr', {}, el('td', {}, el('a', { href: '#class/' + encodeURIComponent(c.name), text: classLabel(c.name) })),
      ...[c.children, s.pass, s.rescreen, s.refer, s.notReliable, s.notFinished, s.notTested].map((n) => el('td', { text: String(n) }))));
  }
  table.append(body);
  const upload = el('form', { id: 'class-list-form' },
    el('label', { for: 'class-list-csv', text: 'Import a class list (CSV: id, name, date of birth or age, class)' }),
    el('textarea', { id: 'class-list-csv', name: 'csv' }),
    el('input', { id: 'class-list-file', type: 'file', accept: '.csv,text/csv' }),
    el('button', { type: 'submit', text: 'Import' }),
    el('p', { id: 'class-list-problem', class: 'problem', role: 'alert' }));
  upload.querySelector('#class-list-file').addEventListener('change', async (e) => {
    const file = e.target.files[0];
    if (file) upload.querySelector('textarea').value = await file.text();
  });
  upload.addEventListener('submit', async (e) => {
    e.preventDefault();
    const problem = document.getElementById('class-list-problem');
    try {
      const done = await api('dashboard/class-list', { method: 'POST', headers: Object.assign({ 'Content-Type': 'text/csv' }, HEADERS), body: upload.querySelector('textarea').value });
      problem.textContent = 'Imported ' + done.children + ' children.';
      route();
    } catch (error) {
      problem.textContent = error.message;
    }
  });
  show(el('h2', { text: 'Classes' }), table, upload);
}

async function showClass(name) {
  const { children } = await api('dashboard/class?' + query({ name }));
  const actions = el('div', { class: 'actions' },
    el('a', { href: '/api/v1/dashboard/export.csv?' + query({ class: name }), download: 'class.csv', text: 'Export as CSV' }),
    ...letterLinks({ class: name }));
  show(el('h2', { text: 'Class ' + classLabel(name) }), actions, childTable(children, false));
}

async function showReferrals() {
  const { children } = await api('dashboard/referrals');
  show(el('h2', { text: 'Referral list' }),
    el('p', { text: children.length + ' children did not pass two screenings in a row and are to be referred to an audiologist.' }),
    childTable(children, true));
}

async function showSearch(id) {
  const { children } = await api('dashboard/search?' + query({ id }));
  show(el('h2', { text: 'Children whose ID begins with ' + id }), children.length ? childTable(children, true) : el('p', { text: 'No child has such an ID.' }));
}

// As the game's report writes a threshold: below the softest tone (20 dB HL)
// "<20", not heard at the loudest one played ">50".
function levelText(value, highest) {
  if (value === NO_THRESHOLD) return 'none';
  if (value < 20) return '<20 dB';
  if (value > highest) return '>' + highest + ' dB';
  return value + ' dB';
}

function thresholdTable(test) {
  const head = el('tr', {}, el('th', { text: 'Hz' }), ...test.frequencies.map((f) => el('th', { text: String(f) })));
  const row = (label, values) => el('tr', {}, el('th', { text: label }), ...values.map((v) => el('td', { text: levelText(v, test.highestLevel) })));
  return el('table', { class: 'thresholds' }, head, row('Right ear', test.thresholdsRight), row('Left ear', test.thresholdsLeft));
}

async function showChild(className, id) {
  const { child, tests } = await api('dashboard/child?' + query({ class: className, id }));
  const nodes = [el('h2', { text: child.name ? child.name + ' (' + child.id + ')' : child.id }),
    el('p', {}, 'Class ' + classLabel(child.className) + ' · status ', el('span', { class: 'status status-' + child.status, text: STATUS_WORDS[child.status] || child.status })),
    el('div', { class: 'actions' }, ...letterLinks({ class: child.className, id: child.id }))];
  for (const t of tests) {
    const verdict = !t.finished ? 'not finished' : !t.reliable ? 'not reliable' : t.passed ? 'passed' : 'did not pass';
    nodes.push(el('article', { class: 'test' },
      el('h3', { text: when(t.startedAt) + ' · ' + t.method + ' · ' + verdict }),
      el('p', { text: 'Category ' + t.category + ' (right ear ' + t.categoryRight + ', left ear ' + t.categoryLeft + '); age ' + t.age + '; device ' + t.device + '; headphones ' + t.headphones }),
      thresholdTable(t),
      el('img', { class: 'audiogram', alt: 'Audiogram of the test of ' + when(t.startedAt), src: '/api/v1/dashboard/audiogram.svg?' + query({ test: t.sessionGuid }) })));
  }
  if (!tests.length) nodes.push(el('p', { text: 'Not tested yet.' }));
  show(...nodes);
}

async function showDevices() {
  const { devices } = await api('dashboard/devices');
  const table = el('table', { class: 'devices' }, el('tr', {}, ...['Device', 'Enrolled by', 'Last seen', 'Access', ''].map((h) => el('th', { text: h }))));
  for (const d of devices) {
    const revoke = el('button', { type: 'button', text: 'Revoke' });
    revoke.addEventListener('click', async () => {
      await post('dashboard/devices/revoke', { id: d.id });
      route();
    });
    table.append(el('tr', { 'data-id': d.id }, el('td', { text: d.name }), el('td', { text: d.enrolledBy }),
      el('td', { text: d.lastSeenAt ? new Date(d.lastSeenAt * 1000).toISOString().slice(0, 16).replace('T', ' ') : '' }),
      el('td', { text: d.revokedAt ? 'revoked' : 'allowed' }), el('td', {}, d.revokedAt ? '' : revoke)));
  }
  const codeBox = el('div', { id: 'enrolment' });
  const make = el('button', { type: 'button', id: 'new-code', text: 'New enrolment code' });
  make.addEventListener('click', async () => {
    const { code, expiresAt } = await post('dashboard/enrolment-codes');
    const link = location.origin + '/?' + query({ enrol: code });
    codeBox.replaceChildren(el('p', { class: 'code', text: code }),
      el('p', { text: 'Type this code on the device (School server screen), or open this address on it: ' }),
      el('p', {}, el('a', { href: link, text: link })),
      el('p', { text: 'It enrols one device, until ' + new Date(expiresAt * 1000).toLocaleString() + '.' }));
  });
  show(el('h2', { text: 'Devices' }), make, codeBox, table);
}

function showLogin() {
  document.getElementById('nav').hidden = true;
  document.getElementById('view').replaceChildren();
  document.getElementById('login-view').hidden = false;
}

async function route() {
  const parts = location.hash.slice(1).split('/').map(decodeURIComponent);
  try {
    if (parts[0] === 'class') await showClass(parts[1] || '');
    else if (parts[0] === 'child') await showChild(parts[1] || '', parts[2] || '');
    else if (parts[0] === 'referrals') await showReferrals();
    else if (parts[0] === 'devices') await showDevices();
    else if (parts[0] === 'search') await showSearch(parts[1] || '');
    else await showClasses();
    document.body.dataset.view = parts[0] || 'classes';
  } catch (error) {
    if (error.message !== 'please log in') show(el('p', { class: 'problem', text: error.message }));
  }
}

async function start() {
  document.getElementById('login-form').addEventListener('submit', async (e) => {
    e.preventDefault();
    const form = e.target;
    try {
      await post('login', { name: form.name.value, password: form.password.value });
      form.password.value = '';
      document.getElementById('login-problem').textContent = '';
      document.getElementById('login-view').hidden = true;
      document.getElementById('nav').hidden = false;
      route();
    } catch (error) {
      document.getElementById('login-problem').textContent = error.message;
    }
  });
  document.getElementById('logout').addEventListener('click', async () => {
    await post('logout');
    showLogin();
  });
  document.getElementById('search-form').addEventListener('submit', (e) => {
    e.preventDefault();
    location.hash = 'search/' + encodeURIComponent(document.getElementById('search-id').value.trim());
  });
  window.addEventListener('hashchange', route);
  try {
    await api('me');
    document.getElementById('nav').hidden = false;
    route();
  } catch (error) {
    showLogin();
  }
}

start();
