// How the web build's page does in headless chromium, served from a local
// server: how soon its first screen is up, what it transfers, the CPU all
// of chromium's processes use while it plays beside a plain page that shows
// pictures at the same pace, and how well it keeps the pace of 3 ticks a
// step. Beside it, PLOVENT.COM under a DOS emulator compiled for the web
// (the emulators package from npm: DOSBox in WebAssembly), and DOSBox's
// own native start-up, the least such an emulator needs. Prints the
// figures and their goals; exits 77 where chromium, the page's npm
// packages or the web build are missing.
//
// node bench/web/web_bench.mjs <build folder> [rounds of the CPU figure, default 5]
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants as zlibConstants, gzipSync } from 'node:zlib';

import { launchChromium, networkConditions, serve, skipUnlessReady } from '../../tests/web/browser.mjs';

const build = resolve(process.argv[2] ?? 'build');
const webOutput = join(build, 'web');
skipUnlessReady(webOutput);

const tickMs = (65536 / 1193180) * 1000;
const stepMs = 3 * tickMs;
const loads = 7;
const measuredSteps = 100;
const cpuRounds = Math.max(1, Number(process.argv[3] ?? 5) || 5);

// A plain page that shows the demo's twelve frames, one every step, on a
// canvas scaled as plovent's page scales its screen: what any page showing
// these pictures at this pace costs.
const referencePage = `<!doctype html><meta charset="utf-8"><title>reference</title>
<style>canvas { display: block; width: 100%; height: auto; aspect-ratio: 4 / 3; image-rendering: pixelated; }</style>
<main style="max-width: 960px; margin: 0 auto; padding: 1em"><canvas width="320" height="200"></canvas></main>
<script type="module">
const canvas = document.querySelector('canvas');
const context = canvas.getContext('2d', { alpha: false });
const bytes = new Uint8Array(await (await fetch('demo.pic')).arrayBuffer());
const pictures = [];
for (let k = 0; k < 12; ++k) {
  const image = context.createImageData(320, 200);
  for (let y = 0; y < 120; ++y) for (let x = 0; x < 128; ++x) {
    const g = bytes[k * 15360 + y * 128 + x] & 63, v = (g << 2) | (g >> 4), i = (y * 320 + x) * 4;
    image.data[i] = image.data[i + 1] = image.data[i + 2] = v;
  }
  for (let i = 3; i < image.data.length; i += 4) image.data[i] = 255;
  pictures.push(image);
}
const started = performance.now();
let shown = 0;
const next = () => {
  context.putImageData(pictures[shown % 12], 0, 0);
  ++shown;
  setTimeout(next, started + shown * ${stepMs} - performance.now());
};
next();
</script>`;

// CPU seconds (user + system) of a process and all its descendants.
function treeCpuSeconds(rootPid) {
  const parents = new Map();
  const cpu = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(entry), Number(fields[1]));
      cpu.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    } catch { /* gone meanwhile */ }
  }
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = parents.get(p) ?? 0) if (p === rootPid) return true;
    return false;
  };
  let ticks = 0;
  for (const [pid, t] of cpu) if (inTree(pid)) ticks += t;
  return ticks / 100;  // USER_HZ
}

const emulatorFiles = resolve(fileURLToPath(import.meta.url), '../../../web/node_modules/emulators/dist');
const dosProgram = join(build, 'dos/PLOVENT.COM');

