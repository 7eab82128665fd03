#!/usr/bin/env bash
# Work that must not be lost, walked under Xvfb and openbox as a new user meets it, with
# the files, unsaved.json and the process list read after each step:
# - every second start reaches the running instance byte for byte and opens its note
#   there (a name that is not UTF-8, a newline and a tab in the name, a very long path,
#   a relative path from another folder, file:// links with escapes), and the second
#   start ends instead of running as a second instance;
# - every way a new note appears leaves the keys with its page, below its heading:
#   what is typed at once is what its file holds after Ctrl+S;
# - a window that comes to the front when another closes keeps its keys on its page;
# - a notice the program raises while the user types (the unsaved work cannot be kept
#   on a full disk, as root) leaves the typing that goes on to the page and is not
#   answered by it;
# - Move to Trash of a note kept with edits asks first; Cancel leaves all as it was,
#   and going on puts the edits into the trashed file;
# - a second start that waited in vain for a stopped instance opens nothing, also once
#   the instance goes on;
# - work typed into a note whose name is not UTF-8 comes back after the instance is
#   killed, under that name, and every window open then comes back too;
# - with no notebook, a note whose name is not UTF-8 is listed in Recent after a restart,
#   on the start page and in Ctrl+P;
# - Ctrl+E's chooser and Ctrl+P put the name typed whole first.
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
# Two notes of one name's start, the longer one newer, so the tree lists it first.
printf '# Rel note\n\nThe exact one\n' >"$notes/Rel note.md"
touch -d '2 hours ago' "$notes/Rel note.md"
printf '# Rel note 2\n\nThe longer one\n' >"$notes/Rel note 2.md"

# The running instance, and the one process of the program that runs.
"$tovra" & pids+=($!)
run="$!"
win="$(window_named Tovra)"
sleep 1
instances() { pgrep -x -f "$tovra.*" | wc -l; }

