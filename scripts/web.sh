#!/usr/bin/env bash
# Builds the browser edition: both programs compiled to WebAssembly, and the static site with the
# sample pack in build-web/site/. Installs what is missing (as root through apt-get, otherwise it
# prints the command). With --serve it then serves the site on 127.0.0.1.
# Usage: scripts/web.sh [--serve [PORT]]
set -euo pipefail
cd "$(dirname "$0")/.."

serve=no
port=8015
case "${1:-}" in
  "") ;;
  --serve) serve=yes; port=${2:-$port} ;;
  *) echo "Usage: scripts/web.sh [--serve [PORT]]" >&2; exit 2 ;;
esac
if ! [[ "$port" =~ ^[0-9]+$ ]] || ((port < 1 || port > 65535)); then
  echo "web.sh: the port must be a number from 1 to 65535, not '$port'" >&2
  exit 2
fi

packages=(emscripten python3)
. scripts/packages.sh
ensure_packages "${packages[@]}"

# Debian's Emscripten runs its tools with Debian's own Python and finds its JavaScript modules
# under /usr/share/nodejs, also when another Node.js comes first on PATH.
[ -x /usr/bin/python3 ] && export EMSDK_PYTHON=/usr/bin/python3
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The pack tool, the sample pack, the adapter's ROM font and the start page's screenshots come
# from a native build.
native=${TN_NATIVE_BUILD:-build}
TN_BUILD_TARGETS="sample_pack tn15 tn15b" scripts/setup.sh "$native"
rom_font=$PWD/$native/generated/rom_font_8x16.cpp

emcmake cmake -S . -B build-web/build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTN_WERROR=ON \
  -DTN_TESTS=OFF -DTN_BENCH=OFF "-DTN_ROM_FONT_SOURCE=$rom_font" >/dev/null
cmake --build build-web/build -j"$(nproc)"

site=build-web/site
rm -rf "$site.new"
mkdir -p "$site.new"
cp host/web/site/* "$site.new/"
# The start page names the release, as the native build has it.
version=$(sed -n 's/^version=//p' "$native/release.txt")
sed -i "s/@TN_VERSION@/$version/g" "$site.new/index.html"
for program in tn15 tn15b; do
  cp "build-web/build/$program.js" "build-web/build/$program.wasm" "$site.new/"
done
if [ -f "$native/TN15.DAT" ]; then
  cp "$native/TN15.DAT" "$site.new/"
else
  echo "web.sh: no sample pack $native/TN15.DAT (issue/ has no manifest); the site reads only packs opened in the page" >&2
fi
scripts/web_start_page.sh "$site.new" "$native"
rm -rf "$site"
mv "$site.new" "$site"
echo "web.sh: the site is in $site/"

if [ "$serve" = yes ]; then
  echo "web.sh: serving http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 - "$site" "$port" <<'PY'
import functools, http.server, sys
class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".DAT": "application/octet-stream"}
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[2])),
                                         functools.partial(Handler, directory=sys.argv[1]))
server.serve_forever()
PY
fi
