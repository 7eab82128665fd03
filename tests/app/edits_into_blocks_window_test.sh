#!/usr/bin/env bash
# Text put where a block holds it in a way of its own, in a real X window under Xvfb,
# driven with xdotool: two lines pasted at the end of a heading and typed after, a paste
# holding a pipe into a table's cell and typed after, and Enter three times after a
# link's definition that ends the note, then a line typed with its bold markers, and a
# click right of the table's last row, End and a letter. Ctrl+S saves each where the page
# showed it: the heading one line, the pipe escaped in its cell, the new line a
# paragraph, the letter in the row clicked; the file is compared line by line. Screenshots are
# left in $TOVRA_SCREENSHOTS. Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null && command -v xclip >/dev/null || exit 77
window_test "$@"
start_openbox
file="$home/notes/Meta.md"
mkdir -p "$home/notes"
printf '%s\n' "### Meta data" "" "| k | v |" "|---|---|" "| b | **bold** |" "" "Read [Guide]." "" "[Guide]: https://example.com" >"$file"
printf 'onboarded = true\nlast_version = "1.2.2"\n\n[[notebooks]]\nname = "Notes"\npath = "%s"\n' "$home/notes" >"$home/config/Tovra/config.toml"

# Another program holds $1 on the clipboard, as a text editor would.
clip() {
  printf '%s' "$1" | xclip -selection clipboard -i & pids+=($!)
  sleep 0.3
}

"$tovra" "$file" & pids+=($!)
note="$(window_named Meta)"
focus "$note"
sleep 1
shot opened
xdotool key ctrl+Home End
clip $' one\ntwo '
xdotool key ctrl+v
xdotool type --delay 40 "three"
shot heading
# A click on the cell "b".
xdotool mousemove --window "$note" 460 187 click 1
xdotool key End
clip "  two | three  "
xdotool key ctrl+v
xdotool type --delay 40 "Z"
shot cell
xdotool key ctrl+End Return Return Return
xdotool type --delay 40 "New line with **bold**"
sleep 0.3
shot typed
# A click right of the table's last row, near its bottom: the table then shows its
# Markdown, shorter than the grid, and the caret stays in the row.
xdotool mousemove --window "$note" 841 202 click 1
xdotool key End
xdotool type --delay 40 "Y"
shot row
xdotool key ctrl+s
lines_are "$file" "### Meta data one two three" "" "| k | v |" "|---|---|" '| b  two \| three  Z | **boldY** |' "" "Read [Guide]." "" \
  "[Guide]: https://example.com" "" "" "" "New line with **bold**"
shot saved
echo "edits into blocks window test: ok, screenshots in $shots"
