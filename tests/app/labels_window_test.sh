#!/usr/bin/env bash
# What the lists and the menus of the caret show, read from the screen under Xvfb with a
# window manager: two notes of one name in two folders, edited and left unsaved, keep
# their folders beside the unsaved dot in the sidebar's Recent rows, and the start
# page's chooser shows that dot too; the due menu opened by "@" and the note-link
# picker opened by "[[" open just below the line typed on; a tab whose title is cut
# keeps its unsaved dot whole. Screenshots are left in
# $TOVRA_SCREENSHOTS. Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null || exit 77
window_test "$@"

start_openbox
notes="$home/notes"
mkdir -p "$notes/sub" "$notes/other"
printf '# Intro\n\nOne.\n' > "$notes/sub/Intro.md"
printf '# Intro\n\nTwo.\n' > "$notes/other/Intro.md"
printf '# Beta\n\nFirst line.\n\n- [ ] Pay rent\n' > "$notes/Beta.md"
long="Notes about a long journey across the northern mountains in the winter of that year"
printf '# %s\n\nDay one.\n' "$long" > "$notes/$long.md"
printf 'onboarded = true\nlast_version = "1.2.2"\n\n[[notebooks]]\nname = "Notes"\npath = "%s"\n' "$notes" >"$home/config/Tovra/config.toml"

lines_in() { python3 "$window_support_dir/ink_lines.py" "$shots/$1.png" "$2" "$3" "$4" "$5"; }
blobs() { python3 "$window_support_dir/png_blobs.py" "$shots/$1.png" "$2" "$3" "$4" "$5" "$6"; }
changed() { python3 "$window_support_dir/png_diff_box.py" "$shots/$1.png" "$shots/$2.png" "$3" "$4" "$5" "$6"; }
# The dots of the colour $2 in the screenshot $1 within x0 y0 x1 y1: blobs 5 to 9 wide and high.
dots() { blobs "$@" | awk '$3 - $1 >= 4 && $3 - $1 <= 8 && $4 - $2 >= 4 && $4 - $2 <= 8'; }
# Opens the document named by the query $1 in a new tab, through its chooser.
open_in_new_tab() {
  xdotool key --clearmodifiers ctrl+t
  sleep 1
  xdotool type --delay 60 "$1"
  sleep 0.5
  xdotool key Return
  sleep 1
}

"$tovra" "$notes/sub/Intro.md" & pid=$!
win="$(window_named Intro)"
focus "$win"
sleep 1.5
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 80 "x"
open_in_new_tab "intro other"
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 80 "y"
sleep 0.5
shot edited
eval "$(xdotool getwindowgeometry --shell "$win")"
left=$X top=$Y
# The accent colour, from the unsaved dot at the end of the title bar's "Intro •".
read -r title_top title_bottom _ title_right _ <<<"$(lines_in edited $((left + 300)) $((top + 4)) $((left + WIDTH - 150)) $((top + 30)) | tail -1)"
accent="$(pixels "$shots/edited.png" "$((title_right - 3)),$(((title_top + title_bottom) / 2))")"
[[ -n $accent ]] || fail "no unsaved dot in the title bar"

# The sidebar: each Recent row of the two Intro notes shows its folder beside the dot;
# the tree's rows show the dot alone at their end.
beside=0
while read -r x0 y0 x1 y1; do
  ink="$(lines_in edited $((x1 + 2)) $((y0 - 3)) $((left + 246)) $((y1 + 3)) | awk '$4 - $3 >= 8' | wc -l)"
  ((ink == 0)) || beside=$((beside + 1))
done < <(dots edited "$accent" "$left" $((top + 40)) $((left + 247)) $((top + HEIGHT - 40)))
((beside == 2)) || fail "$beside of the two unsaved Recent rows show their folder beside the dot: $(dots edited "$accent" "$left" $((top + 40)) $((left + 247)) $((top + HEIGHT - 40)) | tr '\n' ';')"

# The start page's chooser: its Recent rows of the two edited notes carry the dot.
xdotool key --clearmodifiers ctrl+t
sleep 1
shot chooser
chooser_dots="$(dots chooser "$accent" $((left + 260)) $((top + 60)) $((left + WIDTH - 10)) $((top + HEIGHT / 2)) | wc -l)"
((chooser_dots == 2)) || fail "the chooser shows $chooser_dots unsaved dots, not 2"
xdotool key --clearmodifiers ctrl+w
sleep 0.5

# The menus of the caret open just below its line, the todo at the note's end: the due
# menu, then the note-link picker. The line is the last one inked in the note's column
# before the menu opens.
open_in_new_tab "beta"
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 80 " "
column="$((left + 260)) $((top + 80)) $((left + WIDTH - 20)) $((top + HEIGHT - 80))"
menu_below_line() {
  local before="$1" after="$2" line_top line_bottom box
  read -r line_top line_bottom _ <<<"$(lines_in "$before" $column | tail -1)"
  box="$(changed "$before" "$after" $((left + 260)) $((line_bottom + 2)) $((left + WIDTH - 20)) $((top + HEIGHT - 80)))"
  [[ -n $box ]] || fail "$after: no menu below the line ($line_top to $line_bottom)"
  read -r _ box_top _ _ <<<"$box"
  ((box_top - line_bottom <= 24)) || fail "$after: the menu opens at $box_top, $((box_top - line_bottom)) px below its line ending at $line_bottom"
}
sleep 0.6
shot before-due
xdotool type --delay 80 "@"
sleep 0.8
shot due-menu
menu_below_line before-due due-menu
xdotool key Escape
sleep 0.3
xdotool key BackSpace BackSpace
xdotool type --delay 80 " "
sleep 0.6
shot before-link
xdotool type --delay 80 "[["
sleep 0.8
shot link-picker
menu_below_line before-link link-picker
xdotool key Escape

# A tab whose title is cut to its width: the unsaved dot is what changes in the tab bar
# when the note is edited, and it stands whole, not cut with the title.
open_in_new_tab "northern mountains"
xdotool mousemove $((left + WIDTH / 2)) $((top + HEIGHT - 20))
xdotool key --clearmodifiers ctrl+End
sleep 0.6
shot tab-saved
xdotool type --delay 80 "x"
sleep 0.6
shot tab-unsaved
tab_dot="$(changed tab-saved tab-unsaved $((left + 250)) $((top + 54)) $((left + WIDTH - 1)) $((top + 83)))"
[[ -n $tab_dot ]] || fail "the cut tab shows no unsaved dot"
read -r x0 y0 x1 y1 <<<"$tab_dot"
((x1 - x0 >= 4 && x1 - x0 <= 9 && y1 - y0 >= 4 && y1 - y0 <= 9)) || fail "the cut tab's dot is not whole: $tab_dot"

kill "$pid"
ends_with "$pid" 143
pid=""
