#!/usr/bin/env bash
# Revert to Saved in a real X window under Xvfb, as a user meets it with xdotool:
# words typed into a note, Revert to Saved run from the palette, more words typed,
# which reach the note; Ctrl+Z twice takes back first the new words, then the revert,
# so the discarded words come back; Ctrl+S writes them. Screenshots are left in
# $TOVRA_SCREENSHOTS. Exit 77 skips when the tools are missing.
set -euo pipefail
# xdotool types and matches window names in UTF-8 whatever the caller's locale.
export LC_ALL=C.UTF-8
tovra="$1"
grab="$2"
if [[ -z ${DISPLAY:-} || ${TOVRA_UNDER_XVFB:-} != 1 ]]; then
  command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || exit 77
  exec env TOVRA_UNDER_XVFB=1 xvfb-run -a -s "-screen 0 1400x900x24" "$0" "$@"
fi

home="$(mktemp -d)"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$home"' EXIT
shots="${TOVRA_SCREENSHOTS:-$home/shots}"
mkdir -p "$shots" "$home/config/Tovra" "$home/data" "$home/run" "$home/notes"
chmod 700 "$home/run"
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=xcb TOVRA_UPDATE_URL=https://127.0.0.1:1
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

. "$(dirname "$0")/window_lib.sh"
file="$home/notes/Plan.md"
# Waits up to 5 s for the file to hold exactly $1.
file_becomes() {
  for _ in $(seq 50); do [[ "$(cat "$file")" == "$1" ]] && return 0; sleep 0.1; done
  fail "the note's file holds \"$(cat "$file")\", not \"$1\""
}

printf 'beans\n' >"$file"
printf 'onboarded = true\nlast_version = "1.2.2"\n\n[[notebooks]]\nname = "Notes"\npath = "%s"\n' "$home/notes" >"$home/config/Tovra/config.toml"

"$tovra" "$file" & pids+=($!)
note="$(window_named Plan)"
focus "$note"
sleep 1
# The opened note holds the keyboard; the caret goes to the end of "beans".
xdotool key ctrl+End
xdotool type --delay 60 " abc"
sleep 0.3
shot typed
xdotool key ctrl+p
sleep 0.5
xdotool type --delay 50 "revert to saved"
sleep 0.3
shot palette
xdotool key Return
sleep 0.8
shot reverted
xdotool type --delay 60 "XYZ"
sleep 0.3
xdotool key ctrl+s
file_becomes "beansXYZ"
shot typed-after-revert
# One Ctrl+Z takes back the typing, the next one the revert.
xdotool key ctrl+z
sleep 0.3
xdotool key ctrl+z
sleep 0.3
xdotool key ctrl+s
file_becomes "beans abc"
shot undone
kill "${pids[0]}"
echo "revert window test: ok, screenshots in $shots"
