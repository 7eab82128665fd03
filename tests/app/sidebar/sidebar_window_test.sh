#!/usr/bin/env bash
# The sidebar in a real X window under Xvfb, used as a person would with xdotool: a
# notebook of a few folders, notes and maps shows its tree; a click on a note opens
# it; Rename from a file's menu names it anew in place; a note dragged onto a folder moves into
# it; both changes are found on disk. In a light theme the sidebar and the page take its
# colours. Screenshots in a dark and a light theme are left in $TOVRA_SCREENSHOTS
# (default: a folder beside the test's temporary files, printed). Exit 77 skips when the
# tools are missing.
set -euo pipefail
. "$(dirname "$0")/../../support/window_harness.sh"
window_test "$@"
shot_settle=0.6
notes="$home/Notes"
mkdir -p "$notes/Projects" "$notes/Journal"
on_failure 'ls -R "$notes"'

printf '# Plan\n\nThe plan.\n' > "$notes/Projects/Plan.md"
map Ideas > "$notes/Projects/Ideas.tovra"
printf '# Day one\n' > "$notes/Journal/Day one.md"
printf '# Inbox\n' > "$notes/Inbox.md"
map Overview > "$notes/Overview.tovra"
# The Recent list shows the newest files first; fixed times keep its rows in place.
touch -d '2026-03-01 10:00' "$notes/Projects/Plan.md"
touch -d '2026-03-01 10:01' "$notes/Projects/Ideas.tovra"
touch -d '2026-03-01 10:02' "$notes/Journal/Day one.md"
touch -d '2026-03-01 10:03' "$notes/Inbox.md"
touch -d '2026-03-01 10:04' "$notes/Overview.tovra"

config() {
  cat > "$home/config/Tovra/config.toml" <<TOML
theme = "$1"
sort = "name"
onboarded = true
last_version = "1.2.2"

[[notebooks]]
name = "Notes"
path = "$notes"
TOML
}

exists_within() {
  for _ in $(seq 50); do
    [[ -e $1 ]] && return 0
    sleep 0.1
  done
  fail "$1 never appeared"
}

start() {
  config "$1"
  "$tovra" & pid=$!
  win="$(window_named Tovra)"
  sleep 1.5
}

stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}

# The middle of the n-th row of the tree, counting the notebook's header as row 0.
# Above the tree: the top strip (52), the search field (28.9 and 10 below), the Recent
# section of five files (a header and five rows of 24.9, a divider of 11).
row_y() { awk -v n="$1" 'BEGIN { printf "%d", 52 + 38.9 + 24.9 * 6 + 11 + 24.9 * n + 12.45 }'; }
X=120
# The pointer rests on the spot before it presses, as a hand would.
click_at() { xdotool mousemove --window "$win" "$1" "$2"; sleep 0.3; xdotool click "${3:-1}"; }

start tokyo-night
shot sidebar-dark

# A click on Plan.md opens it: the window takes the note's name.
click_at $X "$(row_y 5)"
window_named Plan >/dev/null

# Inbox.md opened, "Rename" from its row's menu (which opens downwards at the pointer,
# "Rename" its fourth entry, 113 below) opens its name in place with the whole name
# selected; the name typed over it renames it on disk.
click_at $X "$(row_y 6)"
window_named Inbox >/dev/null
sleep 0.5
xdotool click 3
sleep 0.5
shot row-menu
xdotool mousemove --window "$win" $((X + 60)) $(( $(row_y 6) + 113 ))
sleep 0.3
xdotool click 1
sleep 0.5
shot rename-field
xdotool type --delay 60 "Inbox renamed"
xdotool key Return
exists_within "$notes/Inbox renamed.md"
[[ ! -e $notes/Inbox.md ]] || fail "Inbox.md is still there"
sleep 1

# Overview.tovra dragged onto the Journal folder moves into it.
xdotool mousemove --window "$win" $X "$(row_y 7)"
sleep 0.2
xdotool mousedown 1
sleep 0.2
xdotool mousemove --window "$win" $X "$(row_y 4)"
sleep 0.2
xdotool mousemove --window "$win" $X "$(row_y 1)"
sleep 0.3
xdotool mouseup 1
exists_within "$notes/Journal/Overview.tovra"
[[ ! -e $notes/Overview.tovra ]] || fail "Overview.tovra is still at the top"
shot after-move-dark
stop

# In the light theme the sidebar's empty room below the tree and the start page beside it
# take its light colours: bg-dark and bg.
start ayu-light
shot sidebar-light
colours="$(pixels "$shots/sidebar-light.png" 150,650 1000,700 | tr '\n' ' ')"
[[ $colours == "f3f4f5 fcfcfc " ]] || fail "the sidebar and the page show $colours, not the light theme's f3f4f5 and fcfcfc"
stop
echo "sidebar window test: ok, screenshots in $shots"
