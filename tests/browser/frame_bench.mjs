// Frame-time benchmark of the browser build (tools/build-web) in headless
// Chromium: a scripted child plays a whole test (the quick one by default)
// on an emulated phone, the processor slowed through the DevTools protocol,
// and the page records every animation frame. Prints, per part of the test
// (the tutorial, each round, the menus between them), the interval between
// frames (median, 99th percentile, worst) and what a frame cost the main
// thread in the game's own code; then how far the touches the session log
// holds are from the browser events' own times. Run by hand or by
// tools/bench-frames, never by tools/test (a whole test takes minutes).
//
//   node frame_bench.mjs [options]
//     --bundle DIR       the browser bundle (build/web)
//     --size WxH         the page in CSS pixels (844x390: a phone on its side)
//     --scale R          device pixel ratio (2)
//     --throttle N       processor slowdown, 1 = none (4)
//     --clock S          the game clock S times as fast (1; tests only)
//     --method M         quick, classic or functional (quick)
//     --rounds N         stop after N rounds (all)
//     --trace-round N    record a 4 s trace late in round N and sum its events
//     --profile-round N  sample the page's script for 4 s late in round N
//     --breakdown-round N  for 4 s late in round N, time the page's drawing by
//                        kind of command, and make the canvas draw after each
//                        frame to time that too (frames are slower meanwhile)
//     --json FILE        the figures as JSON too
//     --shots DIR        a screenshot late in each round, into DIR
// Exits 1 when a goal is missed (median <= 16.7 ms and 99th percentile <= 33 ms
// in every round, touch error <= 2 ms), 77 without the bundle or Chromium.
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium, serveFolder, skip } from './browser_support.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const options = { bundle: join(here, '..', '..', 'build', 'web'), size: '844x390', scale: '2',
  throttle: '4', clock: '1', method: 'quick', rounds: '0', 'trace-round': '0', 'profile-round': '0', 'breakdown-round': '0',
  json: '', shots: '' };
for (let i = 2; i < process.argv.length; i += 2) {
  const name = process.argv[i].replace(/^--/, '');
  if (!(name in options) || i + 1 >= process.argv.length) {
    console.error(`frame_bench: unknown option ${process.argv[i]} (see the file's opening comment)`);
    process.exit(2);
  }
  options[name] = process.argv[i + 1];
}
const [width, height] = options.size.split('x').map(Number);
const scale = Number(options.scale);
const throttle = Number(options.throttle);
const clock = Number(options.clock);
const roundsWanted = Number(options.rounds);
const traceRound = Number(options['trace-round']);
const profileRound = Number(options['profile-round']);
const breakdownRound = Number(options['breakdown-round']);
const methodButton = { quick: 'QuickButton', classic: 'ClassicButton', functional: 'FunctionalButton' }[options.method];
if (!(width > 0 && height > 0 && scale > 0 && throttle >= 1 && clock > 0 && methodButton)) {
  console.error('frame_bench: bad options ' + JSON.stringify(options));
  process.exit(2);
}
if (!existsSync(join(options.bundle, 'index.html'))) skip(`no browser bundle in ${options.bundle} (tools/build-web)`);

const { origin, server } = await serveFolder(options.bundle);
const browser = await launchChromium();
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const t0 = Date.now();
const progress = (text) => console.log(`[${((Date.now() - t0) / 1000).toFixed(0).padStart(4)} s] ${text}`);

