// A static file server on 127.0.0.1 for the browser tests: the site, and the headless host's
// screenshots under /headless/ so that the page can compare them with its canvas.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.dat': 'application/octet-stream',
  '.ogg': 'audio/ogg', '.ttf': 'font/ttf', '.xhtml': 'application/xhtml+xml',
  '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json',
};

// Serves `roots` ({'/': dir, '/headless/': dir}) on a free port; resolves to {url, close}.
export function serve(roots) {
  const prefixes = Object.keys(roots).sort((a, b) => b.length - a.length);
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const prefix = prefixes.find((p) => path.startsWith(p));
    const relative = normalize(path.slice(prefix.length) || 'index.html');
    if (relative.startsWith('..') || relative.includes(sep + '..')) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(join(roots[prefix], relative.endsWith(sep) ? relative + 'index.html' : relative));
      response.writeHead(200, {
        'Content-Type': TYPES[extname(relative).toLowerCase()] || 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}`,
      close: () => new Promise((done) => server.close(done)),
    }));
  });
}
