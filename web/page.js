// The page around plovent's web build. It starts the program (plovent.js
// and plovent.wasm: the program on its virtual PC) with a picture and the
// arguments of the form or the address, and serves the program as the
// virtual PC's surroundings: the canvas its screen goes to, the keys typed
// on the page, the picture file, the console's messages, and a GIF encoder
// for the recording of the run. Every run is a new instance of the
// program, as every native run is a new process.
//
// Text that comes from the user (arguments, file names, the program's
// messages) only ever reaches the page as textContent, never as markup.
import createPlovent from './plovent.js';
import { GIFEncoder } from './gifenc.esm.js';
import { pictureFromAddress, pictureFromFiles } from './picture_sources.js';

const screenWidth = 320;
const screenHeight = 200;
const demoName = 'demo.pic';

const canvas = document.getElementById('screen');
const context = canvas.getContext('2d', { alpha: false });
const image = context.createImageData(screenWidth, screenHeight);
const statusLine = document.getElementById('status');
const againButton = document.getElementById('again');
const gifLink = document.getElementById('gif');
const messages = document.getElementById('messages');
const loading = document.getElementById('loading');
const pictureDownload = document.getElementById('picture-download');
const shareLink = document.getElementById('share-link');
const form = document.getElementById('arguments');
const pictureInput = document.getElementById('picture');
// The program's arguments, and the page's own settings, each by its name
// in the address.
const fields = { mode: form.elements.mode, loops: form.elements.loops, text: form.elements.text };
const settings = {
  gif: form.elements.gif, dither: form.elements.dither, pixels: form.elements.pixels, fill: form.elements.fill,
  start: form.elements.start, step: form.elements.step,
};
const query = new URLSearchParams(location.search);
if (query.get('embed') === '1') document.body.classList.add('embed');

// Compiled once (index.html starts it, and the demo's download, as soon as
// it is read); every run instantiates it anew.
const { program: compiled, demo } = window.ploventStart;

const exitMeanings = {
  0: 'the loop count of cycles was played',
  1: 'a key other than Escape, or Ctrl-C',
  2: 'Escape',
  3: 'an error',
};

// The picture in use, the demo until one is given: { name, bytes } for
// the demo, held in memory, or { name, blob } for a file, read piece by
// piece as the program asks.
let picture = null;
let current = null;   // the run in progress or last ended
let gifAddress = null;
let pictureAddress = null;  // the download of a picture file made from images

// Timings the benchmark and the tests read: when the first screen was
// shown (ms since the page's start) and when each screen was.
window.ploventTimes = { firstScreen: null, screens: [] };

// The program's arguments after its name: picture name, mode, loops,
// screen text. Trailing empty ones are left out, so an empty screen text
// is no screen text at all, as on a command line.
function programArguments(name) {
  const args = [name, fields.mode.value, fields.loops.value, fields.text.value];
  while (args.length > 1 && args[args.length - 1] === '') args.pop();
  return args;
}

// The recording's size, from the form: 640 x 480 unless 320 x 200 is chosen.
function gifSize() {
  const [width, height] = settings.gif.value.split('x').map(Number);
  return { width, height };
}

// plovent-pack's options for images, from the form; a count that is not a
// whole number is its default.
function packingOptions() {
  const count = (field, least, fallback) => (/^\d+$/.test(field.value) && Number(field.value) >= least ? Number(field.value) : fallback);
  return {
    dither: settings.dither.value, pixels: settings.pixels.value, fill: settings.fill.value,
    start: count(settings.start, 0, 0), step: count(settings.step, 1, 1),
  };
}

function eightBitPalette(rgb) {
  const palette = [];
  for (let i = 0; i < rgb.length; i += 3) palette.push([rgb[i], rgb[i + 1], rgb[i + 2]]);
  return palette;
}

function sameBytes(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
  return true;
}

// A run's frames repeat (the animation cycles), so each distinct frame is
// encoded once: its bytes (control block, image descriptor, any local
// colour map, image data) depend only on the frame itself, and a frame seen
// before is written by copying them. At most this many are kept.
const keptFrames = 64;

// FNV-1a of a frame's pixels: the key a frame is looked up by, its pixels
// then compared in full.
function pixelHash(pixels) {
  let h = 0x811c9dc5;
  for (let i = 0; i < pixels.length; ++i) h = Math.imul(h ^ pixels[i], 0x01000193);
  return h >>> 0;
}

