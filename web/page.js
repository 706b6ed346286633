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
const demoName = 'demo.pic';

const canvas = document.getElementById('screen');
const statusLine = document.getElementById('status');
const againButton = document.getElementById('again');
const gifLink = document.getElementById('gif');
const messages = document.getElementById('messages');
const form = document.getElementById('arguments');
const pictureInput = document.getElementById('picture');
const fields = { mode: form.elements.mode, loops: form.elements.loops, text: form.elements.text };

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
};
compiled.then((module) => worker.postMessage({ type: 'program', module }), (error) => cannotRun(error.message));
worker.addEventListener('error', (event) => cannotRun(event.message || 'its worker did not start'));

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

function startRun(chosen, args) {
  clearOutcome();
  if (unable) {
    statusLine.textContent = unable;
    return;
  }
  window.ploventTimes.screens = [];
  current = { id: ++runs, ended: false };
  document.dispatchEvent(new CustomEvent('plovent-start', { detail: { name: chosen.name, args } }));
  worker.postMessage({ type: 'run', id: current.id, args, picture: chosen, copies: screenCopies });
}

// What the worker says of the run in progress; a replaced run's messages
// are dropped.
const fromWorker = {
  screen({ tick, time, pixels }) {
    if (drawScreen) drawScreen(pixels);
    const now = time - performance.timeOrigin;
    if (window.ploventTimes.firstScreen === null) window.ploventTimes.firstScreen = now;
    window.ploventTimes.screens.push({ tick, time: now });
    document.dispatchEvent(new CustomEvent('plovent-screen', { detail: { tick, pixels } }));
  },
  print({ line }) { messages.textContent += line.replace(/\r$/, '') + '\n'; },
  ended({ status, gif }) {
    current.ended = true;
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
worker.onmessage = ({ data }) => {
  if (current && data.id === current.id) fromWorker[data.type](data);
};

function play() {
  startRun(picture, programArguments(picture.name));
}

function playFile(file) {
  if (!file) return;
  picture = { name: file.name, blob: file };
  play();
}

// Keys typed on the page go to the program while it runs, except those
// typed into the form.
document.addEventListener('keydown', (event) => {
  if (!current || current.ended || event.metaKey || event.isComposing) return;
  if (event.target instanceof Element && event.target.closest('input, textarea, select')) return;
  const key = { key: event.key, shift: event.shiftKey, ctrl: event.ctrlKey, alt: event.altKey };
  worker.postMessage({ type: 'key', id: current.id, key });
  event.preventDefault();
});

form.addEventListener('submit', (event) => {
  event.preventDefault();
  const query = new URLSearchParams();
  for (const [name, field] of Object.entries(fields)) if (field.value !== '') query.set(name, field.value);
  try {
    history.replaceState(null, '', query.size ? `?${query}` : location.pathname);
  } catch {
    // An address too long for the browser: the run goes ahead without it.
  }
  play();
  canvas.focus();
});
againButton.addEventListener('click', () => { play(); canvas.focus(); });
pictureInput.addEventListener('change', () => playFile(pictureInput.files[0]));

document.addEventListener('dragover', (event) => {
  event.preventDefault();
  document.body.classList.add('dragging');
});
document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
document.addEventListener('drop', (event) => {
  event.preventDefault();
  document.body.classList.remove('dragging');
  playFile(event.dataTransfer.files[0]);
});

const query = new URLSearchParams(location.search);
for (const [name, field] of Object.entries(fields)) field.value = query.get(name) ?? '';

demo.then((buffer) => {
  if (picture) return;  // a file was given before the demo arrived
  picture = { name: demoName, bytes: new Uint8Array(buffer) };
  play();
}, (error) => {
  statusLine.textContent = `The demo could not be loaded (${error.message}); choose a picture file.`;
});
