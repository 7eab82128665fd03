#!/usr/bin/env bash
# What the views show, walked as a new user would in a real X window under Xvfb with
# xdotool: one function a case, each on notes of its own, the screen read from the
# framebuffer. Screenshots are left in $TOVRA_SCREENSHOTS. Exit 77 skips when the tools
# are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null && command -v xprop >/dev/null || exit 77
window_test "$@"
start_openbox
shot_settle=0.6

# Starts the program on the arguments given as $run, its first window titled $1.
start_on() {
  local title="$1"
  shift
  "$tovra" "$@" & pids+=($!)
  run="$!"
  win="$(window_named "$title")"
  sleep 1
}

# Ends the program started by start_on, and what it would bring back at the next start.
stop_run() {
  kill "$run"
  wait "$run" 2>/dev/null || true
  rm -rf "$home/data" "$home/config/Tovra/unsaved.json"
  mkdir -p "$home/data"
}

# Whether the window $1 is minimised: the window manager keeps it iconic.
iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }

# A map shown in a minimised window is reached from another window by Ctrl+P and by a
# new tab's chooser: its window comes back on the screen each time, and no tab is left
# over where it was asked for.
a_minimised_window_comes_back() {
  local notes="$home/minimised" road gamma
  mkdir -p "$notes"
  map Alpha >"$notes/Alpha.tovra"
  map Gamma >"$notes/Gamma.tovra"
  notebook_settings "$notes"
  start_on Alpha "$notes/Alpha.tovra"
  "$tovra" "$notes/Gamma.tovra"
  gamma="$(window_named Gamma)"
  for road in ctrl+p ctrl+t; do
    xdotool windowminimize --sync "$gamma"
    eventually 'iconic "$gamma"' "Gamma's window did not minimise"
    focus "$win"
    sleep 0.5
    xdotool key "$road"
    sleep 0.5
    xdotool type --delay 40 gamma
    sleep 0.5
    xdotool key Return
    eventually '! iconic "$gamma"' "$road, gamma left Gamma's window minimised"
    drawn_on_screen Gamma
    titled "$win" Alpha
  done
  stop_run
}

# In the Todos view sorted by the time of change, a todo ticked in a note that is not
# open writes its file, which then comes first; the rows stay where they are while the
# user clicks: a second click on the same spot unticks the same todo, not another's.
todos_rows_stay_under_the_pointer() {
  local notes="$home/todos"
  mkdir -p "$notes"
  printf -- '- [ ] Pay the rent #home\n' >"$notes/Rent.md"
  printf -- '- [ ] Book the train #travel\n' >"$notes/Trip.md"
  touch -d '2 hours ago' "$notes/Rent.md"
  touch -d '1 hour ago' "$notes/Trip.md"
  notebook_settings "$notes" 'sort = "modified"'
  start_on Tovra
  xdotool mousemove --window "$win" 900 700 click 1
  sleep 0.3
  xdotool key --window "$win" ctrl+shift+t
  window_named Todos >/dev/null
  shot todos-before
  # Trip, changed last, first; Rent's todo in the second group.
  xdotool mousemove --window "$win" 440 364 click 1
  holds "$notes/Rent.md" '- [x] Pay the rent'
  sleep 0.7
  xdotool click 1
  holds "$notes/Rent.md" '- [ ] Pay the rent'
  holds "$notes/Trip.md" '- [ ] Book the train'
  # Ticked again and settled in Completed, below Trip: unticked there, it stays in its
  # place a while, and the next click ticks it again.
  xdotool click 1
  holds "$notes/Rent.md" '- [x] Pay the rent'
  sleep 2.5
  shot todos-completed
  xdotool mousemove --window "$win" 440 426 click 1
  holds "$notes/Rent.md" '- [ ] Pay the rent'
  sleep 0.7
  xdotool click 1
  holds "$notes/Rent.md" '- [x] Pay the rent'
  holds "$notes/Trip.md" '- [ ] Book the train'
  stop_run
}

# How many runs of ink, apart by 6 pixels or more, the first tab's label row holds in
# the screenshot $1: its name, and its unsaved dot when it has one.
first_tab_ink_runs() {
  python3 - "$shots/$1.png" "$((left + 250))" "$((top + 56))" "$((left + 700))" "$((top + 78))" "$window_support_dir" <<'PY'
import sys
sys.path.insert(0, sys.argv[6])
from png_pixel import rows
path, x0, y0, x1, y1 = sys.argv[1], *map(int, sys.argv[2:6])
image, channels = rows(path)
pixel = lambda x, y: tuple(image[y][x * channels:x * channels + 3])
ground = pixel(x0, y0)
inked = [any(sum(abs(a - b) for a, b in zip(pixel(x, y), ground)) > 60 for y in range(y0, y1)) for x in range(x0, x1)]
runs, gap = 0, 99
for ink in inked:
    if ink:
        runs, gap = runs + (gap >= 6), 0
    else:
        gap += 1
print(runs)
PY
}

