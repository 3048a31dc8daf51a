// A benchmark, not a test: how soon the browser game is ready on a school's
// phone. Headless Chromium with a mid-range phone's processor and a poor
// connection through the DevTools protocol (150 ms round trip, 1.6 Mbit/s
// down, 750 kbit/s up, the processor slowed 4 times; the page and its
// service worker alike), an 844x390 touch screen at pixel ratio 2. Each run
// is a fresh profile: the first visit, played on to the first test tone of
// round 1 (the frames in between), then a later visit served by the
// service worker's cache. The bundle is served gzipped, as hosts serve it.
// Prints every run and the medians, with the start's steps: the page's own
// title drawn (its first contentful paint, before any of the game), the
// script and the wasm downloaded, main entered (the wasm compiled and
// instantiated), the data folder read back, the game built, the game's
// first drawn frame (data-firstframe) and "Tap to start" (data-ready).
//
//   node startup_benchmark.mjs [BUNDLE_FOLDER] [--runs N] [--no-throttle]
// (tools/bench-web runs it on build/web.)
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import { launchChromium, serveFolder, skip } from './browser_support.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const flag = (name) => args.includes(name);
const valueOf = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? args[at + 1] : fallback;
};
const bundle = args.find((a, i) => !a.startsWith('--') && !(i > 0 && args[i - 1] === '--runs')) ||
  join(here, '..', '..', 'build', 'web');
const runs = Number(valueOf('--runs', 5));
const throttle = !flag('--no-throttle');
try {
  statSync(join(bundle, 'index.html'));
} catch (e) {
  skip(`no browser bundle in ${bundle} (tools/build-web makes it)`);
}

const kNetwork = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const kCpu = 4;
const kClock = 5;  // the tutorial's waits, five times as fast (the frames are what count)

// What the page's timeline says: the first frame, "Tap to start" (the page's
// data-ready time, or when the text appeared for a bundle without it), the
// frames and long tasks from then on.
function recordOnThePage() {
  window.__bench = { tapToStartAt: 0, frames: [], states: [], longTasks: [] };
  const b = window.__bench;
  const watch = () => {
    const text = document.getElementById('screen-text');
    if (!b.tapToStartAt && text && /Tap to start/.test(text.textContent)) b.tapToStartAt = performance.now();
  };
  new MutationObserver(watch).observe(document, { subtree: true, childList: true, characterData: true });
  try {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) b.longTasks.push([e.startTime, e.duration]);
    }).observe({ type: 'longtask', buffered: true });
  } catch (e) { /* no long-task timing */ }
  const frame = (t) => {
    if (b.frames.length < 20000) {
      b.frames.push(t);
      // What the game showed then (its state, and the scene while loading).
      b.states.push(document.body ? document.body.dataset.gamestate || '' : '');
    }
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}

