// What the page's browser tests share: the built page served and one
// chromium for a test file (started before its tests, closed after them),
// pages opened with the test's hooks in place, and waits on what the page
// reports.
import { after, before } from 'node:test';

import { launchChromium, serve } from './browser.mjs';

// Serves webOutput (and extraPages, as serve takes them) to one chromium
// for the tests of the calling file.
export function pageSession(webOutput, extraPages = {}) {
  const session = {};
  before(async () => {
    session.site = await serve(webOutput, extraPages);
    session.chromium = await launchChromium();
  });
  after(async () => {
    await session.chromium?.close();
    session.site?.server.close();
  });

  // A new page at the given query; the test's hooks are in place before
  // the page's own script runs. context: a browser context of the test's
  // own (a first visit, with no service worker yet); viewport: puppeteer's.
  session.openPage = async (query = '', { context = session.chromium.browser, viewport = null } = {}) => {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    if (viewport) await page.setViewport(viewport);
    // The screens' pixels come with the page's events (the canvas is
    // drawn by the program's worker).
    await page.evaluateOnNewDocument(() => {
      window.ploventScreenPixels = true;
      window.testLog = { screens: [], ends: [] };
      document.addEventListener('plovent-screen', (event) => {
        window.testLog.screens.push({ tick: event.detail.tick, pixels: event.detail.pixels });
      });
      document.addEventListener('plovent-end', (event) => window.testLog.ends.push(event.detail.status));
      // Each run's screens on their own.
      document.addEventListener('plovent-start', () => { window.testLog.screens = []; });
    });
    await page.goto(`${session.site.origin}/${query}`);
    return { page, errors };
  };
  return session;
}

export const waitForScreens = (page, count) =>
  page.waitForFunction((n) => window.testLog.screens.length >= n, { timeout: 10000, polling: 50 }, count);
export const waitForEnd = (page) => page.waitForFunction(() => window.testLog.ends.length > 0, { timeout: 20000, polling: 50 })
  .then(() => page.evaluate(() => window.testLog.ends[0]));
export const shownStatus = (page) => page.$eval('#status', (e) => e.textContent);
export const shownMessages = (page) => page.$eval('#messages', (e) => e.textContent);

// Whether the screen, as the browser shows it (a screenshot of it: the
// canvas is the worker's), is nothing but black.
export async function screenIsBlack(page) {
  const shot = await (await page.$('#screen')).screenshot({ encoding: 'base64' });
  return page.evaluate(async (png) => {
    const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(png), (c) => c.charCodeAt(0))]));
    const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    for (let i = 0; i < pixels.length; i += 4) if (pixels[i] || pixels[i + 1] || pixels[i + 2]) return false;
    return true;
  }, shot);
}

// The bytes behind a link of the page (a download it offers), or null
// while the link is hidden.
export async function linkedBytes(page, selector) {
  const base64 = await page.$eval(selector, async (link) => {
    if (link.hidden) return null;
    const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return base64 === null ? null : Buffer.from(base64, 'base64');
}

// Files given to the page as a drop of them on it: [{ name, bytes }].
export const dropFiles = (page, files) => page.evaluate((given) => {
  const transfer = new DataTransfer();
  for (const { name, base64 } of given) transfer.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name));
  document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
}, files.map(({ name, bytes }) => ({ name, base64: Buffer.from(bytes).toString('base64') })));
