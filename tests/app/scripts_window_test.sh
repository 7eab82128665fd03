#!/usr/bin/env bash
# Text in other scripts in a real X window under Xvfb with a window manager, checked
# on the screenshot by region: right-to-left list items, numbers, todos and quotes
# have their markers at their right, beside their text, and no ink stands at the
# column's left; bold Hebrew and Korean are drawn bolder than their regular text by
# about as much as bold Latin is, never emboldened twice. Screenshots are left in
# $TOVRA_SCREENSHOTS. Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null || exit 77
window_test "$@"

start_openbox

file="$home/notes/Scripts.md"
cat >"$file" <<'NOTE'
Reference line at the left

- שלום עולם

1. مرحبا بالعالم

- [ ] משימה בעברית

> ציטוט בעברית

**Bold Latin** Bold Latin

**של התוכנה** של התוכנה

**한국어 글꼴** 한국어 글꼴
NOTE
printf 'onboarded = true\nlast_version = "1.2.2"\nsidebar_hidden = true\n\n[[notebooks]]\nname = "Notes"\npath = "%s"\n' "$home/notes" >"$home/config/Tovra/config.toml"

"$tovra" "$file" & pids+=($!)
note="$(window_named Scripts)"
focus "$note"
sleep 1
shot opened

# The page's lines, top to bottom, from below the title bar to above the toolbar:
# top bottom left right ink-before-the-middle-gap ink-after-it.
eval "$(xdotool getwindowgeometry --shell "$note")"
mapfile -t lines < <(python3 "$window_support_dir/ink_lines.py" "$shots/opened.png" $((X + 20)) $((Y + 70)) $((X + WIDTH - 20)) $((Y + HEIGHT - 100)))
((${#lines[@]} == 8)) || fail "the page shows ${#lines[@]} lines, not 8: ${lines[*]}"
field() { echo "${lines[$1]}" | cut -d' ' -f"$2"; }
left="$(field 0 3)"

# The list item, the number, the todo and the quote: their text ends at the column's
# right, less the indent, and their markers stand beyond it; nothing lies at the left,
# where the markers of left-to-right blocks stand.
for i in 1 2 3 4; do
  (($(field $i 3) > left + 300)) || fail "line $i has ink at x $(field $i 3), near the column's left at $left"
  (($(field $i 4) > left + 600)) || fail "line $i ends at x $(field $i 4): no marker beside its right edge"
done

# Bold and regular halves of a line: bold is drawn heavier in every script, the
# fallback faces taking the run's weight, and never by more than twice.
for i in 5 6 7; do
  bold="$(field $i 5)" regular="$(field $i 6)"
  ((i == 6)) && { bold="$(field $i 6)"; regular="$(field $i 5)"; } # right to left: the bold half is on the right
  ((bold * 100 > regular * 115)) || fail "line $i: bold ink $bold is not heavier than regular ink $regular"
  ((bold < regular * 2)) || fail "line $i: bold ink $bold is more than twice the regular ink $regular"
done
kill "${pids[1]}"
echo "scripts window test: ok, screenshots in $shots"