// PLOVENT.COM with the demo under the web DOS emulator; its first screen is
// the first frame of 320 x 200 with the title's green on text row 23.
const emulatorPage = `<!doctype html><meta charset="utf-8"><title>DOS emulator</title>
<script src="emulators/emulators.js"></script>
<script>
(async () => {
  emulators.pathPrefix = 'emulators/';
  const [program, picture] = await Promise.all(['PLOVENT.COM', 'demo.pic'].map((f) =>
    fetch(f).then((r) => r.arrayBuffer()).then((b) => new Uint8Array(b))));
  const conf = '[cpu]\\ncycles=max\\n[autoexec]\\nmount c .\\nc:\\nPLOVENT.COM DEMO.PIC\\n';
  const ci = await emulators.dosboxDirect([{ dosboxConf: conf, jsdosConf: { version: '8' } },
    { path: 'PLOVENT.COM', contents: program }, { path: 'DEMO.PIC', contents: picture }]);
  ci.events().onFrame((rgb, rgba) => {
    const data = rgb || rgba, size = rgb ? 3 : 4;
    if (window.firstScreen || !data || ci.width() !== 320) return;
    for (let y = 184; y < 190; ++y) for (let x = 0; x < 320; ++x) {
      const i = (y * 320 + x) * size;
      if (data[i + 1] > 100 && data[i] < 50) { window.firstScreen = performance.now(); return; }
    }
  });
})();
</script>`;

async function emulatorFirstScreens(chromium, origin) {
  const times = [];
  const transferred = new Set();
  for (let i = 0; i < 3; ++i) {
    const page = await chromium.browser.newPage();
    await page.setCacheEnabled(false);
    page.on('response', (response) => transferred.add(new URL(response.url()).pathname));
    await page.goto(`${origin}/emulator.html`);
    await page.waitForFunction(() => window.firstScreen, { timeout: 30000 });
    times.push(await page.evaluate(() => window.firstScreen));
    await page.close();
  }
  let gzip = 0;
  for (const path of transferred) {
    const file = path.startsWith('/emulators/') ? join(emulatorFiles, path.slice(11))
      : path === '/PLOVENT.COM' ? dosProgram : join(webOutput, path === '/emulator.html' ? 'index.html' : path);
    gzip += gzipSync(path === '/emulator.html' ? emulatorPage : readFileSync(file), { level: 9 }).length;
  }
  return { times, gzip };
}

