#!/usr/bin/env bash
# Roads on which typing was lost, walked under Xvfb and openbox as a user meets them,
# with the files read after each step: text typed and pasted after an Escape that had
# nothing to close lands at the caret; an outside change to an open board keeps its
# card panel open on its card, with every key typed into it; Escape from the "[[" picker
# in a note just made keeps the name typed, which the brackets typed next close into a
# link. Screenshots are left in $TOVRA_SCREENSHOTS (default: beside the temporary files).
# Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null || exit 77
command -v xclip >/dev/null || exit 77
window_test "$@"
start_openbox
notes="$home/notes"
notebook_settings "$notes"
on_failure 'ls "$notes"; tail -n +1 "$notes"/*.md'

typed() { xdotool type --delay 40 -- "$1"; }
# The program started on the file $1 (none: on the start page), its window $win.
start_on() {
  "$tovra" ${1:+"$notes/$1"} & pid=$!
  win="$(window_named "${2:-Tovra}")"
  focus "$win"
  sleep 1
}
stop() {
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
}

# In a note, "Raw", Escape with no menu open, then "]] and more", Return and a paste:
# every key lands at the caret, typed and pasted alike.
typing_after_escape() {
  printf '# Plain\n\nFirst line\n' >"$notes/Plain.md"
  file="$notes/Plain.md"
  start_on Plain.md Plain
  printf 'Pasted' | xclip -selection clipboard -i
  xdotool key ctrl+End
  typed "Raw"
  xdotool key Escape
  sleep 0.3
  typed "]] and more"
  xdotool key Return ctrl+v
  sleep 0.3
  shot typed-after-escape
  xdotool key ctrl+s
  file_becomes "$(printf '# Plain\n\nFirst lineRaw\\]\\] and more\n\nPasted')"
  stop
}

# New Markdown Note from the palette, a title typed and saved, then "go [[Brand New" and
# Escape: the picker closes with the name kept, and "]] done" makes the link, as in an
# older note.
escape_from_a_new_notes_picker() {
  start_on "" Tovra
  xdotool key ctrl+p
  sleep 0.5
  typed "New Markdown Note"
  xdotool key Return
  titled "$win" Untitled
  typed "Made today"
  xdotool key ctrl+s
  sleep 1
  xdotool key ctrl+End Return
  typed "go [[Brand New"
  sleep 0.5
  shot new-note-picker
  xdotool key Escape
  sleep 0.3
  typed "]] done"
  shot new-note-after-escape
  xdotool key ctrl+s
  file="$notes/Untitled.md"
  file_becomes "$(printf '# Untitled\n\nMade today\n\ngo [[Brand New]] done')"
  stop
}

# A board of 5,000 cards, a card's panel open with the caret at the end of its details:
# a line of another card changed from a shell shows, the panel stays, and "G" typed
# then is in the file; with "X" typed and unsaved, the change merges at Ctrl+S and "BC"
# typed just after it lands too.
board_changed_outside() {
  file="$notes/Board.md"
  {
    printf -- '---\nview: board\n---\n\n## To do\n\n- card one\n- card two\n  - Details of two\n'
    for n in $(seq 3 5000); do printf -- '- card %d\n' "$n"; done
  } >"$file"
  start_on Board.md Board
  sleep 2
  xdotool key Down Down Return
  sleep 1
  # The panel's details field.
  xdotool mousemove --window "$win" 700 262 click 1
  xdotool key ctrl+End
  shot board-panel
  sed -i 's/^- card 3000$/- card 3000 changed/' "$file"
  sleep 1.5
  typed "G"
  shot board-after-change
  xdotool key ctrl+s
  holds "$file" "- card 3000 changed"
  holds "$file" "  - Details of twoG"
  typed "X"
  sed -i 's/^- card 4000$/- card 4000 changed/' "$file"
  sleep 1.5
  xdotool key ctrl+s
  sleep 0.1
  typed "BC"
  sleep 1
  xdotool key ctrl+s
  sleep 1
  shot board-after-merge
  holds "$file" "  - Details of twoGXBC"
  holds "$file" "- card 4000 changed"
  stop
}

typing_after_escape
escape_from_a_new_notes_picker
board_changed_outside
echo "nothing lost roads window test: ok, screenshots in $shots"