const tab = await browser.newPage();
await tab.setViewport({ width, height, deviceScaleFactor: scale, hasTouch: true, isMobile: true });
await tab.evaluateOnNewDocument(() => {
  // Every animation frame's time, the costs the game notes, and each
  // touch's own time (page clock, and on the wall clock as the log keeps it).
  window.hgBench = { frames: [], costs: [], touches: [] };
  const frame = (t) => {
    window.hgBench.frames.push(t);
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  addEventListener('pointerdown', (e) => {
    window.hgBench.touches.push({ page: e.timeStamp, wall: performance.timeOrigin + e.timeStamp });
  }, { capture: true });
});
const errors = [];
tab.on('pageerror', (e) => errors.push(String(e)));
const cdp = await tab.createCDPSession();
await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
progress('loading');
await tab.goto(origin + `?clock=${clock}`, { waitUntil: 'load' });
await tab.waitForSelector('body[data-ready]', { timeout: 60000 });

// What the child needs to know, and the tones' starts, in one cheap call.
const state = () => tab.evaluate(() => ({ ...(hgTest.play ? hgTest.play() : hgTest.state()), tones: hgTest.toneStarts.length,
  at: performance.now() }));
const controls = () => tab.evaluate(() => hgTest.controls());
const untilState = (name, timeout = 120000) =>
  tab.waitForFunction((n) => document.body.dataset.gamestate === n, { timeout, polling: 100 }, name);
const pond = { x: width / 2, y: height * 0.62 };
const tap = (at = pond) => tab.touchscreen.tap(at.x, at.y);
async function press(name) {
  const control = (await controls()).find((c) => c.name === name);
  if (!control) throw new Error(`no button ${name} on the screen`);
  await tap({ x: control.x + control.w / 2, y: control.y + control.h / 2 });
  await sleep(300);
}

// The parts of the test, by the game's state and round.
const marks = [];
const part = (s) => (['intro', 'introPart2', 'introPart3'].includes(s.gamestate) ? 'tutorial'
  : ['game', 'scoreCount'].includes(s.gamestate) ? `round ${s.round + 1}` : 'menus');
function note(s) {
  const name = part(s);
  if (!marks.length || marks[marks.length - 1].name !== name) {
    marks.push({ name, at: s.at });
    progress(name);
  }
}

async function sampleLate(round, what) {
  if (what === 'breakdown') {
    // The drawing as it is, then with one kind of canvas call left out at a
    // time: what the canvas spends on each (the frames look wrong meanwhile).
    const variants = [['all', null], ['without glow sprites', 'sprites'], ['without shapes', 'fill'],
      ['without texts', 'fillText'], ['without the backdrop copy', 'backdrop']];
    for (const [label, leftOut] of variants) {
      const m = await tab.evaluate(async (leftOut) => {
        const proto = CanvasRenderingContext2D.prototype;
        const kept = { drawImage: proto.drawImage, fill: proto.fill, fillText: proto.fillText };
        if (leftOut === 'sprites') proto.drawImage = function (image, ...rest) { if (image.width < 1000) return; kept.drawImage.call(this, image, ...rest); };
        if (leftOut === 'backdrop') proto.drawImage = function (image, ...rest) { if (image.width >= 1000) return; kept.drawImage.call(this, image, ...rest); };
        if (leftOut === 'fill') proto.fill = function () {};
        if (leftOut === 'fillText') proto.fillText = function () {};
        Module.hgPaint.measure = { ms: {}, count: {}, frames: 0, script: 0, raster: 0 };
        await new Promise((resolve) => setTimeout(resolve, 2000));
        Object.assign(proto, kept);
        const taken = Module.hgPaint.measure;
        Module.hgPaint.measure = null;
        return taken;
      }, leftOut);
      const per = (x) => (x / Math.max(1, m.frames)).toFixed(2);
      console.log(`drawing late in round ${round}, ${label}, per frame over ${m.frames} frames: script ${per(m.script)} ms ` +
        `(the calls that record it), raster ${per(m.raster)} ms (the canvas drawing it)` + (leftOut ? '' : '; by kind of command:'));
      if (leftOut) continue;
      for (const [name, ms] of Object.entries(m.ms).sort((a, b) => b[1] - a[1])) {
        console.log(`  ${name.padEnd(10)} ${per(m.count[name]).padStart(7)} commands  ${per(ms).padStart(7)} ms`);
      }
    }
  } else if (what === 'trace') {
    await tab.tracing.start({ categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'toplevel', 'cc', 'gpu'] });
    await sleep(4000);
    const trace = JSON.parse(Buffer.from(await tab.tracing.stop()).toString());
    const threads = {};
    for (const e of trace.traceEvents) {
      if (e.ph === 'M' && e.name === 'thread_name') threads[`${e.pid}:${e.tid}`] = e.args.name;
    }
    const sums = {};
    for (const e of trace.traceEvents) {
      if (e.ph !== 'X' || !e.dur) continue;
      const key = `${threads[`${e.pid}:${e.tid}`] || e.tid} ${e.name}`;
      sums[key] = (sums[key] || 0) + e.dur / 1000;
    }
    console.log(`trace of 4 s late in round ${round} (ms per second, the largest):`);
    for (const [key, ms] of Object.entries(sums).sort((a, b) => b[1] - a[1]).slice(0, 25)) {
      console.log(`  ${(ms / 4).toFixed(1).padStart(7)}  ${key}`);
    }
  } else {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
    await cdp.send('Profiler.start');
    await sleep(4000);
    const { profile } = await cdp.send('Profiler.stop');
    const self = {};
    const dt = profile.timeDeltas.reduce((a, b) => a + b, 0) / profile.samples.length / 1000;
    const byId = new Map(profile.nodes.map((n) => [n.id, n]));
    for (const id of profile.samples) {
      const f = byId.get(id).callFrame;
      const key = `${f.functionName || '(anonymous)'} ${f.url.split('/').pop()}:${f.lineNumber}`;
      self[key] = (self[key] || 0) + dt;
    }
    console.log(`script profile of 4 s late in round ${round} (self ms per second, the largest):`);
    for (const [key, ms] of Object.entries(self).sort((a, b) => b[1] - a[1]).slice(0, 25)) {
      console.log(`  ${(ms / 4).toFixed(1).padStart(7)}  ${key}`);
    }
  }
}

