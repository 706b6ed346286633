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
//   { type: 'program', module }           the compiled program, once
//   { type: 'run', id, args, picture, copies }
//       a new run (the one before it ends as Ctrl-C would, unseen);
//       picture is { name, bytes } or { name, blob }; with copies, every
//       screen's pixels come back with its message
//   { type: 'key', id, key }              a key event for run id
// Messages to the page, each with the run's id:
//   { type: 'screen', id, tick, time, pixels? }   time: ms since the epoch
//   { type: 'print', id, line }
//   { type: 'ended', id, status, gif }            gif: a Blob or null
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

function startRun({ id, args, picture, copies }) {
  if (current) current.stop();
  const keys = [];
  let stopped = false;
  let breakSent = false;
  let ended = false;
  let gif = null;
  const run = {
    id,
    keys,
    get active() { return !stopped && !ended; },
    // A run that is replaced ends by Ctrl-C at its next key poll; nothing
    // of it reaches the page any more.
    stop() { stopped = true; },
  };
  const page = {
    arguments: args,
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
    openFile(name) { return name === picture.name ? 1 : -1; },
    async readFile(fileId, position, count) {
      if (picture.bytes) return picture.bytes.subarray(position, position + count);
      try {
        return new Uint8Array(await picture.blob.slice(position, position + count).arrayBuffer());
      } catch {
        return null;
      }
    },
    gif: gifWriter((blob) => { gif = blob; }),
    ended(status) {
      ended = true;
      if (!stopped) postMessage({ type: 'ended', id, status, gif });
    },
  };
  current = run;
  createPlovent({
    page,
    print(line) {
      if (!stopped) postMessage({ type: 'print', id, line });
    },
    printErr(line) { console.warn(line); },
    instantiateWasm(imports, receive) {
      programReady.then((module) => WebAssembly.instantiate(module, imports)).then((instance) => receive(instance));
      return {};
    },
  });
}

onmessage = ({ data }) => {
  switch (data.type) {
    case 'screen':
      if (!data.canvas) break;  // the page draws (with the copies it asks for)
      context = data.canvas.getContext('2d', { alpha: false });
      image = context.createImageData(screenWidth, screenHeight);
      break;
    case 'program':
      program(data.module);
      break;
    case 'run':
      startRun(data);
      break;
    case 'key':
      if (current && current.id === data.id && current.active) current.keys.push(data.key);
      break;
  }
};
