// The web build's page in headless chromium: it plays the demo at once,
// shows the same screens at the same steps as the native build's recording
// of the same run, ends on keys with the native statuses, plays a chosen
// or dropped file, and shows the native build's messages.
//
// node tests/web/page.test.mjs <build folder>
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';

import { launchChromium, serve, skipUnlessReady } from './browser.mjs';

const build = resolve(process.argv[2] ?? 'build');
const webOutput = join(build, 'web');
skipUnlessReady(webOutput);

const frameBytes = 128 * 120;
const pictureBytes = 12 * frameBytes;
const work = mkdtempSync(join(tmpdir(), 'plovent-page-'));
let chromium;
let site;

before(async () => {
  site = await serve(webOutput);
  chromium = await launchChromium();
});
after(async () => {
  await chromium?.close();
  site?.server.close();
  rmSync(work, { recursive: true, force: true });
});

// A new page at the given query; the test's hooks are in place before the
// page's own script runs. The screens' pixels come with the page's events
// (the canvas is drawn by the program's worker), and the worker counts how
// far into each file it reads.
// Hidden, the page is opened behind another tab, as a tab the visitor is
// not looking at.
async function openPage(query = '', { hidden = false } = {}) {
  const page = await chromium.browser.newPage();
  if (hidden) {
    const cover = await chromium.browser.newPage();
    await cover.bringToFront();
  }
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('workercreated', (worker) => {
    worker.evaluate(() => {
      self.sliceEnds = [];
      const slice = Blob.prototype.slice;
      Blob.prototype.slice = function (start, end, type) {
        self.sliceEnds.push(end);
        return slice.call(this, start, end, type);
      };
    }).catch(() => {});
  });
  await page.evaluateOnNewDocument(() => {
    window.ploventScreenPixels = true;
    window.testLog = { screens: [], ends: [] };
    document.addEventListener('plovent-screen', (event) => {
      window.testLog.screens.push({ tick: event.detail.tick, pixels: event.detail.pixels });
    });
    document.addEventListener('plovent-end', (event) => {
      window.testLog.ends.push(event.detail.status);
      window.testLog.endTime = performance.now();
    });
    // Each run's screens on their own.
    document.addEventListener('plovent-start', () => { window.testLog.screens = []; });
  });
  await page.goto(`${site.origin}/${query}`);
  return { page, errors };
}

// How far into its files the page's worker read, since the last call.
async function takeSliceEnds(page) {
  const [worker] = page.workers();
  return worker.evaluate(() => self.sliceEnds.splice(0));
}

const waitForScreens = (page, count) =>
  page.waitForFunction((n) => window.testLog.screens.length >= n, { timeout: 10000, polling: 50 }, count);
const waitForEnd = (page) => page.waitForFunction(() => window.testLog.ends.length > 0, { timeout: 20000, polling: 50 })
  .then(() => page.evaluate(() => window.testLog.ends[0]));
const shownStatus = (page) => page.$eval('#status', (e) => e.textContent);

// The colour the screen shows for grey level g (0 to 63) of the palette.
const greyShown = (g) => (g << 2) | (g >> 4);

// A picture whose frame k is all grey level 8 + 4k, followed by extra
// bytes, which the program must never read.
function stripedPicture(extra = 0) {
  const bytes = Buffer.alloc(pictureBytes + extra, 0x3f);
  for (let k = 0; k < 12; ++k) bytes.fill(8 + 4 * k, k * frameBytes, (k + 1) * frameBytes);
  return bytes;
}

// The native plovent run on a picture file in work/, detached from any
// terminal: its status, and its standard error and output (in that order,
// the order they are written) as one text with plain line ends.
function nativeRun(name, args, environment = {}) {
  const result = spawnSync(join(build, 'plovent'), [name, ...args], {
    cwd: work, env: { ...process.env, PLOVENT_DISPLAY: 'none', PLOVENT_CLOCK: 'virtual', ...environment },
    stdio: ['ignore', 'pipe', 'pipe'], detached: true,
  });
  const text = (result.stderr.toString('latin1') + result.stdout.toString('latin1')).replace(/\r\n/g, '\n');
  return { status: result.status, text };
}

