// Writes the built page's index.html and service worker into the web
// build's output folder, from web/ and what the build put there.
//
// The first screen needs the program (its script and its WebAssembly),
// the program's worker, the page's script and the demo. Fetched as files,
// they come a round trip after the page itself, and the worker's imports
// one more: on a mobile link (150 ms or more a round trip) those trips and
// their waiting are most of the time to the first screen. So index.html
// carries them: the styles in a <style>; the page's and the worker's
// scripts and every module they import, as text, which a small loader
// turns into blob addresses (each module's imports of its neighbours
// linked to theirs) for the page's script and the worker to start from;
// and the program and the demo as base64 at the end of the body, in
// pieces, each followed by a call that moves the loading notice's progress
// bar as the bytes arrive. The files stay beside it for whatever fetches
// them by name (a ?pic=demo.pic, the image packer loaded when an image
// comes).
//
// The service worker is given the list of the folder's files and a version
// (a digest of them all): it keeps them for offline use and replaces them
// when a build changes any.
//
// node web/build_page.mjs <web source folder> <output folder>
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [source, output] = process.argv.slice(2);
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

// The page's static imports of files beside it ('./name.js'), with names
// or for their effect alone.
function staticImports(script) {
  return [...script.matchAll(/^import\s+(?:[^;']*?from\s+)?'\.\/([^']+)';/gm)].map((m) => m[1]);
}

const pieceLength = 32 * 1024;  // base64 characters, a multiple of 4

// A file as base64 pieces, each followed by a progress call; then a script
// that takes the pieces out of the page and hands their bytes to `take`.
function inlineBinary(name, bytes, progress, take) {
  const base64 = bytes.toString('base64');
  let html = '';
  for (let at = 0; at < base64.length; at += pieceLength) {
    progress.done += Math.min(pieceLength, base64.length - at);
    html += `<script type="application/octet-stream" data-file="${name}">${base64.slice(at, at + pieceLength)}</script>`;
    html += `<script>ploventLoading(${(progress.done / progress.total).toFixed(3)})</script>\n`;
  }
  html += `<script>(() => {
  const pieces = [...document.querySelectorAll('script[data-file="${name}"]')];
  const decode = (s) => Uint8Array.fromBase64 ? Uint8Array.fromBase64(s) : Uint8Array.from(atob(s), (c) => c.charCodeAt(0));
  const parts = pieces.map((p) => decode(p.textContent));
  const bytes = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  parts.reduce((at, p) => (bytes.set(p, at), at + p.length), 0);
  pieces.forEach((p) => p.remove());
  ${take}
})();</script>\n`;
  return html;
}

// The modules the page starts from, and every module beside them that
// they import, statically, at any depth.
function moduleClosure(roots) {
  const found = new Map();
  const visit = (name) => {
    if (found.has(name)) return;
    const script = text(output, name);
    if (/<\/script|<!--/i.test(script)) throw new Error(`${name} holds </script or <!--`);
    found.set(name, script);
    staticImports(script).forEach(visit);
  };
  roots.forEach(visit);
  return found;
}

// Turns a module carried in the page into a blob address, its imports of
// modules beside it linked to theirs (carried ones as blob addresses too,
// others as the files' own addresses): a blob module has no folder of its
// own to find them in.
const moduleLoader = `(() => {
  const linked = {};
  window.ploventModule = (name) => {
    if (linked[name]) return linked[name];
    const carried = document.querySelector(\`script[data-module="\${name}"]\`);
    if (!carried) return new URL(name, document.baseURI).href;
    const source = carried.textContent.replace(/(\\bfrom\\s+|\\bimport\\s*\\(\\s*|^import\\s+)'\\.\\/([^']+)'/gm,
      (all, before, other) => \`\${before}'\${window.ploventModule(other)}'\`);
    return (linked[name] = URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
  };
})();`;

let page = text(source, 'index.html');
page = replaceOnce(page, '<link rel="stylesheet" href="plovent.css">',
  `<style>\n${safeInElement(text(output, 'plovent.css'), 'style')}</style>`);

const modules = moduleClosure(['page.js', 'program_worker.js']);
const carried = [...modules].map(([name, script]) => `<script type="text/plain" data-module="${name}">\n${script}</script>\n`).join('');
const start = page.slice(page.indexOf('<script id="start">'), page.indexOf('</script>', page.indexOf('<script id="start">')) + 9);
if (!start.startsWith('<script id="start">')) throw new Error('index.html has no start script');
page = replaceOnce(page, start, `${carried}<script>
${moduleLoader}
  // The program's worker starts at once; the program and the demo come at
  // the end of the page, and keep the promises made for them here.
  const worker = new Worker(ploventModule('program_worker.js'), { type: 'module' });
  const arriving = () => {
    let arrived;
    const promise = new Promise((resolve) => { arrived = resolve; });
    return Object.assign(promise, { arrived });
  };
  window.ploventStart = {
    worker,
    workerFailed: new Promise((failed) => worker.addEventListener('error', (event) => failed(event.message), { once: true })),
    program: arriving(),
    demo: arriving(),
  };
</script>`);
// The page's script starts as soon as the page's own elements are there,
// while the program and the demo are still coming.
page = replaceOnce(page, '<script type="module" src="page.js"></script>\n', '');
page = replaceOnce(page, '<!-- build: the program and the demo -->',
  `<script>import(ploventModule('page.js'));</script>\n<!-- build: the program and the demo -->`);

const program = read(output, 'plovent.wasm');
const demo = read(output, 'demo.pic');
const progress = { done: 0, total: Math.ceil(program.length / 3) * 4 + Math.ceil(demo.length / 3) * 4 };
page = replaceOnce(page, '<!-- build: the program and the demo -->',
  inlineBinary('plovent.wasm', program, progress, 'ploventStart.program.arrived(WebAssembly.compile(bytes));') +
  inlineBinary('demo.pic', demo, progress, 'ploventStart.demo.arrived(bytes.buffer);'));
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
