// Where the page's picture comes from besides the built-in demo: a file
// chosen or dropped, or one served beside the page and named by the
// address (?pic=NAME). An image becomes a picture file first
// (image_packing.js, loaded only then). Each gives the run's picture:
// { name, bytes } held in memory, { name, blob } read piece by piece as the
// program asks, or { name, missing } for a name the program cannot open, so
// that it says so in its own words, as it does for a file that is not there.
export const pictureBytes = 12 * 128 * 120;

const signatureBytes = 18;

// Which kind of image a file is, by its first bytes: the MIME type the
// browser's decoders know it by, or null for anything else (a picture
// file, whose raw frames may begin with any bytes, is never taken for an
// image unless it begins like one).
export function imageType(start) {
  const has = (offset, text) => [...text].every((c, i) => start[offset + i] === c.charCodeAt(0));
  if (start[0] === 0x89 && has(1, 'PNG\r\n\x1a\n')) return 'image/png';
  if (has(0, 'GIF87a') || has(0, 'GIF89a')) return 'image/gif';
  if (start[0] === 0xff && start[1] === 0xd8 && start[2] === 0xff) return 'image/jpeg';
  if (has(0, 'RIFF') && has(8, 'WEBP')) return 'image/webp';
  if (has(4, 'ftypavif') || has(4, 'ftypavis')) return 'image/avif';
  // A BMP's two letters are followed by a header of one of the known sizes.
  if (has(0, 'BM') && [12, 40, 52, 56, 64, 108, 124].includes(start[14]) && !start[15] && !start[16] && !start[17]) return 'image/bmp';
  return null;
}


// This module may be inlined into the page (build_page.mjs), so the packer
// is found from the page's address, not this module's.
async function packed(images, options) {
  const { packImages } = await import(new URL('image_packing.js', document.baseURI).href);
  const made = await packImages(images, options);
  return { name: made.name, bytes: made.bytes, made };
}

async function typeOf(blob) {
  return imageType(new Uint8Array(await blob.slice(0, signatureBytes).arrayBuffer()));
}

// Files chosen or dropped: one picture file as it is, or images packed.
export async function pictureFromFiles(files, options) {
  const images = [];
  for (const file of files) images.push({ file, type: await typeOf(file) });
  if (images.length === 1 && !images[0].type) return { name: files[0].name, blob: files[0] };
  const other = images.find((i) => !i.type);
  if (other) throw new Error(`${other.file.name}: not an image; images and a picture file do not go together`);
  return packed(images, options);
}

// NAME from the address: a file of the page's own site only (an address
// elsewhere is refused before anything is fetched, and so is a redirect
// away), read only as far as twelve frames. onProgress(fraction) as the
// bytes come, where the size is known.
export async function pictureFromAddress(name, options, onProgress = () => {}) {
  let url;
  try {
    url = new URL(name, location.href);
  } catch {
    return { name, missing: true };
  }
  if (url.origin !== location.origin) throw new Error(`${name}: not on this page's site; ?pic= plays only files served beside the page`);
  let response;
  try {
    response = await fetch(url, { mode: 'same-origin', credentials: 'same-origin' });
  } catch {
    return { name, missing: true };
  }
  if (!response.ok) return { name, missing: true };
  const size = Number(response.headers.get('content-length')) || 0;
  const wanted = size && !response.headers.get('content-encoding') ? Math.min(size, pictureBytes) : pictureBytes;
  const bytes = new Uint8Array(pictureBytes);
  let held = 0;
  const reader = response.body.getReader();
  try {
    while (held < pictureBytes) {
      const { done, value } = await reader.read();
      if (done) break;
      const part = value.subarray(0, pictureBytes - held);
      bytes.set(part, held);
      held += part.length;
      onProgress(Math.min(1, held / wanted));
    }
  } finally {
    reader.cancel().catch(() => {});
  }
  const start = bytes.subarray(0, Math.min(held, signatureBytes));
  const type = imageType(start);
  if (type) {
    // An image is read whole, as a chosen one is.
    const whole = await (await fetch(url, { mode: 'same-origin', credentials: 'same-origin' })).blob();
    return packed([{ file: new File([whole], url.pathname.split('/').pop() || name, { type }), type }], options);
  }
  return { name, bytes: bytes.subarray(0, held) };
}
