#!/usr/bin/env bash
# The program's dialogs as a user meets them, in a real X window under Xvfb with a window
# manager and no compositor: the Open dialog and an error's message box are drawn on the
# screen, with one window open and with two; a cancelled folder dialog leaves the start
# page's buttons working; a folder handed over opens no window.
# Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null && command -v python3 >/dev/null || exit 77
window_test "$@"

start_openbox

# A new user's start page: a cancelled folder dialog leaves both buttons working.
"$tovra" & pid=$!
welcome="$(window_named Tovra)"
focus "$welcome"
sleep 1
xdotool mousemove --window "$welcome" 640 456 click 1
drawn_on_screen "Create Notebook"
xdotool key Escape
gone "Create Notebook"
xdotool mousemove --window "$welcome" 640 456 click 1
drawn_on_screen "Create Notebook"
xdotool key Escape
gone "Create Notebook"
xdotool mousemove --window "$welcome" 640 506 click 1
drawn_on_screen "Open Folder as Notebook"
xdotool key Escape
gone "Open Folder as Notebook"
kill "$pid"
ends_with "$pid" 143

cd "$home/notes"
printf '# Hello\n\nSome text.\n' > Hello.md
printf '# Other\n\nMore text.\n' > Other.md
printf 'not a map' > Broken.tovra

"$tovra" Hello.md & pid=$!
hello="$(window_named Hello)"
focus "$hello"
xdotool key --clearmodifiers ctrl+o
drawn_on_screen Open
xdotool key Escape
gone Open

# A second window: the second start hands its file over to the first.
"$tovra" Other.md
other="$(window_named Other)"
focus "$other"
xdotool key --clearmodifiers ctrl+o
drawn_on_screen Open
xdotool key Escape
gone Open

"$tovra" Broken.tovra
drawn_on_screen "Could not open the mind map"
xdotool key Return

# A folder handed over opens no window of its own, and says what it is.
windows() { xdotool search --onlyvisible --name '^(Hello|Other|Tovra)$' 2>/dev/null | sort -u | wc -l; }
before="$(windows)"
mkdir -p Projects
"$tovra" "$home/notes/Projects/"
drawn_on_screen "Could not open the folder"
[[ "$(windows)" == "$before" ]] || fail "a folder opened a window: $(windows) windows, not $before"
xdotool key Return
