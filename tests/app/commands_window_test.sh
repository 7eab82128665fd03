#!/usr/bin/env bash
# Commands from the keyboard in a real X window under Xvfb, driven with xdotool as a
# user would: Ctrl+T opens a tab on the start pane, Ctrl+W (once the search field has
# let go of the keys) closes it again, and
# Ctrl+Shift+N makes a quick note in the notebook's Quick Notes, shown in a window of
# its own. Screenshots are left in $TOVRA_SCREENSHOTS (default: a folder beside the
# test's temporary files, printed). Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
window_test "$@"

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
titled "$plans" Tovra
shot commands-new-tab
# Ctrl+W on the start pane of a window with two tabs closes that tab. The new tab's
# search field has the keyboard focus and keeps every key, as any focused text field
# does, so the user first clicks beside it.
xdotool mousemove --window "$plans" 800 600 click 1
sleep 0.3
xdotool key ctrl+w
titled "$plans" Plans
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
