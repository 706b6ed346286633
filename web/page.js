// The page around plovent's web build. The program (plovent.js and
// plovent.wasm: the program on its virtual PC) runs in a worker
// (program_worker.js), which draws on the page's canvas; the page gives it
// each run's picture and the arguments of the form or the address, sends
// it the keys typed on the page, and shows the console's messages, the
// exit status and the recording of the run. Every run is a new instance of
// the program, as every native run is a new process.
//
// Text that comes from the user (arguments, file names, the program's
// messages) only ever reaches the page as textContent, never as markup.
import { pictureFromAddress, pictureFromFiles } from './picture_sources.js';

const demoName = 'demo.pic';

const canvas = document.getElementById('screen');
const statusLine = document.getElementById('status');
const againButton = document.getElementById('again');
const gifLink = document.getElementById('gif');
const messages = document.getElementById('messages');
const loading = document.getElementById('loading');
const escapeButton = document.getElementById('escape');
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

// index.html starts the worker, the program's compilation and the demo's
// download as soon as it is read.
const { worker, program: compiled, demo } = window.ploventStart;
// A browser that cannot hand the canvas to the worker gets each screen's
// pixels from it and draws them here.
const pageDrawing = !canvas.transferControlToOffscreen;
let drawScreen = null;
if (pageDrawing) {
  const context = canvas.getContext('2d', { alpha: false });
  const image = context.createImageData(canvas.width, canvas.height);
  drawScreen = (pixels) => {
    image.data.set(pixels);
    context.putImageData(image, 0, 0);
  };
  worker.postMessage({ type: 'screen', canvas: null });
} else {
  const offscreen = canvas.transferControlToOffscreen();
  worker.postMessage({ type: 'screen', canvas: offscreen }, [offscreen]);
}
// Where the program cannot run (no WebAssembly, a worker that cannot load
// its modules), the page says so instead of showing a black screen.
let unable = null;
const cannotRun = (why) => {
  unable = `The program cannot run in this browser (${why}).`;
  statusLine.textContent = unable;
  loading.hidden = true;
};
compiled.then((module) => worker.postMessage({ type: 'program', module }), (error) => cannotRun(error.message));
// (index.html listens from the worker's start: an error may come before
// this script runs.)
window.ploventStart.workerFailed.then((message) => cannotRun(message || 'its worker did not start'));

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
// shown and when each screen was (ms since the page's start).
window.ploventTimes = { firstScreen: null, screens: [] };
// Set before the page's script runs, window.ploventScreenPixels asks for
// each screen's pixels too (the canvas is the worker's, so they cannot be
// read back from it): the tests and the benchmark compare them.
const screenCopies = window.ploventScreenPixels === true || pageDrawing;
let runs = 0;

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

// What the page has to say instead of a run, with the screen cleared: no
// screen of an earlier run stays up beside it.
function showProblem(text) {
  if (current) current.ended = true;
  worker.postMessage({ type: 'clear' });
  if (drawScreen) drawScreen(new Uint8ClampedArray(canvas.width * canvas.height * 4).map((v, i) => (i % 4 === 3 ? 255 : 0)));
  clearOutcome();
  loading.hidden = true;
  escapeButton.hidden = true;
  messages.textContent = text;
  againButton.hidden = !picture;
}

// The address that plays this run again: the form's arguments and
// settings where they are not the defaults, the ?pic= it came from, if any.
function runAddress() {
  const address = new URLSearchParams();
  if (picture?.address) address.set('pic', picture.address);
  for (const [name, field] of Object.entries({ ...fields, ...settings })) {
    if (field.value !== '' && !(field.tagName === 'SELECT' && field.selectedIndex === 0)) address.set(name, field.value);
  }
  if (document.body.classList.contains('embed')) address.set('embed', '1');
  return address.size ? `?${address}` : location.pathname;
}

