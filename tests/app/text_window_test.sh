#!/usr/bin/env bash
# A note's text in a real X window under Xvfb, as a user meets it with xdotool: a
# selection from Latin into Hebrew is lit only where it is (the unselected Hebrew
# between stays unlit) and copies what it covers; a click past the end of that line
# puts the caret at its logical end; End in a table cell stays in the cell. Ctrl+S
# writes what was typed. Screenshots are left in $TOVRA_SCREENSHOTS. Exit 77 skips
# when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
window_test "$@"

file="$home/notes/Mixed.md"
hebrew=$'\xd7\xa9\xd7\x9c \xd7\x94\xd7\xaa\xd7\x95\xd7\x9b\xd7\xa0'
# The lit and unlit stretches along a row of the screenshot, as a run of L and .
# with repeats squeezed: "L.L" is lit, then unlit, then lit again.
lit_runs() {
  local args=() x
  for x in $(seq "$2" 2 "$3"); do args+=("$x,$4"); done
  pixels "$1" "${args[@]}" | sed "s/^$5\$/L/; s/^[0-9a-f]\{6\}\$/./" | tr -d '\n' | tr -s 'L.'
}

printf 'ersion 2 %s\n\n| 1 | 2 |\n| --- | --- |\n| 3 | 4 |\n' "$hebrew" >"$file"
printf 'onboarded = true\nlast_version = "1.2.2"\n\n[[notebooks]]\nname = "Notes"\npath = "%s"\n' "$home/notes" >"$home/config/Tovra/config.toml"

"$tovra" "$file" & pids+=($!)
note="$(window_named Mixed)"
focus "$note"
sleep 1
shot opened

# Ten characters from the start: "ersion 2 " and the first Hebrew letter, which is
# drawn at the right end of the Hebrew run.
xdotool key ctrl+Home
for _ in $(seq 10); do xdotool key shift+Right; done
sleep 0.3
xdotool key ctrl+c
sleep 0.3
shot selected
copied="$(xclip -o -selection clipboard)"
[[ $copied == "ersion 2 ${hebrew:0:1}" ]] || fail "the selection copied \"$copied\""
runs="$(lit_runs "$shots/selected.png" 500 660 131 33467c)"
[[ $runs == ".L.L." ]] || fail "the selection is lit as \"$runs\" along its line, not as two boxes with the unselected Hebrew between"

# A click well right of the line's end: the caret goes to the logical end.
xdotool mousemove --window "$note" 760 98 click 1
sleep 0.3
xdotool type --delay 60 "Z"
sleep 0.3
# The cell "2": End stays in its text.
xdotool mousemove --window "$note" 494 138 click 1
sleep 0.3
xdotool key End
xdotool type --delay 60 "99"
sleep 0.3
shot typed
xdotool key ctrl+s
file_becomes "$(printf 'ersion 2 %sZ\n\n| 1 | 299 |\n| --- | --- |\n| 3 | 4 |' "$hebrew")"
kill "${pids[0]}"
echo "text window test: ok, screenshots in $shots"
