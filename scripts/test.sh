#!/usr/bin/env bash
# Sets everything up and runs the whole test suite: a g++ build with warnings as errors and all
# tests, the Debian package of that build installed and purged, the browser edition's tests in
# chromium, then a clang build with AddressSanitizer and UndefinedBehaviorSanitizer running them
# again, then a short run of every fuzz target. The benchmarks are built (and so kept
# warning-free) by the first build only.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# The suite builds at -O1 without full debug information: it compiles in half the time, and the
# tests run fast enough either way.
export TN_SETUP=test
CXX=g++ CC=gcc scripts/setup.sh build -DTN_WERROR=ON -DTN_TESTS=ON -DTN_BENCH=ON \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O1
ctest --test-dir build --output-on-failure -j"$jobs"

# The Debian package of this build: lintian, installed, run, purged (seconds: nothing compiles).
tests/package/run.sh build

# The browser edition in Debian's chromium, against the headless host of this build.
tests/web/run.sh build

CXX=clang++ CC=clang scripts/setup.sh build-asan -DTN_WERROR=ON -DTN_SANITIZE=ON -DTN_FUZZ=ON \
  -DTN_TESTS=ON -DTN_BENCH=OFF -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -gline-tables-only"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

if [ -x scripts/fuzz-short.sh ]; then
  scripts/fuzz-short.sh build-asan
fi
echo "All tests passed."
