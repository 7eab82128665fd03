#!/usr/bin/env bash
# Runs the text program in a real X window under Xvfb and drives it with xdotool:
# typing ASCII and non-ASCII text into the input, selecting with Shift+arrows, copying
# with Ctrl+C and pasting into the editor with Ctrl+V through the X clipboard,
# scrolling the editor with the wheel and dragging the split between the panes.
# Exit 77 skips when the tools are missing. KIT_SCREENSHOT keeps a picture of the end.
set -euo pipefail
source "$(dirname "$0")/../support/window_harness.sh"
program_window_test "$@"
last_click() { grep -E '^click [0-9]+$' "$out" | tail -n 1 | cut -d' ' -f2; }

wait_for "opened 1"
window="$(xdotool search --sync --name "Kit text" | head -n 1)"
xdotool windowfocus --sync "$window"
sleep 0.3

# The input: typed text, then the last two characters selected and copied.
xdotool mousemove --window "$window" 100 19 click 1
xdotool type --delay 150 "Grüße 日本"
wait_for "input Grüße 日本"
xdotool key --delay 60 shift+Left shift+Left ctrl+c
sleep 0.2

# The editor: a click on line 7, then the clipboard pasted there.
xdotool mousemove --window "$window" 60 200 click 1
wait_for "click 7"
xdotool key ctrl+v
wait_for "line 7 line 7日本"

# Three wheel steps of 60 px scroll the editor by 180 px, so the same point now lies
# on line 16.
xdotool mousemove --window "$window" 100 300 click 5 click 5 click 5
sleep 0.3
xdotool mousemove --window "$window" 60 200 click 1
wait_for "click 16"

# The split between the panes sits at x = 400; dragged to 500.
xdotool mousemove --window "$window" 400 300 mousedown 1
xdotool mousemove --window "$window" 450 300
xdotool mousemove --window "$window" 500 300 mouseup 1
wait_for "ratio 0\.6[23]"

# Escape leaves the editor, and Ctrl+Q, which no widget takes, ends the program.
xdotool key Escape ctrl+q
wait_for "bye"
wait "$pid"
pid=
echo "text window: ok"
