// How the browser build meets the child, in headless Chromium: a touch is
// timed by its own event, not by the frame that reads it (the main thread
// is kept busy while the finger goes down, as on a slow phone); an upright
// phone in the child's part of the game is asked, drawn, written and spoken,
// to turn sideways while the game holds still, and the game goes on once it
// is turned.
//
//   node web_play.test.mjs [BUNDLE_FOLDER] [OUTPUT_FOLDER]
// Exits 77 (skipped) without the bundle, Chromium or node_modules.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync } from 'node:fs';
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
const kTurnWords = 'Turn the screen on its side to play!';

const served = await serveFolder(bundle);
const browser = await launchChromium();

async function open(width, height) {
  const tab = await browser.newPage();
  await tab.setViewport({ width, height, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  await tab.evaluateOnNewDocument(() => {
    window.hgEvents = [];
    addEventListener('pointerdown', (e) => window.hgEvents.push(performance.timeOrigin + e.timeStamp),
      { capture: true });
  });
  const errors = [];
  tab.on('pageerror', (e) => errors.push(String(e)));
  await tab.goto(served.origin + '?clock=5', { waitUntil: 'load' });
  await tab.waitForSelector('body[data-ready]', { timeout: 20000 });
  return { tab, errors };
}
const state = (tab) => tab.evaluate(() => hgTest.state());
const spoken = (tab) => tab.$eval('#screen-text', (e) => e.textContent);
const untilState = (tab, name) =>
  tab.waitForFunction((n) => document.body.dataset.gamestate === n, { timeout: 30000 }, name);
async function press(tab, name) {
  const control = (await tab.evaluate(() => hgTest.controls())).find((c) => c.name === name);
  assert.ok(control, `no button ${name} on the screen`);
  await tab.touchscreen.tap(control.x + control.w / 2, control.y + control.h / 2);
  await sleep(400);
}
// From the opening screen to the round selection of the quick test.
async function toRoundSelection(tab, at) {
  await tab.waitForFunction(() => /Tap to start/.test(document.getElementById('screen-text').textContent),
    { timeout: 20000 });
  // One tap: the opening's tap is the title's too.
  await tab.touchscreen.tap(at.x, at.y);
  await untilState(tab, 'modeSelect');
  await sleep(300);
  if ((await tab.evaluate(() => hgTest.controls())).some((c) => c.name === 'DoneButton')) await press(tab, 'DoneButton');
  await press(tab, 'QuickButton');
  await untilState(tab, 'levelSelect');
  // The screener's screen asks who plays: the test goes on without an ID.
  await press(tab, 'SkipEntryButton');
}

try {
  await check('a touch is timed by its own event, not by the late frame that reads it', async () => {
    const { tab, errors } = await open(844, 390);
    await tab.waitForFunction(() => /Tap to start/.test(document.getElementById('screen-text').textContent),
      { timeout: 20000 });
    for (let i = 0; i < 3; ++i) {
      // The page is busy for 300 ms (a long frame on a slow phone) while the
      // finger goes down; the frame after it reads the touch.
      await tab.evaluate(() => {
        setTimeout(() => {
          const until = performance.now() + 300;
          while (performance.now() < until);
        }, 0);
      });
      await sleep(50);
      await tab.touchscreen.tap(600, 300);
      await sleep(400);
    }
    const { events, presses } = await tab.evaluate(() => ({ events: hgEvents, presses: hgTest.presses }));
    assert.equal(presses.length, 3, JSON.stringify({ events, presses }));
    for (const p of presses) {
      const event = events.reduce((best, e) => (Math.abs(e - p.wall) < Math.abs(best - p.wall) ? e : best));
      assert.ok(Math.abs(p.wall - event) <= 2, `stamped ${p.wall - event} ms from its event`);
      assert.ok(p.frame - event > 50, `the frame that read it began ${p.frame - event} ms after it`);
    }
    assert.deepEqual(errors, []);
    await tab.close();
  });

  await check('upright, the child is asked to turn the phone, the game waits, and goes on sideways', async () => {
    const { tab, errors } = await open(390, 844);
    await toRoundSelection(tab, { x: 195, y: 600 });
    await tab.waitForFunction(() => hgTest.state().held, { timeout: 5000 });
    assert.match(await spoken(tab), new RegExp(kTurnWords));
    const held = await state(tab);
    assert.match(held.hintVoice, /vo_en_17/, 'the hint is spoken: ' + held.hintVoice);
    await tab.screenshot({ path: join(outDir, 'web_play_upright.png') });
    // Nothing a finger does starts the round while upright.
    await tab.touchscreen.tap(195, 400);
    await sleep(1500);
    let now = await state(tab);
    assert.equal(now.gamestate, 'levelSelect');
    assert.equal(now.time, held.time, 'the game clock stands still');
    // Turned: the hint goes, the clock runs, the round can start.
    await tab.setViewport({ width: 844, height: 390, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
    await tab.waitForFunction(() => !hgTest.state().held, { timeout: 5000 });
    assert.doesNotMatch(await spoken(tab), new RegExp(kTurnWords));
    await press(tab, 'RoundButton');
    await untilState(tab, 'intro');
    await sleep(500);
    now = await state(tab);
    assert.ok(now.time > held.time);
    // Upright again in the tutorial: held again, its clock still.
    await tab.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
    await tab.waitForFunction(() => hgTest.state().held, { timeout: 5000 });
    const again = await state(tab);
    await sleep(1000);
    assert.equal((await state(tab)).time, again.time);
    assert.equal((await state(tab)).gamestate, 'intro');
    assert.deepEqual(errors, []);
    await tab.close();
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
