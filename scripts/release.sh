#!/usr/bin/env bash
# Makes a release of the committed tree in dist/: the Debian package, the browser site as one zip
# (with the screenshots the AppStream file points at), a source tarball made with git archive,
# and SHA256SUMS over the three. The version is the project's (CMakeLists.txt). Check a release
# with `cd dist && sha256sum -c SHA256SUMS` (docs/building.md).
# Usage: scripts/release.sh
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "release.sh: the tree has uncommitted changes; a release is made of a commit" >&2
  exit 1
fi

. scripts/packages.sh
ensure_packages git lintian

# The package, from a Release build of its own, and lintian's word on it.
deb=$(scripts/package.sh | tail -n 1)
lintian --fail-on error,warning "$deb"
build=$(dirname "$deb")
version=$(sed -n 's/^version=//p' "$build/release.txt")
name=tavir-nolke-$version

# The browser site as scripts/web.sh --zip makes it (fixed order and times), with the
# screenshots the AppStream file shows.
site_zip() {  # ZIP
  TN_NATIVE_BUILD=$build scripts/web.sh --zip
  local site=build-web/site
  sed -n 's|.*<image>https://[^/]*/\([^<]*\)</image>.*|\1|p' desktop/metainfo.xml.in |
    while read -r shot; do
      if [ ! -s "$site/$shot" ]; then
        echo "release.sh: the site lacks $shot, a screenshot of the AppStream file" >&2
        exit 1
      fi
    done
  cp build-web/tavir-nolke-xv.zip "$1"
}

rm -rf dist
mkdir -p dist
cp "$deb" dist/
site_zip "$PWD/dist/$name-web.zip"
git archive --format=tar.gz --prefix="$name/" -o "dist/$name.tar.gz" HEAD
(cd dist && sha256sum "$(basename "$deb")" "$name-web.zip" "$name.tar.gz" >SHA256SUMS)

echo "release.sh: dist/ holds release $version:"
(cd dist && stat -c '  %s bytes  %n' ./* && sha256sum -c SHA256SUMS)
