#!/usr/bin/env bash
# Opens a new note in a real window under Xvfb, types a heading, a list and a todo
# with xdotool as a user would, saves with Ctrl+S and compares the file's bytes with
# the Markdown expected. Exit 77 skips when the tools are missing.
set -euo pipefail
source "$(dirname "$0")/../../support/window_harness.sh"
folder="$(mktemp -d)"
at_exit 'rm -rf "$folder"'
program_window_test "$1" "$folder/Plan.md"

wait_for "opened 1"
window="$(xdotool search --sync --name "Note pane" | head -n 1)"
xdotool windowfocus --sync "$window"
sleep 0.3

# The page has the focus from the start; each Markdown shortcut turns into its block.
xdotool type --delay 80 -- "# Plan"
xdotool key Return
xdotool type --delay 80 -- "- milk"
xdotool key Return
xdotool type --delay 80 -- "eggs"
xdotool key Return Return
xdotool type --delay 80 -- "[ ] call Ada"
sleep 0.3
xdotool key ctrl+s
wait_for "saved"

expected="$(mktemp)"
printf '# Plan\n\n- milk\n- eggs\n- [ ] call Ada\n' >"$expected"
if ! cmp -s "$expected" "$folder/Plan.md"; then
  echo "the note holds:" >&2
  od -c "$folder/Plan.md" >&2
  rm -f "$expected"
  exit 1
fi
rm -f "$expected"

xdotool key ctrl+q
wait_for "bye"
wait "$pid"
pid=
echo "note window: ok"
