// The report page in the system's headless Chromium: opened with the address
// the game writes for a known result (the golden query of the link test),
// in English, in Chinese and printed to A4; and opened with values holding
// markup and script, which must show as plain text.
//
//   node report_page.test.mjs [OUTPUT_FOLDER]
// Screenshots and the PDF go to OUTPUT_FOLDER (default: the system's
// temporary folder). Exits 77 (skipped) without Chromium or node_modules.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { launchChromium } from './browser_support.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const sources = join(here, '..', '..');
const outDir = process.argv[2] || tmpdir();
mkdirSync(outDir, { recursive: true });


const page = pathToFileURL(join(sources, 'results', 'report', 'index.html')).href;
const knownQuery = readFileSync(join(sources, 'tests', 'settings', 'golden', 'report_query.txt'), 'utf8').trim();
// Known results with the pass marks the library gives them (written by
// tests/results/archive_show_pass_marks_test.cpp).
const passMarkCases = JSON.parse(readFileSync(join(sources, 'tests', 'results', 'golden', 'archive_show_pass_marks.json'), 'utf8')).cases;
const FREQUENCIES = [500, 1000, 2000, 3000, 4000, 6000, 8000];
const knownVerdict = 'Refer: threshold above 20 dB HL in the left ear at 1000, 2000 and 4000 Hz and in the ' +
  'right ear at 2000 Hz. Please see a hearing specialist.';

// The game's escaping: UTF-8 bytes, lower-case hex, space as "+", and only
// letters, digits and - . _ ( ) * ~ left as they are.
function escapeQueryText(text) {
  let out = '';
  for (const byte of Buffer.from(text, 'utf8')) {
    const c = String.fromCharCode(byte);
    if (byte === 0x20) out += '+';
    else if (/[A-Za-z0-9\-._()*~]/.test(c)) out += c;
    else out += '%' + byte.toString(16).padStart(2, '0');
  }
  return out;
}
function query(pairs) {
  return pairs.map(([n, v], i) => (i ? '&' : '?') + escapeQueryText(n) + '=' + escapeQueryText('"' + v + '"')).join('');
}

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

const browser = await launchChromium(['--allow-file-access-from-files']);

async function open(address, options = {}) {
  const tab = await browser.newPage();
  await tab.setViewport({ width: options.width || 1000, height: options.height || 1200 });
  const errors = [];
  tab.on('pageerror', (e) => errors.push(String(e)));
  tab.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  if (options.languages) {
    await tab.evaluateOnNewDocument((langs) => {
      Object.defineProperty(navigator, 'languages', { get: () => langs });
    }, options.languages);
  }
  await tab.goto(address, { waitUntil: 'load' });
  await tab.waitForSelector('body[data-ready="true"]', { timeout: 10000 });
  return { tab, errors };
}

const text = (tab, selector) => tab.$eval(selector, (e) => e.textContent.trim());
const rowCells = (tab, selector) => tab.$$eval(selector + ' td', (cells) => cells.map((c) => c.textContent.trim()));

