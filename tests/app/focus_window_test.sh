#!/usr/bin/env bash
# The keyboard goes where the user looks, in a real X window under Xvfb with a window
# manager, typed with xdotool at 8 ms a key: after a tab, a split pane or What's New
# closes, the note left in front takes typing, and so after the folder dialog of the New
# menu's "Notebook" row; one Escape closes the palette over a sidebar rename, which goes
# on; the sidebar's find field has the keys
# back after the palette; the page has them back after its "Aa" menu, and after a press
# below its last line, which puts the caret at the end; a "[[" link typed fast keeps its
# closing brackets, and Escape in its picker keeps what was typed; a new map's name
# typed fast after a pointer move comes out in order. Screenshots are left in
# $TOVRA_SCREENSHOTS. Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null || exit 77
window_test "$@"
start_openbox

file="$home/notes/Alpha.md"
printf '# Alpha\n\nFirst line\n' >"$file"
printf '# Beta\n\nSecond\n' >"$home/notes/Beta.md"
notebook_settings "$home/notes"
typed() { xdotool type --delay 8 "$1"; }
saved() { xdotool key ctrl+s; holds "$file" "$1"; }

"$tovra" "$file" & pids+=($!)
win="$(window_named Alpha)"
focus "$win"
sleep 1

# Beta opened with the key $1 (in a new tab, in a split pane) and closed again: Alpha,
# left in front, takes the letter $2 and then holds $3.
open_beta_and_close() {
  xdotool key "$1"
  sleep 0.5
  typed "beta"
  xdotool key Return
  titled "$win" Beta
  xdotool key ctrl+w
  titled "$win" Alpha
  typed "$2"
  saved "$3"
}
open_beta_and_close ctrl+t k "# kAlpha"
open_beta_and_close ctrl+e q "# kqAlpha"
# What's New, opened from the palette and closed with Escape.
xdotool key ctrl+p
sleep 0.5
typed "What's New"
xdotool key Return
sleep 0.5
shot whats-new
xdotool key Escape
sleep 0.3
typed "M"
saved "# kqMAlpha"
# The New menu's "Notebook" row: its folder dialog, cancelled, leaves the keys with
# the note.
xdotool mousemove --window "$win" 40 802 click 1
sleep 0.5
xdotool key End Return
window_named "Open Folder as Notebook" >/dev/null
sleep 0.5
xdotool key Escape
sleep 1
typed "N"
saved "# kqMNAlpha"

# One Escape closes the palette over a sidebar rename, and the rename goes on.
xdotool mousemove --window "$win" 59 238 click 3
sleep 0.5
xdotool mousemove --window "$win" 117 354 click 1
sleep 0.5
typed "Beta2"
xdotool key ctrl+p
sleep 0.5
xdotool key Escape
sleep 0.5
typed "3"
xdotool key Return
eventually '[[ -f $home/notes/Beta23.md ]]' "Beta.md was not renamed to Beta23.md: $(ls "$home/notes")"

# The sidebar's find field has the keys back after the palette; the note takes none.
xdotool mousemove --window "$win" 125 66 click 1
sleep 0.3
typed "be"
xdotool key ctrl+p
sleep 0.5
xdotool key Escape
sleep 0.3
typed "ta"
sleep 0.5
shot find-field-after-palette
xdotool key ctrl+s
sleep 0.5
[[ "$(cat "$file")" == $'# kqMNAlpha\n\nFirst line' || "$(cat "$file")" == $'# kqMNAlpha\n\nFirst line\n' ]] \
  || fail "keys meant for the find field reached the note: $(cat "$file")"

# A press below the last line puts the caret at its end.
xdotool mousemove --window "$win" 757 471 click 1
sleep 0.3
typed " end"
saved "First line end"
# The "Aa" menu, closed with Escape, gives the page its keys back.
xdotool mousemove --window "$win" 680 785 click 1
sleep 0.5
shot text-style-menu
xdotool key Escape
sleep 0.3
typed "!"
saved "First line end!"

# A link typed fast keeps its closing brackets; Escape in the picker keeps the query.
xdotool key Return
typed "and [[Note 005]] too"
saved "and [[Note 005]] too"
xdotool key Return
typed "See [[Sho"
sleep 0.3
xdotool key Escape
sleep 0.3
shot picker-escaped
saved 'See \[\[Sho'

# A map's name typed fast after a pointer move comes out whole and in order.
xdotool mousemove --window "$win" 40 802 click 1
sleep 0.5
xdotool key Home Return
titled "$win" Start
sleep 1
xdotool key Escape
sleep 0.5
xdotool mousemove --window "$win" 763 436 click 1
xdotool mousemove --window "$win" 963 586
typed "Roadmap"
xdotool key Return ctrl+s
titled "$win" Roadmap
holds "$home/notes/Roadmap.tovra" '"text":"Roadmap"'
echo "focus window test: ok, screenshots in $shots"
