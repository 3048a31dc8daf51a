// The browser build (tools/build-web) in the system's headless Chromium: the
// page loads and draws, a tap makes the demo react and play its tone, the
// tone leaves the audio device at 1000 Hz in the left channel only at its
// calibrated level, a save survives a reload, the canvas follows the
// device's pixel ratio and turns, the device model comes from the user
// agent, and the page starts again with no network. Prints the figures
// (bundle size, cold start, frame time, output latency) as "figure:" lines.
//
//   node web_game.test.mjs [BUNDLE_FOLDER] [OUTPUT_FOLDER]
// BUNDLE_FOLDER defaults to build/web; screenshots go to OUTPUT_FOLDER
// (default: the system's temporary folder). Exits 77 (skipped) without the
// bundle, Chromium or node_modules.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, readdirSync } from 'node:fs';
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
  '.svg': 'image/svg+xml', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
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

// The 1000 Hz, 60 dB HL tone's peak from the tone table: level + reference
// threshold - full scale.
const table = readFileSync(join(sources, 'content', 'data', 'calibrated_tone_levels.inc'), 'utf8');
const reference = Number(/^TONE_REFERENCE_THRESHOLD\(1000,\s*([-\d.]+)\)/m.exec(table)[1]);
const fullScale = Number(/^TONE_FULL_SCALE_SPL\(([-\d.]+)\)/m.exec(table)[1]);
const expectedPeakDbfs = 60 + reference - fullScale;
const kToneIndex = 25;  // 1000 Hz at 60 dB HL; the demo's first tap plays it to the left ear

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
  await tab.waitForSelector('body[data-ready="true"]', { timeout: 15000 });
  await waitFrames(tab, 5);
  return { tab, errors, log };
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
// steady part, and the sine's share of the energy (Goertzel at 1000 Hz).
function measure(samples, rate) {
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
  const w = (2 * Math.PI * 1000) / rate;
  let re = 0, im = 0;
  for (let n = 0; n < samples.length; ++n) {
    re += samples[n] * Math.cos(w * n);
    im -= samples[n] * Math.sin(w * n);
  }
  const toneEnergy = (2 * (re * re + im * im)) / samples.length;
  return { frequency, peakDbfs: 20 * Math.log10(peak), rms: Math.sqrt(energy / samples.length),
           toneShare: energy > 0 ? toneEnergy / energy : 0 };
}

