#!/usr/bin/env bash
# Keys typed on their roads in a real X window under Xvfb with a window manager, driven
# with xdotool at a person's speed, and the files read back after the steps. One function
# a walk, each on a note of its own in a program started for it. Screenshots are left in
# $TOVRA_SCREENSHOTS. Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null || exit 77
window_test "$@"
start_openbox
notes="$home/notes"
notebook_settings "$notes"
on_failure 'tail -n +1 "$notes"/*.md'

# Starts the program on the note $1 (a name in the notebook) and focuses its window.
open_note() {
  "$tovra" "$notes/$1.md" & pid=$!
  note_window="$(window_named "$1")"
  focus "$note_window"
  sleep 1
}

close_note() {
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

# Ctrl+Shift+X and Ctrl+Shift+C strike and code the selected word from the keys as from
# the palette, and leave the clipboard alone: Ctrl+X cut "two", and the last paste puts
# "two" in again.
shortcuts_run_their_commands() {
  printf '%s\n' "# Words" "" "one two" "" "strike here" "" "code here" "" "palette here" >"$notes/Words.md"
  open_note Words
  xdotool key ctrl+Home Down End ctrl+shift+Left ctrl+x
  xdotool type --delay 40 "2"
  xdotool key Home ctrl+v
  xdotool key Down End ctrl+shift+Left ctrl+shift+x
  xdotool key Down End ctrl+shift+Left ctrl+shift+c
  xdotool key Down End ctrl+shift+Left ctrl+p
  sleep 0.5
  xdotool type --delay 40 "Strikethrough"
  sleep 0.3
  xdotool key Return
  sleep 0.3
  xdotool key Home ctrl+v ctrl+s
  lines_are "$notes/Words.md" "# Words" "" "twoone 2" "" "strike ~~here~~" "" "code \`here\`" "" "twopalette ~~here~~"
  shot shortcuts
  close_note
}

# Ctrl+Z in the source view leaves the caret where the undone words were: "W" typed
# after it lands at that line's end; Ctrl+Y brings the words back with the caret after
# them.
source_undo_keeps_the_caret() {
  printf '%s\n' "# Alpha" "" "first line" "" "second line" >"$notes/Alpha.md"
  open_note Alpha
  xdotool key ctrl+slash
  sleep 0.5
  xdotool key ctrl+Home Down Down End
  xdotool type --delay 40 " more words"
  xdotool key ctrl+z
  xdotool type --delay 40 "W"
  xdotool key ctrl+Home Down Down Down Down End
  xdotool type --delay 40 " typed"
  xdotool key ctrl+z ctrl+y
  xdotool type --delay 40 "!"
  xdotool key ctrl+s
  lines_are "$notes/Alpha.md" "# Alpha" "" "first lineW" "" "second line typed!"
  shot source-undo
  close_note
}

shortcuts_run_their_commands
source_undo_keeps_the_caret
echo "typed keys roads window test: ok, screenshots in $shots"
