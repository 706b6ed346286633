// The page after one visit, with the network gone (its server closed), in
// headless chromium: it starts, plays the demo and packs an image from the
// service worker's copies; and it can be installed (its manifest is one
// chromium takes).
//
// node tests/web/offline.test.mjs <build folder>
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';

import { launchChromium, serve, skipUnlessReady } from './browser.mjs';
import { dropFiles, linkedBytes, waitForEnd } from './page_session.mjs';

const build = resolve(process.argv[2] ?? 'build');
const webOutput = join(build, 'web');
skipUnlessReady(webOutput);

const work = mkdtempSync(join(tmpdir(), 'plovent-offline-'));
let chromium;
before(async () => { chromium = await launchChromium(); });
after(async () => {
  await chromium?.close();
  rmSync(work, { recursive: true, force: true });
});

// Ends when a run's screen has both panels drawn.
const panelsDrawn = (page) => page.waitForFunction(() => {
  const pixels = window.testLog.screen;
  const lit = (x) => pixels && pixels[(60 * 320 + x) * 4] > 0;
  return [20, 60, 100].some(lit) && [180, 220, 260].some(lit);
}, { timeout: 10000, polling: 50 });

describe('the page', () => {
  it('plays the demo and packs images offline after one visit', async () => {
    const site = await serve(webOutput);
    const context = await chromium.browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      window.ploventScreenPixels = true;
      window.testLog = { screen: null, ends: [] };
      document.addEventListener('plovent-screen', (event) => { window.testLog.screen = event.detail.pixels; });
      document.addEventListener('plovent-end', (event) => window.testLog.ends.push(event.detail.status));
    });
    await page.goto(`${site.origin}/`);
    await panelsDrawn(page);
    // The worker has kept the files and taken the page over.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });

    site.server.closeAllConnections();
    await new Promise((done) => site.server.close(done));
    const failed = [];
    page.on('requestfailed', (request) => failed.push(request.url()));

    await page.goto(`${site.origin}/?mode=a&loops=1`);
    await panelsDrawn(page);
    assert.equal(await waitForEnd(page), 0);

    // The packer, fetched only when an image comes, is among the copies.
    const png = join(work, 'still.png');
    assert.equal(spawnSync('convert', ['-size', '40x30', 'gradient:#fff-#000', '-depth', '8', '-strip', png]).status, 0);
    await page.evaluate(() => { window.testLog.ends = []; });
    await dropFiles(page, [{ name: 'still.png', bytes: readFileSync(png) }]);
    assert.equal(await waitForEnd(page), 0);
    assert.ok(await linkedBytes(page, '#picture-download'), 'the picture file was made');
    assert.deepEqual(failed, [], 'nothing went to the network');
    await context.close();
  });

  it('can be installed', async () => {
    const site = await serve(webOutput);
    const page = await chromium.browser.newPage();
    await page.goto(`${site.origin}/`);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
    const client = await page.createCDPSession();
    const { errors } = await client.send('Page.getAppManifest');
    assert.deepEqual(errors, [], 'the manifest parses');
    const { installabilityErrors } = await client.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    await page.close();
    site.server.close();
  });
});