# Case 1: a row per road a path takes to the running instance. Each second start ends
# at once with 0, its note opens in a window of the running instance showing the
# file's text, nothing else opens (no error), and no other instance runs.
long="$notes"
for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do long+="/$(printf 'd%.0s' $(seq 200))"; done
mkdir -p "$long" "$home/elsewhere"
roads=(
  "not UTF-8|$notes/Nu"$'\xe9'".md|Nu.*|"
  "newline and tab|$notes/Line"$'\n'"break"$'\t'"tab.md|Line$(printf '\ufffd')break$(printf '\ufffd')tab|"
  "very long path|$long/Deep.md|Deep|"
  "relative from another folder|../notes/Rel.md|Rel|$home/elsewhere"
  "file link, UTF-8 escapes|file://$notes/Caf%C3%A9%20au%20lait.md|Café au lait|"
  "file link, a byte escape|file://$notes/Byte%E9.md|Byte.*|"
)
for row in "${roads[@]}"; do
  row_fields "$row" road argument title folder
  case $argument in
    file://*) file="$(python3 -c 'import sys, urllib.parse; sys.stdout.buffer.write(urllib.parse.unquote_to_bytes(sys.argv[1][7:]))' "$argument")" ;;
    /*) file="$argument" ;;
    *) file="$folder/$argument" ;;
  esac
  printf '# Heading\n\nText of %s\n' "$road" >"$file"
  (cd "${folder:-$notes}" && exec "$tovra" "$argument") & second=$!
  ends_with "$second" 0
  opened="$(window_named "$title")" || fail "road \"$road\": the note did not open"
  shown="$(page_text "$opened")"
  [[ $shown == "# Heading"$'\n\n'"Text of $road" ]] || fail "road \"$road\": the page shows \"$shown\""
  [[ -z "$(xdotool search --name '^Could not' 2>/dev/null || true)" ]] || fail "road \"$road\": an error came up"
  [[ $(instances) == 1 ]] || fail "road \"$road\": $(instances) instances run"
  shot "second-start-${road// /-}"
done
# A request too long for the instance to read is refused by the second start with a
# clear error: it opens nothing and runs no instance of its own.
"$tovra" "/$(printf 'x%.0s' $(seq 70000))" 2>"$home/refused" & second=$!
ends_with "$second" 1
grep -q "already running and could not take" "$home/refused" || fail "the refused start said: $(cat "$home/refused")"
[[ $(instances) == 1 ]] || fail "a refused start runs as an instance: $(instances) run"
# A second start that waited in vain for the stopped instance says nothing was opened,
# and that stays true once the instance goes on; the next start opens the note there.
printf '# Late\n\nLate text\n' >"$notes/Late.md"
kill -STOP "$run"
"$tovra" "$notes/Late.md" 2>"$home/refused" & second=$!
sleep 9
ends_with "$second" 1
kill -CONT "$run"
grep -q "nothing was opened" "$home/refused" || fail "the start given up on said: $(cat "$home/refused")"
sleep 2
[[ -z "$(xdotool search --name '^Late$' 2>/dev/null || true)" ]] || fail "the note a start gave up on opened after all"
[[ $(instances) == 1 ]] || fail "a start given up on runs as an instance: $(instances) run"
"$tovra" "$notes/Late.md" & second=$!
ends_with "$second" 0
window_named Late >/dev/null

# Case 3: a row per way a new note appears. Typed at once, then Ctrl+S: the file holds
# the heading, a blank line and the typed line.
printf '# Links\n\n[[Fresh idea]] here\n' >"$notes/Links.md"
"$tovra" "$notes/Links.md" & second=$!
ends_with "$second" 0
links="$(window_named Links)"
focus "$links"
sleep 1
new_note_roads=(
  "Ctrl+click on a link to a missing note|Fresh idea|link"
)
for row in "${new_note_roads[@]}"; do
  row_fields "$row" road title how
  if [[ $how == link ]]; then
    # The link is the first word of the paragraph under the heading.
    xdotool mousemove --window "$links" 470 176 keydown ctrl click 1 keyup ctrl
  else
    focus "$links"
    xdotool key "$how"
  fi
  made="$(window_named "$title")"
  sleep 1.2
  xdotool type --delay 40 "Some text"
  xdotool key ctrl+s
  file="$notes/$title.md"
  file_becomes "# $title"$'\n\n'"Some text" || fail "road \"$road\": the note holds $(cat "$file")"
  shot "new-note-${how//+/-}"
done

# Case 9: a row per way another window leaves. The window that comes to the front keeps
# its keys on its page: " three" typed there and Ctrl+S put it into its note.
fresh="$(window_named "Fresh idea")"
file="$notes/Fresh idea.md"
expected="Some text"
close_roads=(
  "the other window's close button|button"
  "Ctrl+W twice in the other window|ctrl+w"
  "a map made there from the New menu, its close button and Don't Save|map"
)
for row in "${close_roads[@]}"; do
  row_fields "$row" road how
  before="$( (xdotool search --name '^[0-9]{4}-[0-9]{2}-[0-9]{2} ' 2>/dev/null || true) | sort)"
  focus "$fresh"
  sleep 0.5
  xdotool key ctrl+shift+n
  quick=""
  for _ in $(seq 100); do
    quick="$(comm -13 <(echo "$before") <( (xdotool search --name '^[0-9]{4}-[0-9]{2}-[0-9]{2} ' 2>/dev/null || true) | sort) | head -1)"
    [[ -n $quick ]] && break
    sleep 0.1
  done
  [[ -n $quick ]] || fail "road \"$road\": no quick note window"
  sleep 1.2
  eval "$(xdotool getwindowgeometry --shell "$quick")"
  if [[ $how == map ]]; then
    # The New button at the bottom of the sidebar, its menu's Mind Map row above it.
    xdotool mousemove --window "$quick" 45 $((HEIGHT - 19)) click 1
    sleep 0.5
    xdotool mousemove --window "$quick" 70 $((HEIGHT - 138)) click 1
    titled "$quick" Start
    sleep 0.5
    xdotool key Tab
    xdotool type --delay 40 "child"
    xdotool key Return
    sleep 0.5
  fi
  if [[ $how == ctrl+w ]]; then
    xdotool key ctrl+w
    sleep 0.8
    xdotool key ctrl+w
  else
    xdotool mousemove --window "$quick" $((WIDTH - 36)) 26 click 1
  fi
  if [[ $how == map ]]; then
    # From "Save", the next button is "Don't Save".
    focus "$(window_named "Unsaved changes")"
    sleep 0.3
    xdotool key Tab space
    gone "Unsaved changes"
  fi
  eventually "! xdotool getwindowname $quick >/dev/null 2>&1" "road \"$road\": the quick note window stayed"
  sleep 1
  xdotool type --delay 40 " three"
  xdotool key ctrl+s
  expected+=" three"
  file_becomes "# Fresh idea"$'\n\n'"$expected"
  shot "window-closed-$how"
done

# Case 2: a row per way the typing meets a notice the program raises on its own. The
# unsaved work cannot be kept on the full disk: the notice comes up while the user
# types, the typing that goes on after a pause (at a person's speed, past the notice's
# first second) lands in the note whole, an arrow, Backspace and Ctrl+S act on the
# note, and no key answers the notice, which is still there to be read; Escape, the
# user turning to it, closes it.
data="$home/data/Tovra"
if [[ $(id -u) == 0 ]] && mount -t tmpfs -o size=64k tmpfs "$data" 2>/dev/null; then
  at_exit 'umount -l "$data" 2>/dev/null'
  notice="Could not keep the unsaved work"
  notice_roads=(
    "typing on in a note|$fresh|$notes/Fresh idea.md|# Fresh idea|$expected"
  )
  for row in "${notice_roads[@]}"; do
    row_fields "$row" road window file heading before
    head -c 65536 /dev/zero >"$data/filler" 2>/dev/null || true
    focus "$window"
    sleep 0.5
    xdotool type --delay 80 " abc"
    window_named "$notice" >/dev/null
    sleep 1.5
    xdotool type --delay 80 "Hello world agaim"
    xdotool key --delay 80 Left Right BackSpace
    xdotool type --delay 80 "n"
    xdotool key ctrl+s
    lines_are "$file" "$heading" "" "$before abcHello world again"
    shot "notice-${road// /-}"
    window_named "$notice" >/dev/null || fail "road \"$road\": the typing answered the notice"
    focus "$(window_named "$notice")"
    xdotool key Escape
    gone "$notice"
    rm -f "$data/filler"
    focus "$window"
    xdotool key ctrl+s
    lines_are "$file" "$heading" "" "$before abcHello world again"
  done
  umount "$data"
else
  echo "case 2 is not walked: a full disk needs root" >&2
fi

# Case 4: a note kept with edits goes to the Trash from its Recent row only after the
# user said so. Cancel leaves the file and the kept edits as they were; going on puts
# the edits into the trashed file, and they leave unsaved.json.
printf '# Trip\n\nPacked\n' >"$notes/Trip.md"
"$tovra" "$notes/Trip.md" & second=$!
ends_with "$second" 0
trip="$(window_named Trip)"
focus "$trip"
sleep 1
xdotool key ctrl+End
xdotool type --delay 40 " kept"
xdotool key ctrl+w
holds "$store" "Packed kept"
shot trash-kept
# The first Recent row (the note opened last) below the top strip and the search
# field; a file's menu opens at the pointer with "Move to Trash" 240 below it.
trash_from_recent() {
  focus "$trip"
  xdotool mousemove --window "$trip" 100 128
  sleep 0.3
  xdotool click 3
  sleep 0.5
  xdotool mousemove --window "$trip" 160 368
  sleep 0.3
  xdotool click 1
}
question="Move to Trash"
trash_from_recent
focus "$(window_named "$question")"
shot trash-asks
xdotool key Escape
gone "$question"
lines_are "$notes/Trip.md" "# Trip" "" "Packed"
holds "$store" "Packed kept"
trash_from_recent
focus "$(window_named "$question")"
sleep 0.3
xdotool key Return
gone "$question"
eventually "[[ ! -e \"$notes/Trip.md\" ]]" "the note did not go to the Trash"
lines_are "$home/data/Trash/files/Trip.md" "# Trip" "" "Packed kept"
eventually "! grep -q 'Packed kept' \"$store\" 2>/dev/null" "the trashed edits stayed in unsaved.json"
shot trashed

# A picker's first row is the name typed whole, before the longer names it begins.
picker_roads=(
  "Ctrl+E's Open in new pane|ctrl+e"
  "Ctrl+P|ctrl+p"
)
for row in "${picker_roads[@]}"; do
  row_fields "$row" road keys
  focus "$trip"
  sleep 0.5
  xdotool key "$keys"
  sleep 0.5
  xdotool type --delay 40 "rel note"
  sleep 0.5
  shot "picker-${road//[^A-Za-z+]/-}"
  xdotool key Return
  titled "$trip" "Rel note"
  xdotool key ctrl+w
  sleep 0.5
done

# Work typed into the note whose name is not UTF-8 is kept under the name's bytes: the
# instance is killed, and the next start opens that note with the typed words.
nu="$notes/Nu"$'\xe9'".md"
# A second note of such a name, in a window of its own, with words typed into it.
bar="$notes/B"$'\xe4'"r.md"
printf '# Bar\n\nbar body\n' >"$bar"
"$tovra" "$bar" & second=$!
ends_with "$second" 0
page_text "$(window_named "B.*r")" >/dev/null
xdotool type --delay 40 " four"
holds "$store" "bar body four"
nu_window="$(window_named "Nu.*")"
page_text "$nu_window" >/dev/null
xdotool type --delay 40 " kept"
holds "$store" "Text of not UTF-8 kept"
kill -9 "$run"
wait "$run" 2>/dev/null || true
# Every window open at the crash was kept with the work, saved notes too, and comes back.
"$tovra" "$nu" & pids+=($!)
run="$!"
shown="$(page_text "$(window_named "Nu.*")")"
[[ $shown == "# Heading"$'\n\n'"Text of not UTF-8 kept" ]] || fail "after a restart the note shows \"$shown\""
lines_are "$nu" "# Heading" "" "Text of not UTF-8"
# A row per window: its title, and the text it shows when that is checked.
kept_windows=(
  "Fresh idea|"
  "Late|"
  "Deep|"
  "Rel|"
  "Café au lait|"
  "Byte.*|"
  "B.*r|# Bar"$'\n\n'"bar body four"
)
for row in "${kept_windows[@]}"; do
  row_fields "$row" title text
  kept="$(window_named "$title")"
  [[ -z $text ]] && continue
  shown="$(page_text "$kept")"
  [[ $shown == "$text" ]] || fail "after a restart the window \"$title\" shows \"$shown\""
done
lines_are "$bar" "# Bar" "" "bar body"
shot restart-kept-not-utf8

# With no notebook, a note whose name is not UTF-8 stays in the recent list: opened
# from the command line and closed, it is listed at the next start, and a row per road
# to the recent list opens it.
kill -9 "$run"
wait "$run" 2>/dev/null || true
rm -f "$store"
user_settings
loose="$home/loose"
mkdir -p "$loose"
cafe="$loose/Caf"$'\xe9'".md"
printf '# Cafe\n\ncafe body\n' >"$cafe"
"$tovra" "$cafe" & run=$!
opened="$(window_named "Caf.*")"
holds "$home/config/Tovra/config.toml" 'path_bytes = "'"$loose"'/Caf%E9.md"'
eval "$(xdotool getwindowgeometry --shell "$opened")"
xdotool mousemove --window "$opened" $((WIDTH - 36)) 26 click 1
ends_with "$run" 0
# The window comes back at the next start with the note; the start page the walk
# reaches Recent from is what a start without that list shows.
grep -q "Caf%E9.md" "$store" || fail "the closed window is not remembered: $(cat "$store" 2>/dev/null)"
rm -f "$store"
"$tovra" & run=$!
main="$(window_named Tovra)"
recent_roads=(
  "the start page's chooser|"
  "Ctrl+P|ctrl+p"
)
for row in "${recent_roads[@]}"; do
  row_fields "$row" road keys
  focus "$main"
  sleep 1
  [[ -n $keys ]] && xdotool key "$keys" && sleep 0.5
  xdotool type --delay 40 "caf"
  sleep 0.5
  xdotool key Return
  eventually '[[ "$(xdotool getwindowname "$main")" == Caf* ]]' "road \"$road\": the window is titled \"$(xdotool getwindowname "$main")\""
  shown="$(page_text "$main")"
  [[ $shown == "# Cafe"$'\n\n'"cafe body" ]] || fail "road \"$road\": the note shows \"$shown\""
  shot "recent-not-utf8-${road// /-}"
  xdotool key ctrl+w
  titled "$main" Tovra
done
