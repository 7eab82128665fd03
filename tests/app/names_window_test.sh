#!/usr/bin/env bash
# Names as the disk holds them, under Xvfb with xdotool: a note whose name is not UTF-8
# (Bad\xE9name.md), a folder whose name is not UTF-8 (Dir\xE9x) and a note whose name
# holds a bidi control (evil U+202E fdp.md) are renamed from their rows' menus (End,
# "Z", Enter), duplicated and dragged onto folders, one of which already holds the
# name with U+FFFD in place of the byte. Only what was typed changes, the copy and the
# moved note keep their bytes, and nothing takes the name of another file: the
# folders are read back with `ls | od -c`. Screenshots are left in $TOVRA_SCREENSHOTS
# (default: a folder beside the test's temporary files). Exit 77 skips when the tools
# are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
window_test "$@"
notes="$home/Notes"
on_failure 'ls -R "$notes" | od -c'

bad="Bad"$'\xe9'"name"
twin="Bad"$'\xef\xbf\xbd'"name"
dir="Dir"$'\xe9'"x"
evil="evil"$'\xe2\x80\xae'"fdp"
mkdir -p "$notes/Box" "$notes/$dir"
printf '# Bad\n' > "$notes/$bad.md"
printf '# Twin\n' > "$notes/Box/$twin.md"
printf '# Evil\n' > "$notes/$evil.md"
printf '# Plain\n' > "$notes/Plain.md"
notebook_settings "$notes" 'sort = "name"'

# The folder's names, one a line, as od -c shows their bytes, against the names given.
holds_names() {
  local folder="$1" want got
  shift
  want="$(printf '%s\n' "$@" | LC_ALL=C sort | od -An -c)"
  for _ in $(seq 50); do
    got="$(ls "$folder" | LC_ALL=C sort | od -An -c)"
    [[ $got == "$want" ]] && return 0
    sleep 0.1
  done
  fail "$(basename "$folder") holds
$got
and not
$want"
}

# The middle of the n-th row of the tree, counting the notebook's header as row 0,
# below the top strip (52), the search field (38.9) and the Recent section of $recent
# files (a header and a row of 24.9 each, a divider of 11).
recent=4
row_y() { awk -v n="$1" -v r="$recent" 'BEGIN { printf "%d", 52 + 38.9 + 24.9 * (r + 1) + 11 + 24.9 * n + 12.45 }'; }
X=120
# A row's menu opens downwards at the pointer: a file's "Rename" 113 below it and
# "Duplicate" 140, a folder's "Rename" 169.
FILE_RENAME_DY=113
DUPLICATE_DY=140
FOLDER_RENAME_DY=169

click_at() { xdotool mousemove --window "$win" "$1" "$2"; sleep 0.3; xdotool click "${3:-1}"; }

# Opens row $1's menu and chooses the entry $2 below the pointer.
choose() {
  click_at $X "$(row_y "$1")" 3
  sleep 0.5
  shot "menu-$3"
  click_at $((X + 60)) $(( $(row_y "$1") + $2 ))
  sleep 0.5
}

# Renames row $1 in its field: End, then "Z" typed, then Enter.
rename_row() {
  choose "$1" "$2" "$3"
  shot "rename-$3"
  xdotool key End
  xdotool type --delay 80 Z
  xdotool key Return
}

# Drags row $1 onto row $2, over the rows between as a hand would.
drag_row() {
  xdotool mousemove --window "$win" $X "$(row_y "$1")"
  sleep 0.2
  xdotool mousedown 1
  sleep 0.2
  xdotool mousemove --window "$win" $X $(( ($(row_y "$1") + $(row_y "$2")) / 2 ))
  sleep 0.2
  xdotool mousemove --window "$win" $X "$(row_y "$2")"
  sleep 0.3
  xdotool mouseup 1
}

"$tovra" & pid=$!
win="$(window_named Tovra)"
sleep 2
# Rows: 1 Box, 2 its Bad?name (the twin), 3 Dir?x, 4 Bad?name, 5 evil?fdp, 6 Plain.
shot tree

# 1. The note with the bidi control renamed: the control stays, "Z" is added.
rename_row 5 $FILE_RENAME_DY evil
holds_names "$notes" "$bad.md" Box "$dir" "${evil}Z.md" Plain.md

# 2. The folder whose name is not UTF-8 renamed: its byte stays.
rename_row 3 $FOLDER_RENAME_DY dir
holds_names "$notes" "$bad.md" Box "${dir}Z" "${evil}Z.md" Plain.md

# 3. The note whose name is not UTF-8 duplicated: the copy keeps the byte and is " 2".
choose 4 $DUPLICATE_DY duplicate
holds_names "$notes" "$bad.md" "$bad 2.md" Box "${dir}Z" "${evil}Z.md" Plain.md
recent=5
sleep 1
shot duplicated

# 4. Dragged onto Box, which holds the name with U+FFFD: it keeps its own name, the
# twin is untouched. Rows then: 1 Box, 2 and 3 its notes, 4 Dir?xZ, 5 Bad?name 2,
# 6 evil?fdpZ, 7 Plain.
drag_row 4 1
holds_names "$notes/Box" "$bad.md" "$twin.md"
[[ "$(cat "$notes/Box/$twin.md")" == "# Twin" ]] || fail "the twin's text changed: $(cat "$notes/Box/$twin.md")"
sleep 1
shot moved-bad

# 5. The renamed note with the bidi control dragged into the renamed folder.
drag_row 6 4
holds_names "$notes/${dir}Z" "${evil}Z.md"
holds_names "$notes" "$bad 2.md" Box "${dir}Z" Plain.md
shot moved-evil
echo "names window test: ok, screenshots in $shots"
