#!/usr/bin/env bash
# Adds seeds from a built sample issue to the fuzz corpora: its smaller articles, pictures and
# tunes as tnpack extract unpacks them, with the options byte the targets read first.
# Usage: fuzz/seed_from_pack.sh BUILD_DIR [CORPUS_DIR]   (default corpus: fuzz/corpus)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: fuzz/seed_from_pack.sh BUILD_DIR [CORPUS_DIR]}
corpus=${2:-fuzz/corpus}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tnpack" extract "$build/TN15.DAT" -o "$work/x" >/dev/null

# SIZE_LIMIT TARGET OPTIONS_BYTE FILES...: each file below the limit, the byte in front (none if -).
seed() {
  local limit=$1 target=$2 options=$3
  shift 3
  mkdir -p "$corpus/$target"
  for f in "$@"; do
    [ -f "$f" ] && [ "$(stat -c %s "$f")" -le "$limit" ] || continue
    if [ "$options" = - ]; then
      cp "$f" "$corpus/$target/sample-$(basename "$f")"
    else
      { printf "\\x$options"; cat "$f"; } >"$corpus/$target/sample-$(basename "$f")"
    fi
  done
}
members=$work/x/members
articles=()
for text in "$work"/x/text/*.txt; do articles+=("$members/$(basename "$text" .txt)"); done
seed 6000 article_tn15 00 "${articles[@]}"
seed 6000 article_tn15b 21 "${articles[@]}"
seed 16000 pcx_viewer 01 "$members"/*.PCX
seed 16000 text_picture 01 "$members"/*.PCX
seed 16000 article_picture 00 "$members"/[0-9]*.PCX
seed 16000 amd_module - "$members"/*.AMD
seed 16000 amd_text - "$members"/*.AMD
echo "seeds added under $corpus"
