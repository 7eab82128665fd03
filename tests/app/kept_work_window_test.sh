#!/usr/bin/env bash
# Nothing made is lost unasked, tried under Xvfb as a user meets it: a config.toml the
# reader refuses is reported at start and kept beside as config.toml.bak; closing a
# map that has a file and unsaved changes asks, and Cancel keeps it open.
# Screenshots are left in $TOVRA_SCREENSHOTS (default: beside the temporary files).
# Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
window_test "$@"
config="$home/config/Tovra"
mkdir -p "$config"

cd "$home/notes"
printf '{"version":1,"nodes":[{"id":"00000001","text":"Plan 2"}]}' > "Plan 2.tovra"
cp "Plan 2.tovra" plan.orig

# A settings file that does not read: reported once at start, and kept aside.
printf 'theme = "Nord"\n' > "$config/config.toml"
"$tovra" "Plan 2.tovra" & pids+=($!)
report="$(window_named "Could not read the settings")"
shot broken-settings
[[ -f $config/config.toml.bak ]] || fail "the unreadable settings were not kept aside"
grep -q 'Nord' "$config/config.toml.bak" || fail "the kept copy lacks the old settings: $(cat "$config/config.toml.bak")"
focus "$report"
xdotool key Return
gone "Could not read the settings"

# A map with a file and a change: Ctrl+W asks, and Cancel keeps the map open.
plan="$(window_named "Plan 2")"
xdotool mousemove --window "$plan" 800 600 click 1
focus "$plan"
xdotool key Tab
sleep 0.5
xdotool type --delay 50 "ZZZ"
xdotool key Return
sleep 0.3
xdotool key ctrl+w
question="$(window_named "Unsaved changes")"
shot close-asks
focus "$question"
xdotool key Escape
gone "Unsaved changes"
window_named "Plan 2" >/dev/null
cmp -s "Plan 2.tovra" plan.orig || fail "Cancel saved the map"
shot close-cancelled
kill -9 "${pids[0]}"
echo "kept work window test: ok, screenshots in $shots"
