// What a page run may take, in headless chromium: a recording stops at its
// limit and the page says how much the GIF holds; a form sent 300 times in
// one go starts a few program instances (at most two alive at once) and
// ends with a status; a program that cannot start says so.
//
// node tests/web/limits.test.mjs <build folder>
import { join, resolve } from 'node:path';
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';

import { skipUnlessReady } from './browser.mjs';
import { linkedBytes, pageSession, shownMessages, shownStatus, waitForEnd, waitForScreens } from './page_session.mjs';

const build = resolve(process.argv[2] ?? 'build');
const webOutput = join(build, 'web');
skipUnlessReady(webOutput);

const { openPage } = pageSession(webOutput);
const workerOf = (page) => page.waitForFunction(() => true).then(() => page.workers()[0]);

describe('a page run', () => {
  it('stops recording at the limit, and says how much the GIF holds', async () => {
    const limit = 200_000;
    const { page, errors } = await openPage('?mode=a&loops=4');
    await page.evaluate((bytes) => { window.ploventGifLimit = bytes; }, limit);
    await waitForScreens(page, 1);
    await page.evaluate(() => { window.testLog.ends = []; document.querySelector('#arguments button[type=submit]').click(); });
    assert.equal(await waitForEnd(page), 0);
    const gif = await linkedBytes(page, '#gif');
    assert.ok(gif.length <= limit, `the GIF is ${gif.length} bytes`);
    assert.equal(gif.subarray(0, 6).toString('latin1'), 'GIF89a');
    assert.equal(gif[gif.length - 1], 0x3b, 'the GIF is finished');
    const frames = await page.evaluate(async (base64) => {
      const decoder = new ImageDecoder({ data: Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)), type: 'image/gif' });
      await decoder.tracks.ready;
      await decoder.completed;
      return decoder.tracks.selectedTrack.frameCount;
    }, gif.toString('base64'));
    assert.ok(frames > 1, `${frames} frames`);
    assert.match(await shownMessages(page), /^The GIF holds the first \d+ s of the run: the page's recording stops once it is this large\.\n$/);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('sent 300 times in one go, starts a few instances and ends with a status', async () => {
    const { page, errors } = await openPage();
    await waitForScreens(page, 1);
    const worker = await workerOf(page);
    await page.evaluate(() => {
      window.testLog.ends = [];
      const form = document.getElementById('arguments');
      for (let i = 0; i < 300; ++i) form.requestSubmit();
    });
    await page.waitForFunction(() => window.testLog.screens.length > 0, { timeout: 20000, polling: 50 });
    await page.keyboard.press('Escape');
    assert.equal(await waitForEnd(page), 2);
    assert.equal(await shownStatus(page), 'Exit status 2: Escape.');
    // Each waits for the one before it to end, and only the newest asked
    // for is kept, so at most two are alive at once and few start at all.
    const started = await worker.evaluate(() => self.instancesStarted);
    assert.ok(started <= 10, `${started} instances were started for 300 runs asked for`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('that cannot start says so', async () => {
    const { page } = await openPage();
    await waitForScreens(page, 1);
    const worker = await workerOf(page);
    await worker.evaluate(() => { WebAssembly.instantiate = () => Promise.reject(new RangeError('WebAssembly.instantiate(): Out of memory')); });
    await page.click('#arguments button[type=submit]');
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('The program could not start'), { timeout: 10000, polling: 50 });
    assert.equal(await shownStatus(page), 'The program could not start (WebAssembly.instantiate(): Out of memory).');
    assert.equal(await page.$eval('#again', (e) => e.hidden), false, 'and offers to try again');
    await page.close();
  });
});
