#!/usr/bin/env bash
# A map and a note side by side in a real X window under Xvfb, driven as a user would
# with xdotool: Ctrl+E splits the map's pane and asks what the new pane shows, a draft
# note is chosen by name and typed into, and closing the window asks about the unsaved
# draft; "Save" and a place for it in the save dialog write what was typed, and the
# program ends. (A note of a notebook would be kept with the unsaved work instead.) Screenshots are left in
# $TOVRA_SCREENSHOTS. Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
window_test "$@"

printf '{"version":1,"nodes":[{"id":"00000001","text":"Plans"}]}' >"$home/notes/Plans.tovra"
drafts="$home/data/Tovra/Drafts"
mkdir -p "$drafts"
printf '# Trip\n\nPack\n' >"$drafts/Trip.md"
cat >"$home/config/Tovra/config.toml" <<TOML
onboarded = true
last_version = "1.2.2"
recent = ["$drafts/Trip.md"]

[[notebooks]]
name = "notes"
path = "$home/notes"
TOML

"$tovra" "$home/notes/Plans.tovra" & pids+=($!)
window="$(window_named Plans)"
xdotool mousemove --window "$window" 900 500 click 1
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.5
# Ctrl+E splits to the right and asks what the new pane opens.
xdotool key ctrl+e
sleep 0.5
shot open-in-new-pane
xdotool type --delay 50 "trip"
xdotool key Return
titled "$window" "Trip"
sleep 0.5
shot split
# A click right of "Pack" in the right pane puts the caret after it; the words typed
# follow.
geometry="$(xdotool getwindowgeometry --shell "$window")"
width="$(sed -n 's/^WIDTH=//p' <<<"$geometry")"
xdotool mousemove --window "$window" 1000 172 click 1
sleep 0.3
xdotool key End
xdotool type --delay 50 " the tent"
sleep 0.3
shot typed
# The window's close button; the unsaved note is asked about, and Save writes it.
xdotool mousemove --window "$window" $((width - 23)) 26 click 1
question="$(window_named "Unsaved changes")"
shot question
xdotool windowactivate --sync "$question" 2>/dev/null || xdotool windowfocus --sync "$question"
xdotool key Return
# A draft is saved where the user puts it.
save="$(window_named "Save Note")"
shot save-dialog
xdotool windowactivate --sync "$save" 2>/dev/null || xdotool windowfocus --sync "$save"
xdotool key ctrl+a
xdotool type --delay 20 "$home/notes/Trip.md"
xdotool key Return
ends_with "${pids[0]}" 0
[[ -f $home/notes/Trip.md ]] || fail "the draft was not saved where it was put"
grep -qF "Pack the tent" "$home/notes/Trip.md" || fail "the note does not hold what was typed: $(cat "$home/notes/Trip.md")"
echo "split note window test: ok, screenshots in $shots"