// The native plovent recording a run on the virtual clock with its
// standard output on a terminal (script's pseudo-terminal), where the
// captions are drawn on the screen as on the page, in video memory's own
// 320 x 200 (the size of the page's screen) unless another size is given.
// Its standard input stays open and silent, so no key ends the run.
function nativeRecording(name, args, gifPath, size = '320x200') {
  const quoted = [join(build, 'plovent'), name, ...args].map((a) => `'${a.replace(/'/g, "'\\''")}'`).join(' ');
  const child = spawn('script', ['-qec', quoted, '/dev/null'], {
    cwd: work, env: { ...process.env, PLOVENT_DISPLAY: 'none', PLOVENT_CLOCK: 'virtual', PLOVENT_RECORD: gifPath, PLOVENT_RECORD_SIZE: size },
    stdio: ['pipe', 'ignore', 'inherit'],
  });
  return new Promise((done) => child.on('exit', (status) => { child.stdin.destroy(); done(status); }));
}

// Decoded in the page: each frame of a GIF of the given size as a hash of
// its composed pixels, with the centisecond it starts at; runs of equal
// frames (pauses) folded into one; none for a GIF of another size.
async function gifFrames(page, gifBytesBase64, size = '320x200') {
  return page.evaluate(async (base64, [width, height]) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const decoder = new ImageDecoder({ data: bytes, type: 'image/gif' });
    await decoder.tracks.ready;
    await decoder.completed;
    if (decoder.tracks.selectedTrack.frameCount && (await decoder.decode()).image.displayWidth !== width) return [];
    const canvas = new OffscreenCanvas(width, height);
    const context = canvas.getContext('2d');
    const frames = [];
    let time = 0;
    for (let i = 0; i < decoder.tracks.selectedTrack.frameCount; ++i) {
      const { image } = await decoder.decode({ frameIndex: i });
      context.drawImage(image, 0, 0);
      const data = context.getImageData(0, 0, width, height).data;
      let h = 2166136261;
      for (let j = 0; j < data.length; ++j) h = Math.imul(h ^ data[j], 16777619);
      if (!frames.length || frames[frames.length - 1].hash !== h >>> 0) frames.push({ hash: h >>> 0, cs: Math.round(time / 10000) });
      time += image.duration;
      image.close();
    }
    return frames;
  }, gifBytesBase64, size.split('x').map(Number));
}

// The delays of a GIF's frames, in centiseconds.
async function gifDelays(page, gifBytesBase64) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const decoder = new ImageDecoder({ data: bytes, type: 'image/gif' });
    await decoder.tracks.ready;
    await decoder.completed;
    const delays = [];
    for (let i = 0; i < decoder.tracks.selectedTrack.frameCount; ++i) {
      const { image } = await decoder.decode({ frameIndex: i });
      delays.push(Math.round(image.duration / 10000));
      image.close();
    }
    return delays;
  }, gifBytesBase64);
}

// The screens the page showed, hashed as gifFrames hashes, with their
// ticks from the first; runs of equal screens folded into one.
// The screens the page showed from the one equal to first on, hashed as
// gifFrames hashes, with their ticks from that one; runs of equal screens
// folded into one. Screens before it were shown while the file loaded and
// the captions were drawn, before the program's first key poll showed its
// first whole screen; the native run on its virtual clock shows none.
function pageScreens(page, first) {
  return page.evaluate((firstHash) => {
    const out = [];
    for (const { tick, pixels } of window.testLog.screens) {
      let h = 2166136261;
      for (let j = 0; j < pixels.length; ++j) h = Math.imul(h ^ pixels[j], 16777619);
      if (!out.length && h >>> 0 !== firstHash) continue;
      if (!out.length || out[out.length - 1].hash !== h >>> 0) out.push({ hash: h >>> 0, tick });
    }
    const start = out.length ? out[0].tick : 0;
    return out.map((s) => ({ hash: s.hash, tick: s.tick - start }));
  }, first);
}

// The GIF of the run the page offers for download, in base64; null when
// none is offered.
const offeredGif = (page) => page.evaluate(async () => {
  const link = document.getElementById('gif');
  if (link.hidden) return null;
  const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
});

