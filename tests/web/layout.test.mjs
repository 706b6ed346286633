// The page as visitors hold it, in headless chromium: on a phone (390 x 844,
// touch) a tap ends a run with 1 and the Escape button with 2, and nothing
// needs a keyboard or a hover; the browser keeps its reload and tab keys
// while every other key is the program's; and the layout fits a phone, a
// laptop (1280 x 800) and a 4K screen (3840 x 2160).
//
// node tests/web/layout.test.mjs <build folder>
import { join, resolve } from 'node:path';
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';

import { skipUnlessReady } from './browser.mjs';
import { pageSession, shownStatus, waitForEnd, waitForScreens } from './page_session.mjs';

const build = resolve(process.argv[2] ?? 'build');
const webOutput = join(build, 'web');
skipUnlessReady(webOutput);

const { openPage } = pageSession(webOutput);
const phone = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
const laptop = { width: 1280, height: 800 };
const fourK = { width: 3840, height: 2160 };

// The boxes of the page's visible controls and of its parts, by id (or tag).
const boxes = (page) => page.evaluate(() => {
  const box = (e) => {
    const r = e.getBoundingClientRect();
    return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width, height: r.height };
  };
  const controls = [...document.querySelectorAll('input, select, button, a.button, summary')]
    .filter((e) => e.getClientRects().length).map((e) => ({ id: e.id || e.tagName, ...box(e) }));
  return {
    controls,
    screen: box(document.getElementById('screen')),
    form: box(document.getElementById('arguments')),
    heading: box(document.querySelector('h1')),
    fontSize: parseFloat(getComputedStyle(document.body).fontSize),
    scrollWidth: document.documentElement.scrollWidth,
  };
});

describe('on a phone', () => {
  const cases = [
    { how: 'a tap on the screen', status: 1, act: (page) => page.tap('#screen') },
    { how: 'the Escape button', status: 2, act: (page) => page.tap('#escape') },
  ];
  for (const { how, status, act } of cases) {
    it(`${how} ends the run with ${status}; play again and the GIF are a tap away`, async () => {
      const { page, errors } = await openPage('', { viewport: phone });
      await waitForScreens(page, 2);
      await act(page);
      assert.equal(await waitForEnd(page), status);
      assert.equal(await page.$eval('#escape', (e) => e.hidden), true, 'the Escape button goes with the run');
      const { controls } = await boxes(page);
      for (const id of ['again', 'gif']) {
        const control = controls.find((c) => c.id === id);
        assert.ok(control, `${id} is shown`);
        assert.ok(control.height >= 44, `${id} is ${control.height} px tall`);
      }
      await page.tap('#again');
      await page.waitForFunction(() => window.testLog.ends.length === 1 && document.getElementById('status').textContent === '');
      await page.tap('#screen');
      await page.waitForFunction(() => window.testLog.ends.length === 2);
      assert.equal(await shownStatus(page), 'Exit status 1: a key other than Escape, or Ctrl-C.');
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});

describe('keys while a run plays', () => {
  // Sent as events, so the browser's own handling cannot end the test;
  // whether the page let the browser have each is its default prevented.
  const cases = [
    { key: 'F5', browser: true, why: 'reload' },
    { key: 'r', ctrlKey: true, browser: true, why: 'reload' },
    { key: 'R', ctrlKey: true, shiftKey: true, browser: true, why: 'reload, bypassing the cache' },
    { key: 'w', ctrlKey: true, browser: true, why: 'close the tab' },
    { key: 't', ctrlKey: true, browser: true, why: 'a new tab' },
    { key: 'n', ctrlKey: true, browser: true, why: 'a new window' },
    { key: 'F4', altKey: true, browser: true, why: 'close the window' },
    { key: 's', ctrlKey: true, browser: false, status: 1, why: 'save the page: the program\'s' },
    { key: 'F1', browser: false, status: 1, why: 'help: the program\'s' },
    { key: 'ArrowLeft', altKey: true, browser: false, status: 1, why: 'back: the program\'s' },
  ];
  for (const { key, browser, status, why, ...modifiers } of cases) {
    const name = [modifiers.ctrlKey && 'Ctrl', modifiers.shiftKey && 'Shift', modifiers.altKey && 'Alt', key].filter(Boolean).join('+');
    it(`${name} (${why}) is ${browser ? 'left to the browser' : 'the program\'s'}`, async () => {
      const { page } = await openPage();
      await waitForScreens(page, 2);
      const prevented = await page.evaluate((init) => {
        const event = new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true });
        document.getElementById('screen').dispatchEvent(event);
        return event.defaultPrevented;
      }, { key, ...modifiers });
      assert.equal(prevented, !browser);
      if (browser) {
        await new Promise((done) => setTimeout(done, 400));
        assert.deepEqual(await page.evaluate(() => window.testLog.ends), [], 'the run goes on');
      } else {
        assert.equal(await waitForEnd(page), status);
      }
      await page.close();
    });
  }
});

describe('the layout', () => {
  it('on a phone: everything within the margins, controls 44 px tall, a heading', async () => {
    const { page } = await openPage('', { viewport: phone });
    await waitForScreens(page, 1);
    const { controls, screen, scrollWidth, heading } = await boxes(page);
    assert.equal(scrollWidth, phone.width, 'nothing is wider than the page');
    assert.ok(screen.left >= 8 && screen.right <= phone.width - 8, 'the screen keeps the margins');
    for (const c of controls) {
      assert.ok(c.left >= 8 && c.right <= phone.width - 8, `${c.id} keeps the margins (${c.left}-${c.right})`);
      assert.ok(c.height >= 44, `${c.id} is ${c.height} px tall`);
    }
    assert.ok(heading.height > 0 && heading.bottom < screen.top, 'a heading above the screen');
    await page.close();
  });

  it('on a laptop (1280 x 800): the screen and the form both above the fold', async () => {
    const { page } = await openPage('', { viewport: laptop });
    await waitForScreens(page, 1);
    const { screen, form, controls } = await boxes(page);
    assert.ok(screen.bottom <= laptop.height, `the screen ends at ${screen.bottom}`);
    assert.ok(screen.width >= 640, `the screen is ${screen.width} px wide`);
    assert.ok(form.top < laptop.height / 4, 'the form starts near the top');
    const play = controls.find((c) => c.id === 'BUTTON');
    assert.ok(play && play.bottom <= laptop.height, 'the Play button is above the fold');
    await page.close();
  });

  it('on a 4K screen (3840 x 2160): the screen more than half the width, larger text', async () => {
    const { page } = await openPage('', { viewport: fourK });
    await waitForScreens(page, 1);
    const { screen, fontSize, scrollWidth } = await boxes(page);
    assert.ok(screen.width >= fourK.width / 2, `the screen is ${screen.width} px wide`);
    assert.ok(screen.bottom <= fourK.height, 'and fits the height');
    assert.ok(fontSize >= 24, `text is ${fontSize} px`);
    assert.equal(scrollWidth, fourK.width);
    await page.close();
  });

  it('?embed=1: only the screen, filling the frame', async () => {
    const { page } = await openPage('?embed=1', { viewport: { width: 640, height: 480 } });
    await waitForScreens(page, 1);
    const { screen, controls, heading } = await boxes(page);
    assert.deepEqual(controls, []);
    assert.equal(heading.height, 0);
    assert.ok(screen.width >= 630 && screen.height <= 480, `the screen is ${screen.width} x ${screen.height}`);
    await page.close();
  });
});
