// A benchmark, not a test: in headless Chromium a scripted child plays the
// classic test (tutorial and rounds, tapping at each tone and at the bugs;
// a page of its own for each test, test after test)
// and each tone's presentation is checked at the output:
//   onset error  when the game takes the tone to reach the ear (the start of
//                its response window) against when its first sample did, as
//                the audio worklet's reports and the context's output
//                timestamp tell it afterwards; "before" is the frame's own
//                time, which the game used to log. Goal: |median| <= 5 ms,
//                99th percentile of |error| <= 20 ms.
//   gaps         presentations the output played silence inside (an
//                underrun), and how many of them the game still scored
//                (did not withdraw). Goal: none scored.
// Under load: HG_STALL_MS (default 120) makes the page's main thread stall
// for up to that long every 0.7 s, as a busy phone does.
//
//   node onset_benchmark.mjs [BUNDLE_FOLDER] [TONES] [CLOCK]
// TONES (default 100) presentations at least; CLOCK (default 5): the game
// clock's speed (the waits; the tones keep their length).
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium, serveFolder, skip } from './browser_support.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const bundle = process.argv[2] || join(here, '..', '..', 'build', 'web');
const wanted = Number(process.argv[3] || 100);
const clock = Number(process.argv[4] || 5);
const stallMs = Number(process.env.HG_STALL_MS ?? 120);
if (!existsSync(join(bundle, 'index.html'))) skip(`no browser bundle in ${bundle}`);

const { origin, server } = await serveFolder(bundle);
const browser = await launchChromium(['--autoplay-policy=no-user-gesture-required']);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const started = Date.now();

// One classic test in a page of its own, until it is over or `wanted` tones
// played; what the page recorded.
async function playOneTest(wanted) {
  const tab = await browser.newPage();
  await tab.setViewport({ width: 900, height: 600, hasTouch: true });
  await tab.goto(`${origin}?clock=${clock}`, { waitUntil: 'load' });
  await tab.waitForSelector('body[data-ready]', { timeout: 20000 });
  await tab.evaluate(() => { window.hgTest.recordOutput = true; });
  const until = async (name, timeout = 60000) =>
    tab.waitForFunction((n) => document.body.dataset.gamestate === n, { timeout }, name);
  async function press(name) {
    const control = (await tab.evaluate(() => hgTest.controls())).find((c) => c.name === name);
    if (!control) return false;
    await tab.touchscreen.tap(control.x + control.w / 2, control.y + control.h / 2);
    await sleep(300);
    return true;
  }
  await tab.waitForFunction(() => /Tap to start/.test(document.getElementById('screen-text').textContent),
    { timeout: 20000 });
  await sleep(500);
  await tab.touchscreen.tap(450, 450);
  await until('titleScreen');
  await sleep(500);
  await tab.touchscreen.tap(450, 450);
  await until('modeSelect');
  await sleep(800);
  await press('DoneButton');
  await press('ClassicButton');
  await until('levelSelect');
  // The screener's screen asks who plays: the benchmark's child has no ID.
  await sleep(300);
  await press('SkipEntryButton');
  await tab.evaluate(() => ['musicVol', 'sfxVol', 'ambientSfxVol', 'voVol'].forEach((p) => hgTest.setMixer(p, -80)));
  if (stallMs > 0) {
    await tab.evaluate((ms) => {
      setInterval(() => {
        const until = performance.now() + Math.random() * ms;
        while (performance.now() < until) { /* a busy main thread */ }
      }, 700);
    }, stallMs);
  }
  // The child: taps at every tone it sees start, and at a bug it can catch.
  let seen = 0;
  let lastTap = 0;
  for (;;) {
    const state = await tab.evaluate(() => hgTest.state());
    const starts = await tab.evaluate(() => hgTest.toneStarts.length);
    if (starts >= wanted || state.gamestate === 'scoring') break;
    if (state.gamestate === 'levelSelect') {
      await sleep(500);
      await press('RoundButton');
      continue;
    }
    if (starts > seen) {
      seen = starts;
      if (seen % 50 === 0) console.error(`  ${seen} tones in this page`);
      await sleep(300 + Math.random() * 400);
      await tab.touchscreen.tap(450, 350);
      lastTap = Date.now();
    } else if (state.catchable && Date.now() - lastTap > 700) {
      await tab.touchscreen.tap(450, 350);
      lastTap = Date.now();
    }
    await sleep(20);
  }
  // Let the node report what it played after the last tone.
  await sleep(2000);
  const recorded = await tab.evaluate(() => ({
    tones: hgTest.toneStarts, withdrawn: hgTest.withdrawn || [], history: hgTest.outputHistory(),
    rate: hgTest.audio().sampleRate,
  }));
  await tab.close();
  return recorded;
}

// When frame F reached the output, from a report after it (or, across an
// underrun, before it) with no underrun in between.
function outputMs(frame, reports, underruns, rate) {
  const anyUnderrunIn = (from, to) => underruns.some((u) => u.frame > from && u.frame <= to);
  let lo = 0, hi = reports.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (reports[mid].frame < frame) lo = mid + 1; else hi = mid;
  }
  const after = reports[lo];
  if (after && !anyUnderrunIn(frame, after.frame)) return after.outMs + ((frame - after.frame) / rate) * 1000;
  const before = reports[lo - 1];
  if (before && !anyUnderrunIn(before.frame, frame)) return before.outMs + ((frame - before.frame) / rate) * 1000;
  return null;
}

const errorsBefore = [], errorsAfter = [];
let presentations = 0, gaps = 0, scoredGaps = 0, unmatched = 0, underrunCount = 0, withdrawnCount = 0;
let rate = 0;
while (presentations < wanted) {
  const page = await playOneTest(wanted - presentations);
  rate = page.rate;
  const { reports, underruns } = page.history;
  underrunCount += underruns.length;
  withdrawnCount += page.withdrawn.length;
  presentations += page.tones.length;
  for (const tone of page.tones) {
    const truth = outputMs(tone.frame, reports, underruns, rate);
    if (truth === null) {
      ++unmatched;
    } else {
      errorsBefore.push(tone.frameMs - truth);
      errorsAfter.push(tone.saidMs - truth);
    }
    // The test tones last one second.
    const gap = underruns.some((u) => u.frame >= tone.frame && u.frame < tone.frame + rate);
    if (gap) {
      ++gaps;
      if (!page.withdrawn.includes(tone.frame)) ++scoredGaps;
    }
  }
  console.error(`${presentations} presentations so far, ${gaps} with a gap, ${scoredGaps} of them scored`);
}
await browser.close();
server.close();

const quantile = (values, q) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length ? v[Math.min(v.length - 1, Math.round(q * (v.length - 1)))] : NaN;
};
const summary = (errors) => ({
  median: quantile(errors, 0.5).toFixed(2), p99abs: quantile(errors.map(Math.abs), 0.99).toFixed(2),
  maxAbs: quantile(errors.map(Math.abs), 1).toFixed(2) });
console.log(JSON.stringify({
  presentations, timed: errorsAfter.length, unmatched, minutes: ((Date.now() - started) / 60000).toFixed(1),
  clock, stallMs, sampleRate: rate,
  onsetErrorMsBefore: summary(errorsBefore), onsetErrorMsAfter: summary(errorsAfter),
  underruns: underrunCount, presentationsWithAGap: gaps, withdrawn: withdrawnCount,
  scoredWithAGap: scoredGaps,
}, null, 1));
