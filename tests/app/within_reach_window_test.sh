#!/usr/bin/env bash
# Kept work stays within reach, tried under Xvfb and openbox as a user meets it, with the
# files and unsaved.json read after each step: a note outside every notebook, edited and
# closed with Ctrl+W, is kept; eight documents opened after it and a map saved beside its
# changed file do not push it out of reach: the start page's chooser finds it, before and
# after a restart, and Ctrl+S then writes the kept words. Revert to Saved on a map throws
# the added topic away and Ctrl+Z brings it back, so Ctrl+S writes it.
# Screenshots are left in $TOVRA_SCREENSHOTS (default: beside the temporary files).
# Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null || exit 77
window_test "$@"
start_openbox
store="$home/data/Tovra/unsaved.json"
nb="$home/notes/nb"
fold="$home/notes/loose/Fold.md"
real="$nb/Real Map.tovra"
mkdir -p "$nb" "$(dirname "$fold")"
printf '# Fold\n\nFirst words\n' >"$fold"
for i in 1 2 3 4 5 6 7; do printf '# Other %s\n' "$i" >"$nb/Other $i.md"; done
map "Real Map" >"$real"
notebook_settings "$nb"

click() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.5; }
# A point in a note's first paragraph, and one on a map's canvas, of the 1280 x 820 window.
note_text=(700 200)
canvas=(800 600)
# Whether unsaved.json comes to hold the text $1 within 15 s: it is stored at a tick, later
# on a loaded machine.
stored() {
  for _ in $(seq 150); do
    [[ -f $store ]] && grep -qF -- "$1" "$store" && return 0
    sleep 0.1
  done
  return 1
}
# The start page's chooser of a new tab opens the document it finds for the words.
choose() {
  xdotool key ctrl+t
  sleep 0.8
  xdotool type --delay 40 "$1"
  sleep 0.5
  shot "$2"
  xdotool key Return
}

"$tovra" "$fold" & pids+=($!)
win="$(window_named Fold)"
focus "$win"
click "${note_text[@]}"
xdotool key End
xdotool type --delay 30 " kept words"
sleep 0.3
# Ctrl+W on a note outside the Drafts folder keeps it, with its text in unsaved.json.
xdotool key ctrl+w
titled "$win" Tovra
stored "kept words" || fail "the kept note is not in unsaved.json: $(cat "$store" 2>/dev/null)"
grep -qxF "First words" <(tail -n 1 "$fold") || fail "Ctrl+W wrote the note: $(cat "$fold")"
shot kept

# Eight documents opened after it, the last a map saved beside its changed file.
for i in 1 2 3 4 5 6 7; do
  choose "Other $i" "chooser-other-$i"
  titled "$win" "Other $i"
done
choose "Real Map" chooser-map
titled "$win" "Real Map"
click "${canvas[@]}"
xdotool key Tab
sleep 0.5
xdotool type --delay 40 "Topic"
xdotool key Return
sleep 0.3
map "Changed in a shell" >"$real"
xdotool key ctrl+s
eventually '[[ -f "$nb/Real Map 2.tovra" ]]' "the map was not saved beside its changed file: $(ls "$nb")"
holds "$nb/Real Map 2.tovra" "Topic"
holds "$real" "Changed in a shell"
shot saved-beside
stored "kept words" || fail "the kept note left unsaved.json: $(cat "$store" 2>/dev/null)"

# The chooser still finds the kept note, and shows its kept words.
choose "Fold" chooser-fold
titled "$win" Fold
shot fold-found
# Its tab closes, and the map's tab before it shows again.
xdotool key ctrl+w
titled "$win" "Real Map 2"
stored "kept words" || fail "the kept note is not in unsaved.json: $(cat "$store" 2>/dev/null)"

# After a restart (the program killed) the start page's chooser finds it again, and
# Ctrl+S writes what was kept.
kill -9 "${pids[-1]}"
gone "Real Map 2"
"$tovra" & pids+=($!)
win="$(window_named Tovra)"
focus "$win"
sleep 1.5
xdotool type --delay 40 "Fold"
sleep 0.5
shot restarted-chooser
xdotool key Return
titled "$win" Fold
xdotool key ctrl+s
holds "$fold" "First words kept words"
shot fold-saved

# Revert to Saved on a map is a step Ctrl+Z takes back.
choose "Real Map 2" chooser-revert
titled "$win" "Real Map 2"
cp "$nb/Real Map 2.tovra" "$home/revert.orig"
click "${canvas[@]}"
xdotool key Tab
sleep 0.5
xdotool type --delay 40 "ToRevert"
xdotool key Return
stored "ToRevert" || fail "the added topic is not in unsaved.json: $(cat "$store" 2>/dev/null)"
xdotool key ctrl+p
sleep 0.5
xdotool type --delay 40 "revert to saved"
sleep 0.3
shot revert-palette
xdotool key Return
sleep 1
shot reverted
cmp -s "$nb/Real Map 2.tovra" "$home/revert.orig" || fail "Revert to Saved wrote the map: $(cat "$nb/Real Map 2.tovra")"
eventually '! grep -qF ToRevert "$store" 2>/dev/null' "unsaved.json still holds the reverted topic: $(cat "$store" 2>/dev/null)"
click "${canvas[@]}"
xdotool key ctrl+z
sleep 0.5
shot undone
stored "ToRevert" || fail "Ctrl+Z did not bring the topic back: $(cat "$store" 2>/dev/null)"
xdotool key ctrl+s
holds "$nb/Real Map 2.tovra" "ToRevert"
shot revert-undone-saved
echo "within reach window test: ok, screenshots in $shots"
