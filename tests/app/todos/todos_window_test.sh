#!/usr/bin/env bash
# The Todos view in a real X window under Xvfb, used as a person would with xdotool:
# Ctrl+Shift+T shows the todos of a notebook's notes with their due labels (yesterday,
# today, tomorrow), each in its colour; a todo's tag chip shows the view of that tag; a
# click on a todo's checkbox ticks it in the note's file, and the ticked todo moves to
# Completed after 1.5 s; the "All Notes" pick list is used with the pointer and with
# the keys.
# Screenshots are left in $TOVRA_SCREENSHOTS (default: beside the test's temporary
# files, printed). Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../../support/window_harness.sh"
window_test "$@"
shot_settle=0.6
notes="$home/Notes"
mkdir -p "$notes/Errands"
on_failure 'cat "$notes/Errands/Home.md"'

yesterday="$(date -d yesterday +%F)"
today="$(date +%F)"
tomorrow="$(date -d tomorrow +%F)"
printf -- '- [ ] Pay the rent @due(%s)\n- [ ] Water the plants @due(%s)\n' "$yesterday" "$today" > "$notes/Errands/Home.md"
printf -- '# Trip\n\n- [ ] Book the train #travel @due(%s)\n- [x] Pack\n' "$tomorrow" > "$notes/Trip.md"

notebook_settings "$notes" 'sort = "name"'

# How many pixels of the screenshot $1 in the region $2 (x0,y0,x1,y1) are near each
# colour after it, one line each.
colour_count() { python3 "$window_support_dir/png_colour_count.py" "$shots/$1.png" "$2" "${@:3}"; }
overdue=f7768e today_colour=7aa2f7 later=565f89
# The due label at the right of the page's row centred at $2 in the screenshot $1: the
# first label colour, in this order, that many of its pixels are near, or "none". The
# soft edges of the bright labels on the dark page pass near the dim later colour, never
# the other way, so a bright colour wins where it shows.
due_label() {
  local counts
  read -r -d '' -a counts < <(colour_count "$1" "1060,$(($2 - 10)),1160,$(($2 + 10))" $overdue $today_colour $later) || true
  local names=(yesterday today later) i
  for i in 0 1 2; do ((counts[i] > 20)) && { echo "${names[i]}"; return; }; done
  echo none
}
# Whether the page's checkbox of the row centred at $2 in the screenshot $1 is ticked:
# filled with the accent colour.
ticked_at() { (($(colour_count "$1" "493,$(($2 - 7)),508,$(($2 + 8))" $today_colour) > 100)); }

"$tovra" & pid=$!
win="$(window_named Tovra)"
sleep 1.5

# The start pane's chooser field holds the focus and keeps every key; a click beside
# it hands the keys to the window.
xdotool mousemove --window "$win" 900 700 click 1
sleep 0.3
xdotool key --window "$win" ctrl+shift+t
window_named Todos >/dev/null
shot todos
# Home's rows, then Trip's: each open todo with its due label.
for row in "302 yesterday" "336 today" "437 later"; do
  read -r y want <<<"$row"
  [[ $(due_label todos "$y") == "$want" ]] || fail "the row at $y shows the due label $(due_label todos "$y"), not $want"
done

# The tag chip of "Book the train" shows the view of its tag; Ctrl+Shift+T goes back.
xdotool mousemove --window "$win" 1006 396 click 1
# The tag in an isolate, so its "#" stands on the left in every script.
window_named "#$(printf '\u2068')travel$(printf '\u2069')" >/dev/null
shot tag
xdotool key --window "$win" ctrl+shift+t
window_named Todos >/dev/null

# The first note group is Home (in Errands): its header, a divider, then "Pay the rent",
# whose checkbox sits at the left of the page centred in the pane beside the sidebar,
# below the tag chips.
xdotool mousemove --window "$win" 440 262 click 1
for _ in $(seq 50); do
  grep -q -- '- \[x\] Pay the rent' "$notes/Errands/Home.md" && break
  sleep 0.1
done
grep -q -- '- \[x\] Pay the rent' "$notes/Errands/Home.md" || { shot after-click; fail "the todo was not ticked in its file"; }
grep -q -- '- \[ \] Water the plants' "$notes/Errands/Home.md" || fail "another todo was ticked"
shot ticked
ticked_at ticked 302 || fail "Pay the rent does not show ticked in its place"
# 1.5 s after the check the todo has moved to Completed, under Home: Water the plants
# takes the first row.
for _ in $(seq 10); do
  shot settled
  ticked_at settled 567 && break
done
ticked_at settled 567 || fail "Pay the rent did not move to Completed"
ticked_at settled 302 && fail "a ticked todo is still among the open ones"
[[ $(due_label settled 302) == today ]] || fail "the first row shows the due label $(due_label settled 302), not Water the plants' today"

# The "All Notes" pick list stays open while the pointer moves down into it, and a
# click on its third row, Trip, shows Trip's todos alone: "Book the train" comes first.
xdotool mousemove --window "$win" 803 110
sleep 0.3
xdotool click 1
for y in 120 140 160 180 197; do
  xdotool mousemove --window "$win" 790 "$y"
  sleep 0.1
done
shot note-list
xdotool click 1
sleep 0.5
shot trip-only
xdotool mousemove --window "$win" 440 262 click 1
for _ in $(seq 50); do
  grep -q -- '- \[x\] Book the train' "$notes/Trip.md" && break
  sleep 0.1
done
grep -q -- '- \[x\] Book the train' "$notes/Trip.md" || fail "the pick list did not show Trip's todos alone: $(cat "$notes/Trip.md")"
# With the pointer away from it, Up twice and Enter pick "All Notes" again: Home's
# "Water the plants" comes first.
xdotool mousemove --window "$win" 803 110
sleep 0.3
xdotool click 1
xdotool mousemove --window "$win" 1200 700
sleep 0.3
xdotool key Up Up Return
sleep 0.5
shot all-notes-again
xdotool mousemove --window "$win" 440 262 click 1
for _ in $(seq 50); do
  grep -q -- '- \[x\] Water the plants' "$notes/Errands/Home.md" && break
  sleep 0.1
done
grep -q -- '- \[x\] Water the plants' "$notes/Errands/Home.md" || fail "Up, Up and Enter in the pick list did not show all notes again"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""
echo "todos window test: ok, screenshots in $shots"