// The recorder's GIF file: the native recorder decides the frames and their
// delays; this writes them. Every image starts at the top left.
function gifWriter(done) {
  let encoder = null;
  let frameEncoder = null;  // encodes one frame on its own, for the cache
  let encoded = null;       // key -> [{ pixels, map, bytes }]
  let kept = 0;
  let recorderMap = null;  // the colour map the recorder calls the GIF's own
  let writtenMap = null;   // the global colour map as written
  const encodedOnce = (pixels, width, height, map, options) => {
    const key = `${width}x${height}:${options.delay}:${options.transparent ? 1 : 0}:${map ? pixelHash(map) : '-'}:${pixelHash(pixels)}`;
    const same = encoded.get(key)?.find((e) => sameBytes(e.pixels, pixels) && (map ? e.map && sameBytes(e.map, map) : !e.map));
    if (same) return same.bytes;
    frameEncoder.reset();
    frameEncoder.writeFrame(pixels, width, height, options);
    const bytes = frameEncoder.bytes();
    if (kept < keptFrames) {
      ++kept;
      if (!encoded.has(key)) encoded.set(key, []);
      encoded.get(key).push({ pixels, map, bytes });
    }
    return bytes;
  };
  return {
    start(rgb) {
      encoder = GIFEncoder();
      frameEncoder = GIFEncoder({ auto: false });
      encoded = new Map();
      kept = 0;
      recorderMap = rgb;
      writtenMap = null;
    },
    frame(pixels, width, height, rgb, delayCs, transparent) {
      if (!encoder) return;
      const map = rgb || recorderMap;
      const options = { delay: delayCs * 10, dispose: 1, repeat: 0 };
      if (transparent) Object.assign(options, { transparent: true, transparentIndex: 0 });
      if (writtenMap === null) {
        // The first frame writes the header and the global colour map.
        options.palette = eightBitPalette(map);
        writtenMap = map;
        encoder.writeFrame(pixels, width, height, options);
        return;
      }
      const local = sameBytes(map, writtenMap) ? null : map;
      if (local) options.palette = eightBitPalette(local);
      encoder.stream.writeBytesView(encodedOnce(pixels, width, height, local, options));
    },
    commit() {
      if (!encoder) return;
      encoder.finish();
      done(new Blob([encoder.bytes()], { type: 'image/gif' }));
      encoder = null;
      encoded = null;
    },
    abandon() { encoder = null; encoded = null; },
  };
}

function showOutcome(status) {
  statusLine.textContent = `Exit status ${status}: ${exitMeanings[status] ?? 'unknown'}.`;
  againButton.hidden = false;
}

function clearOutcome() {
  statusLine.textContent = '';
  againButton.hidden = true;
  gifLink.hidden = true;
  messages.textContent = '';
}

// What the page has to say, with the screen cleared: no screen of an
// earlier run stays up beside it.
function showProblem(text) {
  if (current) current.stop();
  clearOutcome();
  loading.hidden = true;
  context.fillStyle = '#000';
  context.fillRect(0, 0, screenWidth, screenHeight);
  messages.textContent = text;
  againButton.hidden = !picture;
}

// The address that plays this run again: the form's arguments and
// settings where they are not the defaults, the ?pic= it came from, if any.
function runAddress() {
  const address = new URLSearchParams();
  if (picture?.address) address.set('pic', picture.address);
  for (const [name, field] of Object.entries({ ...fields, ...settings })) {
    if (field.value !== '' && field.value !== field.defaultValue && !(field.tagName === 'SELECT' && field.selectedIndex === 0)) address.set(name, field.value);
  }
  if (document.body.classList.contains('embed')) address.set('embed', '1');
  return address.size ? `?${address}` : location.pathname;
}

function startRun(chosen, args) {
  if (current) current.stop();
  clearOutcome();
  window.ploventTimes.screens = [];
  const keys = [];
  let stopped = false;
  let breakSent = false;
  let ended = false;
  let gif = null;
  const run = {
    keys,
    get active() { return !stopped && !ended; },
    // A run that is replaced ends by Ctrl-C at its next key poll; nothing
    // of it reaches the page any more.
    stop() { stopped = true; },
  };
  const page = {
    arguments: args,
    gifSize: gifSize(),
    showScreen(rgba, tick) {
      if (stopped) return;
      loading.hidden = true;
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
      const now = performance.now();
      if (window.ploventTimes.firstScreen === null) window.ploventTimes.firstScreen = now;
      window.ploventTimes.screens.push({ tick, time: now });
      document.dispatchEvent(new CustomEvent('plovent-screen', { detail: { tick } }));
    },
    graphics() {},
    takeKey() {
      if (stopped && !breakSent) {
        breakSent = true;
        return { key: 'c', ctrl: true };
      }
      return stopped ? undefined : keys.shift();
    },
    openFile(name) { return name === chosen.name && !chosen.missing ? 1 : -1; },
    async readFile(id, position, count) {
      if (chosen.bytes) return chosen.bytes.subarray(position, position + count);
      try {
        return new Uint8Array(await chosen.blob.slice(position, position + count).arrayBuffer());
      } catch {
        return null;
      }
    },
    gif: gifWriter((blob) => { gif = blob; }),
    ended(status) {
      ended = true;
      if (stopped) return;
      showOutcome(status);
      if (gif) {
        if (gifAddress) URL.revokeObjectURL(gifAddress);
        gifAddress = URL.createObjectURL(gif);
        gifLink.href = gifAddress;
        gifLink.hidden = false;
      }
      document.dispatchEvent(new CustomEvent('plovent-end', { detail: { status } }));
    },
  };
  current = run;
  document.dispatchEvent(new CustomEvent('plovent-start', { detail: { name: chosen.name, args } }));
  createPlovent({
    page,
    print(line) {
      if (!stopped) messages.textContent += line.replace(/\r$/, '') + '\n';
    },
    printErr(line) { console.warn(line); },
    // The program's WebAssembly is inside the page (build_page.mjs).
    locateFile: (name) => name,
    instantiateWasm(imports, receive) {
      compiled.then((module) => WebAssembly.instantiate(module, imports)).then((instance) => receive(instance));
      return {};
    },
  });
}

