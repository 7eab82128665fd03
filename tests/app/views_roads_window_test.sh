#!/usr/bin/env bash
# What the views show, walked as a new user would in a real X window under Xvfb with
# xdotool: one function a case, each on notes of its own, the screen read from the
# framebuffer. Screenshots are left in $TOVRA_SCREENSHOTS. Exit 77 skips when the tools
# are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null && command -v xprop >/dev/null && command -v xclip >/dev/null || exit 77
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

# ---- the windows at the next start, names, the find, a paste taken back, the sidebar's Find ----
notes="$home/notes"
cd "$notes"
notebook_settings "$notes"
unsaved="$home/data/Tovra/unsaved.json"
map Plans > Plans.tovra
printf '# Saved\n\nText.\n' > Saved.md
printf '# Trip\n\nDay one.\n' > Trip.md

# The colours of the theme (tokyo-night): the text, and the current find match's fill,
# the branch colour b5 at 70 % over the background.
text_colour=c0caf5
current_match=a58354
# A sidebar row lit as the shown document's: surface-hi.
lit_row=292e42

blobs() { python3 "$window_support_dir/png_blobs.py" "$shots/$1.png" "$2" "$3" "$4" "$5" "$6"; }
count_colour() { python3 "$window_support_dir/png_colour_count.py" "$shots/$1.png" "$2" "$3"; }
lines_in() { python3 "$window_support_dir/ink_lines.py" "$shots/$1.png" "$2" "$3" "$4" "$5"; }
# The widths of the labels' ink on the sidebar's lit rows (those of the shown document)
# in the screenshot $1 of the window at ($left, $top), top to bottom.
label_widths() {
  local x0 y0 x1 y1
  blobs "$1" "$lit_row" "$left" "$((top + 90))" "$((left + 246))" "$((top + HEIGHT - 40))" | awk '$3 - $1 > 150 && $4 - $2 >= 18' |
    while read -r x0 y0 x1 y1; do
      lines_in "$1" $((x0 + 40)) $((y0 + 3)) $((x0 + 200)) $((y1 - 3)) | awk '$4 - $3 > w { w = $4 - $3 } END { print w }'
    done | tr '\n' ' '
}
# Runs the command in the palette of the window in front.
palette() {
  xdotool key --clearmodifiers ctrl+p
  sleep 0.5
  xdotool type --delay 40 "$1"
  sleep 0.5
  xdotool key Return
  sleep 0.5
}
# The pane of the window $1 on the screen, right of the sidebar (249 with its divider)
# and below the title bar (53): pane_left, pane_top, pane_right, pane_bottom.
pane_of() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  left=$X top=$Y
  pane_left=$((X + 249)) pane_top=$((Y + 53)) pane_right=$((X + WIDTH)) pane_bottom=$((Y + HEIGHT))
}
# Exit from the palette, and the program's end.
exit_program() {
  palette "Exit"
  ends_with "$pid" 0
  pid=""
}

# Every window open at Exit comes back at the next start with the document it showed,
# saved or not; a window of the start page brings nothing back.
windows_come_back() {
  "$tovra" "$notes/Plans.tovra" & pid=$!
  window_named Plans >/dev/null
  local file second
  for file in Saved.md Trip.md; do
    "$tovra" "$notes/$file" & second=$!
    ends_with "$second" 0
    window_named "${file%.md}" >/dev/null
  done
  local trip
  trip="$(window_named Trip)"
  focus "$trip"
  sleep 0.5
  xdotool key --clearmodifiers ctrl+End
  xdotool type --delay 40 " and two"
  sleep 0.5
  exit_program
  holds "$unsaved" Saved.md
  "$tovra" & pid=$!
  for file in Plans Saved Trip; do
    drawn_on_screen "$file"
  done
  shot windows-back
  grep -q "and two" "$unsaved" || fail "the unsaved note was not kept: $(cat "$unsaved")"
  [[ "$(page_text "$(window_named Trip)")" == *"and two"* ]] || fail "Trip came back without its unsaved words"
  exit_program
}

# A new map's window, tree row and save question name it after its main topic as it is
# typed, before any save; the save then gives its file that name.
labels_follow_the_topic() {
  rm -f "$unsaved"
  "$tovra" "$notes/Saved.md" & pid=$!
  local win question text before after
  win="$(window_named Saved)"
  focus "$win"
  sleep 1
  palette "New Mind Map"
  titled "$win" Start
  pane_of "$win"
  shot topic-start
  xdotool type --delay 80 "Hub"
  titled "$win" Hub
  shot topic-hub
  # The sidebar's Recent and tree rows of the new map, lit as the shown document's, read
  # "Hub", narrower than "Start".
  before="$(label_widths topic-start)" after="$(label_widths topic-hub)"
  [[ $(wc -w <<<"$before") == 2 && $(wc -w <<<"$after") == 2 ]] || fail "the sidebar lights $before / $after, not the map's two rows"
  read -r start_recent start_tree <<<"$before"
  read -r hub_recent hub_tree <<<"$after"
  ((hub_recent < start_recent && hub_tree < start_tree)) || fail "the map's rows read as wide with \"Hub\" typed ($after) as with \"Start\" ($before)"
  # Exit asks about the map by that name; Save names its file so.
  palette "Exit"
  question="$(window_named "Unsaved changes")"
  text="$(dialog_text "Unsaved changes")"
  [[ $text == *"“Hub”"* ]] || fail "the save question asks: $text"
  focus "$question"
  xdotool key Return
  ends_with "$pid" 0
  pid=""
  [[ -f "$notes/Hub.tovra" ]] || fail "the map was not saved as Hub.tovra: $(ls "$notes")"
}

