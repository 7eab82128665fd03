#!/usr/bin/env bash
# Words typed in a style of their own in a real X window under Xvfb, driven with
# xdotool: Ctrl+B at the end of a paragraph's line above a reference link, above an
# autolink, after a code span split by a line break and at the end of a line in
# underscore italics below one in star italics, and Ctrl+I in the middle of a line; then,
# in a paragraph of reference links, an autolink and a hard break, Ctrl+B at the end of
# its first line, a letter at the end of its last and two spaces (a hard break) at the
# end of its second. Ctrl+S saves the typed words with their markers and every other
# line as it was; the file is compared line by line. Screenshots are left in
# $TOVRA_SCREENSHOTS. Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null || exit 77
window_test "$@"
start_openbox
file="$home/notes/Shapes.md"
mkdir -p "$home/notes"
printf '%s\n' "# Shapes" "" "Line one" "line two" '[`pool`][]' "line four" "" "See the terms" "<https://example.org/terms> apply" "" \
  'Line one `code' 'span` two' "" "*First line in italics*" "_second line in italics_" "" "Middle of a line here" "" \
  "Line one of the paragraph" 'see [`pool`][] and [text][ref] here' "<https://example.org/terms>" "a hard break follows  " \
  "last line" "" '[`pool`]: pool.md' "[ref]: https://r.org" >"$file"
notebook_settings "$home/notes"

# A space, then $2 typed between two presses of the chord $1, as a person types.
styled_word() {
  xdotool type --delay 40 " "
  xdotool key "$1"
  xdotool type --delay 40 "$2"
  xdotool key "$1"
}

"$tovra" "$file" & pids+=($!)
note="$(window_named Shapes)"
focus "$note"
sleep 1
shot opened
xdotool key ctrl+Home Down End
styled_word ctrl+b B
xdotool key Down Down Down Down End
styled_word ctrl+b B
# The code span's line break shows as a space: its two lines are one on the page.
xdotool key Down Down End
styled_word ctrl+b B
xdotool key Down Down End
styled_word ctrl+b B
xdotool key Down Home Right Right Right Right Right Right
styled_word ctrl+i I
xdotool key Down End
styled_word ctrl+b B
xdotool key Down Down Down Down End
xdotool type --delay 40 "z"
xdotool key Up Up Up End
xdotool type --delay 40 "  "
sleep 0.3
shot typed
xdotool key ctrl+s
lines_are "$file" "# Shapes" "" "Line one **B**" "line two" '[`pool`][]' "line four" "" "See the terms **B**" \
  "<https://example.org/terms> apply" "" 'Line one `code' 'span` two **B**' "" "*First line in italics*" \
  "_second line in italics **B**_" "" "Middle *I* of a line here" "" "Line one of the paragraph **B**" \
  'see [`pool`][] and [text][ref] here  ' "<https://example.org/terms>" "a hard break follows  " "last linez" "" \
  '[`pool`]: pool.md' "[ref]: https://r.org"
shot saved
echo "styled typing window test: ok, screenshots in $shots"
