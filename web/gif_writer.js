// The recording's GIF file as the page writes it: the native recorder
// (compiled with the program) decides the frames and their delays, and
// hands them to gifWriter's object, which writes them with gifenc. Every
// image starts at the top left.
import { GIFEncoder } from './gifenc.esm.js';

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

// A page holds its recording in memory until the run ends, so a run left
// playing for hours would take hundreds of megabytes: the recording stops
// once it holds this much, and the GIF offered is the run up to there.
export const gifLimitBytes = 16 << 20;

// The writer of one recording; done({ blob, cutAtCs }) receives the
// finished file, cutAtCs the centiseconds it holds when it reached
// limitBytes before the run's end (else null).
export function gifWriter(done, limitBytes = gifLimitBytes) {
  let encoder = null;
  let frameEncoder = null;  // encodes one frame on its own, for the cache
  let encoded = null;       // key -> [{ pixels, map, bytes }]
  let kept = 0;
  let recorderMap = null;  // the colour map the recorder calls the GIF's own
  let writtenMap = null;   // the global colour map as written
  let written = 0;         // bytes so far
  let recordedCs = 0;      // centiseconds so far
  let cut = false;         // the limit was reached: no more frames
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
      written = 0;
      recordedCs = 0;
      cut = false;
    },
    frame(pixels, width, height, rgb, delayCs, transparent) {
      if (!encoder || cut) return;
      const map = rgb || recorderMap;
      const options = { delay: delayCs * 10, dispose: 1, repeat: 0 };
      if (transparent) Object.assign(options, { transparent: true, transparentIndex: 0 });
      if (writtenMap === null) {
        // The first frame writes the header and the global colour map.
        options.palette = eightBitPalette(map);
        writtenMap = map;
        encoder.writeFrame(pixels, width, height, options);
        written = encoder.bytesView().length;
        recordedCs += delayCs;
        return;
      }
      const local = sameBytes(map, writtenMap) ? null : map;
      if (local) options.palette = eightBitPalette(local);
      const bytes = encodedOnce(pixels, width, height, local, options);
      if (written + bytes.length > limitBytes) {
        cut = true;
        return;
      }
      encoder.stream.writeBytesView(bytes);
      written += bytes.length;
      recordedCs += delayCs;
    },
    commit() {
      if (!encoder) return;
      encoder.finish();
      done({ blob: new Blob([encoder.bytes()], { type: 'image/gif' }), cutAtCs: cut ? recordedCs : null });
      encoder = null;
      encoded = null;
    },
    abandon() { encoder = null; encoded = null; },
  };
}
