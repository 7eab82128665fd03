#!/usr/bin/env bash
# Keys in the sidebar and in notes just made, in a real X window under Xvfb driven with
# xdotool: Tab, F2 and Enter typed in the sidebar's "Find…" field leave the map alone
# while Ctrl+P opens the palette from there and closes it again; a map node's menu
# opened from that field, a sidebar row's context menu and the New menu answer the
# arrows and Enter; a note made from the New menu takes the typing below its heading at
# once and its name in the sidebar after a click there, and gets the keys back after a
# menu; a board made there takes typing as its first card; a quick note takes typing at once. Screenshots are left in $TOVRA_SCREENSHOTS. Exit 77 skips when
# the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
window_test "$@"
notes="$home/notes"
mkdir -p "$notes"

plans="$notes/Plans.tovra"
printf '{"version":1,"nodes":[{"id":"00000001","text":"Plans"}]}' >"$plans"
printf '# Note\n\nStart\n' >"$notes/Note.md"
notebook_settings "$notes"

"$tovra" "$plans" & pids+=($!)
win="$(window_named Plans)"
focus "$win"
sleep 1
# Places in the 1280 x 820 window: the sidebar's "Find…" field, the "Note" row under
# Recent (the tree's order follows the saves), the New button and its "Markdown Note" row.
find_field=(125 68)
note_row=(44 153)
new_button=(43 802)
markdown_row=(88 710)
name_field=(150 238)
main_topic=(761 435)
click() { xdotool mousemove --window "$win" "$1" "$2" click "${3:-1}"; sleep 0.5; }

# Ctrl+P opens the palette from the field, which then shows the only caret, and Ctrl+P
# closes it again.
click "${find_field[@]}"
xdotool key ctrl+p
shot palette-from-find-field
xdotool key ctrl+p
shot palette-closed
# The field keeps Tab and F2 from the map: the letter typed after them goes into the
# field, not into a new child or the main topic's name.
for key in Tab F2; do
  click "${find_field[@]}"
  xdotool key $key
  sleep 0.3
  xdotool type --delay 50 "y"
  xdotool key Return
  sleep 0.3
  shot "find-field-keeps-$key"
  xdotool key ctrl+s
  sleep 0.5
  [[ -f $plans ]] && ! grep -q '"y"' "$plans" || fail "$key in the sidebar's field reached the map: $(cat "$notes"/*.tovra)"
  xdotool key ctrl+a BackSpace
done

# A node's menu opened from the field takes the keys: Down lights Add Child and Enter
# adds it, whose name then takes the typing.
click "${find_field[@]}"
click "${main_topic[@]}" 3
xdotool key Down Return
sleep 0.3
xdotool type --delay 50 "Kid"
xdotool key Return ctrl+s
holds "$plans" '"Kid"'
shot node-menu-from-find-field

# The row's menu: Down lights Open, a second Down Open in New Tab, Enter opens the
# note there.
click "${note_row[@]}" 3
xdotool key Down Down
shot menu-row-lit
xdotool key Return
titled "$win" "Note"
shot menu-chose

# The New menu: Up from nothing lights its last row, Home its first, Down the second,
# "Markdown Note". The page of the new note takes the typing below its heading at once,
# while its name waits open in the sidebar; a click there takes the name in place of
# the proposed one, and Enter gives the page the keys back.
click "${new_button[@]}"
xdotool key Up Home Down
shot new-menu-lit
xdotool key Return
titled "$win" "Untitled"
xdotool type --delay 50 "Milk"
xdotool key ctrl+s
holds "$notes/Untitled.md" "Milk"
grep -q '^# Untitled$' "$notes/Untitled.md" || fail "the typing went into the heading: $(cat "$notes/Untitled.md")"
shot new-note-typed
click "${name_field[@]}"
xdotool key ctrl+a
xdotool type --delay 50 "Groceries"
xdotool key Return
eventually '[[ -f $notes/Groceries.md ]]' "the new note was not renamed: $(ls "$notes")"

# A menu closed with Escape or a click outside gives the keys back to the page.
click "${note_row[@]}" 3
xdotool key Escape
xdotool type --delay 50 " and"
click "${note_row[@]}" 3
click 900 600
xdotool type --delay 50 " eggs"
xdotool key ctrl+s
holds "$notes/Groceries.md" "Milk and eggs"
shot page-keys-back-after-menus

# A board made from the New menu takes the typing as the first card of its first
# column, below its heading, and Ctrl+S saves it there.
click "${new_button[@]}"
xdotool key Home Down Down Return
titled "$win" "Untitled Board"
xdotool type --delay 50 "First card"
xdotool key ctrl+s
holds "$notes/Untitled Board.md" "- First card"
grep -A2 '^## To do$' "$notes/Untitled Board.md" | grep -q '^- First card$' || fail "the card is not in the first column: $(cat "$notes/Untitled Board.md")"
shot new-board-typed

# A quick note opens in a window of its own and takes typing below its heading at once.
xdotool key ctrl+shift+n
quick="$(window_named '[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}\.[0-9]{2}')"
focus "$quick"
sleep 1
xdotool type --delay 50 "Quick words"
xdotool key ctrl+s
sleep 1
shot quick-note-typed
file="$(grep -rlF "Quick words" "$notes" || true)"
[[ -n $file ]] || fail "no note holds the typed words: $(ls -R "$notes")"
[[ $(head -n 1 "$file") == "# "* && $(head -n 1 "$file") != *"Quick words"* ]] || fail "the typing went into the heading: $(cat "$file")"
echo "new notes window test: ok, screenshots in $shots"
