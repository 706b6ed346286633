// The program's runs, off the page's main thread. A page that is not seen
// (a tab behind another) has its timers woken once a second, which made
// every step of a hidden run 18 ticks; a worker's timers are not held back
// that way, so here a run keeps its pace whether or not it is seen. The
// worker draws on the page's canvas, handed over as an OffscreenCanvas, and
// writes the recording's GIF; the page sends it the program, each run's
// picture and arguments, and the keys, and hears back of each screen, each
// line of the console and the run's end.
//
// Messages from the page:
//   { type: 'screen', canvas }            the canvas to draw on, once; null
//                                         where the page draws the copies
//   { type: 'program', bytes }            the program's WebAssembly, once,
//                                         compiled here as soon as it comes
//   { type: 'run', id, args, picture, copies, gifSize, gifLimit }
//       a new run (the one before it ends as Ctrl-C would, unseen);
//       picture is { name, bytes }, { name, blob } or { name, missing }
//       (a name the program cannot open); with copies, every screen's
//       pixels come back with its message; gifSize { width, height } of
//       the recording, gifLimit the most bytes it may take (or undefined)
//   { type: 'key', id, key }              a key event for run id
//   { type: 'clear' }                     end the run, unseen, and clear
//                                         the screen (where it draws)
// Messages to the page: { type: 'started' } once this script runs;
// { type: 'unable', message } where the program cannot be compiled (no
// WebAssembly, say); and, each with the run's id:
//   { type: 'screen', id, tick, time, pixels? }   time: ms since the epoch
//   { type: 'print', id, line }
//   { type: 'ended', id, status, gif, gifCut }    gif: a Blob or null;
//       gifCut: where the recording stopped, in centiseconds from its
//       start, when it reached its limit before the run ended
//   { type: 'failed', id, message }               the program did not start
import createPlovent from './plovent.js';
import { gifWriter } from './gif_writer.js';
// gif_writer.js's own import, named here too so that it is fetched with
// the others rather than after gif_writer.js has come.
import './gifenc.esm.js';

const screenWidth = 320;
const screenHeight = 200;

let context = null;
let image = null;
let program = null;
const programReady = new Promise((resolve) => { program = resolve; });
let current = null;
// The run asked for while the one before it is still ending: only the
// newest is kept, and it starts once that one has ended, so that however
// many runs are asked for at once (a form sent 300 times in one go), at
// most two instances of the program are alive, never one each.
let waiting = null;
self.instancesStarted = 0;  // for the tests

function requestRun(data) {
  if (current && !current.finished) {
    waiting = data;
    current.stop();
    return;
  }
  startRun(data);
}

// The run's instance is done with (ended, or never started): the run
// waiting, if any, starts now.
function finished(run) {
  run.finished = true;
  if (current !== run || !waiting) return;
  const next = waiting;
  waiting = null;
  startRun(next);
}

function startRun({ id, args, picture, copies, gifSize, gifLimit }) {
  const keys = [];
  let stopped = false;
  let breakSent = false;
  let ended = false;
  let gif = null;
  const run = {
    id,
    keys,
    finished: false,
    get active() { return !stopped && !ended; },
    // A run that is replaced ends by Ctrl-C at its next key poll; nothing
    // of it reaches the page any more.
    stop() { stopped = true; },
  };
  const page = {
    arguments: args,
    gifSize,
    showScreen(rgba, tick) {
      if (stopped) return;
      if (context) {
        image.data.set(rgba);
        context.putImageData(image, 0, 0);
      }
      const message = { type: 'screen', id, tick, time: performance.timeOrigin + performance.now() };
      if (!copies) {
        postMessage(message);
        return;
      }
      message.pixels = new Uint8ClampedArray(rgba);
      postMessage(message, [message.pixels.buffer]);
    },
    graphics() {},
    takeKey() {
      if (stopped && !breakSent) {
        breakSent = true;
        return { key: 'c', ctrl: true };
      }
      return stopped ? undefined : keys.shift();
    },
    openFile(name) { return name === picture.name && !picture.missing ? 1 : -1; },
    async readFile(fileId, position, count) {
      if (picture.bytes) return picture.bytes.subarray(position, position + count);
      try {
        return new Uint8Array(await picture.blob.slice(position, position + count).arrayBuffer());
      } catch {
        return null;
      }
    },
    gif: gifWriter((made) => { gif = made; }, gifLimit),
    ended(status) {
      ended = true;
      if (!stopped) postMessage({ type: 'ended', id, status, gif: gif?.blob ?? null, gifCut: gif?.cutAtCs ?? null });
      finished(run);
    },
  };
  current = run;
  ++self.instancesStarted;
  // A program that cannot start (its instance refused, memory short) says
  // so: the page must never be left with no status and no message.
  const failed = (error) => {
    if (!stopped) postMessage({ type: 'failed', id, message: String(error?.message ?? error) });
    finished(run);
  };
  createPlovent({
    page,
    print(line) {
      if (!stopped) postMessage({ type: 'print', id, line });
    },
    printErr(line) { console.warn(line); },
    // The program's WebAssembly comes from the page, and this module may
    // be a blob with no folder to find files beside it.
    locateFile: (name) => name,
    instantiateWasm(imports, receive) {
      programReady.then((module) => WebAssembly.instantiate(module, imports)).then((instance) => receive(instance), failed);
      return {};
    },
  }).catch(failed);
}

onmessage = ({ data }) => {
  switch (data.type) {
    case 'screen':
      if (!data.canvas) break;  // the page draws (with the copies it asks for)
      context = data.canvas.getContext('2d', { alpha: false });
      image = context.createImageData(screenWidth, screenHeight);
      break;
    case 'program':
      // Compiled here rather than on the page, so that nothing on the way to
      // the first screen waits for the page's own thread, busy reading the
      // rest of the page.
      Promise.resolve(data.bytes).then((bytes) => WebAssembly.compile(bytes)).then(program,
        (error) => postMessage({ type: 'unable', message: String(error?.message ?? error) }));
      break;
    case 'run':
      requestRun(data);
      break;
    case 'clear':
      waiting = null;
      if (current) current.stop();
      if (context) {
        context.fillStyle = '#000';
        context.fillRect(0, 0, screenWidth, screenHeight);
      }
      break;
    case 'key':
      if (current && current.id === data.id && current.active) current.keys.push(data.key);
      break;
  }
};

postMessage({ type: 'started' });