// The child: taps a reaction time after each tone's start and again while
// the net has caught nothing (as the tutorial and the game wait for a catch); presses the next round's lantern; until the results.
const started = Date.now();
await tab.waitForFunction(() => /Tap to start/.test(document.getElementById('screen-text').textContent),
  { timeout: 60000 });
progress('opening');
// One tap: the opening's tap is the title's too.
await tap();
await untilState('modeSelect');
await sleep(500);
if ((await controls()).some((c) => c.name === 'DoneButton')) await press('DoneButton');
await press(methodButton);
await untilState('levelSelect');
// The screener's screen asks who plays: the benchmark's child has no ID.
await press('SkipEntryButton');
await press('RoundButton');
let tones = 0;
let lastTap = 0;
let lastStatus = 0;
let roundsDone = 0;
let sampled = false;
const shot = new Set();
let roundStart = 0;
// Asked every 50 ms: each question costs the page a little.
let s = null;
for (;;) {
  s = await state();
  note(s);
  if (s.gamestate === 'game' && roundStart === 0) roundStart = Date.now();
  const round = s.round + 1;
  if (!sampled && s.gamestate === 'game' && [traceRound, profileRound, breakdownRound].includes(round) &&
      Date.now() - roundStart > 45000 / clock) {
    sampled = true;
    await sampleLate(round, round === traceRound ? 'trace' : round === profileRound ? 'profile' : 'breakdown');
  }
  if (options.shots && s.gamestate === 'game' && !shot.has(round) && Date.now() - roundStart > 40000 / clock) {
    shot.add(round);
    mkdirSync(options.shots, { recursive: true });
    await tab.screenshot({ path: join(options.shots, `round${round}.png`) });
  }
  if (s.gamestate === 'scoring') break;
  if (s.gamestate === 'levelSelect' && marks.some((m) => m.name.startsWith('round'))) {
    roundsDone = marks.filter((m) => m.name.startsWith('round')).length;
    if (roundsWanted && roundsDone >= roundsWanted) break;
    roundStart = 0;
    if ((await controls()).some((c) => c.name === 'RoundButton')) await press('RoundButton');
    await sleep(200);
    continue;
  }
  const starts = s.tones;
  if (process.env.HG_BENCH_DEBUG && Date.now() - lastStatus > 5000) {
    lastStatus = Date.now();
    progress(`${JSON.stringify(s)} tones ${starts}`);
  }
  if (starts > tones) {
    tones = starts;
    // A child's reaction: about half a second after the tone's start.
    await sleep((350 + Math.random() * 350) / clock);
    await tap();
    lastTap = Date.now();
  } else if (s.catchable && Date.now() - lastTap > 700 / Math.min(clock, 2)) {
    // The net caught nothing yet: the child swipes again.
    await tap();
    lastTap = Date.now();
  }
  await sleep(50);
}
const end = await state();
note({ ...end, gamestate: 'end' });
const seconds = (Date.now() - started) / 1000;
const recorded = await tab.evaluate(() => ({ frames: hgBench.frames, costs: hgBench.costs,
  touches: hgBench.touches, logged: hgTest.touchesLogged }));
