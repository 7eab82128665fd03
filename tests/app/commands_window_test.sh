#!/usr/bin/env bash
# Commands from the keyboard in a real X window under Xvfb, driven with xdotool as a
# user would: Ctrl+T opens a tab on the start pane, Ctrl+W (once the search field has
# let go of the keys) closes it again, and
# Ctrl+Shift+N makes a quick note in the notebook's Quick Notes, shown in a window of
# its own. Screenshots are left in $TOVRA_SCREENSHOTS (default: a folder beside the
# test's temporary files, printed). Exit 77 skips when the tools are missing.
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

# Waits up to 10 s for the window's title to become $2.
title_becomes() {
  for _ in $(seq 100); do
    [[ "$(xdotool getwindowname "$1" 2>/dev/null || true)" == "$2" ]] && return 0
    sleep 0.1
  done
  fail "the window is titled \"$(xdotool getwindowname "$1")\", not \"$2\""
}

cd "$home/notes"
printf '{"version":1,"nodes":[{"id":"00000001","text":"Plans"}]}' > Plans.tovra
# A user who has a notebook: the folder of the map.
config="$home/config/Tovra"
printf 'onboarded = true\nlast_version = "1.2.2"\nnotebook = "%s"\n\n[[notebooks]]\nname = "notes"\npath = "%s"\n' "$home/notes" "$home/notes" > "$config/config.toml"

"$tovra" Plans.tovra & pids+=($!)
plans="$(window_named Plans)"
xdotool mousemove --window "$plans" 800 600 click 1
xdotool windowfocus --sync "$plans" 2>/dev/null || true
sleep 0.5
shot commands-plans
# Ctrl+T: a second tab on the start pane, which titles the window.
xdotool key ctrl+t
title_becomes "$plans" Tovra
shot commands-new-tab
# Ctrl+W on the start pane of a window with two tabs closes that tab. The new tab's
# search field has the keyboard focus and keeps every key, as any focused text field
# does, so the user first clicks beside it.
xdotool mousemove --window "$plans" 800 600 click 1
sleep 0.3
xdotool key ctrl+w
title_becomes "$plans" Plans
shot commands-tab-closed
# Ctrl+Shift+N: a quick note named by the date and time, in a window of its own.
xdotool key ctrl+shift+n
note=""
for _ in $(seq 100); do
  note="$(ls "$home/notes/Quick Notes/"*.md 2>/dev/null | head -n 1 || true)"
  [[ -n $note ]] && break
  sleep 0.1
done
[[ -n $note ]] || fail "no quick note was made in $home/notes/Quick Notes"
name="$(basename "$note" .md)"
[[ $name =~ ^[0-9]{2,4}[-.][0-9]{2}[-.][0-9]{2,4}\ [0-9]{2}\.[0-9]{2}$ ]] || fail "the quick note is named \"$name\""
[[ "$(cat "$note")" == "# $name" ]] || fail "the quick note holds \"$(cat "$note")\""
quick="$(window_named "$name")"
[[ $quick != "$plans" ]] || fail "the quick note took the map's window"
shot commands-quick-note
kill "${pids[0]}"
echo "commands window test: ok, screenshots in $shots"
