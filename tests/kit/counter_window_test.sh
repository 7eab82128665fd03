#!/usr/bin/env bash
# Runs the counter program in a real X window under Xvfb, clicks its button and types
# into it with xdotool, and checks what it reports. Exit 77 skips when the tools are missing.
set -euo pipefail
app="$1"
if [[ -z ${DISPLAY:-} || ${KIT_UNDER_XVFB:-} != 1 ]]; then
  command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || exit 77
  exec env KIT_UNDER_XVFB=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

out="$(mktemp)"
trap 'rm -f "$out"; [[ -n ${pid:-} ]] && kill "$pid" 2>/dev/null || true' EXIT
# Qt's xcb plugin keeps allocations until exit; a sanitizer build must not count them.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" QT_QPA_PLATFORM=xcb "$app" >"$out" 2>&1 &
pid=$!

wait_for() {
  for _ in $(seq 100); do
    grep -qx "$1" "$out" && return 0
    sleep 0.1
  done
  echo "never saw \"$1\"; the program said:" >&2
  cat "$out" >&2
  return 1
}

wait_for "opened 1"
window="$(xdotool search --sync --name "Kit counter" | head -n 1)"
sleep 0.3
xdotool mousemove --window "$window" 60 40 click 1
wait_for "count 1"
xdotool mousemove --window "$window" 61 41 click 1
wait_for "count 2"
# A click outside the button counts nothing.
xdotool mousemove --window "$window" 300 180 click 1
xdotool windowfocus --sync "$window"
xdotool type --delay 50 "ab"
wait_for "typed a"
wait_for "typed b"
if grep -qx "count 3" "$out"; then
  echo "a click outside the button counted" >&2
  exit 1
fi
xdotool key Escape
wait_for "bye"
wait "$pid"
pid=
echo "counter window: ok"
