#!/usr/bin/env bash
# What the user types is what the file holds, in a real X window under Xvfb, driven with
# xdotool: one function a shape of a real note, each typed at a person's speed, saved
# with Ctrl+S and the file compared line by line with what was typed. Each starts the
# program on a note of its own and ends it. Screenshots are left in $TOVRA_SCREENSHOTS.
# Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null && command -v xclip >/dev/null || exit 77
window_test "$@"
start_openbox
notebook_settings "$home/notes"

# Writes the note $1 (its name, without ".md") with the lines after it as $file, starts
# the program on it as $run and gives its window, $note, the keyboard.
open_note() {
  local name="$1"
  shift
  file="$home/notes/$name.md"
  printf '%s\n' "$@" >"$file"
  "$tovra" "$file" & pids+=($!)
  run="$!"
  note="$(window_named "$name")"
  focus "$note"
  sleep 1
}

# Ends the program started by open_note, and what it would bring back at the next start.
close_note() {
  kill "$run"
  wait "$run" 2>/dev/null || true
  rm -rf "$home/data" "$home/config/Tovra/unsaved.json"
  mkdir -p "$home/data"
  notebook_settings "$home/notes"
}

# Markers typed at the end of the second of two bold lines of one paragraph, and a
# word typed bold with Ctrl+B after plain text: only the line typed in changes.
typed_markers_at_a_bold_lines_end() {
  open_note Bold "# Bold" "" "**This text will be bold**" "__This will also be bold__" "" "**One bold line**"
  xdotool key ctrl+Home Down Down End
  xdotool type --delay 40 " und __fett__ x"
  xdotool key ctrl+End End
  xdotool type --delay 40 " und "
  xdotool key ctrl+b
  xdotool type --delay 40 "fett"
  xdotool key ctrl+b
  xdotool type --delay 40 " x"
  shot bold-typed
  xdotool key ctrl+s
  lines_are "$file" "# Bold" "" "**This text will be bold**" "__This will also be bold und fett__ x" "" "**One bold line und** fett **x**"
  close_note
}

# A style typed with Ctrl+B in blocks drawn as their Markdown: a table's cell, a
# footnote definition and a quote holding a list hold the markers.
ctrl_b_in_blocks_drawn_as_source() {
  open_note Source "# Source" "" "| k | v |" "|---|---|" "| b | c |" "" "Text[^1]" "" "[^1]: The note" "" "> Quoted" "> - item" "> - two"
  local styled
  styled() {
    xdotool type --delay 40 " more "
    xdotool key ctrl+b
    xdotool type --delay 40 "fett"
    xdotool key ctrl+b
    xdotool type --delay 40 " w"
  }
  xdotool key ctrl+Home Down Down Down End Left Left
  styled
  xdotool key Down Down End
  styled
  xdotool key ctrl+End
  styled
  shot source-typed
  xdotool key ctrl+s
  lines_are "$file" "# Source" "" "| k | v |" "|---|---|" "| b | c more **fett** w |" "" "Text[^1]" "" "[^1]: The note more **fett** w" "" \
    "> Quoted" "> - item" "> - two more **fett** w"
  close_note
}

# A task line typed into a card's Details is one task, and Ctrl+S while a card's title
# is typed leaves Escape the title the edit began with.
typed_into_a_card() {
  open_note Plan "---" "view: board" "---" "" "## To do" "" "- Card one" "- Card two"
  # Places in the 1280 x 820 window: the first card, the second, the panel's Details.
  xdotool mousemove --window "$note" 323 191 click --repeat 2 1
  sleep 0.5
  xdotool key End
  xdotool type --delay 40 " TWO"
  xdotool key ctrl+s
  lines_are "$file" "---" "view: board" "---" "" "## To do" "" "- Card one" "- Card two TWO"
  xdotool key Escape
  sleep 0.3
  shot card-title-cancelled
  xdotool key ctrl+s
  lines_are "$file" "---" "view: board" "---" "" "## To do" "" "- Card one" "- Card two"
  xdotool mousemove --window "$note" 323 142 click 1
  sleep 0.5
  xdotool mousemove --window "$note" 655 256 click 1
  xdotool type --delay 40 -- "- [ ] ab"
  shot card-details-typed
  xdotool key ctrl+s
  lines_are "$file" "---" "view: board" "---" "" "## To do" "" "- Card one" "  - [ ] ab" "- Card two"
  close_note
}

# Another program holds $1 on the clipboard, as a text editor would.
clip() {
  printf '%s' "$1" | xclip -selection clipboard -i & pids+=($!)
  sleep 0.3
}

# End after a space typed at a paragraph's end, and after a paste behind it, goes
# after the space.
end_after_a_typed_space() {
  open_note Spaces "# Spaces" "" "A line that ends in x" "" "Another line y"
  xdotool key ctrl+Home Down End
  xdotool type --delay 40 " "
  xdotool key Home End
  xdotool type --delay 40 "Q"
  xdotool key ctrl+End End
  xdotool type --delay 40 " "
  clip "pasted "
  xdotool key ctrl+v Home End
  xdotool type --delay 40 "Q"
  shot end-after-space
  xdotool key ctrl+s
  lines_are "$file" "# Spaces" "" "A line that ends in x Q" "" "Another line y pasted Q"
  close_note
}

# A due date and a tag taken with Enter at a line's end write no blank after them;
# spaces a line ended in on disk go when the line is typed on, as the page showed it.
no_blank_after_a_menu_choice() {
  open_note Tasks "# Tasks" "" "- [ ] first task" "" "Ideas" "" "abc   "
  xdotool key ctrl+Home Down End
  xdotool type --delay 40 " @"
  sleep 0.5
  xdotool type --delay 40 "tom"
  sleep 0.5
  xdotool key Return
  sleep 0.3
  xdotool key Down End
  xdotool type --delay 40 " #"
  sleep 0.5
  xdotool type --delay 40 "idea"
  sleep 0.5
  xdotool key Return
  sleep 0.3
  xdotool type --delay 40 " more"
  xdotool key ctrl+End End
  xdotool type --delay 40 "x"
  xdotool key shift+Return
  xdotool type --delay 40 "y"
  shot menu-choices
  xdotool key ctrl+s
  lines_are "$file" "# Tasks" "" "- [ ] first task @due($(date -d tomorrow +%F))" "" "Ideas #idea more" "" "abcx" "y"
  close_note
}

# Ctrl+Shift+X and Ctrl+Shift+C strike and code the selected word from the keys as from
# the palette, and leave the clipboard alone: Ctrl+X cut "two", and the last paste puts
# "two" in again.
shortcuts_run_their_commands() {
  open_note Words "# Words" "" "one two" "" "strike here" "" "code here" "" "palette here"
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
  lines_are "$file" "# Words" "" "twoone 2" "" "strike ~~here~~" "" "code \`here\`" "" "twopalette ~~here~~"
  shot shortcuts
  close_note
}

# Ctrl+Z in the source view leaves the caret where the undone words were: "W" typed
# after it lands at that line's end; Ctrl+Y brings the words back with the caret after
# them.
source_undo_keeps_the_caret() {
  open_note Alpha "# Alpha" "" "first line" "" "second line"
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
  lines_are "$file" "# Alpha" "" "first lineW" "" "second line typed!"
  shot source-undo
  close_note
}

shortcuts_run_their_commands
typed_markers_at_a_bold_lines_end
ctrl_b_in_blocks_drawn_as_source
source_undo_keeps_the_caret
typed_into_a_card
end_after_a_typed_space
no_blank_after_a_menu_choice
echo "typed keys roads window test: ok, screenshots in $shots"
