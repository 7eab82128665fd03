#!/usr/bin/env bash
# Revert to Saved in a real X window under Xvfb, as a user meets it with xdotool:
# words typed into a note, Revert to Saved run from the palette, more words typed,
# which reach the note; Ctrl+Z twice takes back first the new words, then the revert,
# so the discarded words come back; Ctrl+S writes them. Screenshots are left in
# $TOVRA_SCREENSHOTS. Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
window_test "$@"
file="$home/notes/Plan.md"

printf 'beans\n' >"$file"
notebook_settings "$home/notes"

"$tovra" "$file" & pids+=($!)
note="$(window_named Plan)"
focus "$note"
sleep 1
# The opened note holds the keyboard; the caret goes to the end of "beans".
xdotool key ctrl+End
xdotool type --delay 60 " abc"
sleep 0.3
shot typed
xdotool key ctrl+p
sleep 0.5
xdotool type --delay 50 "revert to saved"
sleep 0.3
shot palette
xdotool key Return
sleep 0.8
shot reverted
xdotool type --delay 60 "XYZ"
sleep 0.3
xdotool key ctrl+s
file_becomes "beansXYZ"
shot typed-after-revert
# One Ctrl+Z takes back the typing, the next one the revert.
xdotool key ctrl+z
sleep 0.3
xdotool key ctrl+z
sleep 0.3
xdotool key ctrl+s
file_becomes "beans abc"
shot undone
kill "${pids[0]}"
echo "revert window test: ok, screenshots in $shots"
