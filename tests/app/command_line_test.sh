#!/usr/bin/env bash
# The program's start from a terminal: help and wrong options answer with the usage
# lines and open no window, and a start without a usable display says so and ends
# with 1 instead of aborting.
set -uo pipefail
tovra="$1"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/config" "$home/data" "$home/run"
chmod 700 "$home/run"
# A home of its own, so no running copy takes the start over.
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" TOVRA_UPDATE_URL=https://127.0.0.1:1
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

fail() { echo "$1" >&2; exit 1; }

# Runs the program without a display; sets $code, $out and $err.
start() {
  code=0
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 20 "$tovra" "$@" >"$home/out" 2>"$home/err" || code=$?
  out="$(cat "$home/out")"
  err="$(cat "$home/err")"
}

# Arguments | exit code | where the usage lines go (out, err or none)
while IFS='|' read -r args expected usage; do
  # shellcheck disable=SC2086
  start $args
  [[ $code == "$expected" ]] || fail "tovra $args: exit $code, not $expected ($err)"
  case $usage in
    out) [[ $out == usage:* && $out == *"tovra --help | -h"* && $out == *"tovra -- <file>"* && -z $err ]] ||
      fail "tovra $args: the usage lines, -h and -- among them, belong on standard output" ;;
    # The wrong option is named before the usage.
    err) [[ $err == "unknown option: ${args%% *}"$'\n'usage:* && -z $out ]] ||
      fail "tovra $args: standard error should name the option, then give the usage lines: $err" ;;
  esac
done <<'CASES'
--help|0|out
-h|0|out
--bogus|2|err
--Themes map.tovra|2|err
CASES

# No display: the window cannot be made, which is said in the program's words.
for args in "" "map.tovra" "-- --help"; do
  # shellcheck disable=SC2086
  start $args
  [[ $code == 1 ]] || fail "tovra $args without a display: exit $code, not 1 ($err)"
  [[ $err == *"the application window could not be created"* ]] || fail "tovra $args without a display said: $err"
done
echo "command line: ok"
