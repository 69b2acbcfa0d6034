#!/usr/bin/env bash
# What the browser edition's start page shows beside the programs, written into a site folder by
# scripts/web.sh: a screenshot of each edition (the sample issue's foreword, by the native
# headless host) and the issue as a plain web page (`tnpack export --html`) where tnpack has that
# command. Either is left out, with a line saying so, when what it needs is missing; the page then
# goes without it.
# Usage: scripts/web_start_page.sh SITE_DIR NATIVE_BUILD_DIR
set -euo pipefail
site=$1
native=$2
pack=$native/TN15.DAT
if [ ! -f "$pack" ]; then
  echo "web_start_page.sh: no sample pack $pack; the start page goes without screenshots and the plain issue" >&2
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$site/shots"
# The foreword of each edition, the pointer moved off the text.
cat >"$work/tn15.txt" <<'SCRIPT'
key Enter
wait 1500
key Enter
wait 1500
mouse 320 127
click left
wait 300
click left
wait 1500
mouse 470 392
wait 300
screenshot tn15.png
quit
SCRIPT
cat >"$work/tn15b.txt" <<'SCRIPT'
wait 1500
key Enter
wait 800
mouse 40 8
click left
wait 800
mouse 79 0
wait 300
screenshot tn15b.png
quit
SCRIPT
for program in tn15 tn15b; do
  mkdir -p "$work/$program"
  cp "$pack" "$work/$program/"
  # The text edition in colour, with VGA and the CWI character set: no questions.
  args=()
  [ "$program" = tn15b ] && args=(S V 4)
  if ! "$native/$program" --headless --script "$work/$program.txt" --dir "$work/$program" --shots "$site/shots" \
      --seed 7 --time-limit 60000 "${args[@]}" >"$work/$program.log" 2>&1; then
    echo "web_start_page.sh: no screenshot of $program: $(tail -n 1 "$work/$program.log")" >&2
  fi
done

# (`tnpack export --help` alone would print the general help for a tnpack without the command.)
if "$native/tnpack" --help 2>/dev/null | grep -Eq '^ +export +'; then
  "$native/tnpack" export "$pack" --html "$site/issue"
  # The start page's third way in, hidden in a site without it.
  sed -i 's/<div class="edition" id="plain" hidden>/<div class="edition" id="plain">/' "$site/index.html"
else
  echo "web_start_page.sh: this tnpack has no export command; the start page goes without the issue as a web page" >&2
fi
