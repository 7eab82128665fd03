#!/usr/bin/env bash
# A key typed into the command palette's field holding a 728 KB paste, in the window
# (Xvfb, openbox): each key's time from its press to the frame that shows it in the
# field, read from the X server's framebuffer (tests/support/key_frames.py). The
# yardstick is the same key in the field holding none. Goal: each key under 33 ms. Given
# several programs (a build before a change and one after), each runs both in turn.
#   bench/palette_paste_keys.sh [tovra...]   (default: build/src/tovra)
set -euo pipefail
cd "$(dirname "$0")/.."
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
keys=${KEYS:-10}
interval=${KEY_INTERVAL:-0.3}

# 728 KB of words in lines of 80 characters, on the clipboard while the script runs.
paste="$home/paste.txt"
python3 -c '
import sys
line = ("words pasted into the field " * 3)[:79] + "\n"
sys.stdout.write(line * (728 * 1024 // 80))' >"$paste"
xclip -quiet -selection clipboard -i "$paste" >/dev/null 2>&1 & clip=$!
at_exit 'kill "$clip" 2>/dev/null || true'
printf 'onboarded = true\nlast_version = "1.2.2"\nreminders_off = true\n' >"$home/config/Tovra/config.toml"

# Program $1 with its palette open, and the field's row where typed keys show ($rect).
open_palette() {
  rm -rf "$home/data" && mkdir -p "$home/data"
  "$1" & pid=$!
  window="$(window_named Tovra)"
  focus "$window"
  local geometry x y w
  geometry="$(xwininfo -id "$window")"
  x="$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$geometry")"
  y="$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$geometry")"
  w="$(sed -n 's/^ *Width: *//p' <<<"$geometry")"
  sleep 2
  xdotool key --clearmodifiers ctrl+p
  sleep 1
  rect="$((x + w / 4)) $((y + ${FIELD_TOP:-60})) $((w / 2)) ${FIELD_HEIGHT:-30}"
}

stop() {
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
}

time_keys() {
  # shellcheck disable=SC2086
  python3 "$frames" time "$screen" $rect W "$keys" "$interval" "$1" | tee -a "${KEYS_LOG:-/dev/null}" | sed -n '1p;$p' || true
}

printf 'load average: %s; %s keys %s s apart\n' "$(cut -d' ' -f1-3 /proc/loadavg)" "$keys" "$interval"
for program in "${programs[@]}"; do
  echo "$program"
  open_palette "$program"
  time_keys "  empty field (yardstick)"
  stop
  open_palette "$program"
  xdotool key --clearmodifiers ctrl+v
  sleep "${PASTE_SETTLE:-10}"
  time_keys "  field holding 728 KB"
  stop
done
