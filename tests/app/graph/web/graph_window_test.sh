#!/usr/bin/env bash
# Shows the graph of a small notebook in a real X window under Xvfb, hovers, clicks,
# drags and zooms it with xdotool, checks what the canvas reports, and keeps
# screenshots in $TOVRA_SCREENSHOTS (default: a temporary folder, printed). Arguments:
# the graph window program and the screenshot program. Exit 77 skips when the tools
# are missing.
set -euo pipefail
source "$(dirname "$0")/../../../support/window_harness.sh"
grab="$2"
program_window_test "$@"
shots="${TOVRA_SCREENSHOTS:-$(mktemp -d)}"
mkdir -p "$shots"
shot_settle=0.4

wait_for "opened 1 nodes 13 edges [0-9]+"
window="$(xdotool search --sync --name "Graph of links" | head -n 1)"
sleep 0.5
shot settled
# The window is centred on the 1024 x 768 screen: its canvas spans 62..962 x 84..684.
# Find a node by moving across the middle row until the canvas reports a hover.
found=
for x in $(seq 300 12 620); do
  for y in 360 384 336; do
    xdotool mousemove --window "$window" "$x" "$y"
    sleep 0.05
    if grep -qE "^hover [A-Z]" "$out"; then found="$x $y"; break 2; fi
  done
done
[[ -n $found ]] || { echo "no node under the pointer"; cat "$out"; exit 1; }
read -r nx ny <<<"$found"
shot hovered
node="$(grep -E "^hover [A-Z]" "$out" | head -n 1 | cut -d' ' -f2-)"
# A click opens its document.
xdotool click 1
wait_for "open .*${node}\.(md|tovra)"
# A drag of 60 pixels moves it and opens nothing.
opens="$(grep -c "^open " "$out")"
xdotool mousedown 1
for step in 1 2 3 4 5 6; do xdotool mousemove --window "$window" $((nx + 10 * step)) $((ny + 8 * step)); sleep 0.03; done
xdotool mouseup 1
wait_for "drag start"
wait_for "drag end"
[[ "$(grep -c "^open " "$out")" == "$opens" ]] || { echo "a drag opened the document"; exit 1; }
shot dragged
# Ctrl+wheel zooms about the pointer, 250 left of and 150 above the canvas's centre:
# the graph point under it stays there, while the scale changes.
xdotool mousemove --window "$window" 200 150
xdotool keydown ctrl click 4 click 4 keyup ctrl
wait_for "zoom at .*"
for _ in $(seq 20); do (($(grep -c "^zoom at " "$out") >= 2)) && break; sleep 0.1; done
shot zoomed
grep "^zoom at " "$out" | while read -r _ _ ax ay _ bx by _ cx cy _ from _ to; do
  [[ "$ax $ay" == "-250 -150" ]] || { echo "the zoom's anchor is $ax $ay, not the pointer's -250 -150"; exit 1; }
  awk -v a="$bx" -v b="$cx" -v c="$by" -v d="$cy" 'BEGIN { exit !((a - b) ^ 2 + (c - d) ^ 2 < 0.001) }' \
    || { echo "the point under the pointer moved from $bx $by to $cx $cy"; exit 1; }
  awk -v a="$from" -v b="$to" 'BEGIN { exit !(b > a) }' || { echo "the scale went from $from to $to"; exit 1; }
done
xdotool windowfocus --sync "$window"
xdotool key f
wait_for "scale .*"
shot fitted
xdotool key Escape
wait_for "bye"
wait "$pid"
pid=
echo "graph window: ok, screenshots in $shots"
