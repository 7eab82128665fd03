#!/usr/bin/env bash
# A note changed on disk while it is open, in a real X window under Xvfb: another
# program replaces the file (written beside it and renamed over it, as editors and
# sync tools do) and the window shows the new text without being touched. The
# screenshot after must differ from those before, and one taken later must equal it:
# the change is shown once and nothing else moves. The page's caret blinks, so the
# screen is compared with shots taken often enough to catch both blink phases. Screenshots are left in
# $TOVRA_SCREENSHOTS (default: beside the test's temporary files, printed).
# Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
window_test "$@"
notes="$home/Notes"
mkdir -p "$notes"

printf '# Monday\n\nA quiet day at the desk.\n' > "$notes/Diary.md"
notebook_settings "$notes"

# The pointer rests outside the window so no hover changes a screenshot.
shot() { xdotool mousemove 1399 899; sleep 0.6; "$grab" "$shots/$1.png" || fail "could not take the screenshot $1"; }

# Whether the screenshot $1 equals one of the screenshots named after it.
equals_one_of() {
  local image="$shots/$1.png"
  shift
  for other in "$@"; do cmp -s "$image" "$shots/$other.png" && return 0; done
  return 1
}
# Screenshots $1-1 to $1-6, about 0.2 s apart: they catch the caret drawn and not drawn.
snaps() {
  for i in 1 2 3 4 5 6; do
    sleep 0.2
    "$grab" "$shots/$1-$i.png" || fail "could not take the screenshot $1-$i"
  done
}

"$tovra" "$notes/Diary.md" & pid=$!
window_named Diary >/dev/null
sleep 1.5
shot before
snaps before
before=(before before-{1..6})

printf '# Tuesday\n\nA storm came over the hills.\n' > "$notes/.Diary.md.tmp"
mv "$notes/.Diary.md.tmp" "$notes/Diary.md"
changed=""
for _ in $(seq 30); do
  sleep 0.2
  "$grab" "$shots/after.png" || fail "could not take the screenshot after"
  equals_one_of after "${before[@]}" || { changed=1; break; }
done
[[ -n $changed ]] || fail "the window still shows the note as it was before the file changed"
snaps after
sleep 1
snaps later
for i in 1 2 3 4 5 6; do
  equals_one_of "later-$i" after after-{1..6} || fail "the window kept changing after the note was read again (later-$i)"
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""
echo "notebooks window test: ok, screenshots in $shots"
