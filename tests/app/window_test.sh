#!/usr/bin/env bash
# Tovra in a real X window under Xvfb, driven as a user would with xdotool: the welcome
# screen of a new user, a map given on the command line edited and saved from the
# keyboard, a second start that hands its
# map over and ends, and closing the window. Screenshots of each state are left in
# $TOVRA_SCREENSHOTS (default: a folder beside the test's temporary files, printed).
# Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
window_test "$@"

# Clicks the close button at the window's top right end.
click_close() {
  local width
  width="$(xdotool getwindowgeometry --shell "$1" | sed -n 's/^WIDTH=//p')"
  xdotool mousemove --window "$1" $((width - 23)) 26 click 1
}

cd "$home/notes"
map Plans > Plans.tovra
map Other > Other.tovra

# A new user sees the welcome screen; its second button asks for a folder.
"$tovra" & pids+=($!)
welcome="$(window_named Tovra)"
shot welcome
xdotool mousemove --window "$welcome" 640 510 click 1
chooser="$(window_named "Open Folder as Notebook")"
shot folder-dialog
xdotool windowactivate --sync "$chooser" 2>/dev/null || xdotool windowfocus --sync "$chooser"
xdotool key Escape
for _ in $(seq 50); do xdotool search --name "^Open Folder as Notebook$" >/dev/null 2>&1 || break; sleep 0.1; done
sleep 0.3
click_close "$welcome"
ends_with "${pids[0]}" 0

# A map on the command line titles the window after it.
"$tovra" Plans.tovra & pids+=($!)
first="${pids[1]}"
plans="$(window_named Plans)"
shot plans
# Tab adds a child to the focused main topic, its name is typed into the rename
# field, Enter ends the rename and Ctrl+S writes the file.
xdotool mousemove --window "$plans" 800 600 click 1
xdotool windowfocus --sync "$plans" 2>/dev/null || true
xdotool key Tab
sleep 0.5
xdotool type --delay 50 "Ideas"
xdotool key Return
sleep 0.3
shot edited
xdotool key ctrl+s
for _ in $(seq 50); do grep -q '"Ideas"' Plans.tovra && break; sleep 0.1; done
grep -q '"Ideas"' Plans.tovra || fail "the saved map does not hold the child typed: $(cat Plans.tovra)"
shot saved
# A second start hands its map to the running instance and ends at once; the window
# that shows a map keeps it, so the map gets a window of its own in that instance.
"$tovra" Other.tovra & pids+=($!)
ends_with "${pids[2]}" 0
other="$(window_named Other)"
[[ $other != "$plans" ]] || fail "the second start's map replaced the map shown"
shot other
click_close "$other"
sleep 0.5
kill -0 "$first" 2>/dev/null || fail "closing one of two windows ended the program"
click_close "$plans"
ends_with "$first" 0
echo "window test: ok, screenshots in $shots"
