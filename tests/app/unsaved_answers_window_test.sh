#!/usr/bin/env bash
# What is kept unsaved follows the user's word, tried under Xvfb and openbox as a user
# meets it: "Don't Save" for a changed map leaves its file and keeps nothing for the
# next start; a quick note nobody typed into closes without a question and leaves
# nothing behind; a card title being typed goes with the board when another note takes
# the pane, and comes back with it; after Enter names a new card the typing goes on
# into the next card below it, until Escape; the tab of a board with unsaved changes
# shows the dot.
# Screenshots are left in $TOVRA_SCREENSHOTS (default: beside the temporary files).
# Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null || exit 77
window_test "$@"
start_openbox
store="$home/data/Tovra/unsaved.json"
notes="$home/notes"
notebook_settings "$notes"
cd "$notes"
map Budget >Budget.tovra
cp Budget.tovra budget.orig
printf -- '---\nview: board\n---\n\n## To do\n\n- Card one\n- Card two\n' >Plan.md
cp Plan.md plan.orig
printf '# Other\n\nText\n' >Other.md

click() { xdotool mousemove --window "$win" "$1" "$2" click "${3:-1}"; sleep 0.5; }

# "Don't Save" for a changed map: its file stays, and the next start brings nothing back.
"$tovra" Budget.tovra & pids+=($!)
run="$!"
win="$(window_named Budget)"
focus "$win"
click 800 600
xdotool key Tab
sleep 0.5
xdotool type --delay 8 "Important idea"
xdotool key Return
sleep 0.3
shot budget-changed
xdotool key ctrl+w
question="$(window_named "Unsaved changes")"
shot budget-asked
focus "$question"
# From "Save", the next button is "Don't Save".
xdotool key Tab space
# The window stays on its start page; Ctrl+W there closes it, and the program ends.
titled "$win" Tovra
focus "$win"
xdotool key ctrl+w
ends_with "$run" 0
cmp -s Budget.tovra budget.orig || fail "Don't Save changed the map's file: $(cat Budget.tovra)"
[[ ! -f $store ]] || ! grep -q "Important idea" "$store" || fail "Don't Save kept the change for the next start: $(cat "$store")"
"$tovra" & pids+=($!)
run="$!"
win="$(window_named Tovra)"
sleep 2
shot next-start
[[ -z "$(xdotool search --name '^Budget$' 2>/dev/null || true)" ]] || fail "the next start brought Budget back"
kill "$run"
wait "$run" 2>/dev/null || true

# A quick note nobody typed into has nothing unsaved: it closes without a question,
# and neither it nor its draft stays.
"$tovra" & pids+=($!)
run="$!"
win="$(window_named Tovra)"
focus "$win"
sleep 1
xdotool key ctrl+shift+n
quick="$(window_named '[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9.]+')"
focus "$quick"
shot quick-note
title="$(xdotool getwindowname "$quick")"
xdotool key ctrl+w
gone "$title"
sleep 2
[[ -z "$(xdotool search --name '^Unsaved changes$' 2>/dev/null || true)" ]] || fail "the untouched note was asked about"
[[ ! -f $store ]] || fail "the untouched note was kept as unsaved work: $(cat "$store")"
shot quick-note-closed
kill "$run"
wait "$run" 2>/dev/null || true

# A card title being typed goes with the board when another note takes the pane: the
# board is kept unsaved with the title, and comes back with it.
"$tovra" "$notes/Plan.md" & pids+=($!)
run="$!"
win="$(window_named Plan)"
focus "$win"
sleep 1
# Places in the 1280 x 820 window: the second card and "Add a card" under it.
card_two=(323 191)
add_card=(336 237)
xdotool mousemove --window "$win" "${card_two[@]}" click --repeat 2 1
sleep 0.5
xdotool key End
xdotool type --delay 8 " TWO"
shot card-title-typed
open_by_palette() {
  xdotool key ctrl+p
  sleep 0.5
  xdotool type --delay 8 "$1"
  sleep 0.5
  xdotool key Return
  titled "$win" "$1"
}
open_by_palette Other
shot other-opened
holds "$store" "Card two TWO"
cmp -s Plan.md plan.orig || fail "the board was saved: $(cat Plan.md)"
open_by_palette Plan
shot board-back

# After Enter names a new card the typing goes on into the next one below it; Escape
# ends the run, and the cards are saved.
click "${add_card[@]}"
xdotool type --delay 8 "Send invites"
xdotool key Return
xdotool type --delay 8 "Book the venue"
xdotool key Return
xdotool type --delay 8 "Third card"
xdotool key Return
shot cards-typed
xdotool key Escape
sleep 0.3
xdotool key ctrl+s
holds Plan.md "Third card"
expected='---\nview: board\n---\n\n## To do\n\n- Card one\n- Card two TWO\n- Send invites\n- Book the venue\n- Third card\n'
[[ "$(cat Plan.md)" == "$(printf -- "$expected")" ]] || fail "the board holds: $(cat Plan.md)"
shot cards-saved

# With unsaved changes the board's tab carries the dot beside the new tab.
click 336 387
xdotool type --delay 8 "Fourth"
xdotool key Return Escape
sleep 0.3
shot fourth-card
xdotool key ctrl+t
sleep 1
shot tabs
eval "$(xdotool getwindowgeometry --shell "$win")"
left=$X top=$Y
# Right of the "Plan" title, against the bar's colour further along the tab.
bar="$(colour_at tabs 400 68)"
points=()
for x in $(seq 282 2 312); do for y in $(seq 62 2 74); do points+=("$((left + x)),$((top + y))"); done; done
marks="$(pixels "$shots/tabs.png" "${points[@]}" | grep -vc "^$bar\$" || true)"
((marks >= 3)) || fail "the board's tab shows no unsaved dot"
echo "unsaved answers window test: ok, screenshots in $shots"
