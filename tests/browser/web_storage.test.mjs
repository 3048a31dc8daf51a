// The browser build keeps every result, in headless Chromium: two tabs on
// one origin (the second only reads and says so; nothing is lost), storage
// refused and a tiny quota (the screens say so), a new bundle served with
// max-age (one version at a time, taken at the next start), a Mandarin line
// first fetched after an update (of the running version only), a hidden
// page and suspended sound during a round ("Tap to go on"; the cut-off tone
// withdrawn and played again), a reload during a round (it asks first; the
// test is kept, marked unfinished in the archive and the results history),
// no tone lines in the console, and every screener screen's controls on a
// sideways phone at pixel ratio 2.
//
//   node web_storage.test.mjs [BUNDLE_FOLDER] [OUTPUT_FOLDER] [HEARING_ARCHIVE]
// Exits 77 (skipped) without the bundle, Chromium or node_modules. With the
// desktop's hearing-archive program, it also reads the page's archive.
//
// Every wait is on the page's own state (its body's data attributes, its
// service worker's, the game's); the time limits only end a wait that would
// never end, and are long enough for a machine busy with other tests.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, renameSync, rmSync,
  writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium, serveFolder, skip } from './browser_support.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const bundle = process.argv[2] || join(here, '..', '..', 'build', 'web');
const outDir = process.argv[3] || tmpdir();
const archiveTool = process.argv[4] && existsSync(process.argv[4]) ? process.argv[4] : null;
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
// A limit for waits that end on the page's state: never reached on a page
// that works, however busy the machine.
const LONG = 120000;

// What the page says of itself, for a wait that ran out.
const pageState = (tab) => tab.evaluate(async () => {
  const registration = navigator.serviceWorker && await navigator.serviceWorker.getRegistration();
  const worker = (w) => (w ? w.state : null);
  return { body: { ...document.body.dataset }, bundle: document.querySelector('meta[name=bundle]')?.content,
    controlled: !!(navigator.serviceWorker && navigator.serviceWorker.controller),
    worker: registration ? { installing: worker(registration.installing), waiting: worker(registration.waiting),
      active: worker(registration.active) } : null };
}).catch((e) => 'unreadable: ' + e.message);

// Waits until fn(arg) holds in the page, across its own reloads.
async function settle(tab, what, fn, arg) {
  try {
    await tab.waitForFunction(fn, { timeout: LONG, polling: 100 }, arg);
  } catch (e) {
    throw new Error(`${what}: not within ${LONG / 1000} s; the page: ${JSON.stringify(await pageState(tab))}`);
  }
}
const ready = (tab) => settle(tab, '"Tap to start"', () => document.body.dataset.ready);
async function navigate(tab, how) {
  await (how === 'reload' ? tab.reload({ waitUntil: 'load', timeout: LONG }) :
    tab.goto(how, { waitUntil: 'load', timeout: LONG }));
  await ready(tab);
}

