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

/// Serves `folder` on 127.0.0.1 (a free port), as tools/serve-web does.
export async function serveFolder(folder) {
  const { createServer } = await import('node:http');
  const { readFileSync, existsSync: exists } = await import('node:fs');
  const { extname, join: joinPath, normalize } = await import('node:path');
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.svg': 'image/svg+xml', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
    '.mp3': 'audio/mpeg', '.css': 'text/css' };
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = joinPath(folder, path.endsWith('/') ? path + 'index.html' : path);
    if (!file.startsWith(folder) || !exists(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { origin: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}
