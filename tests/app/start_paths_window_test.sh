#!/usr/bin/env bash
# Paths as a user meets them, under Xvfb with a window manager: a blank first start
# shows the welcome screen without an error; a first notebook whose newest maps do not
# read opens the newest one that does without an error dialog, the others marked in
# the sidebar; a folder row dragged onto another folder in the sidebar moves there on
# disk; a second start from another folder with ".." in its path opens the note once
# and the settings keep its plain path; a blank or padded second start raises or opens
# without an error. Screenshots are left in $TOVRA_SCREENSHOTS (default: beside the
# test's temporary files). Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
window_test "$@"
command -v openbox >/dev/null || exit 77
start_openbox
nb="$home/First"
mkdir -p "$nb/Projects" "$nb/2025.06" "$home/docs/other"
map "Good plan" > "$nb/good.tovra"
touch -d '3 hours ago' "$nb/good.tovra"
printf 'not json' > "$nb/notjson.tovra"
touch -d '2 hours ago' "$nb/notjson.tovra"
: > "$nb/zero.tovra"
printf '# Alpha\n' > "$nb/Alpha.md"
printf '# Plan\n\n[alpha](../Alpha.md)\n' > "$nb/Projects/Plan.md"
touch -d '5 hours ago' "$nb/Alpha.md" "$nb/Projects/Plan.md"

# Whether the icon at ($1, $2) from the window's corner in the screenshot $3 is drawn
# in the error colour: some pixel of its box is far redder than green or blue.
red_icon() {
  local points=() x y colour
  for x in $(seq $(($1 - 7)) 2 $(($1 + 7))); do
    for y in $(seq $(($2 - 7)) 2 $(($2 + 7))); do points+=("$((left + x)),$((top + y))"); done
  done
  for colour in $(pixels "$shots/$3.png" "${points[@]}"); do
    (( 16#${colour:0:2} > 16#${colour:2:2} + 60 && 16#${colour:0:2} > 16#${colour:4:2} + 60 )) && return 0
  done
  return 1
}

# No error dialog is open.
no_error() {
  local w
  for w in $(xdotool search --name "Could not" 2>/dev/null || true); do
    fail "an error dialog is open: $(xdotool getwindowname "$w")"
  done
}

# A blank argument to the first start opens nothing, as no argument does.
"$tovra" "   " & pid=$!
main="$(window_named Tovra)"
sleep 1
no_error
shot welcome
# The welcome screen's second button asks for a folder to open as a notebook.
xdotool mousemove --window "$main" 640 510 click 1
chooser="$(window_named "Open Folder as Notebook")"
focus "$chooser"
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 8 "$nb"
xdotool key Return
titled "$main" good
sleep 1
no_error
shot first-notebook
# The maps that did not read are marked in the sidebar's tree; the one that did is not.
eval "$(xdotool getwindowgeometry --shell "$main")"
left=$X top=$Y
red_icon 31 363 first-notebook || fail "zero.tovra is not marked in the sidebar"
red_icon 31 388 first-notebook || fail "notjson.tovra is not marked in the sidebar"
red_icon 31 413 first-notebook && fail "good.tovra is marked in the sidebar"

# The folder row "Projects" pressed and moved in small steps onto "2025.06": it moves
# there, and the link of the note inside follows.
xdotool mousemove --window "$main" 120 313 mousedown 1
for y in 309 305 301 297 293 289 288; do
  sleep 0.05
  xdotool mousemove --window "$main" 120 "$y"
done
sleep 0.2
shot folder-dragged
xdotool mouseup 1
eventually '[[ -f $nb/2025.06/Projects/Plan.md && ! -e $nb/Projects ]]' "the dragged folder did not move: $(ls "$nb")"
holds "$nb/2025.06/Projects/Plan.md" "[alpha](../../Alpha.md)"
sleep 1
no_error
shot folder-moved

# A second start from another folder, with ".." in its path: the note opens, and the
# settings keep the plain path once.
(cd "$home/docs/other" && exec "$tovra" ../../First/2025.06/../Alpha.md) & second=$!
ends_with "$second" 0
alpha="$(window_named Alpha)"
holds "$home/config/Tovra/config.toml" "path = \"$nb/Alpha.md\""
grep -q '\.\.' "$home/config/Tovra/config.toml" && fail "the settings keep a path with \"..\": $(grep -n '\.\.' "$home/config/Tovra/config.toml")"
[[ $(grep -c "Alpha.md" "$home/config/Tovra/config.toml") == 1 ]] || fail "Alpha is listed more than once: $(grep -n Alpha "$home/config/Tovra/config.toml")"
no_error
shot dotted-start

# A blank second start raises the running window; a padded one opens its file.
"$tovra" "   " & second=$!
ends_with "$second" 0
sleep 1
no_error
printf '# Beta\n' > "$nb/Beta.md"
"$tovra" " $nb/Beta.md " & second=$!
ends_with "$second" 0
window_named Beta >/dev/null
sleep 1
no_error
shot padded-start
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""
echo "start paths window test: ok, screenshots in $shots"
