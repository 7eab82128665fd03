#!/usr/bin/env bash
# The key typed just after a paste of 20,000 lines into a map, in the window (Xvfb,
# openbox): the time from Ctrl+V, and from the key, to the frame that shows the key,
# read from the X server's framebuffer (tests/support/key_frames.py learn / after).
# Two roads: on the canvas (Ctrl+V on the selected main topic, then "q", which starts
# its rename), and in a name field (F2 on the main topic, End, Ctrl+V, then "q" in the
# field). The yardstick is the same key with nothing pasted (an empty clipboard). Each
# road learns the key's picture once in a program of its own, then times it in a fresh
# one. Goal: the key shown within 200 ms of the paste. Given several programs (a build
# before a change and one after it), each runs every road in turn, `rounds` times.
#   bench/map_paste_keys.sh [rounds] [tovra...]   (default: 1 build/src/tovra)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-1}"
shift || true
programs=()
for program in "${@:-build/src/tovra}"; do programs+=("$(realpath "$program")"); done
frames="$(realpath tests/support/key_frames.py)"
. tests/support/window_harness.sh
command -v openbox >/dev/null && command -v xclip >/dev/null || { echo "needs openbox and xclip" >&2; exit 1; }
screen_file_dir="$(mktemp -d)"
at_exit 'rm -rf "$screen_file_dir"'
window_test "${programs[0]}" true
start_openbox
screen="$screen_file_dir/Xvfb_screen0"
delay=${KEY_DELAY:-0.1}

file="$home/notes/Plan.tovra"
notebook_settings "$home/notes"
seq -f 'Line %g of the pasted outline' 20000 >"$home/lines.txt"
: >"$home/empty.txt"

# Another program holds the clipboard, as a text editor would.
clip() {
  [[ -n ${clip_pid:-} ]] && kill "$clip_pid" 2>/dev/null || true
  xclip -selection clipboard -i "$1" & clip_pid=$!
  pids+=($clip_pid)
  sleep 0.3
}

# Starts program $1 on a fresh one-node map, sets $rect to its window, and for the
# name-field road ($2 = field) opens the main topic's name field with the caret at its end.
start_on_map() {
  printf '{"version":1,"nodes":[{"id":"00000001","text":"Plan"}]}' >"$file"
  rm -rf "$home/data" && mkdir -p "$home/data"
  "$1" "$file" & pid=$!
  local window geometry
  window="$(window_named Plan)"
  focus "$window"
  sleep 1.5
  geometry="$(xwininfo -id "$window")"
  rect="$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$geometry") $(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$geometry")"
  rect="$rect $(sed -n 's/^ *Width: *//p' <<<"$geometry") $(sed -n 's/^ *Height: *//p' <<<"$geometry")"
  if [[ $2 == field ]]; then
    xdotool key F2
    sleep 0.3
    xdotool key End
    sleep 0.3
  fi
}

stop() {
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

# Road $2 (canvas or field) with the clipboard $3, labelled $4, in program $1.
road() {
  local picture="$home/$2-$(basename "$3").picture"
  clip "$3"
  if [[ ! -f $picture ]]; then
    start_on_map "$1" "$2"
    # shellcheck disable=SC2086
    python3 "$frames" learn "$screen" $rect ctrl+v q 4 "$picture"
    stop
  fi
  start_on_map "$1" "$2"
  # shellcheck disable=SC2086
  python3 "$frames" after "$screen" $rect ctrl+v q "$delay" "$picture" "  $4" || true
  stop
}

printf 'load average: %s; "q" %s s after Ctrl+V\n' "$(cut -d' ' -f1-3 /proc/loadavg)" "$delay"
for round in $(seq "$rounds"); do
  for program in "${programs[@]}"; do
    echo "round $round: $program ($(uptime | sed 's/.*load/load/'))"
    road "$program" canvas "$home/empty.txt" "canvas, nothing pasted (yardstick)"
    road "$program" canvas "$home/lines.txt" "canvas, 20,000 lines pasted"
    road "$program" field "$home/empty.txt" "name field, nothing pasted (yardstick)"
    road "$program" field "$home/lines.txt" "name field, 20,000 lines pasted"
  done
done
