#!/usr/bin/env bash
# A node's context menu in a real X window under Xvfb, used as a person would: a right
# click on a child node opens its menu at the pointer, "Delete" removes the node, and
# the saved file no longer holds it. Screenshots are left in $TOVRA_SCREENSHOTS
# (default: a folder beside the test's temporary files, printed). Exit 77 skips when
# the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
window_test "$@"
cd "$home/notes"
printf '{"version":1,"nodes":[{"id":"00000001","text":"Plans"},{"id":"00000002","parent":"00000001","text":"Ideas"}]}' > Plans.tovra
"$tovra" Plans.tovra & pid=$!
window="$(window_named Plans)"
sleep 1
shot map
# The map is fitted into the 1280 x 820 window: "Ideas" lies right of the main topic.
x=848 y=436
xdotool mousemove --window "$window" $x $y click 3
shot menu
# The node menu opens downwards at the pointer; "Delete" is its last entry: below the
# menu's padding of 4, ten entries of 26.9 and five dividers of 9, half an entry down.
xdotool mousemove --window "$window" $((x + 60)) $((y + 4 + 269 + 45 + 13))
shot delete-hovered
xdotool click 1
shot deleted
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key ctrl+s
for _ in $(seq 50); do grep -q '"Ideas"' Plans.tovra || break; sleep 0.1; done
grep -q '"Ideas"' Plans.tovra && fail "the saved map still holds the deleted node: $(cat Plans.tovra)"
grep -q '"Plans"' Plans.tovra || fail "the saved map lost its main topic: $(cat Plans.tovra)"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
echo "context menu window test: ok, screenshots in $shots"
