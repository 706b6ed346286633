// Pictures given to the page besides the demo, in headless chromium: images
// dropped on it are packed to the very bytes plovent-pack writes for them
// and played; ?pic= plays a file served beside the page with the native
// messages for a short or a missing one, and refuses one elsewhere; after
// any refusal the screen is cleared.
//
// node tests/web/pictures.test.mjs <build folder>
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, describe, it } from 'node:test';
import assert from 'node:assert/strict';

import { skipUnlessReady } from './browser.mjs';
import { nativePack, nativeRun } from './native_runs.mjs';
import { dropFiles, linkedBytes, pageSession, screenIsBlack, shownMessages, shownStatus, waitForEnd, waitForScreens } from './page_session.mjs';

const build = resolve(process.argv[2] ?? 'build');
const webOutput = join(build, 'web');
skipUnlessReady(webOutput);

const frameBytes = 128 * 120;
const pictureBytes = 12 * frameBytes;
const work = mkdtempSync(join(tmpdir(), 'plovent-pictures-'));
after(() => rmSync(work, { recursive: true, force: true }));

// Images made with ImageMagick (no ancillary chunks, so that nothing but
// the pixels can differ between decoders; 8 bits a channel, as the
// browser and libpng take 16 bits down to 8 each its own way): a still
// PNG of a size that must
// be fitted and resampled (a gradient under a disc), and animated GIFs of
// a bar that moves, stored as the differences between frames, so that
// composing them matters.
function convert(args, name) {
  const result = spawnSync('convert', [...args, join(work, name)]);
  assert.equal(result.status, 0, `convert ${name}: ${result.stderr}`);
  return readFileSync(join(work, name));
}
const stillPng = convert(['-size', '200x150', 'gradient:#f80-#036', '-fill', '#fff', '-draw', 'circle 100,75 100,35', '-strip', '-depth', '8'], 'still.png');
const animation = (frames) => {
  const args = ['-delay', '10'];
  for (let k = 0; k < frames; ++k) {
    args.push('(', '-size', '96x64', 'xc:#204060', '-fill', '#f0c020', '-draw', `rectangle ${k * 6},8 ${k * 6 + 14},56`, ')');
  }
  return [...args, '-loop', '0', '-layers', 'Optimize'];
};
const animatedGif = convert(animation(14), 'animated.gif');
const shortGif = convert(animation(5), 'five.gif');
for (let k = 0; k < 12; ++k) {
  convert(['-size', '64x48', `xc:rgb(${20 * k},${100 + 10 * k},${250 - 20 * k})`, '-strip'], `frame${k + 1}.png`);
}
const twelvePngs = Array.from({ length: 12 }, (_, k) => `frame${k + 1}.png`);

// The picture file plovent-pack makes of the given image files.
function packedNatively(files, options = []) {
  const out = join(work, 'native.pic');
  rmSync(out, { force: true });
  const result = nativePack(build, work, [...files, '-o', out, ...options]);
  assert.equal(result.status, 0, result.stderr);
  return readFileSync(out);
}

// The colour the screen shows for grey level g (0 to 63) of the palette.
const greyShown = (g) => (g << 2) | (g >> 4);

// Whether some screen the page showed has frame k of the picture in its
// fast panel, pixel for pixel.
const showedFrame = (page, picture, k) => page.evaluate((frame) => window.testLog.screens.some(({ pixels }) => {
  for (let y = 0; y < 120; ++y) {
    for (let x = 0; x < 128; ++x) {
      const g = frame[y * 128 + x];
      if (pixels[(y * 320 + x) * 4] !== ((g << 2) | (g >> 4))) return false;
    }
  }
  return true;
}), [...picture.subarray(k * frameBytes, (k + 1) * frameBytes)]);

const served = {
  '/pics/good.pic': ['application/octet-stream', Buffer.alloc(pictureBytes + 4096, 7)],
  '/pics/short.pic': ['application/octet-stream', Buffer.alloc(1000, 7)],
  '/pics/still.png': ['image/png', stillPng],
};
const { openPage } = pageSession(webOutput, served);