try {
  await check('on a 390 px phone the report fits its width, in both languages', async () => {
    for (const languages of [['en-US'], ['zh-CN']]) {
      const { tab } = await open(page + knownQuery, { width: 390, height: 844, languages });
      const widths = await tab.evaluate(() => ({ page: document.documentElement.scrollWidth,
        tables: Math.max(...[...document.querySelectorAll('table')].map((t) => t.getBoundingClientRect().right)) }));
      assert.ok(widths.page <= 390 && widths.tables <= 390, `${languages}: ${JSON.stringify(widths)}`);
      if (languages[0] === 'en-US') await tab.screenshot({ path: join(outDir, 'report_page_390.png'), fullPage: true });
      await tab.close();
    }
  });

  await check('a known result shows its values', async () => {
    const { tab, errors } = await open(page + knownQuery);
    // The guideline's verdict first: a threshold above 20 dB HL at 1, 2 or 4 kHz.
    assert.equal(await text(tab, '#outcome'), knownVerdict);
    assert.equal(await text(tab, '#reliability'), '');
    assert.equal(await text(tab, '#sessionid'), 'Class 3B');
    assert.equal(await text(tab, '#age'), '6 years');
    assert.equal(await text(tab, '#gender'), 'F');
    assert.equal(await text(tab, '#date'), '2026-03-14 09:26 (UTC+05:30)');
    assert.equal(await text(tab, '#headphonetype'), 'Apple EarPods');
    assert.equal(await text(tab, '#device'), 'iPad 6th gen · iPad7,5');
    assert.equal(await text(tab, '#mode'), 'Classic (planned tones)');
    assert.deepEqual(await rowCells(tab, '#thresholds tr.right'), ['<20', '<20', '25', '<20', '<20', '25', '<20']);
    assert.deepEqual(await rowCells(tab, '#thresholds tr.left'), ['<20', '25', '35', '45', '>50', '25', '<20']);
    assert.deepEqual(await rowCells(tab, '#averages tr.left'), ['32 dB', 'moderate hearing loss', 'did not pass']);
    assert.deepEqual(await rowCells(tab, '#averages tr.right'), ['<20 dB', 'normal', 'passed']);
    assert.equal(await text(tab, '#overall'), 'moderate hearing loss');
    assert.equal(await text(tab, '#coverage'), 'The averages are taken over 500, 1000, 2000 and 4000 Hz.');
    // Known headphones: the calibrated moderate advice, without the pointer to this page.
    const advice = await text(tab, '#advice');
    assert.ok(advice.startsWith('Please carefully check that the volume setting on the device is turned all the way up.'), advice);
    assert.ok(advice.includes('ORV indicates you have a moderate hearing loss. If this result persists, seek medical advice.'), advice);
    assert.ok(!advice.includes('Detailed Results'), advice);
    // Seven circles and the key's; the 4000 Hz left tone unanswered.
    assert.equal((await tab.$$('#audiogram circle.mark.right')).length, 8);
    assert.equal((await tab.$$('#audiogram g.mark.left')).length, 8);
    assert.equal((await tab.$$('#audiogram .no-response')).length, 1);
    assert.equal((await tab.$$('#audiogram .ear-line.right')).length, 6);
    assert.equal((await tab.$$('#audiogram .ear-line.left')).length, 4);
    assert.equal((await tab.$$('#audiogram .age-band')).length, 0);
    assert.deepEqual(errors, []);
    await tab.screenshot({ path: join(outDir, 'report_page_en.png'), fullPage: true });
    await tab.close();
  });

  await check('a test stopped before its last round (no prediction) shows its thresholds, no outcome', async () => {
    const unfinished = knownQuery.replace(/hearingPrediction=[^&]*/, 'hearingPrediction=%22not_set%22');
    assert.notEqual(unfinished, knownQuery);
    const { tab, errors } = await open(page + unfinished);
    assert.equal(await text(tab, '#outcome'), 'The test could not be finished.');
    assert.deepEqual(await rowCells(tab, '#thresholds tr.left'), ['<20', '25', '35', '45', '>50', '25', '<20']);
    assert.equal((await rowCells(tab, '#averages tr.left'))[2], 'not tested');
    assert.equal((await rowCells(tab, '#averages tr.right'))[2], 'not tested');
    assert.deepEqual(errors, []);
    await tab.close();
  });

  await check('Chinese from the query and from the browser', async () => {
    const zhLeft = '需转诊：左耳在 1000、2000 和 4000 Hz 和 右耳在 2000 Hz 的听阈高于 20 dB HL。请咨询听力专科医生。';
    const { tab } = await open(page + knownQuery + '&lang=zh');
    assert.equal(await text(tab, '#outcome'), zhLeft);
    assert.equal(await tab.$eval('html', (e) => e.lang), 'zh-CN');
    assert.equal(await text(tab, '#age'), '6 岁');
    assert.deepEqual(await rowCells(tab, '#averages tr.left'), ['32 dB', '中度听力损失', '未通过']);
    await tab.screenshot({ path: join(outDir, 'report_page_zh.png'), fullPage: true });
    // The buttons switch the language in place.
    await tab.click('button[data-lang="en"]');
    assert.equal(await text(tab, '#outcome'), knownVerdict);
    await tab.close();
    const fromBrowser = await open(page + knownQuery, { languages: ['zh-CN', 'en'] });
    assert.equal(await text(fromBrowser.tab, '#outcome'), zhLeft);
    await fromBrowser.tab.close();
  });

  await check('the print layout fits one A4 page', async () => {
    for (const lang of ['en', 'zh']) {
      const { tab } = await open(page + knownQuery + '&lang=' + lang);
      const pdf = await tab.pdf({ format: 'A4', printBackground: true, preferCSSPageSize: true });
      writeFileSync(join(outDir, 'report_page_' + lang + '.pdf'), pdf);
      const pages = (Buffer.from(pdf).toString('latin1').match(/\/Type\s*\/Page(?!s)/g) || []).length;
      assert.equal(pages, 1, lang + ': ' + pages + ' pages');
      await tab.close();
    }
  });

  await check('the first line: the guideline\'s verdict, the method\'s own rule where chosen, and the reliability mark', async () => {
    // The method's own rule, as the screener's setting asks.
    const method = await open(page + knownQuery + '&VerdictRule=%22method%22');
    assert.equal(await text(method.tab, '#outcome'), 'The left ear did not pass: please see a hearing specialist.');
    await method.tab.close();
    // A screening: each ear heard or not at its level, 500 Hz at its own.
    const screening = [
      ['ver', '2'], ['age', '6'], ['mode', 'ScreeningList'], ['thresholds', '20,15,15,,45,,,20,15,15,,15,,'],
      ['hearingPrediction', 'normal'], ['pta', '23,16'], ['DateTime', '2026-01-02T03:04:05.0000000Z'],
      ['AmbNoise', 'NA'], ['Verdict', 'refer'], ['VerdictLevel', '20'], ['VerdictBy', 'screening'],
      ['VerdictLowLevel', '25'], ['VerdictFreqs', '500,1000,2000,4000'], ['VerdictLeft', '4000'],
    ];
    const refer = await open(page + query([...screening, ['FalseTouches', '3,20'], ['Reliable', 'yes']]));
    assert.equal(await text(refer.tab, '#outcome'),
      'Refer: 20 dB HL not heard in the left ear at 4000 Hz (500 Hz at 25 dB HL). Please see a hearing specialist.');
    assert.equal(await text(refer.tab, '#mode'), 'Screening');
    assert.equal(await text(refer.tab, '#reliability'), '');
    assert.equal(await refer.tab.$eval('#reliability', (e) => getComputedStyle(e).display), 'none');
    await refer.tab.close();
    const unreliable = await open(page + query([...screening, ['FalseTouches', '14,20'], ['Reliable', 'no']]) + '&lang=zh');
    assert.equal(await text(unreliable.tab, '#reliability'),
      '这次测试不可靠：在 20 次放虫中，有 14 次点击时并没有可回应的声音。请重新测试。');
    await unreliable.tab.click('button[data-lang="en"]');
    assert.equal(await text(unreliable.tab, '#reliability'),
      'This test is not reliable: 14 touches came with no tone to answer, in 20 releases of bugs. Please repeat it.');
    await unreliable.tab.screenshot({ path: join(outDir, 'report_page_unreliable.png'), fullPage: true });
    await unreliable.tab.close();
    // A functional test: 1000 Hz not tested, said after the verdict.
    const functional = await open(page + query([
      ['ver', '2'], ['age', '8'], ['mode', 'DynamicList'], ['thresholds', ',,15,,15,,,,,15,,15,,'],
      ['hearingPrediction', 'normal'], ['pta', '15,15'], ['DateTime', '2026-01-02T03:04:05.0000000Z'],
      ['AmbNoise', 'NA'], ['Verdict', 'pass'], ['VerdictLevel', '20'], ['VerdictFreqs', '2000,4000'],
      ['VerdictNotTested', '1000'],
    ]));
    assert.equal(await text(functional.tab, '#outcome'),
      'Pass: thresholds within 20 dB HL at 2000 and 4000 Hz in both ears. 1000 Hz not tested.');
    await functional.tab.close();
  });

  await check('markup and script in values show as text', async () => {
    const hostile = '<img src=x onerror="window.__ran=1"><script>window.__ran=2</script>&amp;';
    const address = page + query([
      ['ver', '2'], ['sessionid', hostile], ['gender', '<b>F</b>'], ['age', '7'],
      ['headphonetype', '"><svg onload="window.__ran=3">'], ['orvdevicetype', 'javascript:alert(1)'],
      ['mode', 'StaticRandomList'], ['thresholds', '15,15,15,,15,,,15,15,15,,15,,'],
      ['hearingPrediction', 'normal'], ['pta', '15,15'],
      ['DateTime', '2026-01-02T03:04:05.0000000Z'], ['AmbNoise', 'NA'],
    ]);
    const { tab, errors } = await open(address);
    assert.equal(await text(tab, '#sessionid'), hostile);
    assert.equal(await text(tab, '#gender'), '<b>F</b>');
    assert.equal(await text(tab, '#headphonetype'), '"><svg onload="window.__ran=3">');
    assert.equal((await tab.$$('#report img, #report script, #report b, dd svg')).length, 0);
    assert.equal(await tab.evaluate(() => window.__ran), undefined);
    assert.equal(await text(tab, '#outcome'), 'Both ears passed the screening.');
    assert.deepEqual(await rowCells(tab, '#thresholds tr.left'), ['<20', '<20', '<20', '–', '<20', '–', '–']);
    assert.equal(await text(tab, '#date'), '2026-01-02 03:04 (UTC)');
    assert.deepEqual(errors, []);
    await tab.screenshot({ path: join(outDir, 'report_page_hostile.png'), fullPage: true });
    await tab.close();
  });

  await check('missing and garbled values show as missing', async () => {
    const address = page + '?ver=%222%22&age=7&gender=%22%22&thresholds=%2215%2c15%22' +
      '&pta=%22x%2c1%22&mode=%22Other%22&DateTime=%22yesterday%22&hearingPrediction=%22great%22&sessionid=%22%e0%a4%22';
    const { tab, errors } = await open(address);
    for (const id of ['#age', '#gender', '#date', '#mode', '#headphonetype', '#overall']) {
      assert.equal(await text(tab, id), 'missing', id);
    }
    assert.deepEqual(await rowCells(tab, '#thresholds tr.right'), ['missing']);
    assert.equal(await text(tab, '#outcome'), 'Part of this result is missing, so no outcome can be given.');
    assert.equal(await text(tab, '#advice'), 'missing');
    // A broken UTF-8 byte is shown replaced, not dropped into markup.
    assert.equal(await text(tab, '#sessionid'), '\ufffd');
    assert.deepEqual(errors, []);
    await tab.close();
    const empty = await open(page);
    assert.equal(await text(empty.tab, '#outcome'), 'Part of this result is missing, so no outcome can be given.');
    await empty.tab.close();
  });

  await check('the pass marks per frequency are the library\'s', async () => {
    const words = {
      en: { pass: 'pass', 'pass-age': 'pass*', fail: 'fail', none: 'no threshold', level: (db) => 'Pass level: ' + db + ' dB HL' },
      zh: { pass: '通过', 'pass-age': '通过*', fail: '未通过', none: '无听阈', level: (db) => '通过线：' + db + ' dB HL' },
    };
    for (const known of passMarkCases) {
      for (const lang of ['en', 'zh']) {
        const { tab, errors } = await open(page + known.query + '&lang=' + lang);
        for (const ear of ['right', 'left']) {
          // A column the library gives no mark for is a frequency not tested.
          const expected = FREQUENCIES.map((hz) => {
            const mark = known.marks.find((m) => m.hz === hz);
            return !mark ? '–' : words[lang][mark[ear]];
          });
          assert.deepEqual(await rowCells(tab, '#pass-marks tr.' + ear), expected, known.name + ', ' + lang + ', ' + ear);
        }
        const level = await text(tab, '#pass-level');
        assert.ok(level.startsWith(words[lang].level(known.passLevel)), known.name + ', ' + lang + ': ' + level);
        assert.deepEqual(await tab.$$eval('#pass-marks thead th', (cells) => cells.slice(1).map((c) => c.textContent)),
          FREQUENCIES.map(String));
        assert.deepEqual(errors, []);
        await tab.close();
      }
    }
  });

  await check('a loss that the average hides is said beside the category', async () => {
    // Age 8, left 4000 Hz at 40 dB under an average of 18; right 1000 Hz
    // tested without a threshold (an adaptive band left undecided).
    const { tab, errors } = await open(page + query([
      ['ver', '2'], ['age', '8'], ['headphonetype', 'Apple EarPods'], ['mode', 'DynamicList'],
      ['thresholds', '10,10,15,,40,,,15,2147483647,15,,15,,'], ['hearingPrediction', 'normal'],
      ['pta', '18,15'], ['DateTime', '2026-01-02T03:04:05.0000000Z'], ['AmbNoise', 'NA'],
    ]));
    assert.equal(await text(tab, '#outcome'), 'Both ears passed the screening.');
    assert.deepEqual(await rowCells(tab, '#thresholds tr.right'), ['<20', 'no threshold', '<20', '–', '<20', '–', '–']);
    // Three right-ear marks (and the key's) joined by two lines; nothing drawn
    // at 1000 Hz.
    assert.equal((await tab.$$('#audiogram circle.mark.right')).length, 4);
    assert.equal((await tab.$$('#audiogram .no-response')).length, 0);
    assert.equal((await tab.$$('#audiogram .ear-line.right')).length, 2);
    assert.deepEqual(await rowCells(tab, '#pass-marks tr.left'), ['pass', 'pass', 'pass', '–', 'fail', '–', '–']);
    assert.deepEqual(await rowCells(tab, '#pass-marks tr.right'), ['pass', 'no threshold', 'pass', '–', 'pass', '–', '–']);
    assert.equal(await text(tab, '#pass-level'), 'Pass level: 20 dB HL, for age 8.');
    assert.equal(await text(tab, '#left-out'), 'Right ear: no threshold at 1000 Hz, left out of its average.');
    assert.deepEqual(await tab.$$eval('#hidden-losses li', (items) => items.map((i) => i.textContent)),
      ['Left ear passed on its average, though not at 4000 Hz.']);
    assert.deepEqual(errors, []);
    await tab.screenshot({ path: join(outDir, 'report_page_hidden_loss.png'), fullPage: true });
    await tab.close();
    // A six-year-old whose overall result is a loss: the allowance no longer
    // holds, and the right ear's 25 dB thresholds fail under its normal average.
    const loss = await open(page + knownQuery);
    assert.equal(await text(loss.tab, '#pass-level'),
      'Pass level: 20 dB HL; the allowance for age 6 (25 dB HL) holds only while the overall result passes.');
    assert.deepEqual(await loss.tab.$$eval('#hidden-losses li', (items) => items.map((i) => i.textContent)),
      ['Right ear passed on its average, though not at 2000 and 6000 Hz.']);
    await loss.tab.close();
  });

  await check('a four-year-old passing after the age adjustment', async () => {
    const { tab } = await open(page + query([
      ['ver', '2'], ['age', '4'], ['headphonetype', 'Other headphones'], ['mode', 'DynamicList'],
      ['thresholds', '25,25,25,,25,,15,25,15,25,,35,,2147483647'], ['hearingPrediction', 'normal_age_adjusted'],
      ['pta', '25,25'], ['DateTime', '2026-01-02T03:04:05.0000000+08:00'], ['AmbNoise', 'quiet'],
    ]));
    assert.equal(await text(tab, '#outcome'), 'Both ears passed the screening.');
    assert.equal((await tab.$$('#audiogram .age-band')).length, 1);
    // The right ear's 8000 Hz has no threshold: no mark and no arrow, which
    // stands for a tone not heard at the loudest level.
    assert.equal((await tab.$$('#audiogram .no-response')).length, 0);
    assert.equal((await tab.$$('#audiogram circle.mark.right')).length, 5, 'four and the key');
    assert.equal(await text(tab, '#pass-level'), 'Pass level: 30 dB HL, for age 4.');
    assert.deepEqual(await rowCells(tab, '#pass-marks tr.right'), ['pass*', 'pass', 'pass*', '–', 'fail', '–', 'no threshold']);
    // "Other" headphones: the uncalibrated normal advice.
    assert.ok((await text(tab, '#advice')).startsWith('Please carefully check the volume setting on your device.'));
    await tab.screenshot({ path: join(outDir, 'report_page_age_adjusted.png'), fullPage: true });
    await tab.close();
  });
} finally {
  await browser.close();
}

console.log(failures.length ? failures.length + ' failed' : 'all passed; screenshots in ' + outDir);
process.exit(failures.length ? 1 : 0);
