#!/usr/bin/env bash
# A notebook's files as a new user meets them, under Xvfb with xdotool: a note edited
# and moved to the Trash from its row's menu is asked about first, kept by Cancel, and
# trashed with the edit when the question is answered "Move to Trash"; the menu
# lights and acts on the row it was opened on while the pointer rests over another;
# "+ New" → "Mind Map" makes the map in the notebook with its main topic being named;
# a second start from another folder opens a relative path and names on standard
# error the arguments it does not open. Screenshots are left in
# $TOVRA_SCREENSHOTS (default: a folder beside the test's temporary files).
# Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
window_test "$@"
notes="$home/Notes"
mkdir -p "$notes" "$home/elsewhere"
trash="$home/data/Trash/files"

printf '# Trip\n\nday one\n' > "$notes/Trip.md"
printf '# Renamed\n' > "$notes/Renamed.md"
printf '# latin1\n' > "$notes/latin1.md"
printf '# Zebra\n' > "$notes/Zebra.md"
printf '# Ärger\n\nNachbarn.\n' > "$home/elsewhere/Müller Ärger.md"
cat > "$home/config/Tovra/config.toml" <<TOML
theme = "tokyo-night"
onboarded = true
last_version = "1.2.2"
reminders_off = true
sort = "name"
notebook = "$notes"

[[notebooks]]
name = "Notes"
path = "$notes"
TOML

# The pointer rests on the spot before it presses, as a hand would.
click_at() { xdotool mousemove --window "$window" "$1" "$2"; sleep 0.3; xdotool click "${3:-1}"; }

# The notebook's tree in the sidebar lists its files by name (latin1, Renamed, Trip,
# Zebra), a row of 24.5 each, below the Recent section that lists them all as well.
row_y() {
  local files
  files="$(find "$notes" -maxdepth 1 \( -name '*.md' -o -name '*.tovra' \) | wc -l)"
  echo $(( (327 + (files + $1) * 49) / 2 ))
}

cd "$home"
"$tovra" & pids+=($!)
app="${pids[0]}"
window="$(window_named Tovra)"
focus "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"
left=$X top=$Y
# The notebook is read and both lists settle.
sleep 3
shot sidebar

# A file's menu opens downwards at the pointer; "Move to Trash", its last entry,
# lies 238 below.
RECYCLE_DY=238

# 1. The note opened from its row, typed into, and recycled from its row's menu: the
# question about its unsaved changes is asked, Cancel keeps the note with its edit, and
# "Move to Trash" on the question sends it to the Trash holding the edit.
click_at 120 "$(row_y 2)" 1
window_named Trip >/dev/null
sleep 0.5
click_at 700 300 1
xdotool key ctrl+End
xdotool type --delay 30 " EDIT"
sleep 0.3
shot trip-edited
click_at 120 "$(row_y 2)" 3
shot trip-menu
xdotool mousemove --window "$window" 180 $(( $(row_y 2) + RECYCLE_DY ))
shot trip-recycle-hovered
xdotool click 1
drawn_on_screen "Move to Trash"
focus "$(window_named "Move to Trash")"
xdotool key Escape
gone "Move to Trash"
sleep 0.5
shot trip-kept
[[ "$(cat "$notes/Trip.md" 2>/dev/null)" == $'# Trip\n\nday one' ]] || fail "Cancel did not leave Trip.md as it was in the notebook: $(ls "$notes")"
[[ ! -e $trash/Trip.md ]] || fail "Cancel sent Trip.md to the Trash"
window_named Trip >/dev/null
click_at 120 "$(row_y 2)" 3
xdotool mousemove --window "$window" 180 $(( $(row_y 2) + RECYCLE_DY ))
sleep 0.3
xdotool click 1
drawn_on_screen "Move to Trash"
shot trip-asked
focus "$(window_named "Move to Trash")"
# The question's own button, "Move to Trash", holds the focus when it opens.
xdotool key Return
eventually '[[ -e "$trash/Trip.md" ]]' "Trip.md did not reach the Trash"
grep -q 'day one EDIT' "$trash/Trip.md" || fail "the trashed note lost the edit: $(cat "$trash/Trip.md")"
[[ -e $notes/Trip.md ]] && fail "Trip.md is still in the notebook"
shot trip-recycled

# 2. The menu of Renamed, with the pointer on the menu over Zebra's row (Trip's went
# to the Trash): Renamed stays lit, Zebra does not light, and the menu recycles
# Renamed.
sleep 1
click_at 120 "$(row_y 1)" 3
xdotool mousemove --window "$window" 180 "$(row_y 2)"
sleep 0.3
shot renamed-menu
unlit="$(colour_at renamed-menu 20 600)"
[[ "$(colour_at renamed-menu 20 "$(row_y 1)")" != "$unlit" ]] || fail "the row the menu was opened on is not lit"
[[ "$(colour_at renamed-menu 20 "$(row_y 2)")" == "$unlit" ]] || fail "the row under the menu lights as if the menu were its"
xdotool mousemove --window "$window" 180 $(( $(row_y 1) + RECYCLE_DY ))
shot renamed-recycle-hovered
xdotool click 1
eventually '[[ ! -e "$notes/Renamed.md" ]]' "Renamed.md was not recycled"
[[ -e $notes/latin1.md && -e $notes/Zebra.md ]] || fail "the menu of Renamed recycled another file"

# 3. "+ New" → "Mind Map": the map is made in the notebook under its main topic's
# name while that name is being edited; Tab and a name add a child, and Ctrl+S saves
# it there.
click_at 36 801 1
shot new-menu
click_at 69 681 1
eventually '[[ -e "$notes/Start.tovra" ]]' "the new map was not made in the notebook: $(ls "$notes")"
window_named Start >/dev/null
shot new-map
xdotool key Tab
xdotool type --delay 30 "Child A"
xdotool key Return ctrl+s
eventually 'grep -q "\"Child A\"" "$notes/Start.tovra"' "the saved map lacks its child: $(cat "$notes/Start.tovra")"
shot new-map-saved

# 4. A second start from another folder hands over a relative path that the window
# opens; the arguments after the first are named on standard error.
(cd "$home/elsewhere" && "$tovra" "Müller Ärger.md" extra.md 2>"$home/second.err") || fail "the second start failed"
window_named "Müller Ärger" >/dev/null
grep -qF 'not opened (only the first file is opened): extra.md' "$home/second.err" || fail "the extra argument was not named: $(cat "$home/second.err")"
shot handed-over
kill "$app" 2>/dev/null || true
echo "notebook files window test: ok, screenshots in $shots"