async function throttled(target) {
  if (!throttle) return;
  const session = await target.createCDPSession();
  await session.send('Network.enable');
  await session.send('Network.emulateNetworkConditions', kNetwork);
  if (target.type() === 'page') await session.send('Emulation.setCPUThrottlingRate', { rate: kCpu });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function openPage(browser, address) {
  const tab = await browser.newPage();
  await tab.setViewport({ width: 844, height: 390, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  await tab.evaluateOnNewDocument(recordOnThePage);
  await throttled(tab.target());
  await tab.goto(address, { waitUntil: 'domcontentloaded' });
  await tab.waitForFunction(() => window.__bench.tapToStartAt > 0 || Number(document.body.dataset.ready) > 0,
    { timeout: 120000, polling: 50 });
  await tab.waitForFunction(() => performance.getEntriesByType('paint').length > 0 || performance.now() > 10000,
    { timeout: 20000, polling: 50 });
  const times = await tab.evaluate(() => {
    const mark = (name) => (performance.getEntriesByName(name)[0] || {}).startTime || 0;
    const loaded = (file) => {
      const entry = performance.getEntriesByType('resource').find((r) => new URL(r.name).pathname.endsWith('/' + file));
      return entry ? entry.responseEnd : 0;
    };
    const paint = performance.getEntriesByType('paint').find((p) => p.name === 'first-contentful-paint');
    return {
      firstFrame: Number(document.body.dataset.firstframe),
      ready: Number(document.body.dataset.ready) > 0 ? Number(document.body.dataset.ready) : window.__bench.tapToStartAt,
      steps: { title: paint ? paint.startTime : 0, script: loaded('hearing-web.js'), wasm: loaded('hearing-web.wasm'),
               main: mark('hg-main'), data: mark('hg-data-folder'), built: mark('hg-built') },
    };
  });
  return { tab, ...times };
}

const controls = (tab) => tab.evaluate(() => hgTest.controls());
async function press(tab, name) {
  const c = (await controls(tab)).find((b) => b.name === name);
  if (!c) throw new Error('no button ' + name);
  await tab.touchscreen.tap(c.x + c.w / 2, c.y + c.h / 2);
  await sleep(400);
}
const until = (tab, state) => tab.waitForFunction((s) => document.body.dataset.gamestate === s,
  { timeout: 120000, polling: 100 }, state);

// From "Tap to start" to the first tone of round 1, as a child and an adult
// would; gives the longest frame and long task in between.
async function playToTheFirstTone(tab) {
  await tab.touchscreen.tap(420, 300);  // the opening's tap is the title's too
  await until(tab, 'modeSelect');
  await sleep(500);
  if ((await controls(tab)).some((c) => c.name === 'DoneButton')) await press(tab, 'DoneButton');
  await press(tab, 'QuickButton');
  await until(tab, 'levelSelect');
  await press(tab, 'SkipEntryButton');
  await press(tab, 'RoundButton');
  const deadline = Date.now() + 180000;
  let lastTap = 0;
  while (Date.now() < deadline) {
    const s = await tab.evaluate(() => ({ ...hgTest.state(), tones: hgTest.toneStarts.length }));
    if (s.tones > 0) break;
    if (s.catchable && Date.now() - lastTap > 700) {
      await tab.touchscreen.tap(420, 200);
      lastTap = Date.now();
    }
    await sleep(50);
  }
  return tab.evaluate(() => {
    const b = window.__bench;
    const from = Number(document.body.dataset.firstframe);
    const to = performance.now();
    let worstFrame = 0;
    const longFrames = {};  // frames over 50 ms, by the game state they ended in
    for (let i = 1; i < b.frames.length; ++i) {
      if (b.frames[i - 1] < from || b.frames[i] > to) continue;
      const gap = b.frames[i] - b.frames[i - 1];
      worstFrame = Math.max(worstFrame, gap);
      if (gap > 50) {
        const l = longFrames[b.states[i]] || (longFrames[b.states[i]] = { count: 0, worst: 0 });
        l.count += 1;
        l.worst = Math.max(l.worst, gap);
      }
    }
    const tasks = b.longTasks.filter(([at]) => at >= from && at <= to).map(([, d]) => d);
    return { worstFrame, longFrames, worstTask: Math.max(0, ...tasks), longTasks: tasks.length,
             tone: hgTest.toneStarts.length > 0 };
  });
}

function bundleSizes() {
  const sizes = {};
  let all = 0;
  for (const name of readdirSync(bundle, { recursive: true })) {
    if (!statSync(join(bundle, name)).isFile()) continue;
    const gz = gzipSync(readFileSync(join(bundle, name)), { level: 9 }).length;
    const part = name.startsWith('voices/') ? `voices (${name.includes('_zh_') ? 'Mandarin' : 'English'})`
      : name.startsWith('report/') ? 'report page' : name.endsWith('.png') || name.endsWith('.svg') ? 'icons' : name;
    sizes[part] = (sizes[part] || 0) + gz;
    all += gz;
  }
  return { sizes, all };
}

const kSteps = [['title', 'page title drawn'], ['script', 'script here'], ['wasm', 'wasm here'],
  ['main', 'main entered'], ['data', 'data folder back'], ['built', 'game built']];
const stepsText = (steps) => kSteps.map(([key, what]) => `${what} ${steps[key] ? steps[key].toFixed(0) : '-'}`).join(', ') + ' ms';

const median = (values) => {
  const s = [...values].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const { origin, server } = await serveFolder(bundle, { gzip: true });
const results = [];
try {
  for (let run = 0; run < runs; ++run) {
    const profile = mkdtempSync(join(tmpdir(), 'hg-bench-'));
    const browser = await launchChromium([`--user-data-dir=${profile}`, '--autoplay-policy=no-user-gesture-required']);
    browser.on('targetcreated', (t) => {
      if (t.type() === 'service_worker') throttled(t).catch(() => {});
    });
    try {
      const first = await openPage(browser, origin + `?clock=${kClock}`);
      const frames = await playToTheFirstTone(first.tab);
      // The service worker has the whole bundle (the page says so, or the
      // worker is active and controls the page).
      await first.tab.waitForFunction(() => document.body.dataset.offline === 'ready' ||
        (document.body.dataset.offline === undefined && navigator.serviceWorker.controller),
      { timeout: 180000, polling: 200 });
      await first.tab.close();
      const later = await openPage(browser, origin + `?clock=${kClock}`);
      await later.tab.close();
      const r = { first: [first.firstFrame, first.ready], later: [later.firstFrame, later.ready],
        steps: { first: first.steps, later: later.steps }, ...frames };
      results.push(r);
      console.log(`run ${run + 1}: first visit ${r.first.map((t) => t.toFixed(0)).join(' / ')} ms, ` +
        `later ${r.later.map((t) => t.toFixed(0)).join(' / ')} ms (first frame / "Tap to start"); ` +
        `to the first tone the longest frame ${r.worstFrame.toFixed(0)} ms, longest task ${r.worstTask.toFixed(0)} ms ` +
        `(${r.longTasks} long tasks)${r.tone ? '' : ' (no tone reached)'}`);
      for (const visit of ['first', 'later']) console.log(`  ${visit} visit's steps: ${stepsText(r.steps[visit])}`);
      console.log('  frames over 50 ms by game state: ' + (Object.entries(r.longFrames)
        .map(([state, l]) => `${state || '(none)'} ${l.count} (worst ${l.worst.toFixed(0)} ms)`).join(', ') || 'none'));
    } finally {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    }
  }
} finally {
  server.close();
}

const { sizes, all } = bundleSizes();
console.log(`conditions: ${throttle ? `${kNetwork.latency} ms round trip, ${kNetwork.downloadThroughput * 8 / 1e6} Mbit/s down, CPU slowed ${kCpu}x` : 'no throttling'}; ` +
  `844x390 at pixel ratio 2; ${runs} fresh profiles`);
console.log(`median first visit: first frame ${median(results.map((r) => r.first[0])).toFixed(0)} ms, "Tap to start" ${median(results.map((r) => r.first[1])).toFixed(0)} ms`);
console.log(`median later visit: first frame ${median(results.map((r) => r.later[0])).toFixed(0)} ms, "Tap to start" ${median(results.map((r) => r.later[1])).toFixed(0)} ms`);
for (const visit of ['first', 'later']) {
  const steps = Object.fromEntries(kSteps.map(([key]) => [key, median(results.map((r) => r.steps[visit][key]))]));
  console.log(`median ${visit} visit's steps: ${stepsText(steps)}`);
}
const allLong = {};
for (const r of results) {
  for (const [state, l] of Object.entries(r.longFrames)) {
    const a = allLong[state] || (allLong[state] = { count: 0, worst: 0 });
    a.count += l.count;
    a.worst = Math.max(a.worst, l.worst);
  }
}
console.log('frames over 50 ms from the first frame to the first tone, all runs, by game state: ' +
  (Object.entries(allLong).map(([state, l]) => `${state || '(none)'} ${l.count} (worst ${l.worst.toFixed(0)} ms)`).join(', ') || 'none'));
console.log(`median longest frame from the first frame to the first tone: ${median(results.map((r) => r.worstFrame)).toFixed(0)} ms (longest task ${median(results.map((r) => r.worstTask)).toFixed(0)} ms)`);
console.log('bundle, gzipped: ' + Object.entries(sizes).map(([k, v]) => `${k} ${(v / 1024).toFixed(0)} KiB`).join(', ') +
  `; all ${(all / 1024).toFixed(0)} KiB, one language ${((all - (sizes['voices (Mandarin)'] || 0)) / 1024).toFixed(0)} KiB`);