function play() {
  startRun(picture, programArguments(picture.name));
}

// A picture from wherever it comes (a promise of it), played once it is
// there; what stops it (an image the packing refuses, a site's file
// elsewhere) is shown instead, with the screen cleared.
async function playFrom(coming) {
  if (current) current.stop();
  clearOutcome();
  pictureDownload.hidden = true;
  let chosen;
  try {
    chosen = await coming;
  } catch (error) {
    showProblem(error.message);
    return;
  }
  picture = chosen;
  if (picture.made) {
    if (pictureAddress) URL.revokeObjectURL(pictureAddress);
    pictureAddress = URL.createObjectURL(new Blob([picture.bytes], { type: 'application/octet-stream' }));
    pictureDownload.href = pictureAddress;
    pictureDownload.download = picture.made.name;
    pictureDownload.hidden = false;
  }
  play();
  if (picture.made) messages.textContent = `${picture.made.description}\n`;
}

function playFiles(files) {
  if (!files || !files.length) return;
  playFrom(pictureFromFiles([...files], packingOptions()));
}

// Keys typed on the page go to the program while it runs, except those
// typed into the form.
// The browser's shortcuts to reload the page, and to close or open a tab
// or window, stay the browser's while a run plays: a visitor must always
// be able to leave. Every other key, browser shortcuts such as Ctrl+S or
// Alt+Left included, is the program's, its default prevented.
function leftToTheBrowser(event) {
  const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
  if (key === 'F5' || key === 'BrowserRefresh') return true;  // reload, with any modifier
  if (event.altKey && key === 'F4') return true;  // close the window
  if (event.ctrlKey && !event.altKey && (['r', 'w', 't', 'n'].includes(key) || key === 'F4')) return true;
  return false;
}

document.addEventListener('keydown', (event) => {
  if (!current || !current.active || event.metaKey || event.isComposing) return;
  if (event.target instanceof Element && event.target.closest('input, textarea, select')) return;
  if (leftToTheBrowser(event)) return;
  current.keys.push({ key: event.key, shift: event.shiftKey, ctrl: event.ctrlKey, alt: event.altKey });
  event.preventDefault();
});

// Without a keyboard (a phone): a tap or click on the screen is a key
// other than Escape, as pressing one is (a space, which the echo leaves
// unseen), and the Escape button, shown while a run plays, is Escape.
const escapeButton = document.getElementById('escape');
canvas.addEventListener('pointerdown', (event) => {
  if (!current || !current.active || event.button !== 0) return;
  current.keys.push({ key: ' ', shift: false, ctrl: false, alt: false });
  event.preventDefault();
});
escapeButton.addEventListener('click', () => {
  if (current && current.active) current.keys.push({ key: 'Escape', shift: false, ctrl: false, alt: false });
});
document.addEventListener('plovent-start', () => { escapeButton.hidden = false; });
document.addEventListener('plovent-end', () => { escapeButton.hidden = true; });

form.addEventListener('submit', (event) => {
  event.preventDefault();
  try {
    history.replaceState(null, '', runAddress());
  } catch {
    // An address too long for the browser: the run goes ahead without it.
  }
  shareLink.href = location.href;
  if (picture) play();
  canvas.focus();
});
againButton.addEventListener('click', () => { if (picture) play(); canvas.focus(); });
pictureInput.addEventListener('change', () => playFiles(pictureInput.files));

document.addEventListener('dragover', (event) => {
  event.preventDefault();
  document.body.classList.add('dragging');
});
document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
document.addEventListener('drop', (event) => {
  event.preventDefault();
  document.body.classList.remove('dragging');
  playFiles(event.dataTransfer.files);
});

for (const [name, field] of Object.entries(fields)) field.value = query.get(name) ?? '';
for (const [name, field] of Object.entries(settings)) {
  const value = query.get(name);
  if (value !== null && (field.tagName !== 'SELECT' || [...field.options].some((o) => o.value === value))) field.value = value;
}
shareLink.href = location.href;

const named = query.get('pic');
if (named !== null) {
  loading.firstChild.textContent = `Loading ${named}… `;
  const progressBar = document.getElementById('loading-progress');
  playFrom(pictureFromAddress(named, packingOptions(), (fraction) => { progressBar.value = fraction; })
    .then((chosen) => ({ ...chosen, address: named })));
} else {
  demo.then((buffer) => {
    if (picture) return;  // a file was given before the demo arrived
    picture = { name: demoName, bytes: new Uint8Array(buffer) };
    play();
  }, (error) => {
    showProblem(`The demo could not be loaded (${error.message}); choose a picture file.`);
  });
}