// Ticks as the recorder turns them into centiseconds.
const ticksToCs = (ticks) => Math.floor((ticks * 6553600 + 1193180 / 2) / 1193180);

describe('the page', () => {
  it('plays the built-in demo at once', async () => {
    const { page, errors } = await openPage();
    // Soon a screen has both panels drawn.
    await page.waitForFunction(() => window.testLog.screens.some(({ pixels }) => {
      const lit = (x0) => {
        for (let y = 0; y < 120; ++y) for (let x = x0; x < x0 + 128; ++x) if (pixels[(y * 320 + x) * 4]) return true;
        return false;
      };
      return lit(0) && lit(160);
    }), { timeout: 5000 });
    assert.equal(await shownStatus(page), '', 'the demo is still playing');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('leaves its document as it is from step to step while the demo plays', async () => {
    // The worker draws on its own canvas; a step that touches the page's
    // document (an attribute set again, even to its value) costs the page a
    // style pass and a frame of its own each time, about 2 points of a core.
    // A pass or two in a dozen steps may be the page's own business.
    const { page, errors } = await openPage();
    const client = await page.createCDPSession();
    await client.send('Performance.enable');
    const counts = async () => {
      const { metrics } = await client.send('Performance.getMetrics');
      const named = Object.fromEntries(metrics.map((m) => [m.name, m.value]));
      return { styles: named.RecalcStyleCount, layouts: named.LayoutCount, screens: await page.evaluate(() => window.testLog.screens.length) };
    };
    await waitForScreens(page, 3);
    const before = await counts();
    await waitForScreens(page, before.screens + 12);
    const after = await counts();
    const passes = { styles: after.styles - before.styles, layouts: after.layouts - before.layouts };
    assert.ok(passes.styles <= 2 && passes.layouts <= 2,
      `${passes.styles} style passes and ${passes.layouts} layouts in ${after.screens - before.screens} screens`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('keeps its pace in a hidden tab, and so does its GIF', async () => {
    // Two cycles of twelve steps of 3 ticks: 72 ticks, 3.955 s, from the
    // first whole screen (at the first key poll) to the last copy, which
    // ends the run. The last 25 screens are that one and the 24 steps'
    // (on a busy machine a screen half set up may be shown before them).
    // A busy machine may also make one step a tick late (its work crossed
    // a tick); a hidden page held back by its timers made every step 18.
    const { page, errors } = await openPage('?mode=a&loops=2', { hidden: true });
    assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');
    assert.equal(await waitForEnd(page), 0);
    const { seconds, ticks } = await page.evaluate(() => {
      const screens = window.ploventTimes.screens.slice(-25);
      return { seconds: (window.testLog.endTime - screens[0].time) / 1000, ticks: screens.map((s) => s.tick) };
    });
    const steps = ticks.slice(1).map((t, i) => t - ticks[i]);
    const late = steps.filter((t) => t !== 3);
    assert.ok(steps.length === 24 && late.length <= 1 && late.every((t) => t === 4), `the screens came at ticks ${ticks.join(', ')}`);
    const stepsTicks = ticks[24] - ticks[0];
    assert.ok(Math.abs(seconds - stepsTicks * 65536 / 1193180) <= 0.1, `the run took ${seconds.toFixed(3)} s for ${stepsTicks} ticks`);
    // The GIF says the same: every step 16 or 17 cs (3 ticks, 16.48 cs,
    // the rounding carried), or 22 for a late one; the last frame is the
    // last copy, shown as the run ends right after it.
    const delays = await gifDelays(page, await offeredGif(page));
    const described = `frames of ${delays.join(', ')} cs`;
    const recorded = delays.slice(-25, -1);
    assert.equal(recorded.length, 24, described);
    assert.ok(recorded.filter((d) => d !== 16 && d !== 17).every((d) => d >= 21 && d <= 23), described);
    assert.ok(Math.abs(recorded.reduce((sum, d) => sum + d, 0) - ticksToCs(stepsTicks)) <= 1, described);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('draws the screens itself where the canvas cannot be handed to the worker', async () => {
    const page = await chromium.browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.evaluateOnNewDocument(() => { delete HTMLCanvasElement.prototype.transferControlToOffscreen; });
    await page.goto(`${site.origin}/?mode=a&loops=1`);
    await page.waitForFunction(() => document.getElementById('status').textContent, { timeout: 20000, polling: 50 });
    assert.equal(await shownStatus(page), 'Exit status 0: the loop count of cycles was played.');
    // The last screen: both panels and the captions drawn.
    const lit = await page.evaluate(() => {
      const pixels = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data;
      const litAt = (x, y) => pixels[(y * 320 + x) * 4 + 1] > 0;
      const area = (x0, x1, y0, y1) => {
        for (let y = y0; y < y1; ++y) for (let x = x0; x < x1; ++x) if (litAt(x, y)) return true;
        return false;
      };
      return { fast: area(0, 128, 0, 120), slow: area(160, 288, 0, 120), title: area(0, 320, 184, 192) };
    });
    assert.deepEqual(lit, { fast: true, slow: true, title: true });
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('says so, rather than showing a black screen, where its worker cannot start', async () => {
    // The worker comes inside the page (and beside it, as a file).
    const missing = 'import "./no-such-module.js";';
    const built = readFileSync(join(webOutput, 'index.html'), 'utf8')
      .replace(/(<script type="text\/plain" data-module="program_worker.js">)[\s\S]*?(<\/script>)/, `$1\n${missing}\n$2`);
    assert.ok(built.includes(missing));
    const broken = await serve(webOutput, {
      '/': ['text/html; charset=utf-8', built], '/program_worker.js': ['text/javascript', missing],
    });
    const page = await chromium.browser.newPage();
    await page.goto(`${broken.origin}/`);
    await page.waitForFunction(() => document.getElementById('status').textContent, { timeout: 10000, polling: 50 });
    // Still so once the demo has come.
    await new Promise((done) => setTimeout(done, 500));
    assert.equal(await shownStatus(page), 'The program cannot run in this browser (its worker did not start).');
    await page.close();
    broken.server.close();
  });

  it('says so where its worker cannot compile the program', async () => {
    // The program the page carries, cut to a few bytes that are no
    // WebAssembly.
    const built = readFileSync(join(webOutput, 'index.html'), 'utf8');
    const broken = built.replace('ploventSources.program.arrived(bytes.buffer);', 'ploventSources.program.arrived(bytes.slice(0, 4).buffer);');
    assert.notEqual(broken, built);
    const site = await serve(webOutput, { '/': ['text/html; charset=utf-8', broken] });
    const page = await chromium.browser.newPage();
    await page.goto(`${site.origin}/`);
    await page.waitForFunction(() => document.getElementById('status').textContent, { timeout: 10000, polling: 50 });
    assert.match(await shownStatus(page), /^The program cannot run in this browser \(WebAssembly\.compile\(\): .+\)\.$/);
    await page.close();
    site.server.close();
  });

  // The page's GIF at its default size, the screen's 4:3 shape, and at
  // video memory's own, offered beside it; the screens are compared at
  // 320 x 200.
  for (const gif of ['640x480', '320x200']) it(`shows the screens of the native recording at the same steps, and records the same GIF (${gif})`, async () => {
    // A screen text longer than a line, with markup in it, as the native
    // build is given it.
    const text = '<b id="injected">bold</b> & ' + 'a long screen text '.repeat(6);
    writeFileSync(join(work, 'demo.pic'), readFileSync(join(webOutput, 'demo.pic')));
    assert.equal(await nativeRecording('demo.pic', ['a', '1', text], join(work, 'native.gif')), 0);
    assert.equal(await nativeRecording('demo.pic', ['a', '1', text], join(work, `native-${gif}.gif`), gif), 0);

    const query = '?' + new URLSearchParams(gif === '640x480' ? { mode: 'a', loops: '1', text } : { mode: 'a', loops: '1', text, gif });
    const { page, errors } = await openPage(query);
    assert.equal(await waitForEnd(page), 0);
    const expected = await gifFrames(page, readFileSync(join(work, 'native.gif')).toString('base64'));
    const shown = await pageScreens(page, expected[0].hash);

    assert.equal(shown.length, expected.length, 'as many different screens as the native recording');
    shown.forEach((s, i) => {
      assert.equal(s.hash, expected[i].hash, `screen ${i} is the native recording's frame ${i}`);
      // Two ticks either way: on a busy machine a wait of the page's real
      // clock may end a tick late, and every step after it keeps to the
      // later beat.
      const drift = Math.abs(ticksToCs(s.tick) - expected[i].cs);
      assert.ok(drift <= 11, `screen ${i} at ${s.tick} ticks, recorded at ${expected[i].cs} cs`);
    });

    const pageGif = await offeredGif(page);
    assert.ok(pageGif, 'the GIF of the run is offered');
    // The page's GIF from the native first frame on, as its screens.
    const native = await gifFrames(page, readFileSync(join(work, `native-${gif}.gif`)).toString('base64'), gif);
    const all = await gifFrames(page, pageGif, gif);
    assert.ok(all.length, `the page's GIF is ${gif}`);
    const recorded = all.slice(all.findIndex((f) => f.hash === native[0].hash));
    assert.deepEqual(recorded.map((f) => f.hash), native.map((f) => f.hash), 'the page\'s GIF has the native frames');
    recorded.forEach((f, i) => {
      const cs = f.cs - recorded[0].cs;
      assert.ok(Math.abs(cs - ticksToCs(shown[i].tick)) <= 1, `the page's GIF shows frame ${i} at its tick (${cs} cs)`);
    });

    assert.equal(await page.$('#injected'), null, 'the screen text is no markup');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('plays a screen text longer than any command line (1 MiB) from the form', async () => {
    const { page, errors } = await openPage('?mode=a&loops=1');
    await waitForScreens(page, 1);
    await page.evaluate(() => {
      window.testLog.ends = [];
      document.getElementById('text').value = 'x'.repeat(1 << 20);
      document.querySelector('#arguments button[type=submit]').click();
    });
    assert.equal(await waitForEnd(page), 0);
    // The text row (18) shows the text's first 40 characters, as a long
    // text on the native build does.
    const lit = await page.evaluate(() => {
      const pixels = window.testLog.screens[window.testLog.screens.length - 1].pixels;
      let columns = 0;
      for (let cell = 0; cell < 40; ++cell) {
        let on = false;
        for (let y = 144; y < 152; ++y) for (let x = cell * 8; x < cell * 8 + 8; ++x) on ||= pixels[(y * 320 + x) * 4] > 0;
        columns += on ? 1 : 0;
      }
      return columns;
    });
    assert.ok(lit >= 39, `${lit} cells of the text row are drawn`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  describe('ends on a key with the status of the native build', () => {
    const cases = [
      { keys: ['Escape'], status: 2 },
      { keys: ['x'], status: 1 },
      { keys: ['Enter'], status: 1 },
      { keys: ['F1'], status: 1, why: 'an extended key, through the extended-key table' },
      { keys: ['ArrowUp'], status: 1, why: 'an extended key' },
      { keys: ['Alt+x'], status: 1, why: 'an Alt key is extended too' },
      { keys: ['Control+c'], status: 1, why: 'Ctrl-C is the break, never a key' },
      { keys: ['Control+['], status: 2, why: 'Ctrl-[ types the Escape character' },
      { keys: ['Shift', 'Escape'], status: 2, why: 'Shift alone gives the PC no key' },
    ];
    for (const { keys, status, why } of cases) {
      it(`${keys.join(' then ')} gives ${status}${why ? ` (${why})` : ''}`, async () => {
        const { page } = await openPage();
        await waitForScreens(page, 1);
        for (const key of keys) {
          const parts = key.split('+');
          for (const held of parts.slice(0, -1)) await page.keyboard.down(held);
          await page.keyboard.press(parts[parts.length - 1]);
          for (const held of parts.slice(0, -1).reverse()) await page.keyboard.up(held);
          if (key !== keys[keys.length - 1]) {
            await new Promise((done) => setTimeout(done, 400));
            assert.deepEqual(await page.evaluate(() => window.testLog.ends), [], `${key} did not end the run`);
          }
        }
        assert.equal(await waitForEnd(page), status);
        assert.equal(await shownStatus(page), `Exit status ${status}: ${status === 2 ? 'Escape' : 'a key other than Escape, or Ctrl-C'}.`);
        await page.close();
      });
    }

    it('plays again after the end', async () => {
      const { page } = await openPage();
      await waitForScreens(page, 1);
      await page.keyboard.press('x');
      assert.equal(await waitForEnd(page), 1);
      await page.click('#again');
      await page.waitForFunction(() => document.getElementById('status').textContent === '' && window.testLog.screens.length > 0);
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => window.testLog.ends.length === 2);
      assert.deepEqual(await page.evaluate(() => window.testLog.ends), [1, 2]);
      await page.close();
    });
  });

  describe('plays a picture file given to the page', () => {
    const extra = 8 << 20;  // a huge file: only its frames may be read
    writeFileSync(join(work, 'striped.pic'), stripedPicture(extra));
    const ways = {
      chosen: async (page) => (await page.$('#picture')).uploadFile(join(work, 'striped.pic')),
      dropped: (page) => page.evaluate((bytes, size) => {
        const data = new Uint8Array(size).fill(0x3f);
        for (let k = 0; k < 12; ++k) data.fill(8 + 4 * k, k * bytes, (k + 1) * bytes);
        const transfer = new DataTransfer();
        transfer.items.add(new File([data], 'striped.pic'));
        document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }, frameBytes, pictureBytes + extra),
    };
    for (const [way, give] of Object.entries(ways)) {
      it(`${way}: its frames in the panels, step by step`, async () => {
        const { page, errors } = await openPage('?mode=a&loops=1');
        await waitForScreens(page, 1);
        await page.evaluate(() => { window.testLog.ends = []; });
        await takeSliceEnds(page);
        await give(page);
        assert.equal(await waitForEnd(page), 0);
        // Screens before the first frame is drawn (the cleared screen
        // shown while the file loads) are left out.
        const panels = (await page.evaluate(() => window.testLog.screens.map(({ pixels }) => [pixels[(10 * 320 + 10) * 4], pixels[(10 * 320 + 170) * 4]])))
          .filter(([fast]) => fast !== 0);
        const fast = [...new Set(panels.map(([f]) => f))];
        assert.deepEqual(fast, Array.from({ length: 12 }, (_, k) => greyShown(8 + 4 * k)), 'the fast panel shows frames 0 to 11');
        assert.deepEqual([...new Set(panels.map(([, s]) => s))], [greyShown(8)], 'the slow panel shows frame 0');
        const furthest = Math.max(...(await takeSliceEnds(page)));
        assert.equal(furthest, pictureBytes, 'the file is read only as far as its twelve frames');
        assert.deepEqual(errors, []);
        await page.close();
      });
    }
  });

  describe('shows the messages of the native build', () => {
    const cases = [
      { name: 'short.pic', bytes: 1000, status: 3 },
      { name: '<img src=x onerror="window.injected=1">.pic', bytes: 10, status: 3, why: 'a name with markup stays text' },
      { name: '?', bytes: pictureBytes, status: 3, why: 'the usage' },
    ];
    for (const { name, bytes, status, why } of cases) {
      it(`${JSON.stringify(name)} of ${bytes} bytes${why ? ` (${why})` : ''}`, async () => {
        writeFileSync(join(work, name), Buffer.alloc(bytes, 1));
        const native = nativeRun(name, []);
        assert.equal(native.status, status);

        const { page } = await openPage();
        await waitForScreens(page, 1);
        await page.evaluate(() => { window.testLog.ends = []; });
        await page.evaluate((fileName, size) => {
          const transfer = new DataTransfer();
          transfer.items.add(new File([new Uint8Array(size).fill(1)], fileName));
          document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
        }, name, bytes);
        assert.equal(await waitForEnd(page), status);
        const shown = await page.evaluate(() => {
          const box = document.getElementById('messages');
          return { text: box.textContent, elements: box.children.length, injected: window.injected };
        });
        assert.equal(shown.text, native.text);
        assert.equal(shown.elements, 0);
        assert.equal(shown.injected, undefined);
        assert.equal(await shownStatus(page), 'Exit status 3: an error.');
        await page.close();
      });
    }
  });
});
