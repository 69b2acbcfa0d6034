#!/usr/bin/env bash
# The browser tests: builds the browser edition's site (scripts/web.sh), installs Debian's
# chromium and the tests' npm packages when missing, and runs the tests with node's test runner
# (the browser edition, and the issue as `tnpack export` writes it, checked with axe-core).
# Usage: tests/web/run.sh [NATIVE_BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
export TN_NATIVE_BUILD=${1:-build}

missing=()
command -v chromium >/dev/null || missing+=(chromium)
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
. scripts/packages.sh
ensure_packages "${missing[@]}"

scripts/web.sh --zip
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
# A page that hangs must not hang the suite: the tests have their own time-outs, this is the last.
TN_CHROMIUM=$(command -v chromium) timeout 900 node --test tests/web/*.test.mjs
