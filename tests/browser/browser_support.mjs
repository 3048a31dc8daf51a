// Shared by the browser tests: Debian's Chromium driven by puppeteer-core
// (tests/browser/node_modules, installed by tools/bootstrap). A test whose
// tools are missing exits with SKIP and says why.
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const SKIP = 77;

export function skip(reason) {
  console.log('SKIPPED: ' + reason);
  process.exit(SKIP);
}

/// Headless Chromium with the flags this machine needs (no background
/// networking; no sandbox only when running as root), plus `extraArgs`.
export async function launchChromium(extraArgs = []) {
  const chromium = ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) => existsSync(p));
  if (!chromium) skip('no Chromium (apt-get install chromium, see tools/bootstrap)');
  let puppeteer;
  try {
    const here = dirname(fileURLToPath(import.meta.url));
    puppeteer = createRequire(join(here, 'package.json'))('puppeteer-core');
  } catch (e) {
    skip('tests/browser/node_modules is missing (npm ci in tests/browser, see tools/bootstrap)');
  }
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromium, headless: true, args });
}

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
  '.mp3': 'audio/mpeg', '.css': 'text/css', '.json': 'application/json' };

/// Serves the folder `root` on 127.0.0.1 (a free port) as a static host
/// would. `options.maxAge` sends Cache-Control max-age (seconds) with every
/// file; `options.gzip` compresses what a browser accepts compressed, as
/// hosts do; `options.root` can be changed later (a new bundle on the same
/// origin). Resolves to { origin, server, options, requests } where
/// `requests` lists every path asked for.
export async function serveFolder(root, options = {}) {
  const { createServer } = await import('node:http');
  const { readFileSync, existsSync, statSync } = await import('node:fs');
  const { join, normalize, extname } = await import('node:path');
  const { gzipSync } = await import('node:zlib');
  const state = { root, maxAge: options.maxAge, requests: [] };
  const packed = new Map();
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    state.requests.push(path);
    const file = join(state.root, path.endsWith('/') ? path + 'index.html' : path);
    if (!file.startsWith(state.root) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const headers = { 'Content-Type': kTypes[extname(file)] || 'application/octet-stream' };
    if (state.maxAge !== undefined) headers['Cache-Control'] = `max-age=${state.maxAge}`;
    let body = readFileSync(file);
    if (options.gzip && /\bgzip\b/.test(request.headers['accept-encoding'] || '') && !file.endsWith('.mp3') &&
        !file.endsWith('.png')) {
      const key = file + ':' + statSync(file).mtimeMs;
      if (!packed.has(key)) packed.set(key, gzipSync(body, { level: 9 }));
      body = packed.get(key);
      headers['Content-Encoding'] = 'gzip';
    }
    response.writeHead(200, headers);
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { origin: `http://127.0.0.1:${server.address().port}/`, server, options: state,
           requests: state.requests };
}
