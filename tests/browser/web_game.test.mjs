// The browser build (tools/build-web) in the system's headless Chromium: the
// page loads and draws the title, a tap goes on to the mode selection, a
// scripted child plays the tutorial and a whole round (tapping at each
// tone's start, which the page's test hooks report), every tone leaves the
// audio device in its ear only at its frequency and calibrated level (a
// 1000 Hz tone in the left ear among them), the round is archived and the
// archive survives a reload, the same at 48,000 Hz and through a
// ScriptProcessor, the canvas follows the device's pixel ratio and turns,
// the device model comes from the user agent, and the page starts again with
// no network. Prints the figures (bundle size, cold start, frame time,
// output latency) as "figure:" lines.
//
//   node web_game.test.mjs [BUNDLE_FOLDER] [OUTPUT_FOLDER]
// BUNDLE_FOLDER defaults to build/web; screenshots go to OUTPUT_FOLDER
// (default: the system's temporary folder). Exits 77 (skipped) without the
// bundle, Chromium or node_modules.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import { launchChromium, skip } from './browser_support.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const sources = join(here, '..', '..');
const bundle = process.argv[2] || join(sources, 'build', 'web');
const outDir = process.argv[3] || tmpdir();
mkdirSync(outDir, { recursive: true });

if (!existsSync(join(bundle, 'index.html'))) {
  skip(`no browser bundle in ${bundle} (tools/build-web makes it)`);
}

// The bundle on 127.0.0.1, as tools/serve-web serves it.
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

// A tone's peak from the tone table: level + reference threshold - full
// scale, and the master gain that the headphones' calibration set.
const table = readFileSync(join(sources, 'assets', 'data', 'calibrated_tone_levels.inc'), 'utf8');
const fullScale = Number(/^TONE_FULL_SCALE_SPL\(([-\d.]+)\)/m.exec(table)[1]);
const expectedPeakDbfs = (tone, masterDb) => {
  const reference = new RegExp(`^TONE_REFERENCE_THRESHOLD\\(${tone.frequencyHz},\\s*([-\\d.]+)\\)`, 'm');
  return tone.levelDb + Number(reference.exec(table)[1]) - fullScale + masterDb;
};
// The game clock runs this many times as fast (the tutorial's and the
// round's waits); the sounds keep their real length.
const kClock = 5;

const failures = [];
// HG_ONLY=text runs only the checks whose names hold it (while developing).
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
const figures = [];
const figure = (text) => figures.push(text);

const browser = await launchChromium();

async function open(query = '', options = {}) {
  const context = options.context || browser.defaultBrowserContext();
  const tab = await context.newPage();
  await tab.setViewport({ width: options.width || 900, height: options.height || 600,
    deviceScaleFactor: options.scale || 1, hasTouch: !!options.hasTouch });
  if (options.userAgent) await tab.setUserAgent(options.userAgent);
  if (options.noWorklet) {
    await tab.evaluateOnNewDocument(() => {
      delete window.AudioWorkletNode;
    });
  }
  if (options.lateReportsMs) {
    // The worklet's reports reach the page this late, as they do on a page
    // busy with frames and a child's touches.
    await tab.evaluateOnNewDocument((ms) => {
      const Native = window.AudioWorkletNode;
      const setter = Object.getOwnPropertyDescriptor(MessagePort.prototype, 'onmessage').set;
      window.AudioWorkletNode = class extends Native {
        constructor(...args) {
          super(...args);
          const port = this.port;
          let handler = null;
          Object.defineProperty(port, 'onmessage', { configurable: true, get: () => handler,
            set: (h) => { handler = h; setter.call(port, h && ((e) => setTimeout(() => h(e), ms))); } });
        }
      };
    }, options.lateReportsMs);
  }
  if (options.sampleRate) {
    await tab.evaluateOnNewDocument((rate) => {
      const Native = window.AudioContext;
      window.AudioContext = class extends Native {
        constructor(options) { super({ ...options, sampleRate: rate }); }
      };
    }, options.sampleRate);
  }
  const errors = [];
  const log = [];
  tab.on('pageerror', (e) => errors.push(String(e)));
  tab.on('console', (m) => {
    log.push(m.text());
    if (m.type() === 'error') errors.push(m.text());
  });
  await tab.goto(origin + query, { waitUntil: 'load' });
  await tab.waitForSelector('body[data-ready]', { timeout: 15000 });
  await waitFrames(tab, 5);
  return { tab, errors, log };
}
const state = (tab) => tab.evaluate(() => hgTest.state());
const untilState = (tab, name, timeout = 30000) =>
  tab.waitForFunction((n) => document.body.dataset.gamestate === n, { timeout }, name);
