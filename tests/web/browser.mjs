// What the page's tests and benchmark share: the built page served from a
// local server, and Debian's chromium started headless on an empty profile
// and driven through puppeteer-core.
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { brotliCompressSync, constants as zlibConstants, gzipSync } from 'node:zlib';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

export const skipped = 77;  // ctest's SKIP_RETURN_CODE
const webSource = resolve(fileURLToPath(import.meta.url), '../../../web');
export const chromiumPath = '/usr/bin/chromium';

// Ends the process as skipped, saying why, when something the page's tests
// need is not installed (scripts/setup.sh --test installs all of it).
export function skipUnlessReady(webOutput) {
  const missing = [];
  if (!existsSync(chromiumPath)) missing.push(`chromium (${chromiumPath})`);
  if (!existsSync(join(webSource, 'node_modules/puppeteer-core'))) missing.push('puppeteer-core (npm ci in web/)');
  if (!existsSync(join(webOutput, 'plovent.wasm'))) missing.push(`the web build (${webOutput}/plovent.wasm; needs emscripten)`);
  if (missing.length) {
    console.log(`skipped: the page cannot be tested here; missing: ${missing.join(', ')}. scripts/setup.sh --test installs them.`);
    process.exit(skipped);
  }
}

// Compressed as a web server compresses what it serves, by what the browser
// accepts; brotli where chromium asks for it (secure origins: not this one).
// Each file is compressed once for each way (by its path, size and time).
const compressed = new Map();
function encoded(request, file) {
  const accepted = request.headers['accept-encoding'] ?? '';
  const encoding = /\bbr\b/.test(accepted) ? 'br' : /\bgzip\b/.test(accepted) ? 'gzip' : null;
  const { size, mtimeMs } = statSync(file);
  const key = `${file}:${size}:${mtimeMs}:${encoding}`;
  if (!compressed.has(key)) {
    const body = readFileSync(file);
    compressed.set(key, encoding === 'br' ? brotliCompressSync(body, { params: { [zlibConstants.BROTLI_PARAM_QUALITY]: 11 } })
      : encoding === 'gzip' ? gzipSync(body, { level: 9 }) : body);
  }
  return [encoding, compressed.get(key)];
}

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.pic': 'application/octet-stream', '.gif': 'image/gif', '.png': 'image/png',
  '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json',
};

// Serves folder on 127.0.0.1 at a free port; extraPages maps a path to
// [content type, body] for pages of the caller's own.
export async function serve(folder, extraPages = {}) {
  const root = resolve(folder);
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (extraPages[path]) {
      const [type, body] = extraPages[path];
      response.writeHead(200, { 'content-type': type });
      response.end(body);
      return;
    }
    const file = normalize(join(root, path === '/' ? 'index.html' : path));
    if (!file.startsWith(root + sep) || !existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    const [encoding, body] = encoded(request, file);
    const headers = { 'content-type': types[extname(file)] ?? 'application/octet-stream', 'cache-control': 'no-store' };
    if (encoding) headers['content-encoding'] = encoding;
    response.writeHead(200, headers);
    response.end(body);
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return { server, origin: `http://127.0.0.1:${server.address().port}` };
}

// puppeteer's emulated network of that name ('Fast 4G', 'Slow 4G', ...).
export function networkConditions(name) {
  const require = createRequire(join(webSource, 'package.json'));
  return require('puppeteer-core').PredefinedNetworkConditions[name];
}

// chromium headless on a new, empty profile; --no-sandbox only where the
// sandbox cannot run, as root.
export async function launchChromium() {
  const require = createRequire(join(webSource, 'package.json'));
  const puppeteer = require('puppeteer-core');
  const profile = mkdtempSync(join(tmpdir(), 'plovent-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    '--remote-debugging-pipe', 'about:blank',
  ];
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromiumPath, ignoreDefaultArgs: true, pipe: true, args });
  const close = async () => {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}
