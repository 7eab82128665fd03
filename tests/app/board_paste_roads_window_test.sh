#!/usr/bin/env bash
# On a board with no card or field focused, the page's clipboard keys leave the board's
# Markdown as it was, in a real X window under Xvfb, driven with xdotool: Ctrl+V,
# Shift+Insert, the palette's Paste, Ctrl+A then Ctrl+V and Ctrl+X, each after a click on
# empty board space, then a card ticked with Space and Ctrl+S; the file is read after
# each road. Screenshots are left in $TOVRA_SCREENSHOTS. Exit 77 skips when the tools
# are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null && command -v xclip >/dev/null || exit 77
window_test "$@"
start_openbox
notebook_settings "$home/notes"
on_failure 'cat "$file"'

file="$home/notes/Tasks.md"
board() { printf -- '---\nview: board\n---\n\n## To do\n\n- [%s] card one\n- [ ] card two' "$1"; }
board ' ' >"$file"
printf 'pasted words' | xclip -selection clipboard -i & pids+=($!)
"$tovra" "$file" & pids+=($!)
win="$(window_named Tasks)"
focus "$win"
# The board is read and laid out before its first key.
sleep 1
read -r width height < <(xdotool getwindowgeometry "$win" | awk '/Geometry/ { split($2, s, "x"); print s[1], s[2] }')

# Each road, then the first card ticked (or unticked) and saved: the save waits for
# the road's clipboard read, so the file shows what the road did.
roads=("ctrl+v" "shift+Insert" "palette" "ctrl+a ctrl+v" "ctrl+a ctrl+x ctrl+v")
mark=' '
for road in "${roads[@]}"; do
  xdotool mousemove --window "$win" $((width - 120)) $((height - 80)) click 1
  sleep 0.3
  if [[ $road == palette ]]; then
    xdotool key ctrl+p
    sleep 0.5
    xdotool type --delay 40 "paste"
    xdotool key Return
  else
    # shellcheck disable=SC2086
    xdotool key --delay 40 $road
  fi
  [[ $mark == ' ' ]] && mark=x || mark=' '
  xdotool key --delay 40 Down space ctrl+s
  shot "after-${road// /-}"
  file_becomes "$(board "$mark")"
done
echo "board paste roads window test: ok, screenshots in $shots"
