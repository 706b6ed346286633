// Images given to the page made into a picture file, as plovent-pack makes
// one: the browser decodes them (createImageBitmap, and ImageDecoder for
// the frames of an animation), and plovent-pack's own size limits,
// fitting, grey conversion and dithering, compiled to WebAssembly
// (pack.js, loaded the first time an image comes), turn each frame into
// 128 x 120 grey levels.
//
// What makes the twelve frames, as plovent-pack takes them: one animated
// image gives frames start, start + step, ... of it; twelve images give one
// frame each, in the order of their names; fewer, with a fill, are repeated
// or played forward and back (the page fills by repeating unless told
// otherwise, so that a single still image plays as a still picture).
import createPacker from './pack.js';

const frameBytes = 128 * 120;
const frameCount = 12;

const formatNames = { 'image/png': 'PNG', 'image/gif': 'GIF', 'image/jpeg': 'JPEG', 'image/webp': 'WebP', 'image/avif': 'AVIF', 'image/bmp': 'BMP' };

class PackingError extends Error {}

let packer = null;
const loadPacker = () => (packer ??= createPacker());

// The RGBA pixels of a decoded image (an ImageBitmap or a VideoFrame), as
// straight (not premultiplied) 8-bit sRGB values.
function pixelsOf(image, width, height) {
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext('2d', { willReadFrequently: true });
  context.drawImage(image, 0, 0);
  return context.getImageData(0, 0, width, height).data;
}

// A decoded frame: its size checked against plovent-pack's limits, then
// made into a frame of grey levels.
function packFrame(module, name, pixels, width, height, options) {
  const nameBytes = module.lengthBytesUTF8(name) + 1;
  const namePointer = module._malloc(nameBytes);
  module.stringToUTF8(name, namePointer, nameBytes);
  const allowed = module._pack_size_allowed(namePointer, width, height);
  module._free(namePointer);
  if (!allowed) throw new PackingError(module.UTF8ToString(module._pack_message()));
  const input = module._malloc(pixels.length);
  const output = module._malloc(frameBytes);
  try {
    if (!input || !output) throw new PackingError(`${name}: out of memory`);
    module.HEAPU8.set(pixels, input);
    const shape = options.pixels === 'square' ? 1 : 0;
    const dither = { none: 0, ordered: 1, fs: 2 }[options.dither] ?? 0;
    if (!module._pack_frame(input, width, height, shape, dither, output)) {
      throw new PackingError(`${name}: ${module.UTF8ToString(module._pack_message())}`);
    }
    return module.HEAPU8.slice(output, output + frameBytes);
  } finally {
    module._free(input);
    module._free(output);
  }
}

const framesWord = (n) => `${n} ${n === 1 ? 'frame' : 'frames'}`;

// What plovent-pack says with --fill, in the form's words.
const fillHint = 'Fill repeat or bounce (under Images) makes twelve from fewer';
const fillWords = { repeat: 'repeated in order', bounce: 'forward and back' };

// "0, 1 and 2" for these frames of the animation.
const frameList = (choice, taken) => {
  const list = taken.map((k) => choice.start + k * choice.step);
  return list.length > 1 ? `${list.slice(0, -1).join(', ')} and ${list[list.length - 1]}` : `${list[0]}`;
};

// Which frames of an animation the choice took, as plovent-pack says it.
function whichWereTaken(choice, taken) {
  if (choice.step === 1 && taken > 1) return `took frames ${choice.start} to ${choice.start + taken - 1}`;
  return `${taken === 1 ? 'took frame' : 'took frames'} ${frameList(choice, Array.from({ length: taken }, (_, k) => k))}`;
}

// The frames of an animated image the choice takes, handed to take in
// order; how many the image holds and how many were taken; or null when
// the image holds one frame (or the browser has no ImageDecoder for it).
async function animationFrames(file, type, choice, take) {
  if (typeof ImageDecoder === 'undefined' || !(await ImageDecoder.isTypeSupported(type))) return null;
  const decoder = new ImageDecoder({ data: await file.arrayBuffer(), type, colorSpaceConversion: 'none', preferAnimation: true });
  try {
    await decoder.tracks.ready;
    await decoder.completed;
    const track = decoder.tracks.selectedTrack;
    if (!track || track.frameCount < 2) return null;
    const held = track.frameCount;
    let taken = 0;
    for (let k = 0; k < frameCount && choice.start + k * choice.step < held; ++k, ++taken) {
      const { image } = await decoder.decode({ frameIndex: choice.start + k * choice.step, completeFramesOnly: true });
      try {
        take(pixelsOf(image, image.displayWidth, image.displayHeight), image.displayWidth, image.displayHeight);
      } finally {
        image.close();
      }
    }
    if (taken === frameCount || (choice.fill !== 'none' && taken > 0)) return { held, taken };
    const has = `${file.name}: animated ${formatNames[type]} has ${framesWord(held)}`;
    if (choice.fill !== 'none') throw new PackingError(`${has}, none of them from frame ${choice.start}`);
    if (choice.start === 0 && choice.step === 1) throw new PackingError(`${has}, at least twelve are needed; ${fillHint}`);
    const last = choice.start + (frameCount - 1) * choice.step;
    throw new PackingError(`${has}; twelve from frame ${choice.start} in steps of ${choice.step} need ${framesWord(last + 1)}; ${fillHint}`);
  } finally {
    decoder.close();
  }
}

