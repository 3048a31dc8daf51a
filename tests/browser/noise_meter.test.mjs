// The noise meter of the browser build (tools/build-web) in headless
// Chromium with its fake capture device playing a recorded room: the page
// asks for the microphone only when the screener turns the meter on, then
// shows the room's level and category on the audio settings screen (the
// game's hold of its tones is the headless game's test); with the permission
// refused the screen says so and nothing is measured.
//
//   node noise_meter.test.mjs [BUNDLE_FOLDER] [OUTPUT_FOLDER]
// BUNDLE_FOLDER defaults to build/web; the recorded room and screenshots go
// to OUTPUT_FOLDER (default: the system's temporary folder). Exits 77
// (skipped) without the bundle, Chromium or node_modules.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium, skip } from './browser_support.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const bundle = process.argv[2] || join(here, '..', '..', 'build', 'web');
const outDir = process.argv[3] || tmpdir();
mkdirSync(outDir, { recursive: true });
if (!existsSync(join(bundle, 'index.html'))) skip(`no browser bundle in ${bundle} (tools/build-web makes it)`);
if (!existsSync(join(bundle, 'mic-worklet.js'))) skip(`the bundle in ${bundle} has no microphone worklet`);

// A recording of a loud room: noise filling the 500 to 2000 Hz octaves, 5 s
// at 48 kHz, 16-bit mono, -34 dB re full scale (about 86 dB SPL for a
// typical microphone: far too loud for the test).
function writeRoomRecording(path) {
  const rate = 48000;
  const frames = rate * 5;
  const samples = new Float64Array(frames);
  let seed = 12345;
  const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
  for (let f = 354; f <= 2828; f += 4) {
    const phase = 2 * Math.PI * random();
    const w = (2 * Math.PI * f) / rate;
    for (let i = 0; i < frames; ++i) samples[i] += Math.sin(w * i + phase);
  }
  let energy = 0;
  for (const s of samples) energy += s * s;
  const rms = Math.sqrt(energy / frames);
  const target = Math.pow(10, -34 / 20) / Math.SQRT2;  // a sine's RMS at -34 dB FS
  const data = Buffer.alloc(frames * 2);
  for (let i = 0; i < frames; ++i) {
    data.writeInt16LE(Math.max(-32768, Math.min(32767, Math.round((samples[i] / rms) * target * 32767))), i * 2);
  }
  const header = Buffer.alloc(44);
  header.write('RIFF', 0);
  header.writeUInt32LE(36 + data.length, 4);
  header.write('WAVE', 8);
  header.write('fmt ', 12);
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20);
  header.writeUInt16LE(1, 22);
  header.writeUInt32LE(rate, 24);
  header.writeUInt32LE(rate * 2, 28);
  header.writeUInt16LE(2, 32);
  header.writeUInt16LE(16, 34);
  header.write('data', 36);
  header.writeUInt32LE(data.length, 40);
  writeFileSync(path, Buffer.concat([header, data]));
}
const recording = join(outDir, 'loud_room.wav');
writeRoomRecording(recording);

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
  '.mp3': 'audio/mpeg' };