// A copy of the bundle as a build named `name` (its page and service
// worker say the name); `edit(folder)` changes it further.
function bundleCopy(name, edit = () => {}) {
  const folder = mkdtempSync(join(tmpdir(), `hg-${name}-`));
  cpSync(bundle, folder, { recursive: true });
  const rewrite = (file, change) => writeFileSync(join(folder, file), change(readFileSync(join(folder, file), 'utf8')));
  rewrite('index.html', (t) => t.replace('<body', `<meta name="bundle" content="${name}">\n<body`));
  rewrite('service-worker.js', (t) => t.replace(/const VERSION = '[^']*'/, `const VERSION = '${name}'`));
  edit(folder, rewrite);
  return folder;
}
const zhFolderOf = (folder) => readdirSync(join(folder, 'voices')).find((f) => f.startsWith('zh-'));

// Polls `fn` in this script until it holds.
async function eventually(what, fn) {
  for (const deadline = Date.now() + LONG; Date.now() < deadline; await sleep(100)) {
    if (await fn()) return;
  }
  throw new Error(`${what}: not within ${LONG / 1000} s`);
}

const served = await serveFolder(bundle);
const browser = await launchChromium();

async function open(context, address, options = {}) {
  const tab = await context.newPage();
  await tab.setViewport({ width: options.width || 844, height: options.height || 390, deviceScaleFactor: options.ratio || 1,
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
  await navigate(tab, address);
  await settle(tab, 'the storage state', () => document.body.dataset.storage !== undefined);
  return { tab, log };
}
const state = (tab) => tab.evaluate(() => hgTest.state());
// Past "Tap to start": the game scene, where the flow keeps its archive problem
// (its title waits for another tap when it has a notice, else the tap goes on).
async function toTheTitle(tab) {
  await tab.touchscreen.tap(420, 300);
  await tab.waitForFunction(() => ['titleScreen', 'modeSelect'].includes(document.body.dataset.gamestate),
    { timeout: 30000 });
}
const notes = (tab) => tab.$eval('#notes', (e) => e.textContent);
const until = (tab, name) => settle(tab, 'game state ' + name, (n) => document.body.dataset.gamestate === n, name);
async function press(tab, name) {
  const c = (await tab.evaluate(() => hgTest.controls())).find((b) => b.name === name);
  assert.ok(c, `no button ${name} on the screen`);
  await tab.touchscreen.tap(c.x + c.w / 2, c.y + c.h / 2);
  await sleep(300);
}
// From "Tap to start" into round 1's tones (the tutorial caught through),
// with the game clock five times as fast.
async function intoTheRound(tab) {
  await tab.touchscreen.tap(420, 300);  // the opening's tap is the title's too
  await until(tab, 'modeSelect');
  await sleep(300);
  if ((await tab.evaluate(() => hgTest.controls())).some((c) => c.name === 'DoneButton')) await press(tab, 'DoneButton');
  await press(tab, 'QuickButton');
  await until(tab, 'levelSelect');
  // The screener's screen asks who plays: the test goes on without an ID.
  await press(tab, 'SkipEntryButton');
  await press(tab, 'RoundButton');
  let lastTap = 0;
  for (const deadline = Date.now() + LONG; Date.now() < deadline;) {
    const s = await state(tab);
    if (s.gamestate === 'game' && (await tab.evaluate(() => hgTest.toneStarts.length)) > 0) return;
    if (s.catchable && Date.now() - lastTap > 700) {
      await tab.touchscreen.tap(420, 200);
      lastTap = Date.now();
    }
    await sleep(50);
  }
  throw new Error(`no tone of round 1 within ${LONG / 1000} s`);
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
    await navigate(a.tab, 'reload');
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
    await settle(full, 'the storage failed', () => document.body.dataset.storage === 'failed');
    assert.match(await notes(full), /full|would not keep|did not finish/);
    await toTheTitle(full);
    assert.match((await state(full)).archiveProblem, /full|would not keep|did not finish/);
    await full.screenshot({ path: join(outDir, 'web_storage_quota.png') });
    await small.close();
  });

  await check('a new bundle served with max-age: installed past the HTTP cache, taken at the next start', async () => {
    const [v1, v2] = [bundleCopy('one'), bundleCopy('two')];
    const host = await serveFolder(v1, { maxAge: 3600 });
    const context = await browser.createBrowserContext();
    const bundleOf = (tab) => tab.$eval('meta[name=bundle]', (m) => m.content);
    try {
      const { tab } = await open(context, host.origin);
      await settle(tab, 'the offline copy', () => document.body.dataset.offline === 'ready');
      await navigate(tab, 'reload');
      await settle(tab, 'a page of the offline copy', () => !!navigator.serviceWorker.controller);
      assert.equal(await bundleOf(tab), 'one');
      host.options.root = v2;
      await navigate(tab, 'reload');
      // This start still runs the old version whole, and says an update is ready.
      assert.equal(await bundleOf(tab), 'one');
      await settle(tab, 'the update installed', () => document.body.dataset.offline === 'update-ready');
      assert.equal(await bundleOf(tab), 'one');
      assert.match(await notes(tab), /update/);
      const cached = await tab.evaluate(async () => (await (await caches.open('hearing-game-two')).match('index.html')).text());
      assert.match(cached, /content="two"/, 'the new version cached an old index.html');
      // The next start takes it (the page reloads itself once the new version took over).
      await tab.goto(host.origin, { waitUntil: 'load', timeout: LONG });
      await settle(tab, 'the new version started', () => document.querySelector('meta[name=bundle]')?.content === 'two' &&
        document.body.dataset.ready && navigator.serviceWorker.controller);
      assert.deepEqual(await tab.evaluate(() => caches.keys()), ['hearing-game-two']);
    } finally {
      await context.close();
      host.server.close();
      rmSync(v1, { recursive: true, force: true });
      rmSync(v2, { recursive: true, force: true });
    }
  });

  await check('a Mandarin line first fetched after an update comes from the running version only', async () => {
    const v1 = bundleCopy('one');
    const oldFolder = zhFolderOf(v1);
    assert.ok(oldFolder, 'the bundle has no folder of Mandarin lines');
    // The next build changed its Mandarin lines: a folder of another name.
    const newFolder = oldFolder + 'b';
    const v2 = bundleCopy('two', (folder, rewrite) => {
      renameSync(join(folder, 'voices', oldFolder), join(folder, 'voices', newFolder));
      for (const file of ['index.html', 'service-worker.js']) rewrite(file, (t) => t.replaceAll(oldFolder, newFolder));
    });
    const host = await serveFolder(v1, { maxAge: 3600 });
    const context = await browser.createBrowserContext();
    const zhAsked = () => host.requests.filter((p) => p.startsWith('/voices/zh-'));
    const zhCached = (tab, version) => tab.evaluate(async (v) =>
      (await (await caches.open('hearing-game-' + v)).keys()).map((r) => new URL(r.url).pathname)
        .filter((p) => p.startsWith('/voices/zh-')), version);
    try {
      const { tab, log } = await open(context, host.origin);
      await settle(tab, 'the offline copy', () => document.body.dataset.offline === 'ready');
      await navigate(tab, 'reload');
      await settle(tab, 'a page of the offline copy', () => !!navigator.serviceWorker.controller);
      assert.deepEqual(zhAsked(), [], 'Mandarin lines fetched before Mandarin was chosen');
      // The host now serves the next build; this page still runs the first.
      host.options.root = v2;
      await toTheTitle(tab);
      await tab.evaluate(() => hgTest.setLanguage('Chinese'));
      const lines = readdirSync(join(v1, 'voices', oldFolder)).length;
      await eventually('every Mandarin line asked for', () => zhAsked().length >= lines &&
        log.filter((l) => /^Voices: vo_zh_/.test(l)).length >= lines);
      assert.deepEqual(zhAsked().filter((p) => !p.startsWith(`/voices/${oldFolder}/`)), [],
        'the running version asked for lines of another');
      assert.deepEqual(await zhCached(tab, 'one'), [], 'the running version kept lines it could not have');
      // The next start runs the new build, which speaks its own lines.
      await tab.goto(host.origin, { waitUntil: 'load', timeout: LONG });
      await settle(tab, 'the new version started', () => document.querySelector('meta[name=bundle]')?.content === 'two' &&
        document.body.dataset.ready && navigator.serviceWorker.controller);
      await toTheTitle(tab);
      await tab.evaluate(() => hgTest.setLanguage('Chinese'));
      await eventually('the new version keeps its Mandarin lines', async () => (await zhCached(tab, 'two')).length >= lines);
      assert.deepEqual((await zhCached(tab, 'two')).filter((p) => !p.startsWith(`/voices/${newFolder}/`)), []);
    } finally {
      await context.close();
      host.server.close();
      rmSync(v1, { recursive: true, force: true });
      rmSync(v2, { recursive: true, force: true });
    }
  });

  await check('during a round: a hidden page and suspended sound wait behind "Tap to go on"; the cut-off tone is withdrawn and played again; a reload asks and keeps the test, marked unfinished', async () => {
    const context = await browser.createBrowserContext();
    const { tab, log } = await open(context, served.origin + '?clock=5');
    await intoTheRound(tab);
    // The pause comes right after the frame in which the next tone starts
    // (before any touch): a hidden page at once; suspended sound once the
    // browser has suspended it, which a busy machine may delay past the
    // tone's response period (then it is no cut-off tone, and the next one
    // is tried).
    const pauseAtTheNextTone = (how) => tab.evaluate((how) => {
      const starts = hgTest.toneStarts;
      const push = starts.push;
      starts.push = function (...tones) {
        starts.push = push;
        queueMicrotask(() => {
          if (how === 'suspend') return hgTest.suspendAudio();
          Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
          document.dispatchEvent(new Event('visibilitychange'));
          Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'visible' });
          document.dispatchEvent(new Event('visibilitychange'));
        });
        return push.apply(starts, tones);
      };
    }, how);
    for (const how of ['hidden', 'suspend']) {
      let replayed = false;
      for (let attempt = 0; attempt < 6 && !replayed; ++attempt) {
        const before = await state(tab);
        const count = await tab.evaluate(() => hgTest.toneStarts.length);
        await pauseAtTheNextTone(how);
        await settle(tab, 'a tone', (n) => hgTest.toneStarts.length > n, count);
        await settle(tab, 'the pause', () => document.body.dataset.paused === 'true');
        const frozen = await state(tab);
        await sleep(1500);
        assert.equal((await state(tab)).gamestate, frozen.gamestate);
        assert.equal(await tab.$eval('#go-on', (e) => e.textContent), 'Tap to go on');
        // The game's own: with the sound suspended a tone may start unheard by the hooks.
        const interrupted = frozen.tone;
        // Nothing starts while the page is paused; the first start after the
        // tap is the tone played again (a busy machine may have started it,
        // and the next, before this script looks).
        const pausedAt = await tab.evaluate(() => hgTest.toneStarts.length);
        await tab.touchscreen.tap(420, 200);
        await settle(tab, 'the page going on', () => document.body.dataset.paused === 'false');
        assert.equal((await tab.evaluate(() => hgTest.audio())).state, 'running');
        if (frozen.withdrawn === before.withdrawn) {
          // The response period had ended: the tone was answered or missed.
          assert.notEqual(frozen.toneLoop, 'sounding', `${how}: a sounding tone was not withdrawn`);
          continue;
        }
        assert.equal(frozen.withdrawn, before.withdrawn + 1, `${how}: one cut-off tone, one withdrawal`);
        assert.equal(frozen.toneLoop, 'waiting', `${how}: the cut-off tone waits to be played again`);
        await settle(tab, 'the tone again', (n) => hgTest.toneStarts.length > n, pausedAt);
        const again = await tab.evaluate((n) => hgTest.toneStarts[n], pausedAt);
        assert.deepEqual([again.frequencyHz, again.levelDb, again.ear],
          [interrupted.frequencyHz, interrupted.levelDb, interrupted.ear], `${how}: the cut-off tone was not played again`);
        replayed = true;
      }
      assert.ok(replayed, `${how}: no tone was cut off in six tries`);
    }
    assert.ok(!log.some((l) => /Play tone|freq =/.test(l)), 'a tone line reached the console');
    await navigate(tab, 'reload');
    assert.equal((await state(tab)).archived, 1, 'the unfinished test was not kept');
    await toTheTitle(tab);
    assert.match((await state(tab)).resultsHistory, /Test not finished: 0 of \d+ rounds/,
      'the results history does not say the test was not finished');
    if (archiveTool) {
      // The desktop's archive program reads the page's data folder as its own.
      const home = mkdtempSync(join(tmpdir(), 'hg-web-data-'));
      try {
        mkdirSync(join(home, 'hearing-game'), { mode: 0o700 });
        for (const [name, text] of Object.entries(await tab.evaluate(() => hgTest.dataFiles()))) {
          writeFileSync(join(home, 'hearing-game', name), text, { mode: 0o600 });
        }
        const run = (...args) => execFileSync(archiveTool, args, { env: { ...process.env, XDG_DATA_HOME: home },
          encoding: 'utf8' });
        assert.match(run('list'), /^0+ .*unfinished \(0 of \d+ rounds\)$/m);
        assert.match(run('show', '0'), /Test not finished: 0 of \d+ rounds/);
      } finally {
        rmSync(home, { recursive: true, force: true });
      }
    } else {
      console.log('note: no hearing-archive given, the archive is not read with it');
    }
    await context.close();
  });

  await check('a sideways phone at pixel ratio 2: every control of every screener screen is 44 CSS px at least, and clear of the others', async () => {
    const context = await browser.createBrowserContext();
    const { tab } = await open(context, served.origin, { width: 844, height: 390, mobile: true, ratio: 2 });
    await tab.touchscreen.tap(420, 300);
    await until(tab, 'modeSelect');
    await sleep(300);
    const problems = [];
    const seen = [];
    // The controls of the screen on top (`screen`: the canvas's child they are on).
    const look = async (where, screen) => {
      const controls = (await tab.evaluate(() => hgTest.controls())).filter((c) => c.screen === screen);
      if (!controls.length) problems.push(`${where}: no controls on ${screen}`);
      seen.push(where);
      for (const [i, c] of controls.entries()) {
        const name = `${where}: ${c.kind} ${c.name} "${c.text}"`;
        if (c.h < 44 - 0.5) problems.push(`${name} is ${c.h.toFixed(1)} px tall`);
        if (c.kind !== 'slider' && c.w < 44 - 0.5) problems.push(`${name} is ${c.w.toFixed(1)} px wide`);
        if (c.y < -0.5 || c.y + c.h > 390.5) problems.push(`${name} is off the screen`);
        for (const d of controls.slice(i + 1)) {
          const apart = c.x + c.w <= d.x + 0.5 || d.x + d.w <= c.x + 0.5 || c.y + c.h <= d.y + 0.5 || d.y + d.h <= c.y + 0.5;
          if (!apart) problems.push(`${name} overlaps ${d.name}`);
        }
      }
      await tab.screenshot({ path: join(outDir, `web_storage_sideways_${where}.png`) });
    };
    const has = async (name) => (await tab.evaluate(() => hgTest.controls())).some((c) => c.name === name);
    const toTheOptions = async () => {
      await press(tab, (await has('OptionsButton')) ? 'OptionsButton' : 'MenuButton');
      await settle(tab, 'the options', () => hgTest.controls().some((c) => c.screen === 'OptionsMenu'))
        .catch(async (e) => {
          throw new Error(e.message + '; the controls: ' + JSON.stringify((await tab.evaluate(() => hgTest.controls()))
            .map((c) => c.screen + '/' + c.name)));
        });
    };
    await look('headphones', 'HeadphonesMenu');
    await press(tab, 'DoneButton');
    await look('modes', 'ModeMenu');
    // The screener's screen, which a test opens first.
    await press(tab, 'QuickButton');
    await settle(tab, 'ScreenerMenu', (s) => hgTest.controls().some((c) => c.screen === s), 'ScreenerMenu');
    await look('screener', 'ScreenerMenu');
    await press(tab, 'SkipEntryButton');
    await until(tab, 'levelSelect');
    await toTheOptions();
    await look('options', 'OptionsMenu');
    for (const [button, screen, where] of [['AudioSettingsButton', 'AudioSettingsMenu', 'audio'],
      ['AdvancedSettingsButton', 'AdvancedSettingsMenu', 'advanced'], ['CalibrationButton', 'CalibrationMenu', 'calibration'],
      ['HeadphonesButton', 'HeadphonesMenu', 'headphones-from-options'], ['ArchiveButton', 'ArchiveMenu', 'archive']]) {
      if (!(await has(button))) await toTheOptions();
      await press(tab, button);
      await settle(tab, screen, (s) => hgTest.controls().some((c) => c.screen === s), screen);
      await look(where, screen);
      // The headphones screen closes with Done, which keeps the choice.
      const back = (await tab.evaluate(() => hgTest.controls()))
        .find((c) => c.screen === screen && (screen === 'HeadphonesMenu' ? c.name === 'DoneButton' : /Back/.test(c.name)));
      assert.ok(back, `${where}: no way back`);
      await press(tab, back.name);
    }
    // The results screens, as the round selection's results button opens them.
    for (const [simplified, where] of [[false, 'results history'], [true, 'results']]) {
      assert.ok(await tab.evaluate((s) => hgTest.showResults(s), simplified));
      await sleep(300);
      await look(where, simplified ? 'AudioResultsMenu_CN' : 'AudioResultsHistoryMenu');
    }
    assert.deepEqual(problems, [], 'screens looked at: ' + seen.join(', '));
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
