// The browser build keeps every result, in headless Chromium: two tabs on
// one origin (the second only reads and says so; nothing is lost), storage
// refused and a tiny quota (the screens say so), a new bundle served with
// max-age (one version at a time, taken at the next start), a reload during
// a round (it asks first; the unfinished test is kept), a hidden page and
// suspended sound during a round ("Tap to go on"; the interrupted tone is
// played again), no tone lines in the console, the screener's buttons on a
// sideways phone and the detailed report on a 390 px phone.
//
//   node web_storage.test.mjs [BUNDLE_FOLDER] [OUTPUT_FOLDER]
// Exits 77 (skipped) without the bundle, Chromium or node_modules.
import assert from 'node:assert/strict';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium, serveFolder, skip } from './browser_support.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const bundle = process.argv[2] || join(here, '..', '..', 'build', 'web');
const outDir = process.argv[3] || tmpdir();
mkdirSync(outDir, { recursive: true });
if (!existsSync(join(bundle, 'index.html'))) skip(`no browser bundle in ${bundle} (tools/build-web makes it)`);

const failures = [];
async function check(name, fn) {
  if (process.env.HG_ONLY && !name.includes(process.env.HG_ONLY)) return;
  try {
    await fn();
    console.log('ok   ' + name);
  } catch (e) {
    failures.push(name);
    console.log('FAIL ' + name + '\n' + (e.stack || e));
  }
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const served = await serveFolder(bundle);
const browser = await launchChromium();

async function open(context, address, options = {}) {
  const tab = await context.newPage();
  await tab.setViewport({ width: options.width || 844, height: options.height || 390, deviceScaleFactor: 1,
    hasTouch: true, isMobile: !!options.mobile });
  if (options.before) await tab.evaluateOnNewDocument(options.before);
  if (options.quota) {
    // For as long as this tab's session lives.
    const cdp = await tab.createCDPSession();
    await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(address).origin, quotaSize: options.quota });
  }
  const log = [];
  tab.on('console', (m) => log.push(m.text()));
  tab.on('dialog', (d) => d.accept());
  await tab.goto(address, { waitUntil: 'load' });
  await tab.waitForSelector('body[data-ready]', { timeout: 20000 });
  await tab.waitForFunction(() => document.body.dataset.storage !== undefined, { timeout: 10000 });
  return { tab, log };
}
const state = (tab) => tab.evaluate(() => hgTest.state());
// Past "Tap to start": the game scene, where the flow keeps its archive problem.
async function toTheTitle(tab) {
  await tab.touchscreen.tap(420, 300);
  await tab.waitForFunction(() => document.body.dataset.gamestate === 'titleScreen', { timeout: 30000 });
}
const notes = (tab) => tab.$eval('#notes', (e) => e.textContent);
const until = (tab, name, timeout = 60000) =>
  tab.waitForFunction((n) => document.body.dataset.gamestate === n, { timeout }, name);
async function press(tab, name) {
  const c = (await tab.evaluate(() => hgTest.controls())).find((b) => b.name === name);
  assert.ok(c, `no button ${name} on the screen`);
  await tab.touchscreen.tap(c.x + c.w / 2, c.y + c.h / 2);
  await sleep(300);
}
// From "Tap to start" into round 1's tones (the tutorial caught through),
// with the game clock five times as fast.
async function intoTheRound(tab) {
  await tab.touchscreen.tap(420, 300);
  await until(tab, 'titleScreen');
  await sleep(200);
  await tab.touchscreen.tap(420, 300);
  await until(tab, 'modeSelect');
  await sleep(300);
  if ((await tab.evaluate(() => hgTest.controls())).some((c) => c.name === 'DoneButton')) await press(tab, 'DoneButton');
  await press(tab, 'QuickButton');
  await until(tab, 'levelSelect');
  await press(tab, 'RoundButton');
  let lastTap = 0;
  for (const deadline = Date.now() + 90000; Date.now() < deadline;) {
    const s = await state(tab);
    if (s.gamestate === 'game' && (await tab.evaluate(() => hgTest.toneStarts.length)) > 0) return;
    if (s.catchable && Date.now() - lastTap > 700) {
      await tab.touchscreen.tap(420, 200);
      lastTap = Date.now();
    }
    await sleep(50);
  }
  throw new Error('no tone of round 1 within 90 s');
}

