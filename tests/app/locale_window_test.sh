#!/usr/bin/env bash
# The program started with no locale at all (no LANG, LC_ALL or LC_CTYPE, as a minimal
# system or a service starts it), in a real X window under Xvfb: a note whose folder and
# file name are not ASCII opens with its name as the title, and text typed in several
# scripts is saved byte for byte. The test itself types through xdotool, which needs a
# UTF-8 locale of its own. Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
window_test "$@"
notes="$home/Notizbücher"
note="$notes/Grüße.md"
mkdir -p "$notes"
printf 'Start\n' > "$note"
printf 'onboarded = true\nlast_version = "1.2.2"\nreminders_off = true\n\n[[notebooks]]\nname = "Notizbücher"\npath = "%s"\n' "$notes" \
  > "$home/config/Tovra/config.toml"

env -u LANG -u LANGUAGE -u LC_ALL -u LC_CTYPE -u LC_MESSAGES \
  XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" \
  QT_QPA_PLATFORM=xcb TOVRA_UPDATE_URL=https://127.0.0.1:1 \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$tovra" "$note" & pid=$!
# xdotool's name search does not match non-ASCII patterns reliably: the title is compared here.
window=""
for _ in $(seq 100); do
  for w in $(xdotool search --name '^Gr' 2>/dev/null || true); do
    [[ "$(xdotool getwindowname "$w")" == "Grüße" ]] && window="$w"
  done
  [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || fail "no window titled \"Grüße\""
sleep 1
shot opened
# The caret to the end of "Start", then the typed text and a save.
xdotool mousemove --window "$window" 520 101 click 1
sleep 0.3
xdotool key End
xdotool type --delay 50 " Grüße שלום"
xdotool key ctrl+s
for _ in $(seq 50); do
  grep -qF "Start Grüße שלום" "$note" && break
  sleep 0.1
done
grep -qF "Start Grüße שלום" "$note" || fail "the saved note does not hold what was typed: $(cat "$note")"
shot saved
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""
echo "locale window test: ok, screenshots in $shots"