function startRun(chosen, args) {
  clearOutcome();
  if (unable) {
    statusLine.textContent = unable;
    return;
  }
  window.ploventTimes.screens = [];
  current = { id: ++runs, ended: false };
  document.dispatchEvent(new CustomEvent('plovent-start', { detail: { name: chosen.name, args } }));
  escapeButton.hidden = false;
  worker.postMessage({
    type: 'run', id: current.id, args, picture: chosen, copies: screenCopies, gifSize: gifSize(),
    // Tests set a small limit before the page's script runs.
    gifLimit: window.ploventGifLimit,
  });
}

// What the worker says of the run in progress; a replaced run's messages
// are dropped.
const fromWorker = {
  screen({ tick, time, pixels }) {
    // Only once: setting hidden again, even to the value it has, is a
    // change of the document, which costs a style pass and a frame of the
    // page's own at every step (about 2 points of a core while it plays).
    if (!loading.hidden) loading.hidden = true;
    if (drawScreen) drawScreen(pixels);
    const now = time - performance.timeOrigin;
    if (window.ploventTimes.firstScreen === null) window.ploventTimes.firstScreen = now;
    window.ploventTimes.screens.push({ tick, time: now });
    document.dispatchEvent(new CustomEvent('plovent-screen', { detail: { tick, pixels } }));
  },
  print({ line }) { messages.textContent += line.replace(/\r$/, '') + '\n'; },
  failed({ message }) {
    current.ended = true;
    escapeButton.hidden = true;
    loading.hidden = true;
    statusLine.textContent = `The program could not start (${message}).`;
    againButton.hidden = false;
    document.dispatchEvent(new CustomEvent('plovent-failed', { detail: { message } }));
  },
  ended({ status, gif, gifCut }) {
    current.ended = true;
    escapeButton.hidden = true;
    showOutcome(status);
    if (gif) {
      if (gifAddress) URL.revokeObjectURL(gifAddress);
      gifAddress = URL.createObjectURL(gif);
      gifLink.href = gifAddress;
      gifLink.hidden = false;
      if (gifCut !== null) {
        const seconds = Math.round(gifCut / 100);
        const held = seconds >= 60 ? `${Math.floor(seconds / 60)} min ${seconds % 60} s` : `${seconds} s`;
        messages.textContent += `The GIF holds the first ${held} of the run: the page's recording stops once it is this large.\n`;
      }
    }
    document.dispatchEvent(new CustomEvent('plovent-end', { detail: { status } }));
  },
};
worker.onmessage = ({ data }) => {
  if (current && !current.ended && data.id === current.id) fromWorker[data.type](data);
};

function play() {
  startRun(picture, programArguments(picture.name));
}

// A picture from wherever it comes (a promise of it), played once it is
// there; what stops it (an image the packing refuses, a file of another
// site) is shown instead, with the screen cleared.
async function playFrom(coming) {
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

const sendKey = (key) => worker.postMessage({ type: 'key', id: current.id, key: { shift: false, ctrl: false, alt: false, ...key } });
const playing = () => current && !current.ended;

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

// Keys typed on the page go to the program while it runs, except those
// typed into the form.
document.addEventListener('keydown', (event) => {
  if (!playing() || event.metaKey || event.isComposing) return;
  if (event.target instanceof Element && event.target.closest('input, textarea, select')) return;
  if (leftToTheBrowser(event)) return;
  sendKey({ key: event.key, shift: event.shiftKey, ctrl: event.ctrlKey, alt: event.altKey });
  event.preventDefault();
});

// Without a keyboard (a phone): a tap or click on the screen is a key
// other than Escape, as pressing one is (a space, which the echo leaves
// unseen), and the Escape button, shown while a run plays, is Escape.
canvas.addEventListener('pointerdown', (event) => {
  if (!playing() || event.button !== 0) return;
  sendKey({ key: ' ' });
  event.preventDefault();
});
escapeButton.addEventListener('click', () => { if (playing()) sendKey({ key: 'Escape' }); });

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
