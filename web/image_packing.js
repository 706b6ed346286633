// Images given to the page made into a picture file, as plovent-pack makes
// one: the browser decodes them (createImageBitmap, and ImageDecoder for
// the frames of an animation), and plovent-pack's own size limits,
// fitting, grey conversion and dithering, compiled to WebAssembly
// (pack.js, loaded the first time an image comes), turn each frame into
// 128 x 120 grey levels.
//
// What makes the twelve frames: one animated image gives frames start,
// start + step, ... of it; twelve images give one frame each, in the order
// of their names; one still image (which plovent-pack refuses, wanting
// twelve) gives all twelve, a still picture that plays.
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

// Which frames of an animation the choice takes, as plovent-pack says it.
function whichWereTaken(start, step) {
  if (step === 1) return `frames ${start} to ${start + 11 * step}`;
  const list = Array.from({ length: frameCount }, (_, k) => start + k * step);
  return `frames ${list.slice(0, -1).join(', ')} and ${list[list.length - 1]}`;
}

// The frames of an animated image the choice takes, or null when the image
// holds one frame (or the browser has no ImageDecoder for it).
async function animationFrames(file, type, choice, take) {
  if (typeof ImageDecoder === 'undefined' || !(await ImageDecoder.isTypeSupported(type))) return null;
  const decoder = new ImageDecoder({ data: await file.arrayBuffer(), type, colorSpaceConversion: 'none', preferAnimation: true });
  try {
    await decoder.tracks.ready;
    await decoder.completed;
    const track = decoder.tracks.selectedTrack;
    if (!track || track.frameCount < 2) return null;
    const frames = track.frameCount;
    const last = choice.start + (frameCount - 1) * choice.step;
    const kind = `animated ${formatNames[type]}`;
    if (frames <= last) {
      if (choice.start === 0 && choice.step === 1) throw new PackingError(`${file.name}: ${kind} has ${framesWord(frames)}, at least twelve are needed`);
      throw new PackingError(`${file.name}: ${kind} has ${framesWord(frames)}; twelve from frame ${choice.start} in steps of ${choice.step} need ${framesWord(last + 1)}`);
    }
    for (let k = 0; k < frameCount; ++k) {
      const { image } = await decoder.decode({ frameIndex: choice.start + k * choice.step, completeFramesOnly: true });
      try {
        await take(pixelsOf(image, image.displayWidth, image.displayHeight), image.displayWidth, image.displayHeight);
      } finally {
        image.close();
      }
    }
    return `${framesWord(frames)}; took ${whichWereTaken(choice.start, choice.step)}`;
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

const byName = new Intl.Collator(undefined, { numeric: true }).compare;

// The picture file made from the image files given (each with its MIME
// type, from imageType), with a line that says what was done:
// { bytes, name, description }. A file the packing refuses gives an
// Error whose message names it, in plovent-pack's words where it has them.
// options: { dither: none|ordered|fs, pixels: tall|square, start, step }.
export async function packImages(images, options) {
  const module = await loadPacker();
  const limit = module._pack_file_limit();
  for (const { file } of images) {
    if (file.size > limit) throw new PackingError(`${file.name}: larger than plovent-pack reads (${limit / (1 << 20)} MiB)`);
  }
  const choice = { start: options.start ?? 0, step: options.step ?? 1 };
  const frames = [];
  const take = (name) => (pixels, width, height) => { frames.push(packFrame(module, name, pixels, width, height, options)); };
  let source;
  if (images.length === 1) {
    const [{ file, type }] = images;
    const animation = await animationFrames(file, type, choice, take(file.name));
    if (animation) {
      source = `${file.name} (${animation})`;
    } else {
      if (choice.start !== 0 || choice.step !== 1) throw new PackingError(`${file.name}: a still image; the first frame and the step pick frames of an animated one`);
      const { pixels, width, height } = await stillPixels(file);
      const frame = packFrame(module, file.name, pixels, width, height, options);
      for (let k = 0; k < frameCount; ++k) frames.push(frame);
      source = `${file.name}, a still image, in all twelve frames`;
    }
  } else if (images.length === frameCount) {
    if (choice.start !== 0 || choice.step !== 1) throw new PackingError('the first frame and the step pick frames of one animated image, not of twelve images');
    const sorted = [...images].sort((a, b) => byName(a.file.name, b.file.name));
    for (const { file } of sorted) {
      const { pixels, width, height } = await stillPixels(file);
      take(file.name)(pixels, width, height);
    }
    source = `twelve images, one a frame in the order of their names (${sorted[0].file.name} to ${sorted[frameCount - 1].file.name})`;
  } else {
    throw new PackingError(`need twelve images, or one animated image of at least twelve frames; got ${images.length} images`);
  }
  const bytes = new Uint8Array(frameBytes * frameCount);
  frames.forEach((f, k) => bytes.set(f, k * frameBytes));
  const base = images.length === 1 ? images[0].file.name.replace(/\.[^.]*$/, '') : 'picture';
  const how = `${options.pixels === 'square' ? 'square' : 'tall'} pixels, ${{ ordered: 'ordered dithering', fs: 'Floyd–Steinberg dithering' }[options.dither] ?? 'no dithering'}`;
  return { bytes, name: `${base || 'picture'}.pic`, description: `Made a picture file from ${source}, as plovent-pack does (${how}).` };
}