# In a map of 617 nodes, each match the find steps to stands clear of the find bar, the
# bottom bars and the style palette; one out of sight comes to the middle.
match_clear_of_the_bars() {
  {
    printf '{"version":1,"nodes":[{"id":"00000001","text":"Big"}'
    local i j n=0
    for i in $(seq 0 10); do
      printf ',{"id":"%08d","parent":"00000001","text":"sub %d","side":"right"}' $((100 + i)) "$i"
      for j in $(seq 0 54); do
        printf ',{"id":"%08d","parent":"%08d","text":"subsub %d"}' $((1000 + n)) $((100 + i)) "$n"
        n=$((n + 1))
      done
    done
    printf ']}'
  } > Big.tovra
  rm -f "$unsaved"
  "$tovra" "$notes/Big.tovra" & pid=$!
  local win step box
  win="$(window_named Big)"
  focus "$win"
  sleep 1
  pane_of "$win"
  xdotool key --clearmodifiers ctrl+f
  sleep 0.5
  xdotool type --delay 60 "subsub 15"
  for step in 1 2 3 4; do
    ((step == 1)) || xdotool key F3
    sleep 1
    shot "match-$step"
    # The current match's fill: the largest blob of its colour in the pane.
    box="$(blobs "match-$step" "$current_match" "$pane_left" "$pane_top" "$pane_right" "$pane_bottom" | awk '{ print ($3 - $1) * ($4 - $2), $0 }' | sort -n | tail -1 | cut -d' ' -f2-)"
    [[ -n $box ]] || fail "step $step shows no current match"
    read -r x0 y0 x1 y1 <<<"$box"
    ((y0 >= pane_top + 52 && y1 <= pane_bottom - 52 && x0 >= pane_left + 60 && x1 <= pane_right - 16)) ||
      fail "step $step's match at $box lies under a bar of the pane $pane_left $pane_top $pane_right $pane_bottom"
  done
  exit_program
}

# A paste of 20,000 lines taken back, by Escape in the name or Ctrl+Z on the canvas,
# leaves the map's nodes in view, not the empty place of the last pasted line.
paste_taken_back_shows() {
  rm -f "$unsaved"
  map Small > Small.tovra
  "$tovra" "$notes/Small.tovra" & pid=$!
  local win road shown
  win="$(window_named Small)"
  focus "$win"
  sleep 1
  pane_of "$win"
  seq 20000 | sed 's/^/line /' | xclip -selection clipboard -i
  for road in escape undo; do
    if [[ $road == escape ]]; then
      xdotool key Tab
      sleep 0.5
      xdotool key ctrl+v
      sleep 4
      xdotool key Escape
    else
      xdotool key ctrl+v
      sleep 4
      xdotool key ctrl+z
    fi
    sleep 2
    shot "taken-back-$road"
    # The names' ink in the canvas, away from the bars along its edges.
    shown="$(count_colour "taken-back-$road" "$((pane_left + 72)),$((pane_top + 64)),$((pane_right - 48)),$((pane_bottom - 64))" "$text_colour")"
    ((shown >= 20)) || fail "after the paste taken back by $road the canvas shows no node ($shown pixels of text)"
  done
  cmp -s Small.tovra <(map Small) || fail "the map's file changed: $(head -c 200 Small.tovra)"
  exit_program
}

# The sidebar's Find: Escape empties the field and shows the tree again, its rows more
# than the one hit, and typing goes on in the page; Enter opens the one hit of "Beta".
sidebar_find_keys() {
  rm -f "$unsaved"
  printf '# Beta\n\nText.\n' > Beta.md
  "$tovra" "$notes/Saved.md" & pid=$!
  local win hits tree
  win="$(window_named Saved)"
  focus "$win"
  sleep 1
  pane_of "$win"
  xdotool mousemove --window "$win" 120 67 click 1
  sleep 0.3
  xdotool type --delay 60 "Beta"
  sleep 0.5
  shot find-beta
  hits="$(lines_in find-beta "$((left + 8))" $((top + 95)) $((left + 240)) $((top + HEIGHT - 40)) | wc -l)"
  xdotool key Escape
  sleep 0.5
  shot find-escaped
  tree="$(lines_in find-escaped "$((left + 8))" $((top + 95)) $((left + 240)) $((top + HEIGHT - 40)) | wc -l)"
  ((tree > hits + 2)) || fail "after Escape the sidebar shows $tree lines, the search $hits"
  xdotool type --delay 60 "Z"
  sleep 0.5
  [[ "$(page_text "$win")" == *"Z"* ]] || fail "typing after Escape did not reach the page"
  xdotool mousemove --window "$win" 120 67 click 1
  sleep 0.3
  xdotool type --delay 60 "Beta"
  sleep 0.5
  xdotool key Return
  titled "$win" Beta
  xdotool type --delay 60 "Y"
  sleep 0.5
  [[ "$(page_text "$win")" == *"Y"* ]] || fail "typing after Enter did not reach Beta's page"
  palette "Exit"
  # The two notes were left unsaved: they are kept, and nothing is asked.
  ends_with "$pid" 0
  pid=""
}

windows_come_back
labels_follow_the_topic
match_clear_of_the_bars
paste_taken_back_shows
sidebar_find_keys
a_minimised_window_comes_back
todos_rows_stay_under_the_pointer
a_tabs_dot_is_its_names
a_boards_count_leaves_out_the_card_being_named
a_menus_entries_stand_on_one_line
echo "views roads window test: ok, screenshots in $shots"
