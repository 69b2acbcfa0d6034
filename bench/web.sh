#!/usr/bin/env bash
# The browser edition's speed and size in headless chromium, each figure next to the native
# host's: the first frame, the programs' sizes raw and compressed, CPU at an idle menu, and the
# program's time for a scroll step and a full-screen redraw. Builds what it needs first.
# Usage: bench/web.sh [NATIVE_BUILD_DIR]   (default: build, with its benchmarks built)
set -euo pipefail
cd "$(dirname "$0")/.."
export TN_NATIVE_BUILD=${1:-build}
scripts/web.sh >/dev/null
cmake --build "$TN_NATIVE_BUILD" --target tn15 tn15b bench_reader_scroll bench_terminal_idle bench_window_response >/dev/null
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
exec node bench/web.mjs
