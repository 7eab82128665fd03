#!/usr/bin/env bash
# The title bar that Tovra draws itself, in a real X window under Xvfb with a window
# manager, driven with xdotool: the window moves when its caption is dragged, the
# middle caption button maximizes and restores it, the close button ends the program.
# Screenshots of the title bar in a dark and a light theme are left in
# $TOVRA_SCREENSHOTS. Exit 77 skips when the tools are missing.
set -euo pipefail
# xdotool types and matches window names in UTF-8 whatever the caller's locale.
export LC_ALL=C.UTF-8
tovra="$1"
grab="$2"
if [[ -z ${DISPLAY:-} || ${TOVRA_UNDER_XVFB:-} != 1 ]]; then
  command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && command -v openbox >/dev/null || exit 77
  exec env TOVRA_UNDER_XVFB=1 xvfb-run -a -s "-screen 0 1400x900x24" "$0" "$@"
fi

home="$(mktemp -d)"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$home"' EXIT
shots="${TOVRA_SCREENSHOTS:-$home/shots}"
mkdir -p "$shots" "$home/config/Tovra" "$home/data" "$home/run" "$home/notes"
chmod 700 "$home/run"
# No update check leaves this machine: the server is a closed port here.
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=xcb TOVRA_UPDATE_URL=https://127.0.0.1:1
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Moving and maximizing a window is the window manager's work.
openbox --config-file /dev/null >/dev/null 2>&1 & pids+=($!)
sleep 1

fail() {
  echo "$1" >&2
  exit 1
}

window_named() {
  for _ in $(seq 100); do
    local w
    w="$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1 || true)"
    [[ -n $w ]] && { echo "$w"; return 0; }
    sleep 0.1
  done
  fail "no window titled \"$1\""
}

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

shot() { sleep 0.5; "$grab" "$shots/$1.png" || fail "could not take the screenshot $1"; }

ends_with() {
  local pid="$1" want="$2" code=0
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "process $pid did not end"
  wait "$pid" || code=$?
  [[ $code == "$want" ]] || fail "process $pid ended with $code, not $want"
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
  xdotool mousemove --window "$w" 400 26 mousedown 1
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

  # The close button ends the program.
  width="$(field "$w" WIDTH)"
  xdotool mousemove --window "$w" $((width - 23)) 26 click 1
  ends_with "$pid" 0
done
echo "title bar test: ok, screenshots in $shots"