try {
  await check('the page loads, draws the demo and names its state', async () => {
    const { tab, errors } = await open();
    assert.equal(await tab.$eval('body', (b) => b.dataset.gamestate), 'demo');
    assert.equal(await tab.$eval('#screen-state', (e) => e.textContent), 'demo');
    assert.match(await spoken(tab), /Tap anywhere to play the next test tone/);
    const stats = await canvasStats(tab);
    // A night sky, a meadow, glowing bugs and text: far more than a blank canvas's colour.
    assert.ok(stats.colours > 100, JSON.stringify(stats));
    assert.deepEqual(errors, []);
    await tab.screenshot({ path: join(outDir, 'web_game_start.png') });
    await tab.close();
  });

  // At the browser's own rate, and at the 48,000 Hz of many phones (the
  // context made at that rate, as a phone's would be).
  // A browser without AudioWorklet plays through a ScriptProcessor.
  const variants = [{ name: 'AudioWorklet, native rate', path: 'audio-worklet' },
    { name: 'AudioWorklet, 48000 Hz', path: 'audio-worklet', sampleRate: 48000 },
    { name: 'ScriptProcessor', path: 'script-processor', noWorklet: true }];
  for (const variant of variants) {
  const forcedRate = variant.sampleRate || 0;
  await check(`a tap plays the 1000 Hz tone in the left ear only, at its calibrated level (${variant.name})`, async () => {
    const { tab, errors } = await open(`?tone=${kToneIndex}`, { scale: 2, hasTouch: true, sampleRate: forcedRate,
      noWorklet: variant.noWorklet });
    const before = await canvasStats(tab, { x: 100, y: 700, w: 200, h: 200 });
    assert.equal(before.magenta, 0);
    // A key is a user gesture: the audio starts, and the capture begins in its flow.
    await tab.keyboard.press('Shift');
    const running = await tab.evaluate(() => hgTest.framesRendered());
    await tab.waitForFunction((n) => hgTest.framesRendered() > n + 4096, { timeout: 10000 }, running);
    const captured = await tab.evaluate(() => {
      hgTest.startCapture();
      return hgTest.framesRendered();
    });
    // Some silence is captured before the tone.
    await tab.waitForFunction((n) => hgTest.framesRendered() > n + 2048, { timeout: 10000 }, captured);
    await tab.mouse.click(100, 400);  // CSS pixels: (200, 800) on the canvas
    await waitFrames(tab, 10);
    assert.match(await spoken(tab), /1000 Hz, 60 dB HL, left ear/);
    const after = await canvasStats(tab, { x: 100, y: 700, w: 200, h: 200 });
    assert.ok(after.magenta > 500, 'no ripple where the tap landed: ' + JSON.stringify(after));
    await tab.screenshot({ path: join(outDir, 'web_game_tap.png') });

    const starts = await tab.evaluate(() => hgTest.toneStarts);
    assert.equal(starts.length, 1);
    const info = await tab.evaluate(() => hgTest.audio());
    assert.equal(info.state, 'running');
    const rate = info.sampleRate;
    // Until 1.3 s after the tone's start has been played: the node plays what
    // was rendered at most 8192 frames before.
    await tab.waitForFunction((until) => hgTest.framesRendered() >= until, { timeout: 10000 },
      starts[0] + 1.3 * rate + 8192);
    const capture = await tab.evaluate(() => hgTest.takeCapture());
    assert.equal(capture.sampleRate, rate);
    const start = starts[0] - capture.startFrame;
    assert.ok(start > 0 && start + rate < capture.left.length, `start ${start} of ${capture.left.length}`);
    // Silence up to the start frame, the tone from there, in the left channel only.
    assert.ok(capture.left.slice(0, start).every((s) => s === 0), 'sound before the tone started');
    assert.ok(capture.left.slice(start, start + 64).some((s) => s !== 0), 'the tone did not start at its frame');
    assert.ok(capture.right.every((s) => s === 0), 'sound in the right channel');
    // The steady second, between the 35 ms ramps.
    const steady = capture.left.slice(start + Math.round(0.1 * rate), start + Math.round(0.9 * rate));
    const m = measure(steady, rate);
    assert.ok(Math.abs(m.frequency - 1000) < 0.5, `frequency ${m.frequency}`);
    assert.ok(Math.abs(m.peakDbfs - expectedPeakDbfs) < 0.05, `peak ${m.peakDbfs} dBFS, expected ${expectedPeakDbfs}`);
    assert.ok(Math.abs(20 * Math.log10(m.rms * Math.SQRT2) - expectedPeakDbfs) < 0.05, `rms ${m.rms}`);
    assert.ok(m.toneShare > 0.999, `a pure tone holds the energy: ${m.toneShare}`);
    assert.deepEqual(errors, []);
    if (forcedRate) assert.equal(rate, forcedRate);
    assert.equal(info.path, variant.path);

    // A finger tap is the primary pointer too: the next tone, to the other ear.
    await tab.touchscreen.tap(400, 300);
    await waitFrames(tab, 5);
    assert.match(await spoken(tab), /1000 Hz, 50 dB HL, right ear/);
    assert.equal((await tab.evaluate(() => hgTest.toneStarts)).length, 2);
    if (variant !== variants[0]) {
      await tab.close();
      return;
    }
    const cost = await tab.evaluate(() => hgTest.frameCost());
    figure(`at 1800x1200 canvas pixels (pixel ratio 2) a frame costs ${cost.mean.toFixed(2)} ms on average, ` +
      `${cost.worst.toFixed(2)} ms at worst, over ${cost.frames} frames`);
    figure(`audio: ${info.path} at ${rate} Hz; WebAudio reports baseLatency ${(info.baseLatency * 1000).toFixed(1)} ms, ` +
      `outputLatency ${(info.outputLatency * 1000).toFixed(1)} ms; the mixer runs ${info.aheadFrames} frames ` +
      `(${((info.aheadFrames / rate) * 1000).toFixed(1)} ms) ahead; ${info.underruns} underruns`);
    await tab.close();
  });
  }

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
    await tab.waitForSelector('body[data-ready="true"]', { timeout: 15000 });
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
    for (const name of readdirSync(bundle)) {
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
