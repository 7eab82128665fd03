#!/usr/bin/env bash
# The palette in a real X window under Xvfb, driven as a user would with xdotool: the
# start pane's chooser finds a map of the notebook by typing, Ctrl+P opens the command
# palette, "split" and Enter run Split Right, whose palette opens the chosen map in a
# new pane beside the first; Ctrl+Shift+F searches the notebook's text, and Enter on
# the hit opens the note scrolled to the found words, selected, so that typing replaces
# them in the saved file. Screenshots are left in $TOVRA_SCREENSHOTS (default: a folder
# beside the test's temporary files, printed). Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
window_test "$@"

map Plans > "$home/notes/Plans.tovra"
map Budget > "$home/notes/Budget.tovra"
{
  echo "# Garden"
  for i in $(seq 60); do printf '\nBed %s: beans and peas.\n' "$i"; done
  printf '\nLast of all, water the tomatoes at dawn.\n'
} > "$home/notes/Garden.md"
cat > "$home/config/Tovra/config.toml" <<TOML
onboarded = true
last_version = "1.2.2"

[[notebooks]]
name = "notes"
path = "$home/notes"
TOML

"$tovra" & pids+=($!)
start="$(window_named "Tovra")"
xdotool windowfocus --sync "$start" 2>/dev/null || true
sleep 1
shot start
# The chooser's field has the focus: typing filters the notebook's maps.
xdotool type --delay 50 "plan"
shot chooser-typed
xdotool key Return
titled "$start" "Plans"
shot plans

xdotool key ctrl+p
sleep 0.5
xdotool type --delay 50 "split"
shot palette-split
xdotool key Return
sleep 0.5
shot open-in-new-pane
xdotool type --delay 50 "budget"
xdotool key Return
# The new pane on the right shows Budget and has the focus, which titles the window.
titled "$start" "Budget"
shot split

xdotool key ctrl+shift+f
sleep 0.5
xdotool type --delay 50 "tomatoes"
sleep 1
shot search-typed
xdotool key Return
titled "$start" "Garden"
shot search-opened
# The found words are the selection: typed over and saved, they alone are replaced.
xdotool type --delay 8 "peppers"
xdotool key ctrl+s
holds "$home/notes/Garden.md" "Last of all, water the peppers at dawn."
grep -q tomatoes "$home/notes/Garden.md" && fail "tomatoes are still in the note: $(tail -n 2 "$home/notes/Garden.md")"
echo "palette window test: ok, screenshots in $shots"