// A finger on the middle of the button named `name`.
async function press(tab, name) {
  const control = (await tab.evaluate(() => hgTest.controls())).find((c) => c.name === name);
  assert.ok(control, `no button ${name} on the screen`);
  await tab.touchscreen.tap(control.x + control.w / 2, control.y + control.h / 2);
  await waitFrames(tab, 10);
}
// From the opening screen to the mode selection: the first run asks for the
// headphones over it, which the child's adult confirms.
async function toModeSelection(tab) {
  await tab.waitForFunction(() => document.body.dataset.gamestate === 'opening' &&
    /Tap to start/.test(document.getElementById('screen-text').textContent), { timeout: 15000 });
  // One tap: the opening's tap is the title's too.
  await tab.touchscreen.tap(450, 450);
  await untilState(tab, 'modeSelect');
  await waitFrames(tab, 10);
  const controls = await tab.evaluate(() => hgTest.controls());
  if (controls.some((c) => c.name === 'DoneButton')) await press(tab, 'DoneButton');
}
const waitFrames = (tab, frames) =>
  tab.evaluate((n) => new Promise((resolve) => {
    const until = hgTest.frames() + n;
    const wait = () => (hgTest.frames() >= until ? resolve() : requestAnimationFrame(wait));
    wait();
  }), frames);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Pixels of the canvas: distinct colours, and how many of them in a box are
// the ripple's magenta.
const canvasStats = (tab, box) => tab.evaluate((box) => {
  const canvas = document.getElementById('game');
  const c = canvas.getContext('2d');
  const all = c.getImageData(0, 0, canvas.width, canvas.height).data;
  const colours = new Set();
  for (let i = 0; i < all.length; i += 4 * 7) colours.add((all[i] << 16) | (all[i + 1] << 8) | all[i + 2]);
  let magenta = 0;
  if (box) {
    const d = c.getImageData(box.x, box.y, box.w, box.h).data;
    for (let i = 0; i < d.length; i += 4) {
      if (d[i] > d[i + 1] + 60 && d[i + 2] > d[i + 1] + 40) ++magenta;
    }
  }
  return { colours: colours.size, magenta, width: canvas.width, height: canvas.height,
           cssWidth: canvas.clientWidth, cssHeight: canvas.clientHeight };
}, box);
const spoken = (tab) => tab.$eval('#screen-text', (e) => e.textContent);

// Frequency from the zero crossings, level from the peak and the RMS of the
// steady part, and the sine's share of the energy (Goertzel at its frequency).
function measure(samples, rate, hz) {
  let first = -1, last = -1, crossings = 0;
  for (let i = 1; i < samples.length; ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      if (first < 0) first = i;
      last = i;
      ++crossings;
    }
  }
  const frequency = crossings > 1 ? ((crossings - 1) * rate) / (last - first) : 0;
  let peak = 0, energy = 0;
  for (const s of samples) {
    peak = Math.max(peak, Math.abs(s));
    energy += s * s;
  }
  const w = (2 * Math.PI * hz) / rate;
  let re = 0, im = 0;
  for (let n = 0; n < samples.length; ++n) {
    re += samples[n] * Math.cos(w * n);
    im -= samples[n] * Math.sin(w * n);
  }
  const toneEnergy = (2 * (re * re + im * im)) / samples.length;
  return { frequency, peakDbfs: 20 * Math.log10(peak), rms: Math.sqrt(energy / samples.length),
           toneShare: energy > 0 ? toneEnergy / energy : 0, toneAmplitude: Math.sqrt(2 * toneEnergy / samples.length) };
}

// The child of the test: catches every bug the net can catch, and taps at
// each tone's start as the page reports it, until `done` says so. Gives the
// tones that played.
async function playAsAChild(tab, done) {
  const tones = [];
  let lastTap = 0;
  for (;;) {
    const now = await state(tab);
    if (await done(now, tones)) return tones;
    const starts = await tab.evaluate(() => hgTest.toneStarts);
    if (starts.length > tones.length) {
      const tone = starts[tones.length];
      tones.push(tone);
      await tab.touchscreen.tap(450, 350);
      lastTap = Date.now();
    } else if (now.catchable && Date.now() - lastTap > 700) {
      await tab.touchscreen.tap(450, 350);
      lastTap = Date.now();
    }
    await sleep(20);
  }
}

