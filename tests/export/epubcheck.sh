#!/usr/bin/env bash
# The sample issue's e-book through Debian's epubcheck: no errors, no warnings.
# Usage: tests/export/epubcheck.sh TNPACK PACK WORK_DIR. Exits 77 (skipped) without epubcheck.
set -euo pipefail
tnpack=$1 pack=$2 work=$3
jar=/usr/share/java/epubcheck.jar
if [ ! -f "$jar" ] || ! command -v java >/dev/null; then
  echo "epubcheck is not installed (Debian package epubcheck; scripts/setup.sh installs it for the tests)"
  exit 77
fi
mkdir -p "$work"
book="$work/tn15-$$.epub"
trap 'rm -f "$book"' EXIT
"$tnpack" export "$pack" --epub "$book"
report=$(java -jar "$jar" "$book" 2>&1) || { echo "$report"; exit 1; }
echo "$report"
grep -q "0 fatals / 0 errors / 0 warnings" <<<"$report"
