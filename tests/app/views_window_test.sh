#!/usr/bin/env bash
# What the views show, read from the screen under Xvfb with a window manager: a search
# hit opened from a new window's start page shows at actual size in the middle of
# its pane; a later start whose file does not open (an outline that is no outline, a workbook of blank
# sheets, a note that does not read) says why over the window in front, in its own
# words with markup shown as text, and opens no window; a board wider than its pane
# brings the column it shows into view whole and has a scroll bar. Screenshots are left in
# $TOVRA_SCREENSHOTS. Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null && command -v zip >/dev/null || exit 77
window_test "$@"

start_openbox
cd "$home/notes"
printf '# Shown\n\nSome text.\n' > Shown.md
{
  printf '{"version":1,"nodes":[{"id":"00000001","text":"Wide"}'
  for i in $(seq 0 119); do printf ',{"id":"%08d","parent":"00000001","text":"Needle %d"}' $((10000000 + i)) "$i"; done
  printf ']}'
} > Wide.tovra
printf 'onboarded = true\nlast_version = "1.2.2"\n\n[[notebooks]]\nname = "Notes"\npath = "%s"\n' "$home/notes" >"$home/config/Tovra/config.toml"

# The lines inked in the screenshot $1 within x0 y0 x1 y1 of the screen.
lines_in() { python3 "$window_support_dir/ink_lines.py" "$shots/$1.png" "$2" "$3" "$4" "$5"; }

"$tovra" Shown.md & pid=$!
shown="$(window_named Shown)"
focus "$shown"
sleep 1

# A search hit opened from a new window's start page, whose pane was never given a
# size: the map, fitted far below a readable size, shows the hit at actual size in the
# middle of the pane.
xdotool key --clearmodifiers ctrl+alt+n
start="$(window_named Tovra)"
focus "$start"
sleep 1
xdotool key --clearmodifiers ctrl+shift+f
sleep 0.5
xdotool type --delay 50 "Needle 70"
sleep 1
xdotool key Return
titled "$start" Wide
shot search-hit
eval "$(xdotool getwindowgeometry --shell "$start")"
# The pane lies right of the sidebar (249 wide with its divider) and below the title
# bar (53 high); the revealed node stands in its middle. Just above its name, the
# selected node's fill runs across the middle, as wide as the name at 100 %; at the
# fit zoom the middle holds the main topic, a small pill among the branches.
middle_x=$((X + 249 + (WIDTH - 249) / 2)) middle_y=$((Y + 53 + (HEIGHT - 53) / 2))
fill="$(python3 "$window_support_dir/png_run.py" "$shots/search-hit.png" "$middle_x" $((middle_y - 11)))"
((fill >= 60)) || fail "the hit is not shown at actual size in the middle of the pane: a fill of $fill pixels there"
focus "$shown"
sleep 0.5

# The open windows of the program, counted.
windows() { xdotool search --onlyvisible --name '^(Shown|Wide|Tovra|bad3|AllBlank|Unreadable)$' 2>/dev/null | sort -u | wc -l; }

# Lines of the dialog titled $1 on the screen, right of its icon and above its
# buttons: top bottom left right and the ink of their halves, one a line.
dialog_lines() {
  local w geometry x y width height
  w="$(window_named "$1")"
  geometry="$(xwininfo -id "$w")"
  x="$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$geometry")"
  y="$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$geometry")"
  width="$(sed -n 's/^ *Width: *//p' <<<"$geometry")"
  height="$(sed -n 's/^ *Height: *//p' <<<"$geometry")"
  python3 "$window_support_dir/ink_lines.py" "$shots/$1.png" $((x + 60)) $((y + 4)) $((x + width - 4)) $((y + height - 40))
}

