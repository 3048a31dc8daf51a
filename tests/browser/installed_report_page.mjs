// Opens a report page's address (as hearing-archive show N --url prints it)
// in headless Chromium and checks that the page shows the test: its outcome,
// the session ID of the address and an audiogram, with no script errors.
//
//   node installed_report_page.mjs ADDRESS
// Exits 77 (skipped) without Chromium or node_modules.
import assert from 'node:assert/strict';

import { launchChromium } from './browser_support.mjs';

const address = process.argv[2];
if (!address) {
  console.error('usage: node installed_report_page.mjs ADDRESS');
  process.exit(2);
}
const sessionId = JSON.parse(new URL(address).searchParams.get('sessionid') || '""');

const browser = await launchChromium(['--allow-file-access-from-files']);
try {
  const tab = await browser.newPage();
  const errors = [];
  tab.on('pageerror', (e) => errors.push(String(e)));
  tab.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await tab.goto(address, { waitUntil: 'load' });
  await tab.waitForSelector('body[data-ready="true"]', { timeout: 10000 });
  const text = (selector) => tab.$eval(selector, (e) => e.textContent.trim());
  const outcome = await text('#outcome');
  assert.ok(outcome.length > 0, 'the page shows no outcome');
  assert.equal(await text('#sessionid'), sessionId);
  assert.ok((await tab.$$('#audiogram circle.mark.right')).length > 0, 'the page draws no audiogram');
  assert.deepEqual(errors, []);
  console.log('ok   the installed report page shows the test: ' + outcome);
} catch (e) {
  console.log('FAIL the installed report page\n' + (e.stack || e));
  process.exitCode = 1;
} finally {
  await browser.close();
}