// Each tone with how long it sounded: until the next started over it (the
// fast game clock of the test starts the next sooner than play speed
// would), at most 1 s; and whether the one before it was over by its start.
// The last one is taken as whole.
const withSpans = (tones, rate) => tones.map((t, i) => ({ ...t,
  seconds: i + 1 < tones.length ? Math.min(1, (tones[i + 1].frame - t.frame) / rate) : 1,
  alone: i === 0 || (t.frame - tones[i - 1].frame) / rate > 1.2 }));
// Long enough to measure: a steady part of a quarter of a second at least.
const measurable = (t) => t.seconds >= 0.4;

// The stretch of the capture a tone is measured in: from 0.1 s before its
// start to 1.1 s after.
const stretchOf = (tone, rate) => [tone.frame - Math.round(0.1 * rate), tone.frame + Math.round(1.1 * rate)];

// Ends the capture, once it holds the tones' stretches (withSpans), and
// checks what the audio device played from each tone's start while it
// sounded: its own frequency at its calibrated level in its ear, nothing of
// it in the other, and (when the one before was over) nothing of it before
// the frame the page reported.
async function checkTones(tab, tones) {
  const { sampleRate: rate } = await tab.evaluate(() => hgTest.audio());
  const stretches = tones.map((tone) => stretchOf(tone, rate));
  // The node plays what was rendered at most 8192 frames before.
  await tab.waitForFunction((until) => hgTest.framesRendered() >= until, { timeout: 10000 },
    Math.max(...stretches.map(([, to]) => to)) + 8192);
  const captured = await tab.evaluate((s) => hgTest.takeCapture(s), stretches);
  const masterDb = (await state(tab)).masterDb;
  tones.forEach((tone, i) => {
    const c = captured[i];
    const what = `${tone.frequencyHz} Hz ${tone.levelDb} dB HL ${tone.ear}`;
    assert.equal(c.left.length, stretches[i][1] - stretches[i][0], `${what}: the capture does not hold it`);
    const start = tone.frame - c.startFrame;
    const [ear, other] = tone.ear === 'left' ? [c.left, c.right] : [c.right, c.left];
    // The steady part: after the 35 ms ramp, before the end's ramp or the next tone.
    const end = start + Math.round((tone.seconds < 1 ? tone.seconds - 0.01 : 0.9) * rate);
    const steady = (channel) => channel.slice(start + Math.round(0.1 * rate), end);
    const m = measure(steady(ear), rate, tone.frequencyHz);
    const expected = expectedPeakDbfs(tone, masterDb);
    assert.ok(Math.abs(m.frequency - tone.frequencyHz) < tone.frequencyHz * 5e-4, `${what}: frequency ${m.frequency}`);
    assert.ok(Math.abs(20 * Math.log10(m.toneAmplitude) - expected) < 0.05,
      `${what}: ${20 * Math.log10(m.toneAmplitude)} dBFS, expected ${expected}`);
    assert.ok(m.toneShare > 0.999, `${what}: a pure tone holds the energy: ${m.toneShare}`);
    // The other ear: none of the tone. Only the music and voices turned down
    // to -80 dB sound there (under 1e-6 at the tone's frequency); a tone
    // leaking across would stand far above them.
    const across = measure(steady(other), rate, tone.frequencyHz);
    assert.ok(across.toneAmplitude < Math.max(m.toneAmplitude * 1e-3, 2e-6),
      `${what}: in the other ear too (${across.toneAmplitude} against ${m.toneAmplitude})`);
    // Before the reported frame: none of it either.
    if (tone.alone) {
      const before = measure(ear.slice(0, start), rate, tone.frequencyHz);
      assert.ok(before.toneAmplitude < m.toneAmplitude * 1e-2, `${what}: sounding before its start frame`);
    }
  });
}

// Music, effects and voices turned down (as the round recording of the
// desktop does), so that a tone is measured alone.
const quiet = (tab) => tab.evaluate(() =>
  ['musicVol', 'sfxVol', 'ambientSfxVol', 'voVol'].every((p) => hgTest.setMixer(p, -80)));

