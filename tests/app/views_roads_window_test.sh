#!/usr/bin/env bash
# What the views show, walked as a new user would in a real X window under Xvfb with
# xdotool: one function a case, each on notes of its own, the screen read from the
# framebuffer. Screenshots are left in $TOVRA_SCREENSHOTS. Exit 77 skips when the tools
# are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null && command -v xprop >/dev/null || exit 77
window_test "$@"
start_openbox
shot_settle=0.6

# Starts the program on the arguments given as $run, its first window titled $1.
start_on() {
  local title="$1"
  shift
  "$tovra" "$@" & pids+=($!)
  run="$!"
  win="$(window_named "$title")"
  sleep 1
}

# Ends the program started by start_on, and what it would bring back at the next start.
stop_run() {
  kill "$run"
  wait "$run" 2>/dev/null || true
  rm -rf "$home/data" "$home/config/Tovra/unsaved.json"
  mkdir -p "$home/data"
}

# Whether the window $1 is minimised: the window manager keeps it iconic.
iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }

# A map shown in a minimised window is reached from another window by Ctrl+P and by a
# new tab's chooser: its window comes back on the screen each time, and no tab is left
# over where it was asked for.
a_minimised_window_comes_back() {
  local notes="$home/minimised" road gamma
  mkdir -p "$notes"
  map Alpha >"$notes/Alpha.tovra"
  map Gamma >"$notes/Gamma.tovra"
  notebook_settings "$notes"
  start_on Alpha "$notes/Alpha.tovra"
  "$tovra" "$notes/Gamma.tovra"
  gamma="$(window_named Gamma)"
  for road in ctrl+p ctrl+t; do
    xdotool windowminimize --sync "$gamma"
    eventually 'iconic "$gamma"' "Gamma's window did not minimise"
    focus "$win"
    sleep 0.5
    xdotool key "$road"
    sleep 0.5
    xdotool type --delay 40 gamma
    sleep 0.5
    xdotool key Return
    eventually '! iconic "$gamma"' "$road, gamma left Gamma's window minimised"
    drawn_on_screen Gamma
    titled "$win" Alpha
  done
  stop_run
}

# In the Todos view sorted by the time of change, a todo ticked in a note that is not
# open writes its file, which then comes first; the rows stay where they are while the
# user clicks: a second click on the same spot unticks the same todo, not another's.
todos_rows_stay_under_the_pointer() {
  local notes="$home/todos"
  mkdir -p "$notes"
  printf -- '- [ ] Pay the rent #home\n' >"$notes/Rent.md"
  printf -- '- [ ] Book the train #travel\n' >"$notes/Trip.md"
  touch -d '2 hours ago' "$notes/Rent.md"
  touch -d '1 hour ago' "$notes/Trip.md"
  notebook_settings "$notes" 'sort = "modified"'
  start_on Tovra
  xdotool mousemove --window "$win" 900 700 click 1
  sleep 0.3
  xdotool key --window "$win" ctrl+shift+t
  window_named Todos >/dev/null
  shot todos-before
  # Trip, changed last, first; Rent's todo in the second group.
  xdotool mousemove --window "$win" 440 364 click 1
  holds "$notes/Rent.md" '- [x] Pay the rent'
  sleep 0.7
  xdotool click 1
  holds "$notes/Rent.md" '- [ ] Pay the rent'
  holds "$notes/Trip.md" '- [ ] Book the train'
  # Ticked again and settled in Completed, below Trip: unticked there, it stays in its
  # place a while, and the next click ticks it again.
  xdotool click 1
  holds "$notes/Rent.md" '- [x] Pay the rent'
  sleep 2.5
  shot todos-completed
  xdotool mousemove --window "$win" 440 426 click 1
  holds "$notes/Rent.md" '- [ ] Pay the rent'
  sleep 0.7
  xdotool click 1
  holds "$notes/Rent.md" '- [x] Pay the rent'
  holds "$notes/Trip.md" '- [ ] Book the train'
  stop_run
}

a_minimised_window_comes_back
todos_rows_stay_under_the_pointer
echo "views roads window test: ok, screenshots in $shots"
