#!/usr/bin/env bash
# Builds the browser edition: both programs compiled to WebAssembly, and the static site with the
# sample pack in build-web/site/ (scripts/web_site.py: hashed file names, precompressed copies,
# the service worker's list). Installs what is missing (as root through apt-get, otherwise it
# prints the command). With --serve it then serves the site on 127.0.0.1 (scripts/web_serve.py);
# with --zip it also writes the whole site as one archive, build-web/tavir-nolke-xv.zip.
# Usage: scripts/web.sh [--serve [PORT]] [--zip]
set -euo pipefail
cd "$(dirname "$0")/.."

serve=no
zip=no
port=8015
usage() { echo "Usage: scripts/web.sh [--serve [PORT]] [--zip]" >&2; exit 2; }
while (($#)); do
  case "$1" in
    --serve) serve=yes; if [[ "${2:-}" =~ ^[0-9]+$ ]]; then port=$2; shift; elif [ -n "${2:-}" ] && [[ "$2" != --* ]]; then port=$2; shift; fi ;;
    --zip) zip=yes ;;
    *) usage ;;
  esac
  shift
done
if ! [[ "$port" =~ ^[0-9]+$ ]] || ((port < 1 || port > 65535)); then
  echo "web.sh: the port must be a number from 1 to 65535, not '$port'" >&2
  exit 2
fi

packages=(emscripten python3 brotli librsvg2-bin)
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
pack=""
if [ -f "$native/TN15.DAT" ]; then
  pack=$native/TN15.DAT
else
  echo "web.sh: no sample pack $native/TN15.DAT (issue/ has no manifest); the site reads only packs opened in the page" >&2
fi
# The pages, with what the start page shows beside the programs (screenshots, the plain issue).
pages=build-web/pages
rm -rf "$pages"
mkdir -p "$pages"
cp host/web/site/* "$pages/"
# The start page names the release, as the native build has it.
version=$(sed -n 's/^version=//p' "$native/release.txt")
sed -i "s/@TN_VERSION@/$version/g" "$pages/index.html"
scripts/web_start_page.sh "$pages" "$native"
archive=""
[ "$zip" = yes ] && archive=build-web/tavir-nolke-xv.zip
build=$(python3 scripts/web_site.py --pages "$pages" --programs build-web/build --pack "$pack" \
  --icons desktop --out "$site.new" ${archive:+--zip "$archive"})
rm -rf "$site"
mv "$site.new" "$site"
echo "web.sh: the site is in $site/ (build $build)"
[ -n "$archive" ] && echo "web.sh: the whole site in one archive: $archive"

if [ "$serve" = yes ]; then
  echo "web.sh: serving http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 scripts/web_serve.py "$site" "$port"
fi