# A tab's dot and name come from one pane: a map with unsaved changes has the dot
# beside its name; the Todos view shown in its pane reads "Todos", without the map's dot.
a_tabs_dot_is_its_names() {
  local notes="$home/tabs"
  mkdir -p "$notes"
  map Alpha >"$notes/Alpha.tovra"
  notebook_settings "$notes"
  start_on Alpha "$notes/Alpha.tovra"
  read -r left top <<<"$(xwininfo -id "$win" | sed -n 's/^ *Absolute upper-left [XY]: *//p' | tr '\n' ' ')"
  xdotool key Tab
  xdotool type --delay 40 "Beta"
  xdotool key Return
  titled "$win" Alpha
  xdotool key ctrl+t
  sleep 0.5
  xdotool key ctrl+Page_Up
  xdotool mousemove --window "$win" 900 700
  sleep 0.5
  shot tab-map
  (($(first_tab_ink_runs tab-map) == 2)) || fail "the edited map's tab shows no dot beside its name"
  xdotool key ctrl+shift+t
  titled "$win" Todos
  xdotool mousemove --window "$win" 900 700
  shot tab-todos
  (($(first_tab_ink_runs tab-todos) == 1)) || fail "the Todos tab shows the dot of the map below it"
  stop_run
}

# The window's corner on the screen, in $left and $top.
window_corner() {
  read -r left top <<<"$(xwininfo -id "$win" | sed -n 's/^ *Absolute upper-left [XY]: *//p' | tr '\n' ' ')"
}

# A column's count is of its named cards: with two cards and a third waiting to be
# named after "Add a card", the column's header reads as it does once that empty card
# is given up with Escape.
a_boards_count_leaves_out_the_card_being_named() {
  local notes="$home/board" box
  mkdir -p "$notes"
  printf -- '---\nview: board\n---\n\n## To do\n\n- Card one\n- Card two\n' >"$notes/Plan.md"
  notebook_settings "$notes"
  start_on Plan "$notes/Plan.md"
  window_corner
  # Places in the 1280 x 820 window: "Add a card" under the second card.
  xdotool mousemove --window "$win" 336 237 click 1
  sleep 0.5
  xdotool mousemove --window "$win" 900 700
  shot board-naming
  xdotool key Escape
  xdotool mousemove --window "$win" 900 700
  shot board-given-up
  # The header row above the first card, where the count stands.
  [[ -n "$(python3 "$window_support_dir/ink_lines.py" "$shots/board-given-up.png" $((left + 260)) $((top + 80)) $((left + 560)) $((top + 118)))" ]] ||
    fail "no header of the column where it was looked for"
  box="$(python3 "$window_support_dir/png_diff_box.py" "$shots/board-naming.png" "$shots/board-given-up.png" $((left + 260)) $((top + 80)) $((left + 560)) $((top + 118)))"
  [[ -z $box ]] || fail "the column's header changed with the empty card being named, at $box"
  stop_run
}

# Each entry of a node's context menu stands on one line, "Go to Connected Node" and
# its shortcut too: the text lines of the menu are its entries and its dividers.
a_menus_entries_stand_on_one_line() {
  local notes="$home/menu" lines
  mkdir -p "$notes"
  printf '{"version":1,"nodes":[{"id":"00000001","text":"Plans"},{"id":"00000002","parent":"00000001","text":"Ideas","connections":[{"to":"00000003"}]},{"id":"00000003","parent":"00000001","text":"Later"}]}' >"$notes/Plans.tovra"
  notebook_settings "$notes"
  start_on Plans "$notes/Plans.tovra"
  window_corner
  # "Ideas", right of the main topic in the 1280 x 820 window.
  local x=905 y=436
  xdotool mousemove --window "$win" $x $y click 3
  sleep 0.5
  # Off the menu, so no entry is lit.
  xdotool mousemove --window "$win" 20 780
  shot menu-open
  # The node menu, thirteen entries and five dividers 403 high, opens upwards from the
  # pointer in the 820 high window, its left edge at the pointer.
  lines="$(python3 "$window_support_dir/ink_lines.py" "$shots/menu-open.png" $((left + x + 10)) $((top + y - 397)) $((left + x + 200)) $((top + y - 4)) | wc -l)"
  ((lines == 18)) || fail "the node menu shows $lines lines of text, not its 13 entries and 5 dividers"
  stop_run
}

a_minimised_window_comes_back
todos_rows_stay_under_the_pointer
a_tabs_dot_is_its_names
a_boards_count_leaves_out_the_card_being_named
a_menus_entries_stand_on_one_line
echo "views roads window test: ok, screenshots in $shots"
