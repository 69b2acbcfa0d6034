#!/usr/bin/env bash
# A short run of every fuzz target from its seed corpus (about a minute in all); fails on any crash,
# leak, timeout or finding. Usage: scripts/fuzz-short.sh BUILD_DIR [SECONDS_IN_ALL]
# Longer runs: docs/reliability.md.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/fuzz-short.sh BUILD_DIR [SECONDS_IN_ALL]}
total_s=${2:-60}
shopt -s nullglob
targets=("$build"/fuzz/fuzz_*)
if ((${#targets[@]} == 0)); then
  echo "fuzz-short: no fuzz targets in $build/fuzz (configure with clang and -DTN_FUZZ=ON)" >&2
  exit 1
fi
per_target_s=$((total_s / ${#targets[@]}))
((per_target_s < 2)) && per_target_s=2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# libFuzzer ends without running exit handlers: the targets' own folders go with this one.
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
failed=0
for target in "${targets[@]}"; do
  name=$(basename "$target")
  name=${name#fuzz_}
  corpus="$work/$name"
  mkdir -p "$corpus"
  if [ -d "fuzz/corpus/$name" ]; then cp -r "fuzz/corpus/$name/." "$corpus/"; fi
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$target" "$corpus" -max_total_time="$per_target_s" -timeout=20 -rss_limit_mb=2048 -malloc_limit_mb=512 \
      -max_len=65536 -artifact_prefix="$artifacts/${name}-" -print_final_stats=1 \
      >"$work/$name.log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log")
    echo "fuzz $name: ${runs:-?} runs, no finding"
  else
    echo "fuzz $name: FAILED (input kept in $artifacts)" >&2
    tail -n 40 "$work/$name.log" >&2
    failed=1
  fi
done
exit $failed