async function stillPixels(file) {
  let bitmap;
  try {
    bitmap = await createImageBitmap(file, { colorSpaceConversion: 'none', premultiplyAlpha: 'none', imageOrientation: 'from-image' });
  } catch {
    throw new PackingError(`${file.name}: cannot decode the image`);
  }
  try {
    return { pixels: pixelsOf(bitmap, bitmap.width, bitmap.height), width: bitmap.width, height: bitmap.height };
  } finally {
    bitmap.close();
  }
}

// Which of count frames each of the twelve is, as plovent-pack fills.
function fillOrder(module, count, fill) {
  const order = module._malloc(frameCount * 4);
  module._pack_fill_order(count, { repeat: 1, bounce: 2 }[fill] ?? 0, order);
  const taken = [...module.HEAP32.subarray(order / 4, order / 4 + frameCount)];
  module._free(order);
  return taken;
}

const byName = new Intl.Collator(undefined, { numeric: true }).compare;

// The picture file made from the image files given (each with its MIME
// type), with a line that says what was done: { bytes, name, description }.
// A file the packing refuses gives an Error whose message names it, in
// plovent-pack's words. options: { dither: none|ordered|fs, pixels:
// tall|square, fill: none|repeat|bounce, start, step }.
export async function packImages(images, options) {
  const module = await loadPacker();
  const limit = module._pack_file_limit();
  for (const { file } of images) {
    if (file.size > limit) throw new PackingError(`${file.name}: larger than plovent-pack reads (${limit / (1 << 20)} MiB)`);
  }
  const choice = { start: options.start ?? 0, step: options.step ?? 1, fill: options.fill ?? 'none' };
  const filling = choice.fill !== 'none';
  const frames = [];
  const take = (name) => (pixels, width, height) => { frames.push(packFrame(module, name, pixels, width, height, options)); };
  let source;
  if (images.length === 1) {
    const [{ file, type }] = images;
    const animation = await animationFrames(file, type, choice, take(file.name));
    if (animation) {
      const order = fillOrder(module, animation.taken, choice.fill);
      source = `${file.name} (${framesWord(animation.held)}; ${whichWereTaken(choice, Math.min(animation.taken, frameCount))}` +
        (animation.taken < frameCount ? `, ${fillWords[choice.fill]}: ${frameList(choice, order)})` : ')');
    } else {
      if (!filling) throw new PackingError(`need twelve images, or one animated image of at least twelve frames; got one still image: ${file.name}; ${fillHint}`);
      const { pixels, width, height } = await stillPixels(file);
      take(file.name)(pixels, width, height);
      source = `${file.name}, a still image, in all twelve frames`;
    }
  } else if (images.length === frameCount || (filling && images.length < frameCount)) {
    if (choice.start !== 0 || choice.step !== 1) throw new PackingError('the first frame and the step pick frames of one animation, not of several images');
    const sorted = [...images].sort((a, b) => byName(a.file.name, b.file.name));
    for (const { file } of sorted) {
      const { pixels, width, height } = await stillPixels(file);
      take(file.name)(pixels, width, height);
    }
    source = `${images.length} images, one a frame in the order of their names (${sorted[0].file.name} to ${sorted[sorted.length - 1].file.name})` +
      (images.length < frameCount ? `, ${fillWords[choice.fill]}` : '');
  } else {
    throw new PackingError(`need twelve images, or one animated image of at least twelve frames; got ${images.length} images` +
      (images.length < frameCount ? `; ${fillHint}` : ''));
  }
  const order = fillOrder(module, frames.length, choice.fill);
  const bytes = new Uint8Array(frameBytes * frameCount);
  order.forEach((f, k) => bytes.set(frames[f], k * frameBytes));
  const base = images.length === 1 ? images[0].file.name.replace(/\.[^.]*$/, '') : 'picture';
  const how = `${options.pixels === 'square' ? 'square' : 'tall'} pixels, ${{ ordered: 'ordered dithering', fs: 'Floyd–Steinberg dithering' }[options.dither] ?? 'no dithering'}`;
  return { bytes, name: `${base || 'picture'}.pic`, description: `Made a picture file from ${source}, as plovent-pack does (${how}).` };
}
