#!/usr/bin/env bash
# Keys reach what the user looks at, in a real X window under Xvfb driven with xdotool:
# keys typed into the command palette or a map's find field stay there; Ctrl+Z undoes
# on a German layout, and on a Russian one a binding written with a Cyrillic letter
# comes before the US key position, which still gives Ctrl+S; a note handed over from
# the command line takes typing at once; Ctrl+P works from the search field of a new
# tab's start pane. Screenshots are left in $TOVRA_SCREENSHOTS. Exit 77 skips when the
# tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
window_test "$@"
plans="$home/notes/Plans.tovra"
lacks() {
  local file="$1" text="$2"
  for _ in $(seq 50); do grep -qF -- "$text" "$file" 2>/dev/null || return 0; sleep 0.1; done
  fail "$(basename "$file") still holds \"$text\": $(cat "$file")"
}
children() { grep -o '"parent"' "$plans" | wc -l; }

printf '{"version":1,"nodes":[{"id":"00000001","text":"Plans"}]}' >"$plans"
printf 'Start\n' >"$home/notes/Note.md"
# A binding written with the Russian layout's own letter (the key of Latin A).
printf '[{"context": "map", "bindings": {"ctrl-ф": "add-child"}}]' >"$home/config/Tovra/keymap.json"
notebook_settings "$home/notes"
setxkbmap -layout us

"$tovra" "$plans" & pids+=($!)
win="$(window_named Plans)"
focus "$win"
sleep 1

# The palette owns Tab and the typing while it is open.
xdotool key ctrl+p
sleep 0.5
xdotool key Tab
xdotool type --delay 50 "zz"
shot palette-keeps-its-keys
xdotool key Escape
sleep 0.3
# The find field keeps Tab; F3 steps through the matches, Ctrl+S still saves.
xdotool key ctrl+f
sleep 0.3
xdotool type --delay 50 "Pla"
xdotool key Tab F3
shot find-field-keeps-tab
xdotool key Escape
sleep 0.3
xdotool key Tab
sleep 0.3
xdotool type --delay 50 "Kid"
xdotool key Return ctrl+s
holds "$plans" "Kid"
lacks "$plans" "zz"
[[ $(children) == 1 ]] || fail "keys behind the palette or the find field added nodes: $(cat "$plans")"

# On a German layout the key labelled Z undoes.
setxkbmap -layout de
sleep 0.5
xdotool key ctrl+z
sleep 0.3
xdotool key ctrl+s
lacks "$plans" "Kid"

# On a Russian layout the Cyrillic binding comes first; Ctrl with the key at the
# Latin S position saves.
setxkbmap -layout ru
sleep 0.5
xdotool key ctrl+Cyrillic_ef
sleep 0.3
xdotool key 7 Return
sleep 0.3
shot russian-layout
xdotool key ctrl+Cyrillic_yeru
holds "$plans" '"7"'
setxkbmap -layout us
sleep 0.5

# A note handed over from the command line takes typing at once.
"$tovra" "$home/notes/Note.md"
note="$(window_named Note)"
# Without a window manager the new window gets the X focus by hand; the page inside
# it must then hold the keyboard without a click.
focus "$note"
sleep 1
xdotool key ctrl+End Return
xdotool type --delay 50 "Typed at once"
xdotool key ctrl+s
holds "$home/notes/Note.md" "Typed at once"
shot opened-note

# A new tab's start pane gives its search field the caret, and Ctrl+P still opens
# the command palette from there.
xdotool key ctrl+t
sleep 1
xdotool key ctrl+p
sleep 0.5
xdotool type --delay 50 "keyboard shortcuts"
xdotool key Return
titled "$note" "Keyboard Shortcuts"
shot palette-from-start-pane
echo "keys window test: ok, screenshots in $shots"
