#!/usr/bin/env bash
# A note edited in a real X window under Xvfb, as a user meets it with xdotool: typing
# at the end of a line that holds a bold wiki link beside bold text, a due date chosen
# with Enter at the end of a todo and a word typed after it, and a numbered list nested
# by Tab; Ctrl+S writes every link and style back, the date apart from the word, and
# the nested lists numbered from 1 and tight. Screenshots are left in
# $TOVRA_SCREENSHOTS. Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null || exit 77
window_test "$@"
start_openbox
file="$home/notes/Plan.md"

printf 'Open **[[Settings]]** and **General** now.\n\n- [ ] call Ada\n' >"$file"
printf '# Settings\n' >"$home/notes/Settings.md"
notebook_settings "$home/notes"

"$tovra" "$file" & pids+=($!)
note="$(window_named Plan)"
focus "$note"
sleep 1
shot opened
xdotool key ctrl+Home End
xdotool type --delay 8 " ok"
# "@" after a space in a todo opens the due menu; Enter takes the row its query leaves,
# with no blank after it at the line's end.
xdotool key ctrl+End
xdotool type --delay 8 " @"
sleep 0.5
xdotool type --delay 8 "tom"
sleep 0.3
shot due-menu
xdotool key Return
sleep 0.3
xdotool type --delay 8 " later"
# Enter twice ends the todos; "1. " starts a numbered list, Tab nests an item.
xdotool key Return Return
xdotool type --delay 8 "1. one"
xdotool key Return
xdotool type --delay 8 "two"
xdotool key Return Tab
xdotool type --delay 8 "two-a"
xdotool key Return Tab
xdotool type --delay 8 "deep"
sleep 0.3
shot typed
xdotool key ctrl+s
tomorrow="$(date -d tomorrow +%F)"
file_becomes "$(printf 'Open **[[Settings]]** and **General** now. ok\n\n- [ ] call Ada @due(%s) later\n1. one\n2. two\n   1. two-a\n      1. deep' "$tomorrow")"
shot saved
echo "note edits window test: ok, screenshots in $shots"
