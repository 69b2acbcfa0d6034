#!/usr/bin/env bash
# Installs the Debian packages the project needs (when missing) and configures and builds it.
# Usage: [TN_BUILD_TARGETS="t1 t2"] scripts/setup.sh [BUILD_DIR] [extra cmake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libsdl2-dev libpng-dev zlib1g-dev libimagequant-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev libxtst-dev
  console-setup-linux xvfb xauth xdotool tmux sox)

. scripts/packages.sh
ensure_packages "${packages[@]}"

build=${1:-build}
shift || true
cmake -S . -B "$build" -G Ninja "$@" >/dev/null
# TN_BUILD_TARGETS limits the build to what the caller needs (run.sh: the programs and the pack).
# shellcheck disable=SC2086
cmake --build "$build" -j"$(nproc)" ${TN_BUILD_TARGETS:+--target $TN_BUILD_TARGETS}
