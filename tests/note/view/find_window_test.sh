#!/usr/bin/env bash
# Types into the find bar of a note of 5,000 lines in a real window under Xvfb, as fast
# as xdotool can, while each change of the query costs a search of the whole note: the
# query must end exactly as typed. Exit 77 skips when the tools are missing.
set -euo pipefail
source "$(dirname "$0")/../../support/window_harness.sh"
folder="$(mktemp -d)"
at_exit 'rm -rf "$folder"'
for i in $(seq 5000); do echo "- task $i"; done >"$folder/Big.md"
program_window_test "$1" "$folder/Big.md"

wait_for "opened 1"
window="$(xdotool search --sync --name "Note pane" | head -n 1)"
xdotool windowfocus --sync "$window"
sleep 0.5
xdotool key ctrl+f
wait_for "find "
sleep 0.3
xdotool type --delay 12 -- "task 4994"
wait_for "find task 4994"
# Nothing typed comes back afterwards in another order.
sleep 1
last="$(grep "^find " "$out" | tail -n 1)"
[[ $last == "find task 4994" ]] || { echo "the query ended as \"$last\"" >&2; cat "$out" >&2; exit 1; }
xdotool key ctrl+q
wait_for "bye"
