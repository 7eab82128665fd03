#!/usr/bin/env bash
# A map in the real program under Xvfb, driven with xdotool as a user would: the map
# given on the command line shows on the canvas, and "Tickets", dragged from the left
# of the main topic onto "Route" on its right, leaves its place and hangs under Route
# in Route's colour, and the map saved holds it there. The screenshots before and after
# are checked pixel by pixel and left in $TOVRA_SCREENSHOTS (default: a folder beside
# the test's temporary files, printed). Arguments: the program and the screenshot
# program. Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../../support/window_harness.sh"
window_test "$@"

cat >"$home/notes/Trip.tovra" <<'MAP'
{"version":1,"nodes":[
{"id":"00000001","text":"Trip"},
{"id":"00000002","parent":"00000001","text":"Packing","side":"right"},
{"id":"00000003","parent":"00000001","text":"Route","side":"right"},
{"id":"00000004","parent":"00000001","text":"Tickets","side":"left"}
]}
MAP

cd "$home/notes"
"$tovra" Trip.tovra & pid=$!
window="$(window_named Trip)"
sleep 1

# The window of 1280 x 820 is centred on the screen; the map is fitted into its pane at
# actual size with the fonts built in, so its lines fall on the same screen pixels.
background=1a1b26
"$grab" "$shots/before.png"
read -r tickets_line beside_route <<<"$(pixels "$shots/before.png" 680,492 1060,515 | tr '\n' ' ')"
[[ $tickets_line != "$background" ]] || fail "no underline under Tickets at its place"
[[ $beside_route == "$background" ]] || fail "something beside Route before the drag: $beside_route"

xdotool mousemove 672 476
sleep 0.2
xdotool mousedown 1
for step in $(seq 1 10); do
  xdotool mousemove $((672 + 29 * step)) $((476 + 3 * step))
  sleep 0.03
done
sleep 0.2
"$grab" "$shots/dragging.png"
xdotool mouseup 1
sleep 0.8
"$grab" "$shots/after.png"

read -r old_place new_place route <<<"$(pixels "$shots/after.png" 680,492 1060,515 960,517 | tr '\n' ' ')"
[[ $old_place == "$background" ]] || fail "Tickets is still at its place: $old_place"
[[ $route != "$background" ]] || fail "no Route's underline at its place"
[[ $new_place == "$route" ]] || fail "no Tickets under Route in Route's colour: $new_place against $route"

# Saved, the map holds Tickets as Route's child.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key ctrl+s
parent_of_tickets() {
  python3 -c 'import json, sys
nodes = {n["text"]: n for n in json.load(open(sys.argv[1]))["nodes"]}
print("Route" if nodes["Tickets"].get("parent") == nodes["Route"]["id"] else nodes["Tickets"].get("parent", "none"))' "$home/notes/Trip.tovra"
}
for _ in $(seq 50); do
  [[ $(parent_of_tickets) == Route ]] && break
  sleep 0.1
done
[[ $(parent_of_tickets) == Route ]] || fail "the saved map hangs Tickets under $(parent_of_tickets), not Route: $(cat "$home/notes/Trip.tovra")"
echo "map window: ok, screenshots in $shots"
