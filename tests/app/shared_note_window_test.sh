#!/usr/bin/env bash
# One note in two panes under Xvfb with openbox, driven as a user would with xdotool:
# the note is typed into, Ctrl+E opens it again beside itself, and from then on what is
# typed in either pane shows in both, both titles carry the unsaved dot, Ctrl+S in one
# pane writes the file once (no "Trip 2.md") and takes the dot from both, a later start
# with the note's path brings its window forward, a new window's palette opens the note
# with its unsaved text, and after the second pane closes the first takes typing;
# unsaved.json keeps one record of the note, and after a kill and a restart the words
# come back once. Screenshots are
# left in $TOVRA_SCREENSHOTS. Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null || exit 77
window_test "$@"
start_openbox
store="$home/data/Tovra/unsaved.json"
notes="$home/notes"
note="$notes/Trip.md"
printf '# Trip\n\nPack\n' >"$note"
notebook_settings "$notes"

"$tovra" "$note" & pids+=($!)
run="$!"
win="$(window_named Trip)"
focus "$win"
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$win")"
left=$X top=$Y
# A click into the left or the right half of the split, on the page's empty part.
click_pane() { xdotool mousemove --window "$win" "$1" 600 click 1; sleep 0.5; }
left_pane=500 right_pane=1100
# The page of the pane clicked, as a user copies it.
pane_shows() {
  click_pane "$1"
  local shown
  shown="$(page_text "$win")"
  [[ $shown == "$2" ]] || fail "$3: the page shows \"$shown\", not \"$2\""
}
dot_in_title() {
  shot "$1"
  if [[ $2 == yes ]]; then title_dot "$1" || fail "$1: no unsaved dot in the title"
  else ! title_dot "$1" || fail "$1: the title still has the unsaved dot"; fi
}

xdotool key ctrl+End
xdotool type --delay 60 " the tent"
# Ctrl+E and the same note: the new pane on the right shows the note as typed.
xdotool key ctrl+e
sleep 1
xdotool type --delay 60 "trip"
sleep 0.5
xdotool key Return
sleep 1
shot shared
pane_shows $right_pane "# Trip"$'\n\n'"Pack the tent" "the second pane"
xdotool type --delay 60 " and stove"
dot_in_title right-typed yes
pane_shows $left_pane "# Trip"$'\n\n'"Pack the tent and stove" "the first pane"
dot_in_title left-typed yes
xdotool type --delay 60 " and map"
pane_shows $right_pane "# Trip"$'\n\n'"Pack the tent and stove and map" "the second pane after the first typed"

# Ctrl+S in the second pane saves the one note: both titles lose the dot.
xdotool key ctrl+s
lines_are "$note" "# Trip" "" "Pack the tent and stove and map"
[[ ! -e "$notes/Trip 2.md" ]] || fail "a copy was written beside the note: $(cat "$notes/Trip 2.md")"
dot_in_title right-saved no
click_pane $left_pane
dot_in_title left-saved no

# Typed again: a later start with the note's path brings this window forward, with the
# unsaved text; no other opens.
pane_shows $left_pane "# Trip"$'\n\n'"Pack the tent and stove and map" "the first pane after the save"
xdotool type --delay 60 " and rope"
"$tovra" "$note" & second=$!
ends_with "$second" 0
sleep 1
[[ $(xdotool search --name '^Trip$' 2>/dev/null | wc -l) == 1 ]] || fail "a later start opened another window of the note"
pane_shows $left_pane "# Trip"$'\n\n'"Pack the tent and stove and map and rope" "the window a later start brought forward"

# Opened from the palette of a new window (Ctrl+Alt+N): that window shows the unsaved
# text with the dot, and what is typed there shows in the first.
xdotool key ctrl+alt+n
sleep 1.5
other="$(xdotool getactivewindow)"
[[ $other != "$win" ]] || fail "Ctrl+Alt+N opened no window"
xdotool key ctrl+p
sleep 1
xdotool type --delay 60 "trip"
sleep 0.5
xdotool key Return
titled "$other" Trip
sleep 1
shown="$(page_text "$other")"
[[ $shown == "# Trip"$'\n\n'"Pack the tent and stove and map and rope" ]] || fail "the other window shows \"$shown\", not the unsaved text"
eval "$(xdotool getwindowgeometry --shell "$other")"
left=$X top=$Y
dot_in_title other-window yes
xdotool type --delay 60 " and lamp"
eval "$(xdotool getwindowgeometry --shell "$win")"
left=$X top=$Y
pane_shows $left_pane "# Trip"$'\n\n'"Pack the tent and stove and map and rope and lamp" "the first window after the other typed"
# The other window closes with Ctrl+W and no question: the first holds the note.
focus "$other"
sleep 0.3
xdotool key ctrl+w
sleep 1
[[ -z "$(xdotool search --name '^Unsaved changes$' 2>/dev/null || true)" ]] || fail "closing the other window asked about the note"
[[ $(xdotool search --name '^Trip$' 2>/dev/null | wc -l) == 1 ]] || fail "the other window did not close"
focus "$win"
typed="Pack the tent and stove and map and rope and lamp"

# The second pane closes without a question; the first one takes the typing.
click_pane $right_pane
xdotool key ctrl+w
sleep 1
[[ -z "$(xdotool search --name '^Unsaved changes$' 2>/dev/null || true)" ]] || fail "closing one of the two panes asked about the note"
pane_shows $left_pane "# Trip"$'\n\n'"$typed" "the pane left"
xdotool type --delay 60 " again"
holds "$store" "$typed again"
kill -9 "$run"
records() { python3 -c 'import json, sys; print(len(json.load(open(sys.argv[1]))["notes"]))' "$store"; }
[[ $(records) == 1 ]] || fail "unsaved.json holds $(records) records of notes: $(cat "$store")"

# Started again, the note comes back once with the words typed, beside no copy.
"$tovra" & pids+=($!)
win="$(window_named Trip)"
sleep 1.5
shown="$(page_text "$win")"
[[ $shown == "# Trip"$'\n\n'"$typed again" ]] || fail "after the restart the page shows \"$shown\""
[[ $(xdotool search --name '^Trip$' 2>/dev/null | wc -l) == 1 ]] || fail "after the restart the note shows in more than one window"
[[ $(records) == 1 ]] || fail "after the restart unsaved.json holds $(records) records of notes: $(cat "$store")"
lines_are "$note" "# Trip" "" "Pack the tent and stove and map"
[[ ! -e "$notes/Trip 2.md" ]] || fail "a copy was written beside the note: $(cat "$notes/Trip 2.md")"
echo "shared note window test: ok, screenshots in $shots"
