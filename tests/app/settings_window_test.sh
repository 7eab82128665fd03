#!/usr/bin/env bash
# The Settings and Keyboard Shortcuts windows in a real X window under Xvfb, driven with
# xdotool as a user would: Ctrl+, opens Settings, a click on the Ayu Light theme
# recolours the window and config.toml holds the theme; in Keyboard Shortcuts a new
# chord recorded for New Tab lands in keymap.json and then opens a tab. Screenshots are
# left in $TOVRA_SCREENSHOTS (default: a folder beside the test's temporary files,
# printed). Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
window_test "$@"

# Waits up to 10 s for the file to hold the line.
file_holds() {
  for _ in $(seq 100); do
    grep -qF -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "$1 does not hold $2: $(cat "$1" 2>/dev/null || echo missing)"
}

# Light when its three channels add up to more than half of their greatest sum.
is_light() { (( 16#${1:0:2} + 16#${1:2:2} + 16#${1:4:2} > 382 )); }

cd "$home/notes"
printf '{"version":1,"nodes":[{"id":"00000001","text":"Plans"}]}' > Plans.tovra
config="$home/config/Tovra"
printf 'onboarded = true\nlast_version = "1.2.2"\nnotebook = "%s"\n\n[[notebooks]]\nname = "notes"\npath = "%s"\n' "$home/notes" "$home/notes" > "$config/config.toml"

"$tovra" Plans.tovra & pids+=($!)
plans="$(window_named Plans)"
xdotool mousemove --window "$plans" 800 600 click 1
xdotool windowfocus --sync "$plans" 2>/dev/null || true
eval "$(xdotool getwindowgeometry --shell "$plans")"
left=$X top=$Y

# Ctrl+, opens Settings in a tab of its own; the themes are listed three to a row.
xdotool key ctrl+comma
titled "$plans" Settings
shot settings-open
before="$(colour_at settings-open 300 600)"
is_light "$before" && fail "the window is light before the theme changed: $before"
# Ayu Light: the middle tile of the second row.
xdotool mousemove --window "$plans" 763 310 click 1
file_holds "$config/config.toml" 'theme = "ayu-light"'
shot settings-ayu-light
after="$(colour_at settings-ayu-light 300 600)"
is_light "$after" || fail "the window is not light after Ayu Light was chosen: $after"

# Keyboard Shortcuts from the palette; its search field has the keyboard.
xdotool key ctrl+p
sleep 0.5
xdotool type --delay 30 "keyboard shortcuts"
sleep 0.3
xdotool key Return
titled "$plans" "Keyboard Shortcuts"
xdotool type --delay 30 "new-tab"
shot shortcuts-found
# The add button after New Tab's only default chord, then the chord to record.
xdotool mousemove --window "$plans" 488 239 click 1
shot shortcuts-recording
xdotool key ctrl+alt+u
file_holds "$config/keymap.json" '"ctrl-alt-u": "new-tab"'
shot shortcuts-recorded
# The new chord opens a tab on the start pane.
xdotool key ctrl+alt+u
titled "$plans" Tovra
shot shortcuts-used
kill "${pids[0]}"
echo "settings window test: ok, screenshots in $shots"
