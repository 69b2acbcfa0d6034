#!/usr/bin/env bash
# Sets everything up, builds the sample issue and starts the graphics edition in a window.
# Extra arguments go to tn15 (for example --scale 2 or --fullscreen).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
mkdir -p build/issue-run
ln -sf ../TN15.DAT build/issue-run/TN15.DAT
exec build/tn15 --dir build/issue-run "$@"
