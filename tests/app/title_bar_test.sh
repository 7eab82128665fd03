#!/usr/bin/env bash
# The title bar that Tovra draws itself, in a real X window under Xvfb with a window
# manager, driven with xdotool: the window moves when its caption is dragged, the
# middle caption button and a double click on the caption maximize and restore it, the
# close button ends the program. A board's scroll bar on the window's bottom edge
# scrolls the board where the resize band lies; beside it the band resizes.
# Screenshots of the title bar in a dark and a light theme are left in
# $TOVRA_SCREENSHOTS. Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null || exit 77
window_test "$@"

start_openbox

# X, Y, WIDTH and HEIGHT of the window, as the root window sees it.
geometry() { xdotool getwindowgeometry --shell "$1"; }
field() { geometry "$1" | sed -n "s/^$2=//p"; }

# Waits up to 5 s for the window's field to satisfy the test.
wait_until() {
  local w="$1" name="$2" op="$3" value="$4"
  for _ in $(seq 50); do
    local now
    now="$(field "$w" "$name")"
    [[ -n $now ]] && [ "$now" "$op" "$value" ] && return 0
    sleep 0.1
  done
  fail "window $name is $(field "$w" "$name"), wanted $op $value"
}

cd "$home/notes"
printf '{"version":1,"nodes":[{"id":"00000001","text":"Plans"}]}' > Plans.tovra

for theme in tokyo-night solarized-light; do
  printf 'theme = "%s"\n' "$theme" > "$home/config/Tovra/config.toml"
  "$tovra" Plans.tovra & pid=$!; pids+=($pid)
  w="$(window_named Plans)"
  sleep 0.5
  shot "title-bar-$theme"

  # Dragged by its caption, away from the buttons, not so far that they leave the screen.
  x="$(field "$w" X)"; y="$(field "$w" Y)"
  # The move starts once the pressed pointer has moved a few pixels, as a hand starts it.
  xdotool mousemove --window "$w" 400 26 mousedown 1
  sleep 0.2
  xdotool mousemove_relative --sync 3 4
  sleep 0.2
  xdotool mousemove_relative --sync 15 20
  sleep 0.2
  xdotool mousemove_relative --sync 15 20
  sleep 0.2
  xdotool mouseup 1
  wait_until "$w" X -ge $((x + 25))
  wait_until "$w" Y -ge $((y + 35))

  # The middle caption button maximizes, and restores again.
  width="$(field "$w" WIDTH)"
  xdotool mousemove --window "$w" $((width - 46 - 23)) 26 click 1
  wait_until "$w" WIDTH -ge 1400
  sleep 0.5
  shot "maximized-$theme"
  width="$(field "$w" WIDTH)"
  xdotool mousemove --window "$w" $((width - 46 - 23)) 26 click 1
  wait_until "$w" WIDTH -le 1280
  sleep 0.5 # the window lays itself out at its new size

  # A double click on the caption maximizes, and another restores.
  xdotool mousemove --window "$w" 400 26 click --repeat 2 --delay 80 1
  wait_until "$w" WIDTH -ge 1400
  xdotool mousemove --window "$w" 400 26 click --repeat 2 --delay 80 1
  wait_until "$w" WIDTH -le 1280
  sleep 0.5

  # The close button ends the program.
  width="$(field "$w" WIDTH)"
  xdotool mousemove --window "$w" $((width - 23)) 26 click 1
  ends_with "$pid" 0
done
# A board wider than its window has its scroll bar along the window's bottom edge,
# over the resize band there: a press on the bar's lower half and a drag along it
# scroll the board and leave the window's size alone. Beside the bar the band still
# resizes the window.
{
  printf -- '---\nview: board\n---\n'
  for i in 1 2 3 4 5 6 7 8 9 10; do printf '\n## Column %s\n\n- [ ] card %s\n' "$i" "$i"; done
} > Wide.md
# The windows closed above come back at the next start, beside its file: this start
# is the board's alone.
rm -f "$home/data/Tovra/unsaved.json"
"$tovra" Wide.md & pid=$!; pids+=($pid)
w="$(window_named Wide)"
sleep 1
width="$(field "$w" WIDTH)"; height="$(field "$w" HEIGHT)"
"$grab" "$shots/board-before.png" "$w"
xdotool mousemove --window "$w" 700 $((height - 3)) mousedown 1
sleep 0.2
# A hand dragging along the bar drifts up and down a little.
xdotool mousemove_relative --sync -- 40 -2
sleep 0.2
xdotool mousemove_relative --sync -- 40 1
sleep 0.2
xdotool mouseup 1
sleep 0.5
[[ "$(field "$w" WIDTH)x$(field "$w" HEIGHT)" == "${width}x$height" ]] \
  || fail "a press on the board's scroll bar made the window $(field "$w" WIDTH)x$(field "$w" HEIGHT), not ${width}x$height"
"$grab" "$shots/board-scrolled.png" "$w"
# The columns moved: the board above the bar differs.
[[ -n "$(python3 "$window_support_dir/png_diff_box.py" "$shots/board-before.png" "$shots/board-scrolled.png" 300 60 $((width - 20)) $((height - 40)))" ]] \
  || fail "the press on the board's scroll bar did not scroll the board"
# The right edge above the bar is still the frame's: a drag there widens the window.
xdotool mousemove --window "$w" $((width - 3)) $((height / 2)) mousedown 1
sleep 0.2
xdotool mousemove_relative --sync 10 0
sleep 0.2
xdotool mousemove_relative --sync 30 0
sleep 0.2
xdotool mouseup 1
wait_until "$w" WIDTH -ge $((width + 20))
echo "title bar test: ok, screenshots in $shots"
