#!/usr/bin/env bash
# Builds the Debian package tavir-nolke_<version>-1_<arch>.deb with Debian's own tools: the
# readers in /usr/games, tnpack in /usr/bin, the pack in /usr/share/games/tavir-nolke, the
# documentation, manual pages, menu entries, icons and AppStream file; the dependencies come
# from the binaries (dpkg-shlibdeps).
#
# Usage: scripts/package.sh [BUILD_DIR]
#   Without BUILD_DIR: a Release build of its own in build-deb/, with Debian's hardening flags.
#   With BUILD_DIR: packages that build as it is (the suite packages its build/ this way), in
#   seconds and without compiling anything.
# The package's version is the project's (CMakeLists.txt) with the packaging's revision after it.
# Writes the package into the build directory and prints its path as the last line.
set -euo pipefail
cd "$(dirname "$0")/.."

. scripts/packages.sh
ensure_packages dpkg-dev binutils

maintainer="TN15 developers <dev@tavirnolke.example>"

if (($# == 0)); then
  build="build-deb"
  # Debian's compiler and linker flags (hardening included), as a Debian build would take them.
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
  CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
  LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
  export CXXFLAGS CFLAGS LDFLAGS
  # A Release build whose optimisation is Debian's (-O2) rather than CMake's -O3.
  TN_BUILD_TARGETS="tn15 tn15b tnpack sample_pack icons" scripts/setup.sh "$build" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG \
    -DCMAKE_INSTALL_PREFIX=/usr -DTN_TESTS=OFF -DTN_BENCH=OFF \
    -DTN_INSTALL_GAMESDIR=games -DTN_INSTALL_PACKDIR=share/games/tavir-nolke
elif (($# == 1)); then
  build=$1
  if [ ! -f "$build/release.txt" ] || [ ! -x "$build/tn15" ] || [ ! -f "$build/TN15.DAT" ]; then
    echo "package.sh: $build is not a finished build (no release.txt, tn15 or TN15.DAT)" >&2
    exit 1
  fi
else
  echo "Usage: scripts/package.sh [BUILD_DIR]" >&2
  exit 2
fi

version=$(sed -n 's/^version=//p' "$build/release.txt")
# The packaging's own revision, raised when the package changes within one release.
debian_revision=1
release_date=$(sed -n 's/^date=//p' "$build/release.txt")
arch=$(dpkg --print-architecture)
deb="$build/tavir-nolke_${version}-${debian_revision}_${arch}.deb"
# Every file of the package carries the release's date, so the same tree packs the same.
SOURCE_DATE_EPOCH=$(date -u -d "$release_date" +%s)
export SOURCE_DATE_EPOCH

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Laid out as dpkg-shlibdeps expects it: debian/control beside the package's tree.
root=$work/debian/tavir-nolke
umask 022
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null

# Debian's places for games: a build configured for the plain layout (bin/, share/tavir-nolke/,
# as the suite's is) is moved there; the programs find the pack beside them in either.
mkdir -p "$root/usr/games" "$root/usr/share/games"
for program in tn15 tn15b; do
  if [ -e "$root/usr/bin/$program" ]; then mv "$root/usr/bin/$program" "$root/usr/games/"; fi
done
if [ -d "$root/usr/share/tavir-nolke" ]; then
  mv "$root/usr/share/tavir-nolke" "$root/usr/share/games/tavir-nolke"
fi
for file in usr/games/tn15 usr/games/tn15b usr/bin/tnpack usr/share/games/tavir-nolke/TN15.DAT; do
  if [ ! -f "$root/$file" ]; then
    echo "package.sh: the installation has no $file" >&2
    exit 1
  fi
done

# As dh_strip and dh_compress would: stripped programs, manual pages and the changelog gzipped.
strip --remove-section=.comment --remove-section=.note --strip-unneeded \
  "$root/usr/games/tn15" "$root/usr/games/tn15b" "$root/usr/bin/tnpack"
find "$root/usr/share/man" -type f -exec gzip -9n {} +

doc=$root/usr/share/doc/tavir-nolke
cp packaging/debian/copyright "$doc/copyright"
install -D -m 644 packaging/debian/lintian-overrides "$root/usr/share/lintian/overrides/tavir-nolke"
{
  echo "tavir-nolke ($version-$debian_revision) unstable; urgency=medium"
  echo
  echo "  * Release $version: the graphics edition tn15, the text edition tn15b, the"
  echo "    pack tool tnpack and the sample issue."
  echo
  echo " -- $maintainer  $(date -u -R -d "@$SOURCE_DATE_EPOCH")"
} | gzip -9n >"$doc/changelog.Debian.gz"

# The dependencies, from the libraries the binaries load (dpkg-shlibdeps knows the package's
# tree by its DEBIAN folder).
mkdir -p "$root/DEBIAN"
printf 'Source: tavir-nolke\n\nPackage: tavir-nolke\nArchitecture: any\n' >"$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O debian/tavir-nolke/usr/games/tn15 debian/tavir-nolke/usr/games/tn15b \
  debian/tavir-nolke/usr/bin/tnpack | sed -n 's/^shlibs:Depends=//p')
if [ -z "$depends" ]; then
  echo "package.sh: dpkg-shlibdeps found no dependencies" >&2
  exit 1
fi

(cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
installed_size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
cat >"$root/DEBIAN/control" <<EOF
Package: tavir-nolke
Version: $version-$debian_revision
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $installed_size
Depends: $depends
Section: games
Priority: optional
Homepage: https://tavirnolke.example/
Description: Hungarian role-playing games disk magazine, issue XV
 Tavir Nolke was a Hungarian disk magazine about role-playing games in the
 mid-1990s. This package brings issue XV back as native programs, with a
 sample issue of articles, pictures, fonts and tunes of its own, all in
 Hungarian:
  * tn15, the graphics edition: menus, articles with pictures beside the
    text, bookmarks, fonts and colours, and a jukebox of AdLib music;
  * tn15b, the text edition on an 80x25 text screen, also in a terminal;
  * tnpack, the tool that builds, lists, unpacks and checks an issue's pack.
 .
 Both readers run on a small emulated PC of their own, in a window with
 sound, in a terminal or headless.
EOF

find "$root" -type d -exec chmod 755 {} +
find "$root" -type f -exec chmod 644 {} +
chmod 755 "$root/usr/games/tn15" "$root/usr/games/tn15b" "$root/usr/bin/tnpack"
find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
