#!/usr/bin/env bash
# The Debian package as a user meets it: packaged from an existing build (no compiling), judged
# by lintian, installed with apt-get, its programs run from the installed files and the menu
# entries' commands with a fresh HOME, then purged, leaving nothing of it on the system.
# Needs root (apt-get); elsewhere it says so and passes.
# Usage: tests/package/run.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:?usage: tests/package/run.sh BUILD_DIR}

if [ "$(id -u)" -ne 0 ]; then
  echo "package test: skipped, installing a package needs root"
  exit 0
fi
if dpkg-query -W -f='${Status}' tavir-nolke 2>/dev/null | grep -q "install ok installed"; then
  # A reader's own installation is not ours to purge.
  echo "package test: tavir-nolke is installed on this machine; remove it first (apt-get purge tavir-nolke)" >&2
  exit 1
fi

. scripts/packages.sh
ensure_packages lintian

failures=0
fail() {
  echo "package test: FAILED: $*" >&2
  failures=$((failures + 1))
}
check_file() {  # PATH DESCRIPTION
  [ -f "$1" ] || fail "$2: $1 missing"
}

deb=$(scripts/package.sh "$build" | tail -n 1)
version=$(sed -n 's/^version=//p' "$build/release.txt")
echo "package test: $deb"
[ "$(dpkg-deb -f "$deb" Version)" = "$version-1" ] || fail "the package's version is not $version-1"
work=$(mktemp -d)
lintian --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 || { cat "$work/lintian.txt" >&2; fail "lintian"; }

installed=no
cleanup() {
  if [ "$installed" = yes ]; then apt-get purge -y -q tavir-nolke >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# What of the package's paths the system has already (/usr, /usr/share/man/man6, ...): those stay.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^/\?$' >"$work/contents"
while read -r path; do
  if [ -e "$path" ]; then echo "$path"; fi
done <"$work/contents" >"$work/there-before"

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q --no-install-recommends "$(realpath "$deb")" >"$work/apt-install.log" 2>&1 ||
  { cat "$work/apt-install.log" >&2; fail "apt-get install"; exit 1; }
installed=yes
dpkg -L tavir-nolke | grep -v '^/\.$' >"$work/listed"

# The programs and the pack from the installed files.
for program in /usr/games/tn15 /usr/games/tn15b /usr/bin/tnpack; do
  name=$(basename "$program")
  got=$("$program" --version 2>&1) || fail "$program --version"
  [ "$got" = "$name $version (Tavir Nolke XV.)" ] || fail "$program --version says '$got'"
done
pack=/usr/share/games/tavir-nolke/TN15.DAT
/usr/bin/tnpack list "$pack" >"$work/list.txt" || fail "tnpack list $pack"
grep -q "TNTHINGS.DAT" "$work/list.txt" || fail "tnpack list shows no TNTHINGS.DAT"
/usr/bin/tnpack check "$pack" >/dev/null || fail "tnpack check $pack"
# An issue of one's own starts from the installed pack, found by itself.
/usr/bin/tnpack new "$work/myissue" >/dev/null || fail "tnpack new without --from"
/usr/bin/tnpack build -q -o "$work/myissue.DAT" "$work/myissue" || fail "tnpack build of a new issue"
[ "$(man -w 6 tn15)" = /usr/share/man/man6/tn15.6.gz ] || fail "man -w 6 tn15"
MANWIDTH=80 man 1 tnpack 2>/dev/null | grep -q "Tavir Nolke $version" || fail "man 1 tnpack carries no version"

# A reader's session: the menu entries' commands on a user's PATH, a fresh HOME, started in an
# empty directory; the per-user folder is made with the installed pack linked into it and the
# settings are saved there.
home=$work/home
mkdir -p "$home" "$work/cwd" "$work/shots"
user_path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
menu_command() {
  sed -n 's/^Exec=//p' "/usr/share/applications/tavir-nolke-$1.desktop"
}
run_from_menu() {  # EDITION SCRIPT ARGUMENTS...
  local edition=$1 script=$2
  shift 2
  local command
  command=$(menu_command "$edition")
  # The Exec line's words, as a menu would split them.
  # shellcheck disable=SC2086
  (cd "$work/cwd" && env -i HOME="$home" PATH="$user_path" LANG=C.UTF-8 \
    $command --headless --machine no-adlib --seed 4 --time-limit 60000 --script "$script" \
    --shots "$work/shots" "$@" >"$work/$edition.out" 2>"$work/$edition.err")
}
if [ "$(menu_command tn15)" != tn15 ] || [ "$(menu_command tn15b)" != tn15b ]; then fail "menu commands"; fi

printf '%s\n' "wait 500" "key Enter" "wait 1000" "key Space" "wait 1000" "screenshot tn15-menu.png" \
  "key Esc" "wait 500" "key Esc" "wait 500" "key Enter" >"$work/tn15.script"
run_from_menu tn15 "$work/tn15.script" || fail "tn15 ended with $?: $(cat "$work/tn15.err")"
user_dir=$home/.local/share/tavir-nolke
[ "$(readlink "$user_dir/TN15.DAT")" = "$pack" ] || fail "the per-user folder does not link the installed pack"
[ "$(stat -c %s "$user_dir/TN15.CFG" 2>/dev/null)" = 75 ] || fail "tn15 saved no TN15.CFG in $user_dir"
grep -q "Exiting..." "$work/tn15.out" || fail "tn15 did not reach its farewell screen"
check_file "$work/shots/tn15-menu.png" "tn15's screenshot"

# The text edition: colour, VGA, character set 1 from the arguments; settings saved from its
# settings menu (F2, the fifth entry); bookmarks written at the end.
printf '%s\n' "wait 1000" "key Enter" "wait 500" "textdump tn15b-menu.txt" "key F2" "wait 100" "key Home" \
  "key Down" "key Down" "key Down" "key Down" "key Enter" "wait 200" "key Esc" "wait 200" "key Esc" \
  "wait 500" >"$work/tn15b.script"
run_from_menu tn15b "$work/tn15b.script" S V 1 || fail "tn15b ended with $?: $(cat "$work/tn15b.err")"
grep -q "Tavir Nolke XV." "$work/shots/tn15b-menu.txt" 2>/dev/null || fail "tn15b showed no menu"
[ "$(stat -c %s "$user_dir/TN15B.CFG" 2>/dev/null)" = 268 ] || fail "tn15b saved no TN15B.CFG in $user_dir"
[ "$(stat -c %s "$user_dir/TN15.KJL" 2>/dev/null)" = 50 ] || fail "tn15b saved no TN15.KJL in $user_dir"

# Purged, nothing of the package is left: no file it listed, no folder it made, no trace in dpkg.
apt-get purge -y -q tavir-nolke >"$work/apt-purge.log" 2>&1 || { cat "$work/apt-purge.log" >&2; fail "apt-get purge"; }
installed=no
while read -r path; do
  if grep -qxF "$path" "$work/there-before"; then continue; fi
  if [ -e "$path" ] || [ -L "$path" ]; then fail "left after the purge: $path"; fi
done <"$work/listed"
if dpkg-query -W tavir-nolke >/dev/null 2>&1; then fail "dpkg still knows tavir-nolke"; fi
if compgen -G "/var/lib/dpkg/info/tavir-nolke.*" >/dev/null; then fail "dpkg's files of tavir-nolke are left"; fi

listed=$(wc -l <"$work/listed")
if ((failures)); then
  echo "package test: $failures failed" >&2
  exit 1
fi
echo "package test: installed $listed paths, ran tn15, tn15b and tnpack from them, purged them all"