try {
  await check('the page loads, draws the title and names its state', async () => {
    const { tab, errors } = await open();
    await tab.waitForFunction(() => /Tap to start/.test(document.getElementById('screen-text').textContent),
      { timeout: 15000 });
    assert.equal(await tab.$eval('body', (b) => b.dataset.gamestate), 'opening');
    assert.equal(await tab.$eval('#screen-state', (e) => e.textContent), 'opening');
    const stats = await canvasStats(tab);
    // A night sky, a pond, the moon and the title: far more than a blank canvas's colour.
    assert.ok(stats.colours > 100, JSON.stringify(stats));
    assert.deepEqual(errors, []);
    await tab.screenshot({ path: join(outDir, 'web_game_start.png') });
    await tab.close();
  });

  await check('a scripted child plays the tutorial and a whole round; each tone is in its ear at its level; the archive survives a reload', async () => {
    const { tab, errors } = await open(`?clock=${kClock}`, { hasTouch: true });
    await toModeSelection(tab);
    assert.match(await spoken(tab), /Quick test/);
    await tab.screenshot({ path: join(outDir, 'web_game_modes.png') });
    await press(tab, 'QuickButton');
    await untilState(tab, 'levelSelect');
    await waitFrames(tab, 10);
    // The screener's screen asks who plays: the test goes on without an ID.
    await press(tab, 'SkipEntryButton');
    await press(tab, 'RoundButton');
    await untilState(tab, 'intro');
    assert.ok(await quiet(tab));
    await tab.evaluate(() => hgTest.startCapture());
    const underrunsBefore = (await tab.evaluate(() => hgTest.audio())).underruns;
    const roundStart = Date.now();
    const tones = await playAsAChild(tab, (now, played) => now.gamestate === 'levelSelect' && played.length > 0);
    const underruns = (await tab.evaluate(() => hgTest.audio())).underruns - underrunsBefore;
    await tab.screenshot({ path: join(outDir, 'web_game_round_end.png') });
    // The first tone of each ear, and the first 1000 Hz tone in the left ear,
    // of those that sounded long enough to measure.
    const { sampleRate } = await tab.evaluate(() => hgTest.audio());
    const measured = [];
    for (const tone of withSpans(tones, sampleRate).filter(measurable)) {
      const first1000Left = tone.frequencyHz === 1000 && tone.ear === 'left' &&
        !measured.some((t) => t.frequencyHz === 1000 && t.ear === 'left');
      if (first1000Left || !measured.some((t) => t.ear === tone.ear)) measured.push(tone);
    }
    await checkTones(tab, measured);
    assert.ok(measured.some((t) => t.frequencyHz === 1000 && t.ear === 'left'),
      'no 1000 Hz tone in the left ear: ' + JSON.stringify(tones));
    const after = await state(tab);
    assert.deepEqual([after.round, after.archived, after.archiveProblem], [1, 1, '']);
    figure(`a scripted child played the tutorial and round 1 of the quick test: ${tones.length} tones, ` +
      `${measured.length} of them measured (${measured.map((t) => `${t.frequencyHz} Hz ${t.ear}`).join(', ')}) ` +
      `in ${((Date.now() - roundStart) / 1000).toFixed(0)} s with the game clock ${kClock} times as fast; ` +
      `${underruns} audio underruns (128-frame quanta of silence the worklet played for want of ` +
      `samples; the capture holds only what the mixer rendered) during it`);
    // One round of four: a test stopped here has no outcome, so no detailed
    // report is opened for it (the report page has its own test).
    assert.equal(await tab.evaluate(() => hgTest.openDetailedReport()), false,
      'a detailed report was opened for a test stopped after its first round');
    assert.ok(await tab.evaluate(() => hgTest.saved()));
    await tab.reload({ waitUntil: 'load' });
    await tab.waitForSelector('body[data-ready]', { timeout: 15000 });
    assert.equal((await state(tab)).archived, 1);
    assert.deepEqual(errors, []);
    await tab.close();
  });

  // At the 48,000 Hz of many phones (the context made at that rate, as a
  // phone's would be), and through a ScriptProcessor where there is no
  // AudioWorklet: the first tone of the round, in its ear at its level.
  for (const variant of [{ name: '48000 Hz', sampleRate: 48000, path: 'audio-worklet' },
    { name: 'ScriptProcessor', noWorklet: true, path: 'script-processor' }]) {
    await check(`the first tone of a round at its frequency and level, in its ear only (${variant.name})`, async () => {
      const { tab, errors } = await open(`?clock=${kClock}`, { hasTouch: true, scale: 2,
        sampleRate: variant.sampleRate, noWorklet: variant.noWorklet });
      await toModeSelection(tab);
      await press(tab, 'FunctionalButton');
      await untilState(tab, 'levelSelect');
      await waitFrames(tab, 10);
      await press(tab, 'SkipEntryButton');
      await press(tab, 'RoundButton');
      await untilState(tab, 'intro');
      assert.ok(await quiet(tab));
      await tab.evaluate(() => hgTest.startCapture());
      const info0 = await tab.evaluate(() => hgTest.audio());
      const played = await playAsAChild(tab, (now, tones) => tones.length > 2);
      // The first that sounded long enough to measure (of the first two; the
      // third may yet be cut short).
      const tone = withSpans(played, info0.sampleRate).slice(0, 2).find(measurable);
      assert.ok(tone, 'the first tones were cut short at once: ' + JSON.stringify(played));
      await checkTones(tab, [tone]);
      const info = await tab.evaluate(() => hgTest.audio());
      assert.equal(info.state, 'running');
      assert.equal(info.path, variant.path);
      if (variant.sampleRate) assert.equal(info.sampleRate, variant.sampleRate);
      assert.deepEqual(errors, []);
      if (variant.sampleRate) {
        const cost = await tab.evaluate(() => hgTest.frameCost());
        figure(`in a round at 1800x1200 canvas pixels (pixel ratio 2) a frame costs ${cost.mean.toFixed(2)} ms on average, ` +
          `${cost.worst.toFixed(2)} ms at worst, over ${cost.frames} frames`);
        figure(`audio: ${info.path} at ${info.sampleRate} Hz; WebAudio reports baseLatency ${(info.baseLatency * 1000).toFixed(1)} ms, ` +
          `outputLatency ${(info.outputLatency * 1000).toFixed(1)} ms; the mixer runs ${info.aheadFrames} frames ` +
          `(${((info.aheadFrames / info.sampleRate) * 1000).toFixed(1)} ms) ahead; ${info.underruns} underruns`);
      }
      await tab.close();
    });
  }

  // The queue is kept full from the audio clock, not only when the
  // worklet's report of what it played comes back.
  await check('the sound plays on while the worklet\'s reports come back late', async () => {
    const { tab, errors } = await open('', { lateReportsMs: 600 });
    await tab.waitForFunction(() => /Tap to start/.test(document.getElementById('screen-text').textContent),
      { timeout: 15000 });
    await tab.mouse.click(450, 450);
    await untilState(tab, 'modeSelect');
    await sleep(4000);
    const before = await tab.evaluate(() => hgTest.audio());
    await sleep(5000);
    const after = await tab.evaluate(() => hgTest.audio());
    assert.equal(after.path, 'audio-worklet');
    // Without the top-up from the audio clock, a third or more of these
    // 5 s would be silence.
    const quanta = (5 * after.sampleRate) / 128;
    assert.ok(after.underruns - before.underruns < quanta * 0.02,
      `${after.underruns - before.underruns} of ${quanta.toFixed(0)} quanta were silence`);
    assert.deepEqual(errors, []);
    await tab.close();
  });

  await check('the canvas holds device pixels and follows a turn of the device', async () => {
    const { tab } = await open('', { width: 900, height: 600, scale: 3 });
    let stats = await canvasStats(tab);
    assert.deepEqual([stats.width, stats.height], [stats.cssWidth * 3, stats.cssHeight * 3]);
    await tab.setViewport({ width: 600, height: 900, deviceScaleFactor: 3 });
    await waitFrames(tab, 5);
    stats = await canvasStats(tab);
    assert.deepEqual([stats.width, stats.height], [1800, 2700]);
    assert.ok(stats.colours > 100);
    await tab.screenshot({ path: join(outDir, 'web_game_portrait.png') });
    await tab.close();
  });

  await check('a save survives a reload of the page', async () => {
    const { tab, errors } = await open();
    const value = 'saved at ' + Date.now();
    const durable = await tab.evaluate(async (v) => {
      const start = performance.now();
      const saved = hgTest.save(v);
      return { saved, inStorage: await hgTest.saved(), ms: performance.now() - start };
    }, value);
    assert.deepEqual([durable.saved, durable.inStorage], [true, true]);
    figure(`a save is in IndexedDB ${durable.ms.toFixed(1)} ms after the store returned (the frame's end, then the write-back)`);
    assert.equal(await tab.$eval('body', (b) => b.dataset.storage), 'saved');
    await tab.reload({ waitUntil: 'load' });
    await tab.waitForSelector('body[data-ready]', { timeout: 15000 });
    assert.equal(await tab.evaluate(() => hgTest.load()), value);
    assert.deepEqual(errors, []);
    await tab.close();
  });

  await check('the device model comes from the user agent', async () => {
    const agents = [
      ['Mozilla/5.0 (iPad; CPU OS 12_5 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/12.1 Mobile/15E148 Safari/604.1', 'iPad'],
      ['Mozilla/5.0 (iPhone; CPU iPhone OS 16_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/16.0 Mobile/15E148 Safari/604.1', 'iPhone'],
      ['Mozilla/5.0 (Linux; Android 10; SM-G973U Build/QP1A.190711.020) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/86.0 Mobile Safari/537.36', 'SM-G973U'],
      ['Mozilla/5.0 (Linux; Android 5.1.1; KFFOWI) AppleWebKit/537.36 (KHTML, like Gecko) Silk/79.4.1 like Chrome/79.0 Safari/537.36', 'KFFOWI'],
      ['Mozilla/5.0 (Linux; U; Android 4.0.3; ko-kr; LG-L160L Build/IML74K) AppleWebkit/534.30 (KHTML, like Gecko) Version/4.0 Mobile Safari/534.30', 'LG-L160L'],
    ];
    for (const [agent, model] of agents) {
      const { tab, log } = await open('', { userAgent: agent });
      const line = log.find((l) => l.startsWith('Audio: '));
      assert.ok(line && line.includes(`device "${model}"`), `${model}: ${line}`);
      await tab.close();
    }
  });

  await check('once loaded, the page starts with no network', async () => {
    const context = await browser.createBrowserContext();
    const { tab } = await open('', { context });
    await tab.evaluate(() => navigator.serviceWorker.ready);
    await tab.setOfflineMode(true);
    await tab.reload({ waitUntil: 'load' });
    await tab.waitForSelector('body[data-firstframe]', { timeout: 15000 });
    assert.ok((await canvasStats(tab)).colours > 100);
    await context.close();
  });

  await check('figures: bundle size, cold start, frame time', async () => {
    let raw = 0, gzip = 0;
    for (const name of readdirSync(bundle, { recursive: true })) {
      if (!statSync(join(bundle, name)).isFile()) continue;
      const bytes = readFileSync(join(bundle, name));
      raw += bytes.length;
      gzip += gzipSync(bytes, { level: 9 }).length;
    }
    figure(`bundle: ${(raw / 1024).toFixed(0)} KiB, ${(gzip / 1024).toFixed(0)} KiB gzipped (every file of ${bundle})`);
    // Cold: a fresh profile, nothing cached; from the navigation to the first frame drawn.
    const starts = [];
    for (let i = 0; i < 3; ++i) {
      const context = await browser.createBrowserContext();
      const tab = await context.newPage();
      await tab.setViewport({ width: 900, height: 600 });
      await tab.goto(origin, { waitUntil: 'load' });
      await tab.waitForSelector('body[data-firstframe]', { timeout: 15000 });
      starts.push(Number(await tab.$eval('body', (b) => b.dataset.firstframe)));
      if (i === 2) {
        // Frame time: what a frame costs the main thread, and the interval between frames.
        const timing = await tab.evaluate(() => new Promise((resolve) => {
          const start = performance.now(), frames = hgTest.frames();
          setTimeout(() => resolve({ ms: performance.now() - start, frames: hgTest.frames() - frames }), 3000);
        }));
        const cost = await tab.evaluate(() => hgTest.frameCost());
        figure(`frames: ${(timing.ms / timing.frames).toFixed(1)} ms apart over 3 s at 900x600; ` +
          `a frame (App::Frame and drawing) costs ${cost.mean.toFixed(2)} ms of the main thread on average, ` +
          `${cost.worst.toFixed(2)} ms at worst, over ${cost.frames} frames`);
      }
      await context.close();
    }
    figure(`cold start to the first drawn frame: ${starts.map((s) => s.toFixed(0)).join(', ')} ms (fresh profiles)`);
  });
} finally {
  await browser.close();
  server.close();
}

for (const line of figures) console.log('figure: ' + line);
if (failures.length) {
  console.log(`${failures.length} failed: ${failures.join('; ')}`);
  process.exit(1);
}
console.log('all passed; screenshots in ' + outDir);
