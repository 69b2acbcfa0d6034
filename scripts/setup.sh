#!/usr/bin/env bash
# Installs the Debian packages the project needs (when missing) and configures and builds it.
# Usage: [TN_SETUP=test] [TN_BUILD_TARGETS="t1 t2"] scripts/setup.sh [BUILD_DIR] [cmake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."

# What building and reading need.
packages=(build-essential cmake ninja-build pkg-config
  libsdl2-dev libpng-dev zlib1g-dev libimagequant-dev libvorbis-dev libcli11-dev libncurses-dev
  console-setup-linux librsvg2-bin)
# What only the tests need: scripts/test.sh sets TN_SETUP=test.
test_packages=(clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev libxtst-dev
  xvfb xauth xdotool x11-utils tmux sox netpbm epubcheck
  groff-base man-db desktop-file-utils appstream dpkg-dev lintian)
[ "${TN_SETUP:-}" = test ] && packages+=("${test_packages[@]}")

. scripts/packages.sh
ensure_packages "${packages[@]}"

build=${1:-build}
shift || true
# A build made only to read configures without the tests and benchmarks (and their packages).
no_tests=()
if [ "${TN_SETUP:-}" != test ] && [ ! -f "$build/CMakeCache.txt" ]; then
  no_tests=(-DTN_TESTS=OFF -DTN_BENCH=OFF)
fi
cmake -S . -B "$build" -G Ninja "${no_tests[@]}" "$@" >/dev/null
# TN_BUILD_TARGETS limits the build to what the caller needs (run.sh: the programs and the pack).
# shellcheck disable=SC2086
cmake --build "$build" -j"$(nproc)" ${TN_BUILD_TARGETS:+--target $TN_BUILD_TARGETS}