describe('images dropped on the page are packed as plovent-pack packs them', () => {
  const cases = [
    // The page fills by repeating unless told otherwise.
    { what: 'a still PNG, in all twelve frames', drop: ['still.png'], native: ['still.png'], options: ['--fill', 'repeat'] },
    { what: 'a still PNG, Floyd-Steinberg, square pixels', drop: ['still.png'], native: ['still.png'],
      form: { dither: 'fs', pixels: 'square' }, options: ['--fill', 'repeat', '--dither', 'fs', '--pixels', 'square'] },
    { what: 'a still PNG, ordered dithering', drop: ['still.png'], native: ['still.png'],
      form: { dither: 'ordered' }, options: ['--fill', 'repeat', '--dither', 'ordered'] },
    { what: 'an animated GIF, its first twelve frames', drop: ['animated.gif'], native: ['animated.gif'] },
    { what: 'an animated GIF from frame 2', drop: ['animated.gif'], native: ['animated.gif'], form: { start: '2' }, options: ['--start', '2'] },
    { what: 'an animated GIF of five frames, forward and back', drop: ['five.gif'], native: ['five.gif'],
      form: { fill: 'bounce' }, options: ['--fill', 'bounce'] },
    { what: 'twelve PNGs, in the order of their names', drop: [...twelvePngs].reverse(), native: twelvePngs },
  ];
  for (const { what, drop, native, form = {}, options = [] } of cases) {
    it(what, async () => {
      const expected = packedNatively(native, options);
      const { page, errors } = await openPage('?mode=a&loops=1');
      await waitForScreens(page, 1);
      await page.evaluate((values) => {
        window.testLog.ends = [];
        for (const [id, value] of Object.entries(values)) document.getElementById(id).value = value;
      }, form);
      await dropFiles(page, drop.map((name) => ({ name, bytes: readFileSync(join(work, name)) })));
      assert.equal(await waitForEnd(page), 0);
      const made = await linkedBytes(page, '#picture-download');
      assert.ok(made, 'the picture file made is offered');
      assert.ok(made.equals(expected), 'the same bytes as plovent-pack writes');
      for (const k of [0, 5, 11]) assert.ok(await showedFrame(page, expected, k), `frame ${k} was played`);
      assert.match(await shownMessages(page), /^Made a picture file from .*, as plovent-pack does/);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  it('with no fill, an animated GIF of too few frames is refused in plovent-pack\'s words, and the screen cleared', async () => {
    const native = nativePack(build, work, ['five.gif', '-o', join(work, 'none.pic')]);
    assert.equal(native.status, 2);
    const { page } = await openPage();
    await waitForScreens(page, 2);
    await page.select('#fill', 'none');
    await dropFiles(page, [{ name: 'five.gif', bytes: shortGif }]);
    await page.waitForFunction(() => document.getElementById('messages').textContent !== '');
    // The same words, with the form's name for the option.
    assert.equal(`plovent-pack: ${await shownMessages(page)}\n`,
      native.stderr.replace('--fill repeat or --fill bounce', 'Fill repeat or bounce (under Images)'));
    assert.ok(await screenIsBlack(page), 'no screen of the demo is left up');
    assert.equal(await page.$eval('#picture-download', (e) => e.hidden), true);
    await page.close();
  });
});

describe('?pic= plays a file served beside the page', () => {
  writeFileSync(join(work, 'short.pic'), served['/pics/short.pic'][1]);
  const cases = [
    { name: 'pics/good.pic', status: 0, why: 'twelve frames, read no further' },
    { name: 'pics/short.pic', status: 3, native: 'short.pic', why: 'the native message for a short file' },
    { name: 'pics/none.pic', status: 3, native: 'none.pic', why: 'the native message for a missing file' },
  ];
  for (const { name, status, native, why } of cases) {
    it(`${name}: ${why}`, async () => {
      const { page, errors } = await openPage(`?${new URLSearchParams({ pic: name, mode: 'a', loops: '1' })}`);
      assert.equal(await waitForEnd(page), status);
      if (native) {
        // The native run is given the page's name, in a folder that holds
        // the file by that name where it exists.
        const expected = nativeRun(build, work, native, ['a', '1']);
        assert.equal(expected.status, status);
        assert.equal(await shownMessages(page), expected.text.replaceAll(native, name));
      } else {
        assert.ok(await showedFrame(page, served['/pics/good.pic'][1], 0));
        assert.equal(await shownMessages(page), '');
      }
      assert.equal(await shownStatus(page), `Exit status ${status}: ${status ? 'an error' : 'the loop count of cycles was played'}.`);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  it('an image is packed as a dropped one is', async () => {
    const { page } = await openPage('?pic=pics/still.png&mode=a&loops=1');
    assert.equal(await waitForEnd(page), 0);
    assert.ok((await linkedBytes(page, '#picture-download')).equals(packedNatively(Array(12).fill('still.png'))));
    await page.close();
  });

  it('a file of another site is refused before anything is fetched', async () => {
    const { page } = await openPage();
    await waitForScreens(page, 2);
    const fetched = [];
    page.on('request', (request) => fetched.push(request.url()));
    const url = new URL(page.url());
    url.search = '?pic=http://example.invalid/x.pic';
    await page.goto(url.href);
    await page.waitForFunction(() => document.getElementById('messages').textContent !== '');
    assert.match(await shownMessages(page), /^http:\/\/example\.invalid\/x\.pic: not on this page's site/);
    assert.ok(await screenIsBlack(page));
    assert.deepEqual(fetched.filter((u) => new URL(u).host === 'example.invalid'), []);
    await page.close();
  });
});
