// The screening server's dashboard in headless Chromium, on a real
// hearing-server (SQLite in a temporary folder) fed by devices through its
// API: the login (a wrong password too), classes and children with their
// status, the referral list, a child's tests with the drawn audiogram,
// parents' letters in English and Chinese (one A4 page each), the CSV
// export, search by ID, devices with an enrolment code and revoking; and
// markup in every field a device or a class list gives shown as text.
// With the browser build (WEB_DIR, from tools/build-web) the server serves
// the game too, and a tablet opening the dashboard's enrolment link enrols.
//   node dashboard.test.mjs HEARING_SERVER LOGS_DIR OUT_DIR [WEB_DIR]
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchChromium, skip } from './browser_support.mjs';

const [serverPath, logsDir, outDir, webDir] = process.argv.slice(2);
const withGame = webDir && existsSync(join(webDir, 'index.html'));
if (!serverPath || !existsSync(serverPath)) skip('hearing-server is not built');
mkdirSync(outDir, { recursive: true });
const data = mkdtempSync(join(tmpdir(), 'hg-dashboard-'));
const database = join(data, 'screening.sqlite');
const password = 'correct horse battery';

const added = spawnSync(serverPath, ['--database', database, 'add-screener', 'nurse'], { input: password + '\n' });
assert.equal(added.status, 0, String(added.stderr));
const server = spawn(serverPath, ['--database', database, '--listen', '127.0.0.1:0'].concat(withGame ? ['--web', webDir] : []), { stdio: ['ignore', 'pipe', 'inherit'] });
// The server goes with the test, however the test ends.
process.on('exit', () => server.kill('SIGTERM'));
const origin = await new Promise((resolve, reject) => {
  let out = '';
  server.stdout.on('data', (chunk) => {
    out += chunk;
    const found = out.match(/(http:\/\/127\.0\.0\.1:\d+)\//);
    if (found) resolve(found[1]);
  });
  server.on('exit', (code) => reject(new Error('hearing-server ended: ' + code)));
});

const failures = [];
async function check(name, fn) {
  try {
    await fn();
    console.log('ok   ' + name);
  } catch (e) {
    failures.push(name);
    console.log('FAIL ' + name + '\n' + (e.stack || e));
  }
}

// --- what the devices send -----------------------------------------------------
async function call(path, options) {
  const response = await fetch(origin + path, options);
  const text = await response.text();
  return { status: response.status, body: text ? JSON.parse(text) : null, headers: response.headers };
}
const dashboardHeaders = { 'X-Requested-With': 'hearing-dashboard', 'Content-Type': 'application/json' };
const login = await call('/api/v1/login', { method: 'POST', headers: dashboardHeaders, body: JSON.stringify({ name: 'nurse', password }) });
const cookie = login.headers.get('set-cookie').split(';')[0];
async function enrol(name) {
  const code = await call('/api/v1/dashboard/enrolment-codes', { method: 'POST', headers: Object.assign({ Cookie: cookie }, dashboardHeaders), body: '{}' });
  const device = await call('/api/v1/enrol', { method: 'POST', body: JSON.stringify({ code: code.body.code, name }) });
  return device.body.token;
}
function logOf(name, guid, childId) {
  let log = readFileSync(join(logsDir, name + '.txt'), 'utf8');
  for (const [key, value] of [['SessionGUID', guid], ['SessionID', childId]]) {
    log = log.replace(new RegExp('("' + key + '": \\{\\s*"Type": "[A-Za-z]+",\\s*"Value": ")[^"]*', 'g'), (m, head) => head + value.replace(/[\\"]/g, (c) => '\\' + c));
  }
  return log;
}
const guid = (n) => '00000000-0000-4000-8000-' + String(n).padStart(12, '0');

const hostileClass = '<img src=x onerror="window.__ran=1">3B';
// Near the longest name a list may give (100 characters).
const hostileName = '<script>window.__ran=2</script>Ann "the <b>brave</b>" Lee-Meyer-Goldsworthy-Fairweather';
const hostileId = '"><svg onload="window.__ran=3">';
const device = await enrol('<b>tablet</b> 1');
const token = { Authorization: 'Bearer ' + device, 'Content-Type': 'application/json' };
const children = [
  { id: hostileId, name: hostileName, className: hostileClass, birthDate: '2017-04-02' },
  { id: 'B2', name: 'Bo', className: hostileClass, age: 7 },
  { id: 'C3', name: 'Cy', className: hostileClass, age: 8 },
  { id: 'D4', name: 'Di', className: hostileClass, age: 8 },
];
const put = await call('/api/v1/classes', { method: 'PUT', headers: token, body: JSON.stringify({ children }) });
assert.equal(put.status, 200, JSON.stringify(put.body));
const send = async (n, name, childId) => {
  const result = await call('/api/v1/tests', { method: 'POST', headers: token, body: JSON.stringify({ sessionGuid: guid(n), className: hostileClass, sessionLog: logOf(name, guid(n), childId) }) });
  assert.equal(result.status, 201, JSON.stringify(result.body));
};
await send(1, 'quick_refer', hostileId);  // failed twice: refer
await send(2, 'quick_refer', hostileId);
await send(3, 'quick_pass', 'B2');        // pass
await send(4, 'quick_refer', 'C3');       // failed once: rescreen

const browser = await launchChromium();
async function open(path) {
  const tab = await browser.newPage();
  await tab.setViewport({ width: 1200, height: 900 });
  const errors = [];
  tab.on('pageerror', (e) => errors.push(String(e)));
  // A refused request is logged by the browser as well (the login page's 401s are expected).
  tab.on('console', (m) => { if (m.type() === 'error' && !m.text().startsWith('Failed to load resource')) errors.push(m.text()); });
  await tab.goto(origin + path, { waitUntil: 'networkidle0' });
  return { tab, errors };
}
const texts = (tab, selector) => tab.$$eval(selector, (nodes) => nodes.map((n) => n.textContent.trim()));
const ran = (tab) => tab.evaluate(() => window.__ran);

try {
  const { tab, errors } = await open('/dashboard/');

  await check('a wrong password is refused; the right one opens the classes', async () => {
    await tab.waitForSelector('#login-form', { visible: true });
    await tab.type('#login-name', 'nurse');
    await tab.type('#login-password', 'not the password');
    await tab.click('#login-form button');
    await tab.waitForFunction(() => document.getElementById('login-problem').textContent !== '');
    assert.equal(await tab.$eval('#login-problem', (e) => e.textContent), 'wrong name or password');
    await tab.$eval('#login-password', (e) => { e.value = ''; });
    await tab.type('#login-password', password);
    await tab.click('#login-form button');
    await tab.waitForFunction(() => document.body.dataset.view === 'classes');
    const rows = await tab.$$eval('table.classes tbody tr', (trs) => trs.map((tr) => Array.from(tr.cells, (c) => c.textContent)));
    assert.deepEqual(rows, [[hostileClass, '4', '1', '1', '1', '0', '0', '1']]);
  });

  await check('a class: its children with their status, markup shown as text', async () => {
    await tab.click('table.classes a');
    await tab.waitForFunction(() => document.body.dataset.view === 'class');
    const rows = await tab.$$eval('table.children tbody tr', (trs) => trs.map((tr) => Array.from(tr.cells, (c) => c.textContent)));
    assert.deepEqual(rows.map((r) => [r[0], r[1], r[3]]), [
      [hostileId, hostileName, 'refer'], ['B2', 'Bo', 'pass'], ['C3', 'Cy', 'rescreen'], ['D4', 'Di', 'not tested']]);
    assert.equal(await tab.$eval('#view h2', (e) => e.textContent), 'Class ' + hostileClass);
    assert.equal((await tab.$$('#view script, #view b, #view svg, #view img')).length, 0);
    assert.equal(await ran(tab), undefined);
    await tab.screenshot({ path: join(outDir, 'dashboard_class.png'), fullPage: true });
  });

  await check('the CSV export of the class', async () => {
    const csv = await tab.evaluate(async () => (await fetch(document.querySelector('a[download]').href)).text());
    const lines = csv.trim().split('\r\n');
    assert.equal(lines.length, 5);
    assert.ok(lines[0].startsWith('class,id,name,date of birth,age,status,tests,last test,method,category'), lines[0]);
    assert.ok(lines[1].includes('2017-04-02,,refer,2,'), lines[1]);
    assert.ok(lines[2].includes(',B2,Bo,,7,pass,1,'), lines[2]);
    writeFileSync(join(outDir, 'dashboard_class.csv'), csv);
  });

  await check('the referral list', async () => {
    await tab.click('nav a[href="#referrals"]');
    await tab.waitForFunction(() => document.body.dataset.view === 'referrals');
    assert.deepEqual(await texts(tab, 'table.children tbody td:nth-child(2)'), [hostileId]);
    assert.equal(await ran(tab), undefined);
  });

  await check('search by ID, and a child with the drawn audiogram of each test', async () => {
    await tab.type('#search-id', 'C');
    await tab.click('#search-form button');
    await tab.waitForFunction(() => document.body.dataset.view === 'search');
    assert.deepEqual(await texts(tab, 'table.children tbody td:nth-child(2)'), ['C3']);
    await tab.evaluate((id, className) => { location.hash = 'child/' + encodeURIComponent(className) + '/' + encodeURIComponent(id); }, hostileId, hostileClass);
    await tab.waitForFunction(() => document.body.dataset.view === 'child' && document.querySelectorAll('img.audiogram').length === 2);
    await tab.waitForFunction(() => Array.from(document.querySelectorAll('img.audiogram')).every((i) => i.complete && i.naturalWidth > 0));
    assert.equal(await tab.$eval('#view h2', (e) => e.textContent), hostileName + ' (' + hostileId + ')');
    assert.equal((await tab.$$('#view script, #view b, #view svg')).length, 0);
    assert.equal(await ran(tab), undefined);
    await tab.screenshot({ path: join(outDir, 'dashboard_child.png'), fullPage: true });
  });

  await check('devices: an enrolment code, the device name as text, revoking', async () => {
    await tab.click('nav a[href="#devices"]');
    await tab.waitForFunction(() => document.body.dataset.view === 'devices');
    assert.deepEqual(await texts(tab, 'table.devices td:first-child'), ['<b>tablet</b> 1']);
    await tab.click('#new-code');
    await tab.waitForSelector('#enrolment .code');
    assert.match(await tab.$eval('#enrolment .code', (e) => e.textContent), /^[A-Z2-9]{5}-[A-Z2-9]{5}$/);
    assert.match(await tab.$eval('#enrolment a', (e) => e.href), /\/\?enrol=[A-Z2-9]{5}-[A-Z2-9]{5}$/);
    await tab.screenshot({ path: join(outDir, 'dashboard_devices.png'), fullPage: true });
    await tab.click('table.devices button');
    await tab.waitForFunction(() => document.querySelector('table.devices td:nth-child(4)').textContent === 'revoked');
    const refused = await call('/api/v1/tests', { method: 'POST', headers: token, body: JSON.stringify({ sessionGuid: guid(9), className: '', sessionLog: logOf('quick_pass', guid(9), 'E5') }) });
    assert.equal(refused.status, 401);
  });

  for (const lang of ['en', 'zh']) {
    await check(`the letters to parents in ${lang === 'en' ? 'English' : 'Chinese'}: one A4 page each`, async () => {
      const letters = await open('/dashboard/letter.html?' + new URLSearchParams({ class: hostileClass, lang }));
      await letters.tab.waitForFunction(() => document.body.dataset.letters !== undefined);
      assert.equal(await letters.tab.$eval('body', (b) => b.dataset.letters), '3', 'the three tested children');
      const pdf = await letters.tab.pdf({ format: 'A4', printBackground: true, preferCSSPageSize: true });
      writeFileSync(join(outDir, `dashboard_letters_${lang}.pdf`), pdf);
      const pages = (Buffer.from(pdf).toString('latin1').match(/\/Type\s*\/Page(?!s)/g) || []).length;
      assert.equal(pages, 3, 'one page per letter');
      const overflowing = await letters.tab.$$eval('.letter', (pages) => pages.filter((p) => p.scrollHeight > p.clientHeight + 1).length);
      assert.equal(overflowing, 0, 'every letter fits its page');
      const first = await letters.tab.$eval('.letter', (e) => e.textContent);
      assert.ok(first.includes(hostileName), 'the name as text');
      assert.ok(first.includes(lang === 'en' ? 'audiologist' : '听力师'), first);
      assert.equal((await letters.tab.$$('.letter img')).length, 1, 'the audiogram in the referral letter');
      assert.equal(await ran(letters.tab), undefined);
      assert.deepEqual(letters.errors, []);
      await letters.tab.screenshot({ path: join(outDir, `dashboard_letters_${lang}.png`), fullPage: true });
      await letters.tab.close();
    });
  }
  await check('no error in the dashboard page', async () => assert.deepEqual(errors, []));

  if (withGame) {
    await check('a tablet opening the enrolment link is enrolled with the server it came from', async () => {
      const code = await call('/api/v1/dashboard/enrolment-codes', { method: 'POST', headers: Object.assign({ Cookie: cookie }, dashboardHeaders), body: '{}' });
      const game = await browser.newPage();
      await game.emulate({ viewport: { width: 1024, height: 768, hasTouch: true, isMobile: true }, userAgent: 'Mozilla/5.0 (Linux; Android 13) Tablet' });
      await game.goto(origin + '/?' + new URLSearchParams({ enrol: code.body.code }), { waitUntil: 'load' });
      await game.waitForFunction(() => document.body.dataset.gamestate === 'opening', { timeout: 30000 });
      assert.equal(new URL(game.url()).searchParams.get('enrol'), null, 'the code leaves the address');
      // Past "Tap to start" into the game scene, where the device enrols.
      await game.waitForFunction(() => /Tap to start/.test(document.getElementById('screen-text').textContent), { timeout: 30000 });
      await game.touchscreen.tap(500, 400);
      // One tap takes a child past both titles, so the title may be gone already.
      await game.waitForFunction(() => ['titleScreen', 'modeSelect'].includes(document.body.dataset.gamestate), { timeout: 30000 });
      let devices = [];
      for (const deadline = Date.now() + 20000; Date.now() < deadline && devices.length < 2;) {
        devices = (await call('/api/v1/dashboard/devices', { headers: { Cookie: cookie } })).body.devices;
        await new Promise((done) => setTimeout(done, 200));
      }
      assert.equal(devices.length, 2, JSON.stringify(devices));
      assert.equal(devices[1].revokedAt, null);
      await game.close();
    });
  }
} finally {
  await browser.close();
  server.kill('SIGTERM');
  rmSync(data, { recursive: true, force: true });
}

console.log(failures.length ? failures.length + ' failed' : 'all passed; screenshots in ' + outDir);
process.exit(failures.length ? 1 : 0);
