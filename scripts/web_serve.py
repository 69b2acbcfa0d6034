#!/usr/bin/env python3
"""Serves the browser edition's site on 127.0.0.1 as a well-set static host would: the
precompressed copies (.br, .gz) to browsers that take them, the right types, and caching for
good for the files whose names carry a content hash (everything else is checked each time).

Usage: web_serve.py SITE_DIR PORT
"""
import email.utils
import http.server
import os
import re
import sys
import urllib.parse

TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png',
    '.json': 'application/json', '.dat': 'application/octet-stream', '.zip': 'application/zip',
    '.ogg': 'audio/ogg', '.ttf': 'font/ttf', '.xhtml': 'application/xhtml+xml',
}
HASHED = re.compile(r'\.[0-9a-f]{10}\.[A-Za-z0-9]+$')
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    root = '.'

    def log_message(self, *args):
        pass

    def do_HEAD(self):
        self.respond(body=False)

    def do_GET(self):
        self.respond(body=True)

    def find(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        parts = [p for p in path.split('/') if p]
        if any(p in ('.', '..') or p.startswith('.') or '\\' in p for p in parts):
            return None, path
        file = os.path.join(self.root, *parts)
        if os.path.isdir(file):
            if not path.endswith('/'):
                return 'redirect', path + '/'
            file = os.path.join(file, 'index.html')
        return (file if os.path.isfile(file) else None), path

    def respond(self, body):
        file, path = self.find()
        if file == 'redirect':
            self.send_response(301)
            self.send_header('Location', path)
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        if file is None:
            self.send_response(404)
            self.send_header('Content-Type', 'text/plain; charset=utf-8')
            self.send_header('Content-Length', '10')
            self.end_headers()
            if body:
                self.wfile.write(b'not found\n')
            return
        accepted = {e.split(';')[0].strip() for e in self.headers.get('Accept-Encoding', '').split(',')}
        encoding, sent = None, file
        for name, suffix in ENCODINGS:
            if name in accepted and os.path.isfile(file + suffix):
                encoding, sent = name, file + suffix
                break
        stat = os.stat(sent)
        tag = '"%x-%x%s"' % (int(stat.st_mtime), stat.st_size, '-' + encoding if encoding else '')
        compressible = any(os.path.isfile(file + s) for _, s in ENCODINGS)
        headers = {
            'Content-Type': TYPES.get(os.path.splitext(file)[1].lower(), 'application/octet-stream'),
            'Cache-Control': 'public, max-age=31536000, immutable' if HASHED.search(file) else 'no-cache',
            'ETag': tag,
            'Last-Modified': email.utils.formatdate(stat.st_mtime, usegmt=True),
        }
        if compressible:
            headers['Vary'] = 'Accept-Encoding'
        if encoding:
            headers['Content-Encoding'] = encoding
        if tag in [t.strip() for t in self.headers.get('If-None-Match', '').split(',')]:
            self.send_response(304)
            for key in ('Cache-Control', 'ETag', 'Vary'):
                if key in headers:
                    self.send_header(key, headers[key])
            self.end_headers()
            return
        self.send_response(200)
        for key, value in headers.items():
            self.send_header(key, value)
        self.send_header('Content-Length', str(stat.st_size))
        self.end_headers()
        if body:
            with open(sent, 'rb') as f:
                while chunk := f.read(1 << 16):
                    self.wfile.write(chunk)


def main():
    if len(sys.argv) != 3:
        sys.exit('Usage: web_serve.py SITE_DIR PORT')
    Handler.root = os.path.abspath(sys.argv[1])
    server = http.server.ThreadingHTTPServer(('127.0.0.1', int(sys.argv[2])), Handler)
    server.daemon_threads = True
    server.serve_forever()


if __name__ == '__main__':
    main()