// DOSBox's native start-up to its first command and its exit, headless.
function dosboxStartUps() {
  const times = [];
  const home = mkdtempSync(join(tmpdir(), 'plovent-dosbox-'));
  for (let i = 0; i < 3; ++i) {
    const started = performance.now();
    const r = spawnSync('dosbox', ['-noconsole', '-c', 'exit'], {
      env: { ...process.env, HOME: home, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' }, stdio: 'ignore',
    });
    if (r.error) break;
    times.push(performance.now() - started);
  }
  rmSync(home, { recursive: true, force: true });
  return times;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// First visits (each in a browser context of its own: no cache and no
// service worker yet) on the given emulated network (puppeteer's name for
// it, or null for the plain local link). Times in ms from the start of the
// page's navigation: the first screen (the program's screen set up, its
// captions drawn: what it shows at its first key poll), and the first with
// the panels drawn (after the first step's wait of 2 ticks and more); and
// the bytes that came over the network (as sent: compressed, headers
// included) up to the first screen.
async function firstScreens(chromium, origin, network) {
  const times = [];
  const frames = [];
  const bytes = [];
  const transferred = new Set();
  for (let i = 0; i < loads; ++i) {
    const context = await chromium.browser.createBrowserContext();
    const page = await context.newPage();
    const client = await page.createCDPSession();
    await client.send('Network.enable');
    let received = 0;
    client.on('Network.loadingFinished', (event) => { received += event.encodedDataLength; });
    if (network) await page.emulateNetworkConditions(networkConditions(network));
    // Files of the site only (not the blob addresses of the modules the
    // page carries).
    page.on('response', (response) => {
      const url = new URL(response.url());
      if (url.protocol !== 'blob:' && url.origin === origin) transferred.add(url.pathname);
    });
    await page.evaluateOnNewDocument(() => {
      window.ploventScreenPixels = true;
      document.addEventListener('plovent-screen', (event) => {
        const { pixels } = event.detail;
        const litRow = (y, x0, x1) => {
          for (let x = x0; x < x1; ++x) if (pixels[(y * 320 + x) * 4 + 1]) return true;
          return false;
        };
        const now = performance.now();
        // The title's row (text row 23) and the panels' middle row.
        if (!window.firstScreen && [184, 185, 186, 187, 188].some((y) => litRow(y, 0, 320))) window.firstScreen = now;
        if (!window.firstFrame && litRow(60, 0, 128) && litRow(60, 160, 288)) window.firstFrame = now;
      });
    });
    await page.goto(`${origin}/`);
    await page.waitForFunction(() => window.firstScreen, { timeout: 20000, polling: 10 });
    bytes.push(received);
    await page.waitForFunction(() => window.firstFrame, { timeout: 20000 });
    const { screen, frame } = await page.evaluate(() => ({ screen: window.firstScreen, frame: window.firstFrame }));
    times.push(screen);
    frames.push(frame);
    await context.close();
  }
  return { times, frames, bytes, transferred: [...transferred] };
}

// Each file the page fetched: its size, and compressed as a web server
// sends it (gzip -9, and brotli, which chromium asks for and the local
// server gives).
function transferSizes(paths) {
  const rows = [];
  for (const path of paths) {
    const bytes = readFileSync(join(webOutput, path === '/' ? 'index.html' : path));
    rows.push({
      path, bytes: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length,
      brotli: brotliCompressSync(bytes, { params: { [zlibConstants.BROTLI_PARAM_QUALITY]: 11 } }).length,
    });
  }
  return rows;
}

// CPU of every chromium process over measuredSteps steps of a page.
async function cpuWhilePlaying(chromium, url, withSteps) {
  const page = await chromium.browser.newPage();
  await page.goto(url);
  await new Promise((done) => setTimeout(done, 2000));  // past start-up
  const pid = chromium.browser.process().pid;
  const before = treeCpuSeconds(pid);
  const started = performance.now();
  const firstScreen = withSteps ? await page.evaluate(() => window.ploventTimes.screens.length) : 0;
  await new Promise((done) => setTimeout(done, measuredSteps * stepMs));
  const seconds = (performance.now() - started) / 1000;
  const cpu = treeCpuSeconds(pid) - before;
  let steps = null;
  if (withSteps) steps = await page.evaluate((from) => window.ploventTimes.screens.slice(from), firstScreen);
  await page.close();
  return { percent: (100 * cpu) / seconds, steps };
}

const haveEmulator = existsSync(join(emulatorFiles, 'wdosbox.wasm')) && existsSync(dosProgram);
const extraPages = { '/reference.html': ['text/html; charset=utf-8', referencePage] };
if (haveEmulator) {
  extraPages['/emulator.html'] = ['text/html; charset=utf-8', emulatorPage];
  extraPages['/PLOVENT.COM'] = ['application/octet-stream', readFileSync(dosProgram)];
  for (const f of readdirSync(emulatorFiles)) {
    if (/\.(js|wasm)$/.test(f)) extraPages[`/emulators/${f}`] = [f.endsWith('.wasm') ? 'application/wasm' : 'text/javascript', readFileSync(join(emulatorFiles, f))];
  }
}
const site = await serve(webOutput, extraPages);
// The local server compresses a file at its first request (the page with
// brotli at its best takes most of a second) and keeps the result: done
// here, so that no load measured waits for it, as none does from a web
// server that keeps its files compressed.
for (const encoding of ['br', 'gzip']) {
  await fetch(`${site.origin}/`, { headers: { 'accept-encoding': encoding } }).then((response) => response.arrayBuffer());
}
const chromium = await launchChromium();
try {
  const { times, frames, bytes, transferred } = await firstScreens(chromium, site.origin, null);
  const fast4g = await firstScreens(chromium, site.origin, 'Fast 4G');
  const sizes = transferSizes(transferred);
  const total = sizes.reduce((sum, r) => sum + r.gzip, 0);
  const totalBrotli = sizes.reduce((sum, r) => sum + r.brotli, 0);

  // The two pages side by side, round after round, each round in the other
  // order from the one before, so that drift of the machine's load and
  // whatever the page before leaves behind fall on both alike.
  const plain = [];
  const plovent = [];
  let steps = null;
  for (let round = 0; round < cpuRounds; ++round) {
    const pair = [
      async () => plain.push((await cpuWhilePlaying(chromium, `${site.origin}/reference.html`, false)).percent),
      async () => {
        const run = await cpuWhilePlaying(chromium, `${site.origin}/`, true);
        plovent.push(run.percent);
        steps ??= run.steps;
      },
    ];
    if (round % 2) pair.reverse();
    for (const measure of pair) await measure();
  }
  const intervals = steps.slice(1).map((s, i) => s.time - steps[i].time);
  const meanStep = intervals.reduce((a, b) => a + b, 0) / intervals.length;
  const tickSteps = steps.slice(1).map((s, i) => s.tick - steps[i].tick);

  console.log(`first screen (captions up, at the first key poll), ${loads} first visits, locally: median ${median(times).toFixed(1)} ms, ` +
    `max ${Math.max(...times).toFixed(1)} ms (goal: <= 100 ms)`);
  console.log(`  on emulated Fast 4G (165 ms a round trip, 9 Mbps): median ${median(fast4g.times).toFixed(1)} ms, ` +
    `max ${Math.max(...fast4g.times).toFixed(1)} ms (goal: <= 400 ms)`);
  console.log(`first frames in the panels (a step later): median ${median(frames).toFixed(1)} ms locally, ${median(fast4g.frames).toFixed(1)} ms on Fast 4G`);
  console.log(`transferred up to the first screen (as sent, headers included): median ${(median(bytes) / 1024).toFixed(1)} KiB`);
  console.log('each file the page fetches (gzip -9; brotli, as the local server sends it):');
  for (const r of sizes) console.log(`  ${r.path.padEnd(22)} ${String(r.bytes).padStart(8)} B  ${String(r.gzip).padStart(7)} B gzip  ${String(r.brotli).padStart(7)} B brotli`);
  console.log(`  total ${(total / 1024).toFixed(1)} KiB gzip, ${(totalBrotli / 1024).toFixed(1)} KiB brotli (goal: <= 300 KB)`);
  const mean = (values) => values.reduce((a, b) => a + b, 0) / values.length;
  const differences = plovent.map((p, i) => p - plain[i]);
  console.log(`CPU of all chromium processes, ${measuredSteps} steps each, ${cpuRounds} rounds side by side:`);
  console.log(`  plain page showing the frames: ${plain.map((p) => p.toFixed(2)).join(', ')} % of a core (mean ${mean(plain).toFixed(2)})`);
  console.log(`  plovent's page playing:        ${plovent.map((p) => p.toFixed(2)).join(', ')} % of a core (mean ${mean(plovent).toFixed(2)})`);
  console.log(`  difference by round: ${differences.map((d) => d.toFixed(2)).join(', ')} points; ` +
    `mean ${mean(differences).toFixed(2)}, median ${median(differences).toFixed(2)} (goal: <= 1)`);
  console.log(`pace: ${intervals.length} steps, mean ${meanStep.toFixed(2)} ms, 3 ticks = ${stepMs.toFixed(2)} ms, ` +
    `off by ${Math.abs(meanStep - stepMs).toFixed(2)} ms (goal: <= 1 ms); ` +
    `steps of other than 3 ticks: ${tickSteps.filter((t) => t !== 3).length}`);

  console.log('beside it:');
  if (haveEmulator) {
    const emulator = await emulatorFirstScreens(chromium, site.origin);
    console.log(`  PLOVENT.COM under the web DOS emulator (npm emulators, DOSBox in WebAssembly): first screen median ` +
      `${median(emulator.times).toFixed(1)} ms, max ${Math.max(...emulator.times).toFixed(1)} ms; ` +
      `transfer ${(emulator.gzip / 1024).toFixed(1)} KiB compressed`);
  } else {
    console.log('  (no web DOS emulator: npm ci in web/ and cmake --build build --target dos to compare with one)');
  }
  const dosbox = dosboxStartUps();
  if (dosbox.length) console.log(`  DOSBox's native start-up to its first command and exit: median ${median(dosbox).toFixed(1)} ms`);
  else console.log('  (dosbox is not installed)');
} finally {
  await chromium.close();
  site.server.close();
}
