#!/usr/bin/env bash
# Sets everything up, builds the sample issue and starts the graphics edition in a window.
# Extra arguments go to the program (for example --scale 1 or --fullscreen);
# TN_PROGRAM=tn15b starts the text edition instead.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${TN_PROGRAM:-tn15}
case "$program" in
  tn15 | tn15b) ;;
  *) echo "run.sh: TN_PROGRAM must be tn15 or tn15b, not '$program'" >&2; exit 2 ;;
esac

targets="tn15 tn15b"
[ -f issue/manifest.txt ] && targets="$targets sample_pack"
TN_BUILD_TARGETS=$targets scripts/setup.sh build

headless=no
for arg in "$@"; do
  case "$arg" in --headless | --script | --script=* | --terminal) headless=yes ;; esac
done
if [ "$headless" = no ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: built, but there is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set)," >&2
  echo "so no window can open. Ways to run it anyway:" >&2
  echo "  xvfb-run -a scripts/run.sh                       # a virtual display" >&2
  echo "  scripts/run.sh --headless --script FILE          # scripted, see docs/script.md" >&2
  exit 1
fi

if [ ! -f build/TN15.DAT ]; then
  echo "run.sh: the sample pack build/TN15.DAT is missing (issue/ has no manifest yet);" >&2
  echo "the program will end at once without it." >&2
fi
# A directory of its own, so settings and saved articles stay out of the build tree's top.
mkdir -p build/issue-run
ln -sfn ../TN15.DAT build/issue-run/TN15.DAT
exec "build/$program" --dir build/issue-run "$@"