# A second start of each file that does not open: the error shows over the window in
# front, its text drawn as it reads (the reader's "<body>" kept, so no line holds only
# the closing "."), and once it is answered no window has opened.
printf 'not xml at all' > bad3.opml
printf '[{"rootTopic":{}},{"rootTopic":{"title":" "}}]' > content.json
zip -q AllBlank.xmind content.json
printf '# Caf\xe9\n' > Unreadable.md
before="$(windows)"
for file in bad3.opml AllBlank.xmind Unreadable.md; do
  title="Could not import the file"
  [[ $file == *.md ]] && title="Could not open the note"
  "$tovra" "$home/notes/$file" & second=$!
  ends_with "$second" 0
  drawn_on_screen "$title"
  if [[ $file == bad3.opml ]]; then
    # "…as it isn't a valid OPML file:" fills the first line and "it has no <body>."
    # the second, a quarter as wide; "<body>" taken for markup leaves "it has no" and
    # a line of its own for the ".".
    mapfile -t lines < <(dialog_lines "$title")
    ((${#lines[@]} == 2)) || fail "the dialog for $file shows ${#lines[@]} lines of text, not 2: ${lines[*]}"
    read -r _ _ left1 right1 _ <<<"${lines[0]}"
    read -r _ _ left2 right2 _ <<<"${lines[1]}"
    (((right2 - left2) * 100 > (right1 - left1) * 18)) || fail "the dialog for $file cuts its text short, read as markup: ${lines[*]}"
  fi
  cp "$shots/$title.png" "$shots/error-$file.png"
  [[ "$(windows)" == "$before" ]] || fail "$file opened a window: $(windows) windows, not $before"
  xdotool key Return
  gone "$title"
  sleep 0.5
  [[ "$(windows)" == "$before" ]] || fail "$file left a window: $(windows) windows, not $before"
done

# A board of five columns and an archive, wider than its pane. Along a line just below
# the columns' tops every column shows as a run of its fill; the bar lies along the
# pane's bottom edge.
{
  printf -- '---\nview: board\n---\n\n'
  for i in 1 2 3 4 5; do printf '## Column %d\n\n- Card %d\n\n' "$i" "$i"; done
  printf -- '---\n\n## Archive\n\n- Old card\n'
} > Board.md
"$tovra" "$home/notes/Board.md" & second=$!
ends_with "$second" 0
board="$(window_named Board)"
focus "$board"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$board")"
pane_left=$((X + 249)) pane_right=$((X + WIDTH)) pane_top=$((Y + 53)) pane_bottom=$((Y + HEIGHT))
# The runs of one colour along the row $2 of the pane in the screenshot $1, as
# "start length colour", the board's own background left out.
runs() {
  local background
  background="$(python3 "$window_support_dir/png_runs.py" "$shots/$1.png" $((pane_top + 10)) $((pane_right - 2)) "$pane_right" | awk '{ print $3 }')"
  python3 "$window_support_dir/png_runs.py" "$shots/$1.png" "$2" "$pane_left" "$pane_right" | awk -v bg="$background" '$3 != bg'
}
# The columns in view: "left right" of each run of a column's fill, a column's width
# less its rounded corners or more.
columns_in_view() { runs "$1" $((pane_top + 28)) | awk '$2 >= 100 { print $1, $1 + $2 }'; }
# "Show Archived Cards" brings the Archive column in at the right, whole, with the
# board's margin between it and the pane's edge.
xdotool key --clearmodifiers ctrl+p
sleep 0.5
xdotool type --delay 50 "Show Archived Cards"
sleep 1
xdotool key Return
sleep 1
shot board-archive
mapfile -t shown_columns < <(columns_in_view board-archive)
((${#shown_columns[@]} >= 2)) || fail "the board shows ${#shown_columns[@]} columns: ${shown_columns[*]}"
read -r left right <<<"${shown_columns[-1]}"
((right - left >= 262)) || fail "the last column in view is cut: $left to $right, the pane $pane_left to $pane_right"
((pane_right - right >= 20)) || fail "the Archive column ends $((pane_right - right)) px from the pane's edge, without the margin: ${shown_columns[*]}"
# The bar: along the bottom edge a scroller on its rail, two fills of their own.
fills="$(runs board-archive $((pane_bottom - 5)) | awk '$2 >= 40 { fill[$3] = 1 } END { print length(fill) }')"
((fills >= 2)) || fail "no scroll bar along the board's bottom edge: $(runs board-archive $((pane_bottom - 5)) | head -5)"

kill "$pid"
ends_with "$pid" 143
pid=""
echo "views window test: ok, screenshots in $shots"
