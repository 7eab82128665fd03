#!/usr/bin/env bash
# A map in the real program under Xvfb, driven with xdotool as a user would: the map
# given on the command line shows on the canvas, and "Tickets", dragged from the left
# of the main topic onto "Route" on its right, leaves its place and hangs under Route
# in Route's colour, and the map saved holds it there. The screenshots before and after
# are checked pixel by pixel and left in $TOVRA_SCREENSHOTS (default: a temporary
# folder, printed). Arguments: the program and the screenshot program. Exit 77 skips
# when the tools are missing.
set -euo pipefail
# xdotool types and matches window names in UTF-8 whatever the caller's locale.
export LC_ALL=C.UTF-8
tovra="$1"
grab="$2"
here="$(cd "$(dirname "$0")" && pwd)"
if [[ -z ${DISPLAY:-} || ${TOVRA_UNDER_XVFB:-} != 1 ]]; then
  command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && command -v python3 >/dev/null || exit 77
  exec env TOVRA_UNDER_XVFB=1 xvfb-run -a -s "-screen 0 1400x900x24" "$0" "$@"
fi

home="$(mktemp -d)"
pid=
trap '[[ -n $pid ]] && kill "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT
shots="${TOVRA_SCREENSHOTS:-$(mktemp -d)}"
mkdir -p "$shots" "$home/config" "$home/data" "$home/run" "$home/notes"
chmod 700 "$home/run"
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=xcb
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

fail() {
  echo "$1" >&2
  exit 1
}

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
window=
for _ in $(seq 100); do
  window="$(xdotool search --name '^Trip$' 2>/dev/null | head -n 1 || true)"
  [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || fail "no window titled Trip"
sleep 1

# The window of 1280 x 820 is centred on the screen; the map is fitted into its pane at
# actual size with the fonts built in, so its lines fall on the same screen pixels.
background=1a1b26
pixel() { python3 "$here/png_pixel.py" "$@"; }
"$grab" "$shots/before.png"
read -r tickets_line beside_route <<<"$(pixel "$shots/before.png" 680,492 1060,515 | tr '\n' ' ')"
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

read -r old_place new_place route <<<"$(pixel "$shots/after.png" 680,492 1060,515 960,517 | tr '\n' ' ')"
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