const server = createServer((request, response) => {
  const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
  const file = join(bundle, path.endsWith('/') ? path + 'index.html' : path);
  if (!file.startsWith(bundle) || !existsSync(file)) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
  response.end(readFileSync(file));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}/`;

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

const waitFrames = (tab, frames) =>
  tab.evaluate((n) => new Promise((resolve) => {
    const until = hgTest.frames() + n;
    const wait = () => (hgTest.frames() >= until ? resolve() : requestAnimationFrame(wait));
    wait();
  }), frames);
const untilState = (tab, name, timeout = 30000) =>
  tab.waitForFunction((n) => document.body.dataset.gamestate === n, { timeout }, name);
async function press(tab, name) {
  const control = (await tab.evaluate(() => hgTest.controls())).find((c) => c.name === name);
  assert.ok(control, `no button ${name} on the screen`);
  await tab.touchscreen.tap(control.x + control.w / 2, control.y + control.h / 2);
  await waitFrames(tab, 10);
}
const noise = (tab) => tab.evaluate(() => hgTest.noise());
async function tapToggle(tab) {
  const { toggle } = await noise(tab);
  assert.ok(toggle, 'the noise meter switch is not on the screen');
  await tab.touchscreen.tap(toggle.x + toggle.w / 2, toggle.y + toggle.h / 2);
  await waitFrames(tab, 10);
}

// A fresh profile, the page counting its asks for the microphone, and the
// audio settings screen opened as a screener opens it. The fake capture's
// browser grants the microphone without asking; `prompt` makes the page see
// it as a new visitor's browser would, one that asks first.
async function toAudioSettings(browser, prompt = false) {
  const context = await browser.createBrowserContext();
  const tab = await context.newPage();
  await tab.setViewport({ width: 900, height: 600, hasTouch: true });
  await tab.evaluateOnNewDocument((prompt) => {
    if (prompt && navigator.permissions) {
      const query = navigator.permissions.query.bind(navigator.permissions);
      navigator.permissions.query = (what) =>
        what && what.name === 'microphone' ? Promise.resolve({ state: 'prompt' }) : query(what);
    }
    window.hgAsks = 0;
    const devices = navigator.mediaDevices;
    if (devices && devices.getUserMedia) {
      const ask = devices.getUserMedia.bind(devices);
      devices.getUserMedia = (constraints) => {
        ++window.hgAsks;
        return ask(constraints);
      };
    }
  }, prompt);
  const errors = [];
  tab.on('pageerror', (e) => errors.push(String(e)));
  await tab.goto(origin, { waitUntil: 'load' });
  await tab.waitForSelector('body[data-ready]', { timeout: 15000 });
  await tab.waitForFunction(() => document.body.dataset.gamestate === 'opening' &&
    /Tap to start/.test(document.getElementById('screen-text').textContent), { timeout: 20000 });
  // One tap: the opening's tap is the title's too.
  await tab.touchscreen.tap(450, 450);
  await untilState(tab, 'modeSelect');
  await waitFrames(tab, 10);
  if ((await tab.evaluate(() => hgTest.controls())).some((c) => c.name === 'DoneButton'))
    await press(tab, 'DoneButton');
  await press(tab, 'ClassicButton');
  await untilState(tab, 'levelSelect');
  await waitFrames(tab, 10);
  // The screener's screen asks who plays: the test goes on without an ID.
  await press(tab, 'SkipEntryButton');
  await press(tab, 'MenuButton');
  await press(tab, 'AudioSettingsButton');
  return { context, tab, errors };
}

const allowed = await launchChromium(['--use-fake-device-for-media-stream',
  '--use-fake-ui-for-media-stream', `--use-file-for-fake-audio-capture=${recording}`,
  '--autoplay-policy=no-user-gesture-required']);
await check('the microphone is asked for only when the screener turns the meter on', async () => {
  const { context, tab, errors } = await toAudioSettings(allowed, true);
  let n = await noise(tab);
  assert.equal(await tab.evaluate(() => window.hgAsks), 0, 'asked before the meter was turned on');
  assert.equal(n.microphone, 'NeedsPermission');
  assert.equal(n.toggleOn, true, 'the stored switch is on');
  assert.equal(n.measuring, false);
  await tapToggle(tab);  // off
  await tapToggle(tab);  // on: the screener's act
  await tab.waitForFunction(() => hgTest.noise().measuring, { timeout: 10000 });
  assert.equal(await tab.evaluate(() => window.hgAsks), 1);
  await new Promise((resolve) => setTimeout(resolve, 1000));
  n = await noise(tab);
  assert.equal(n.microphone, 'On');
  assert.equal(n.category, 'noisey', JSON.stringify(n));
  // -34 dB FS and a typical microphone's 120 dB SPL at full scale.
  assert.ok(Math.abs(n.levelDb - 86) < 3, `level ${n.levelDb} dB SPL`);
  assert.match(n.text, /^Room: \d+ dB\ntoo loud, tones wait$/);
  assert.match(n.detail, /Not calibrated/);
  await tab.screenshot({ path: join(outDir, 'audio_settings_loud_room.png') });
  assert.deepEqual(errors, []);
  await context.close();
});

await check('where the browser allowed the microphone before, the meter starts with the game', async () => {
  const { context, tab, errors } = await toAudioSettings(allowed);
  await tab.waitForFunction(() => hgTest.noise().measuring, { timeout: 10000 });
  assert.equal(await tab.evaluate(() => window.hgAsks), 1);
  assert.deepEqual(errors, []);
  await context.close();
});
await allowed.close();

const refused = await launchChromium(['--use-fake-device-for-media-stream',
  `--use-file-for-fake-audio-capture=${recording}`, '--deny-permission-prompts']);
await check('a refused microphone is said on the screen and nothing is measured', async () => {
  const { context, tab, errors } = await toAudioSettings(refused);
  await tapToggle(tab);
  await tapToggle(tab);
  await tab.waitForFunction(() => hgTest.noise().microphone === 'Refused', { timeout: 10000 });
  await waitFrames(tab, 30);
  const n = await noise(tab);
  assert.equal(n.measuring, false);
  assert.equal(n.category, 'NA');
  assert.equal(n.text, 'Room noise: not measured');
  assert.match(n.detail, /microphone was not allowed/);
  await tab.screenshot({ path: join(outDir, 'audio_settings_refused.png') });
  assert.deepEqual(errors, []);
  await context.close();
});
await refused.close();
server.close();

if (failures.length) {
  console.log(`${failures.length} failed: ${failures.join(', ')}`);
  process.exit(1);
}
console.log('all passed');
