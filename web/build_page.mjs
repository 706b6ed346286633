// Writes the built page's index.html and service worker into the web
// build's output folder, from web/ and what the build put there.
//
// The first screen needs the program (its script and its WebAssembly),
// the program's worker, the page's script and the demo. Fetched as files,
// they come a round trip after the page itself, and the worker's imports
// one more: on a mobile link (150 ms or more a round trip) those trips and
// their waiting are most of the time to the first screen. So index.html
// carries them, in the order the first screen needs them:
// - in the head, the styles in a <style>, the worker's script as text and
//   the start script, which starts the worker from it at once: the
//   worker's thread starts while the rest of the page is read (its start
//   waits for the page's thread to be done with reading the page, so the
//   less there is to read and run, the sooner it starts);
// - at the end of the body, the page's script, run as soon as the page's
//   own elements are there;
// - after them the program and the demo as base64, in pieces, each
//   followed by a call that decodes it into the file's bytes and moves the
//   loading notice's progress bar; the program goes to the worker, which
//   compiles it, as soon as its last piece is read, the demo to the page's
//   script.
// The page's and the worker's scripts are each carried as one module, with
// all they import, bundled by esbuild: a module that imports others fetches
// each of them, one wait after another, before it runs, and the worker's
// start is on the way to the first screen.
// The files stay beside it for whatever fetches them by name (a
// ?pic=demo.pic, the image packer loaded when an image comes).
//
// The service worker is given the list of the folder's files and a version
// (a digest of them all): it keeps them for offline use and replaces them
// when a build changes any.
//
// node web/build_page.mjs <web source folder> <output folder> <esbuild>
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [source, output, esbuild] = process.argv.slice(2);
const read = (folder, name) => readFileSync(join(folder, name));
const text = (folder, name) => read(folder, name).toString('utf8');

// Text inside a <script> or <style> element may not hold its end tag.
function safeInElement(content, tag) {
  if (new RegExp(`</${tag}`, 'i').test(content)) throw new Error(`${tag} content holds </${tag}`);
  return content;
}

function replaceOnce(page, what, by) {
  if (!page.includes(what)) throw new Error(`index.html has no ${what}`);
  return page.replace(what, () => by);
}

// The script element of index.html that opens with `opening`, whole.
function element(page, opening) {
  const at = page.indexOf(opening);
  if (at < 0) throw new Error(`index.html has no ${opening}`);
  return page.slice(at, page.indexOf('</script>', at) + '</script>'.length);
}

// A module of the output folder and everything it imports statically, as
// one module. Dynamic imports stay as they are (the image packer, loaded
// from its file when an image comes).
function bundled(name) {
  const run = spawnSync(esbuild, [name, '--bundle', '--format=esm', '--log-level=warning'], { cwd: output, encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`esbuild ${name}: ${run.stderr || run.error}`);
  if (/<\/script|<!--/i.test(run.stdout)) throw new Error(`${name} holds </script or <!--`);
  return run.stdout;
}

// The files the page carries: each piece is decoded into the file's bytes
// as soon as it is read, and its element dropped; the last hands the bytes
// on.
const fileReader = `(() => {
  const files = {};
  const decodeInto = (bytes, at, base64) => {
    if (bytes.setFromBase64) return bytes.subarray(at).setFromBase64(base64).written;
    const binary = atob(base64);
    for (let i = 0; i < binary.length; ++i) bytes[at + i] = binary.charCodeAt(i);
    return binary.length;
  };
  window.ploventFile = {
    begin(name, size) { files[name] = { bytes: new Uint8Array(size), at: 0 }; },
    // Called from the script after each piece.
    piece(name, fraction) {
      const piece = document.currentScript.previousElementSibling;
      files[name].at += decodeInto(files[name].bytes, files[name].at, piece.textContent);
      piece.remove();
      ploventLoading(fraction);
    },
    end(name) {
      const { bytes } = files[name];
      delete files[name];
      return bytes;
    },
  };
})();`;

// Base64 characters, a multiple of 4: few pieces, as each is a script the
// page runs while it is read, and enough for the progress bar to move.
const pieceLength = 64 * 1024;

// A file as base64 pieces, each followed by the call that takes it in;
// then a script that hands its bytes to `take`.
function inlineBinary(name, bytes, progress, take) {
  const base64 = bytes.toString('base64');
  let html = `<script>ploventFile.begin('${name}', ${bytes.length})</script>\n`;
  for (let at = 0; at < base64.length; at += pieceLength) {
    progress.done += Math.min(pieceLength, base64.length - at);
    html += `<script type="application/octet-stream">${base64.slice(at, at + pieceLength)}</script>`;
    html += `<script>ploventFile.piece('${name}', ${(progress.done / progress.total).toFixed(3)})</script>\n`;
  }
  html += `<script>(() => {\n  const bytes = ploventFile.end('${name}');\n  ${take}\n})();</script>\n`;
  return html;
}

let page = text(source, 'index.html');
page = replaceOnce(page, '<link rel="stylesheet" href="plovent.css">',
  `<style>\n${safeInElement(text(output, 'plovent.css'), 'style')}</style>`);

// The worker's script and where the start script finds it, the program
// and the demo, in the head.
page = replaceOnce(page, element(page, '<script id="sources">'),
  `<script type="text/plain" data-module="program_worker.js">\n${bundled('program_worker.js')}</script>\n<script>
${fileReader}
  // The program's worker from the page's own copy; the program and the
  // demo at the end of the page.
  (() => {
    const arriving = () => {
      let arrived;
      const promise = new Promise((resolve) => { arrived = resolve; });
      return Object.assign(promise, { arrived });
    };
    const script = document.querySelector('script[data-module="program_worker.js"]').text;
    window.ploventSources = {
      worker: URL.createObjectURL(new Blob([script], { type: 'text/javascript' })),
      program: arriving(),
      demo: arriving(),
    };
  })();
</script>`);

// The page's script, run as soon as the page's own elements are there,
// while the program and the demo are still coming.
page = replaceOnce(page, '<script type="module" src="page.js"></script>\n', '');
page = replaceOnce(page, '<!-- build: the program and the demo -->',
  `<script type="module" async>\n${bundled('page.js')}</script>\n<!-- build: the program and the demo -->`);

const program = read(output, 'plovent.wasm');
const demo = read(output, 'demo.pic');
const progress = { done: 0, total: Math.ceil(program.length / 3) * 4 + Math.ceil(demo.length / 3) * 4 };
page = replaceOnce(page, '<!-- build: the program and the demo -->',
  inlineBinary('plovent.wasm', program, progress, 'ploventSources.program.arrived(bytes.buffer);') +
  inlineBinary('demo.pic', demo, progress, 'ploventSources.demo.arrived(bytes.buffer);'));
writeFileSync(join(output, 'index.html'), page);

// Everything in the folder but the worker itself, and the page's address
// ('./', which is index.html).
const kept = readdirSync(output).filter((name) => name !== 'service_worker.js').sort();
const digest = createHash('sha256');
for (const name of kept) digest.update(name).update(read(output, name));
const worker = replaceOnce(replaceOnce(text(source, 'service_worker.js'),
  "'@version@'", JSON.stringify(digest.digest('hex').slice(0, 16))),
  "['@files@']", JSON.stringify(['./', ...kept]));
writeFileSync(join(output, 'service_worker.js'), worker);
