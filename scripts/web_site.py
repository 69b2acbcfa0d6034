#!/usr/bin/env python3
"""Puts the browser edition's static site together (called by scripts/web.sh).

Every file but the pages, the manifest, the icons and the service worker gets a content hash in
its name (tn15.0123456789.wasm), and the references to it are rewritten, so that a host can let
browsers keep those files for good and a new build never mixes with an old one. The service
worker gets the list of the build's files. Beside each file that shrinks, a gzip copy (.gz) and,
when Debian's brotli tool is there, a brotli copy (.br) for hosts that serve precompressed files.

Usage: web_site.py --pages DIR --programs DIR --pack FILE|'' --icons DIR --out DIR [--zip FILE]
(DIR of --pages: host/web/site's files with what scripts/web_start_page.sh adds.)
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import zipfile

PROGRAMS = ['tn15.js', 'tn15.wasm', 'tn15b.js', 'tn15b.wasm']
PACK = 'TN15.DAT'
# Files whose names stay: the addresses readers and browsers come back to, and whatever lies in a
# folder (icons/, the start page's shots/, the plain issue/ with its own relative links).
ENTRY = re.compile(r'^(.*\.html|sw\.js|manifest\.webmanifest|.*/.*)$')
TEXT = ('.html', '.js', '.css', '.webmanifest', '.svg', '.json')
COMPRESSED = TEXT + ('.wasm', '.DAT')
ICON_SIZES = (192, 512)
# Left out of the service worker's list (kept as they are read): the plain issue is several MB of
# pictures and tunes, the editions need none of it.
NOT_PRECACHED = ('issue/',)


def fail(message):
    sys.stderr.write('web_site.py: ' + message + '\n')
    sys.exit(1)


def content_hash(data):
    return hashlib.sha256(data).hexdigest()[:10]


def hashed_name(name, data):
    stem, dot, ext = name.rpartition('.')
    return f'{stem}.{content_hash(data)}.{ext}' if dot else f'{name}.{content_hash(data)}'


def references(text, name, suffix):
    """The places in a file's text that name `name`: a quoted string or a CSS url() of exactly that
    name. The pack is named only in the pages (in a script it is the program's own file name)."""
    if name == PACK and suffix != '.html':
        return None
    return re.compile(r'(["\'(])' + re.escape(name) + r'(["\')])')


def gather(args):
    files = {}
    for root, dirs, names in os.walk(args.pages):
        dirs.sort()
        for entry in sorted(names):
            path = os.path.join(root, entry)
            files[os.path.relpath(path, args.pages).replace(os.sep, '/')] = open(path, 'rb').read()
    for program in PROGRAMS:
        path = os.path.join(args.programs, program)
        if not os.path.isfile(path):
            fail(f'{path} is missing')
        files[program] = open(path, 'rb').read()
    if args.pack:
        files[PACK] = open(args.pack, 'rb').read()
    for icon in sorted(os.listdir(args.icons)):
        if icon.endswith('.svg'):
            files['icons/' + icon] = open(os.path.join(args.icons, icon), 'rb').read()
    return files


def rasterise_icons(files):
    """PNG icons for the manifest (browsers want 192 and 512 pixels); rsvg-convert draws them."""
    tool = shutil.which('rsvg-convert')
    if not tool:
        fail('rsvg-convert (Debian package librsvg2-bin) is missing')
    for name in [n for n in files if n.startswith('icons/') and n.endswith('.svg')]:
        for size in ICON_SIZES:
            png = subprocess.run([tool, '-w', str(size), '-h', str(size), '-f', 'png'],
                                 input=files[name], capture_output=True, check=True).stdout
            files[name[:-4] + f'-{size}.png'] = png


def rename_with_hashes(files):
    """Hashes each non-entry file once the files it names have their final names: a file that
    names others is rewritten first. Returns the new {name: bytes}."""
    pending = {n for n in files if not ENTRY.match(n)}
    renamed = {}
    while pending:
        progress = False
        for name in sorted(pending):
            suffix = os.path.splitext(name)[1]
            if suffix in TEXT:
                text = files[name].decode('utf-8')
                waits = any(other != name and references(text, other, suffix) and
                            references(text, other, suffix).search(text) for other in pending)
                if waits:
                    continue
                for old, new in renamed.items():
                    pattern = references(text, old, suffix)
                    if pattern:
                        text = pattern.sub(lambda m, new=new: m.group(1) + new + m.group(2), text)
                files[name] = text.encode('utf-8')
            renamed[name] = hashed_name(name, files[name])
            pending.discard(name)
            progress = True
        if not progress:
            fail('these files name each other, so none can be hashed first: ' + ', '.join(sorted(pending)))
    result = {}
    for name, data in files.items():
        if name in renamed:
            result[renamed[name]] = data
            continue
        suffix = os.path.splitext(name)[1]
        if suffix in TEXT:
            text = data.decode('utf-8')
            for old, new in renamed.items():
                pattern = references(text, old, suffix)
                if pattern:
                    text = pattern.sub(lambda m, new=new: m.group(1) + new + m.group(2), text)
            data = text.encode('utf-8')
        result[name] = data
    return result


def fill_service_worker(files):
    """The build's file list and its name (a hash over all of them) into sw.js."""
    every = sorted(n for n in files if n != 'sw.js')
    names = sorted(n for n in files if n != 'sw.js' and not n.startswith(NOT_PRECACHED))
    build = content_hash(b''.join(n.encode() + b'\0' + hashlib.sha256(files[n]).digest() for n in every))
    text = files['sw.js'].decode('utf-8')
    for placeholder in ('__TN_BUILD__', '__TN_FILES__'):
        if placeholder not in text:
            fail(f'sw.js has no {placeholder}')
    text = text.replace("'__TN_BUILD__'", json.dumps(build)).replace('__TN_FILES__', json.dumps(['./'] + names))
    files['sw.js'] = text.encode('utf-8')
    return build


def write_site(files, out):
    shutil.rmtree(out, ignore_errors=True)
    brotli = shutil.which('brotli')
    for name, data in sorted(files.items()):
        path = os.path.join(out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(data)
        if not name.endswith(COMPRESSED):
            continue
        packed = gzip.compress(data, compresslevel=9, mtime=0)
        if len(packed) < len(data) * 0.95:
            with open(path + '.gz', 'wb') as f:
                f.write(packed)
        if brotli:
            subprocess.run([brotli, '-q', '11', '-f', '-o', path + '.br', path], check=True)
            if os.path.getsize(path + '.br') >= len(data) * 0.95:
                os.remove(path + '.br')


def write_zip(out, archive, top):
    """The site as one zip, in a folder `top`, in a fixed order with fixed times."""
    os.makedirs(os.path.dirname(os.path.abspath(archive)), exist_ok=True)
    temporary = archive + '.new'
    with zipfile.ZipFile(temporary, 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for root, dirs, names in os.walk(out):
            dirs.sort()
            for name in sorted(names):
                path = os.path.join(root, name)
                relative = os.path.relpath(path, out).replace(os.sep, '/')
                info = zipfile.ZipInfo(top + '/' + relative, date_time=(2000, 1, 1, 0, 0, 0))
                info.external_attr = 0o644 << 16
                # The precompressed copies are stored as they are: deflating them again gains nothing.
                method = zipfile.ZIP_STORED if name.endswith(('.gz', '.br', '.png')) else zipfile.ZIP_DEFLATED
                with open(path, 'rb') as f:
                    z.writestr(info, f.read(), compress_type=method)
    os.replace(temporary, archive)


def main():
    parser = argparse.ArgumentParser(description='Puts the browser edition\'s site together.')
    parser.add_argument('--pages', required=True)
    parser.add_argument('--programs', required=True)
    parser.add_argument('--pack', default='')
    parser.add_argument('--icons', required=True)
    parser.add_argument('--out', required=True)
    parser.add_argument('--zip', default='')
    args = parser.parse_args()
    files = gather(args)
    rasterise_icons(files)
    files = rename_with_hashes(files)
    build = fill_service_worker(files)
    write_site(files, args.out)
    if args.zip:
        write_zip(args.out, args.zip, 'tavir-nolke-xv')
    print(build)


if __name__ == '__main__':
    main()