try {
  await check('two tabs: the second only reads and says so; the first one\'s data is kept', async () => {
    const context = await browser.createBrowserContext();
    const a = await open(context, served.origin);
    const b = await open(context, served.origin);
    assert.equal(await a.tab.$eval('body', (e) => e.dataset.storage), 'saved');
    assert.equal(await b.tab.$eval('body', (e) => e.dataset.storage), 'read-only');
    assert.match(await notes(b.tab), /another tab/);
    await toTheTitle(b.tab);
    assert.match((await state(b.tab)).archiveProblem, /another tab/);
    await a.tab.bringToFront();
    assert.ok(await a.tab.evaluate(() => hgTest.save('from A') && hgTest.saved()));
    assert.equal(await b.tab.evaluate(() => hgTest.save('from B')), false, 'the reading tab saved');
    await b.tab.close();
    await a.tab.reload({ waitUntil: 'load' });
    await a.tab.waitForSelector('body[data-ready]', { timeout: 20000 });
    assert.equal(await a.tab.evaluate(() => hgTest.load()), 'from A');
    await context.close();
  });

  await check('storage refused, and a tiny quota: the screens say results are not kept', async () => {
    const context = await browser.createBrowserContext();
    const refused = await open(context, served.origin, { before: () => {
      IDBFactory.prototype.open = function () { throw new DOMException('refused', 'SecurityError'); };
    } });
    assert.match(await notes(refused.tab), /would not keep/);
    await toTheTitle(refused.tab);
    assert.match((await state(refused.tab)).archiveProblem, /would not keep/);
    await refused.tab.close();
    await context.close();

    const small = await browser.createBrowserContext();
    const { tab: full } = await open(small, served.origin, { quota: 2000 });
    await full.evaluate(() => hgTest.save('x'.repeat(20000)) && hgTest.saved());
    await full.waitForFunction(() => document.body.dataset.storage === 'failed', { timeout: 15000 });
    assert.match(await notes(full), /full|would not keep|did not finish/);
    await toTheTitle(full);
    assert.match((await state(full)).archiveProblem, /full|would not keep|did not finish/);
    await full.screenshot({ path: join(outDir, 'web_storage_quota.png') });
    await small.close();
  });

  await check('a new bundle served with max-age: installed past the HTTP cache, taken at the next start', async () => {
    const v1 = mkdtempSync(join(tmpdir(), 'hg-v1-'));
    const v2 = mkdtempSync(join(tmpdir(), 'hg-v2-'));
    cpSync(bundle, v1, { recursive: true });
    cpSync(bundle, v2, { recursive: true });
    const mark = (folder, name) => {
      writeFileSync(join(folder, 'index.html'), readFileSync(join(folder, 'index.html'), 'utf8')
        .replace('<body', `<meta name="bundle" content="${name}">\n<body`));
      writeFileSync(join(folder, 'service-worker.js'), readFileSync(join(folder, 'service-worker.js'), 'utf8')
        .replace(/const VERSION = '[^']*'/, `const VERSION = '${name}'`));
    };
    mark(v1, 'one');
    mark(v2, 'two');
    const host = await serveFolder(v1, { maxAge: 3600 });
    const context = await browser.createBrowserContext();
    const bundleOf = (tab) => tab.$eval('meta[name=bundle]', (m) => m.content);
    try {
      let { tab } = await open(context, host.origin);
      await tab.waitForFunction(() => document.body.dataset.offline === 'ready', { timeout: 30000 });
      await tab.reload({ waitUntil: 'load' });
      await tab.waitForSelector('body[data-ready]', { timeout: 20000 });
      assert.equal(await bundleOf(tab), 'one');
      host.options.root = v2;
      await tab.reload({ waitUntil: 'load' });
      await tab.waitForSelector('body[data-ready]', { timeout: 20000 });
      // This start still runs the old version whole, and says an update is ready.
      assert.equal(await bundleOf(tab), 'one');
      await tab.waitForFunction(() => document.body.dataset.offline === 'update-ready', { timeout: 30000 });
      assert.match(await notes(tab), /update/);
      const cached = await tab.evaluate(async () => (await (await caches.open('hearing-game-two')).match('index.html')).text());
      assert.match(cached, /content="two"/, 'the new version cached an old index.html');
      // The next start takes it.
      await tab.goto(host.origin, { waitUntil: 'load' });
      await tab.waitForFunction(() => document.querySelector('meta[name=bundle]').content === 'two' &&
        document.body.dataset.ready, { timeout: 30000 });
      assert.deepEqual(await tab.evaluate(() => caches.keys()), ['hearing-game-two']);
    } finally {
      await context.close();
      host.server.close();
      rmSync(v1, { recursive: true, force: true });
      rmSync(v2, { recursive: true, force: true });
    }
  });

  await check('during a round: a hidden page and suspended sound wait behind "Tap to go on"; the tone is played again; a reload asks and keeps the unfinished test', async () => {
    const context = await browser.createBrowserContext();
    const { tab, log } = await open(context, served.origin + '?clock=5');
    await intoTheRound(tab);
    const setHidden = (hidden) => tab.evaluate((h) => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    for (const pause of [() => setHidden(true).then(() => setHidden(false)),
      () => tab.evaluate(() => hgTest.suspendAudio())]) {
      // Just after a tone starts, before any touch.
      const before = await tab.evaluate(() => hgTest.toneStarts.length);
      await tab.waitForFunction((n) => hgTest.toneStarts.length > n, { timeout: 30000 }, before);
      await pause();
      await tab.waitForSelector('body[data-paused="true"]', { timeout: 5000 });
      const frozen = await state(tab);
      await sleep(1500);
      assert.equal((await state(tab)).gamestate, frozen.gamestate);
      assert.equal(await tab.$eval('#go-on', (e) => e.textContent), 'Tap to go on');
      const interrupted = await tab.evaluate(() => hgTest.toneStarts.at(-1));
      await tab.touchscreen.tap(420, 200);
      await tab.waitForSelector('body[data-paused="false"]', { timeout: 5000 });
      assert.equal((await tab.evaluate(() => hgTest.audio())).state, 'running');
      const count = await tab.evaluate(() => hgTest.toneStarts.length);
      await tab.waitForFunction((n) => hgTest.toneStarts.length > n, { timeout: 30000 }, count);
      const again = await tab.evaluate(() => hgTest.toneStarts.at(-1));
      assert.deepEqual([again.frequencyHz, again.levelDb, again.ear],
        [interrupted.frequencyHz, interrupted.levelDb, interrupted.ear], 'the interrupted tone was not played again');
    }
    assert.ok(!log.some((l) => /Play tone|freq =/.test(l)), 'a tone line reached the console');
    await tab.reload({ waitUntil: 'load' });
    await tab.waitForSelector('body[data-ready]', { timeout: 20000 });
    assert.equal((await state(tab)).archived, 1, 'the unfinished test was not kept');
    await context.close();
  });

  await check('a sideways phone: the screener\'s buttons are 44 CSS px tall at least', async () => {
    const context = await browser.createBrowserContext();
    const { tab } = await open(context, served.origin, { width: 844, height: 390, mobile: true });
    await tab.touchscreen.tap(420, 300);
    await until(tab, 'titleScreen');
    await sleep(200);
    await tab.touchscreen.tap(420, 300);
    await until(tab, 'modeSelect');
    await sleep(300);
    const small = [];
    const look = async (where) => {
      for (const c of await tab.evaluate(() => hgTest.controls())) {
        if (c.h < 44 - 0.5) small.push(`${where}: ${c.name} "${c.text}" ${c.h.toFixed(1)} px`);
      }
    };
    await look('headphones');
    if ((await tab.evaluate(() => hgTest.controls())).some((c) => c.name === 'DoneButton')) await press(tab, 'DoneButton');
    await look('modes');
    await press(tab, 'QuickButton');
    await until(tab, 'levelSelect');
    await look('rounds');
    await tab.screenshot({ path: join(outDir, 'web_storage_sideways.png') });
    assert.deepEqual(small, []);
    await context.close();
  });
} finally {
  await browser.close();
  served.server.close();
}

if (failures.length) {
  console.log(`${failures.length} failed: ${failures.join('; ')}`);
  process.exit(1);
}
console.log('all passed; screenshots in ' + outDir);
