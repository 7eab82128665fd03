#!/usr/bin/env bash
# Runs the counter program in a real X window under Xvfb, clicks its button and types
# into it with xdotool, and checks what it reports. Exit 77 skips when the tools are missing.
set -euo pipefail
source "$(dirname "$0")/../support/window_harness.sh"
program_window_test "$@"

wait_for "opened 1"
window="$(xdotool search --sync --name "Kit counter" | head -n 1)"
sleep 0.3
xdotool mousemove --window "$window" 60 40 click 1
wait_for "count 1"
xdotool mousemove --window "$window" 61 41 click 1
wait_for "count 2"
# A click outside the button counts nothing.
xdotool mousemove --window "$window" 300 180 click 1
xdotool windowfocus --sync "$window"
xdotool type --delay 50 "ab"
wait_for "typed a"
wait_for "typed b"
if grep -qx "count 3" "$out"; then
  echo "a click outside the button counted" >&2
  exit 1
fi
xdotool key Escape
wait_for "bye"
wait "$pid"
pid=
echo "counter window: ok"
