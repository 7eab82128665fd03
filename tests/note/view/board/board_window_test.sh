#!/usr/bin/env bash
# Shows a board note in a real X window under Xvfb, drags a card to another column,
# drags a column, opens a card's panel, types its title fast and closes it again, adds a
# column and names it with xdotool, checks the note's Markdown after each, and keeps screenshots in
# $TOVRA_SCREENSHOTS (default: a temporary folder, printed). Arguments: the board window program and the screenshot
# program. Exit 77 skips when the tools are missing.
set -euo pipefail
source "$(dirname "$0")/../../../support/window_harness.sh"
grab="$2"
program_window_test "$@"
shots="${TOVRA_SCREENSHOTS:-$(mktemp -d)}"
mkdir -p "$shots"
shot_settle=0.4

wait_for "opened [0-9]+"
window="$(xdotool search --sync --name "^Board$" | head -n 1)"
sleep 0.5
shot opened
# The 1000 x 640 window is centred on the 1024 x 768 screen; inside it the lane title
# takes 24..68, the columns start at x = 24 and y = 68, 286 apart, their cards 44 below.
drag() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.1
  xdotool mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --window "$window" $(($1 + ($3 - $1) * step / 8)) $(($2 + ($4 - $2) * step / 8))
    sleep 0.05
  done
  sleep 0.2
  xdotool mouseup 1
}
# "Call the garage", the second card of To do, onto the top of Doing.
drag 150 252 440 118
wait_for "action 3 .*## Doing\\\\n\\\\n- Call the garage\\\\n- Paint the fence.*"
shot card-dragged
sleep 0.5
# Done's header before Doing.
drag 700 90 330 90
wait_for "action 6 .*## Done\\\\n\\\\n## Doing.*"
shot column-dragged
sleep 0.5
# A click on the first card opens its panel; a click on the backdrop closes it.
xdotool mousemove --window "$window" 200 130 click 1
wait_for "action 5 .*"
shot panel
# The title in the panel, typed over as fast as xdotool types, with the pointer moving
# over the board meanwhile: every key lands, in order, with the space between words.
xdotool mousemove --window "$window" 400 86 click 1
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 15 -- "Send invites"
xdotool mousemove --window "$window" 900 500
xdotool type --delay 15 -- " now"
wait_for "title .*- \\[ \\] Send invites now\\\\n  - \\[x\\] outline.*"
shot title-typed
xdotool mousemove --window "$window" 950 600 click 1
sleep 0.3
shot closed
# "+  Add a column" after the third column: the new one, past the right edge, comes
# into view with its title field holding the keyboard.
xdotool mousemove --window "$window" 920 90 click 1
wait_for "action 11 .*"
sleep 0.3
shot column-added
xdotool type --delay 15 -- "Later"
xdotool key Return
wait_for "named .*- Paint the fence\\\\n\\\\n## Later\\\\n"
shot column-named
xdotool windowfocus --sync "$window"
xdotool key Escape
wait_for "bye"
wait "$pid"
pid=
echo "board window: ok, screenshots in $shots"