await browser.close();
server.close();

const quantile = (sorted, q) => (sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] : NaN);
const partAt = (t) => {
  let name = 'menus';
  for (const m of marks) if (m.at <= t) name = m.name;
  return name;
};
const parts = new Map();
const bucket = (name) => {
  if (!parts.has(name)) parts.set(name, { intervals: [], costs: [] });
  return parts.get(name);
};
for (let i = 1; i < recorded.frames.length; ++i) {
  const t = recorded.frames[i];
  if (t > marks[marks.length - 1].at) break;
  bucket(partAt(t)).intervals.push(t - recorded.frames[i - 1]);
}
for (let i = 0; i + 1 < recorded.costs.length; i += 2) bucket(partAt(recorded.costs[i])).costs.push(recorded.costs[i + 1]);

console.log(`frame_bench: ${options.method} test at ${width}x${height} CSS pixels, pixel ratio ${scale} ` +
  `(${width * scale}x${height * scale} canvas pixels), processor ${throttle}x slower, game clock x${clock}: ` +
  `${marks.filter((m) => m.name.startsWith('round')).length} rounds, ${tones} tones, ${seconds.toFixed(0)} s`);
console.log('part          frames   median      p99    worst   cost mean  cost p99  (ms)');
const figures = { options, seconds, tones, parts: {}, touches: {} };
let missed = [];
for (const [name, p] of parts) {
  const sorted = [...p.intervals].sort((a, b) => a - b);
  const costs = [...p.costs].sort((a, b) => a - b);
  const f = { frames: sorted.length, median: quantile(sorted, 0.5), p99: quantile(sorted, 0.99),
    worst: sorted[sorted.length - 1], costMean: costs.reduce((a, b) => a + b, 0) / Math.max(1, costs.length),
    costP99: quantile(costs, 0.99) };
  figures.parts[name] = f;
  console.log(`${name.padEnd(12)} ${String(f.frames).padStart(7)} ${f.median.toFixed(1).padStart(8)} ` +
    `${f.p99.toFixed(1).padStart(8)} ${f.worst.toFixed(1).padStart(8)} ${f.costMean.toFixed(2).padStart(11)} ` +
    `${f.costP99.toFixed(2).padStart(9)}`);
  // Frame times are differences of the page's 0.1 ms clock readings: 16.7 can
  // come out a hair above 16.7.
  const within = (x, limit) => x <= limit + 1e-6;
  if (name.startsWith('round') && !(within(f.median, 16.7) && within(f.p99, 33))) missed.push(name);
}

// Each logged touch against the nearest browser event.
const errorsMs = recorded.logged.map((logged) =>
  Math.min(...recorded.touches.map((t) => Math.abs(t.wall - logged))));
const sortedErrors = [...errorsMs].sort((a, b) => a - b);
figures.touches = { logged: errorsMs.length, median: quantile(sortedErrors, 0.5), p99: quantile(sortedErrors, 0.99),
  worst: sortedErrors[sortedErrors.length - 1] };
console.log(`touches: ${errorsMs.length} logged by the tone list; their time against the browser event's own: ` +
  `median ${figures.touches.median?.toFixed(2)} ms, p99 ${figures.touches.p99?.toFixed(2)} ms, ` +
  `worst ${figures.touches.worst?.toFixed(2)} ms`);
if (!(figures.touches.worst <= 2)) missed.push('touch time');
if (errors.length) console.log('page errors:\n  ' + errors.join('\n  '));
if (options.json) writeFileSync(options.json, JSON.stringify(figures, null, 2));
if (missed.length) {
  console.log('goals missed: ' + missed.join(', '));
  process.exit(1);
}
console.log('every goal met');
