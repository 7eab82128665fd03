#!/usr/bin/env bash
# Keys land in the pane and the document the user chose, in a real X window under Xvfb
# with a window manager, typed with xdotool at 8 ms a key and read back from the saved
# files: after Ctrl+[ and Ctrl+] the typing, Tab, Enter and Ctrl+S act on the pane the
# title names, and a click on a map takes the keys from a note beside it; a new note
# takes typing at once; a note saved beside its changed file says so in its pane while
# the typing goes on; "Open this link?" stays above its window, which takes no keys
# meanwhile, and keeps the keyboard after a click on the window; a later start with a file that does not open opens no window and says
# why. Screenshots are left in $TOVRA_SCREENSHOTS. Exit 77 skips when the tools are
# missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null && command -v xprop >/dev/null || exit 77
window_test "$@"
start_openbox

notes="$home/notes"
printf '# Gamma\n\nG line\n' >"$notes/Gamma.md"
printf '# Delta\n\nD line\n' >"$notes/Delta.md"
map Plans >"$notes/Plans.tovra"
notebook_settings "$notes"
typed() { xdotool type --delay 8 "$1"; }
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.5; }

"$tovra" "$notes/Gamma.md" & pids+=($!)
win="$(window_named Gamma)"
focus "$win"
sleep 1

# Delta beside Gamma: Ctrl+[ gives Gamma the typing and Ctrl+S, Ctrl+] gives them back.
xdotool key ctrl+e
sleep 0.5
typed "delta"
xdotool key Return
titled "$win" Delta
typed "dd"
xdotool key ctrl+bracketleft
titled "$win" Gamma
typed "gg"
xdotool key ctrl+s
holds "$notes/Gamma.md" "# ggGamma"
grep -q "dd" "$notes/Delta.md" && fail "Ctrl+S in Gamma saved Delta: $(cat "$notes/Delta.md")"
xdotool key ctrl+bracketright
titled "$win" Delta
typed "e"
xdotool key ctrl+s
holds "$notes/Delta.md" "# ddeDelta"
[[ "$(head -n 1 "$notes/Gamma.md")" == "# ggGamma" ]] || fail "Gamma took keys meant for Delta: $(cat "$notes/Gamma.md")"

# The map in a third pane: Tab, a name and Enter make its child, and Delta's heading
# stays whole.
xdotool key ctrl+e
sleep 0.5
typed "plans"
xdotool key Return
titled "$win" Plans
xdotool key ctrl+bracketleft
titled "$win" Delta
typed "f"
xdotool key ctrl+bracketright
titled "$win" Plans
xdotool key Tab
typed "kid"
xdotool key Return ctrl+s
holds "$notes/Plans.tovra" '"text":"kid"'
shot three-panes
# A click on the map's main topic after typing in Delta: the map takes the keys.
xdotool key ctrl+bracketleft
titled "$win" Delta
typed "h"
geometry="$(xdotool getwindowgeometry --shell "$win")"
width="$(sed -n 's/^WIDTH=//p' <<<"$geometry")"
height="$(sed -n 's/^HEIGHT=//p' <<<"$geometry")"
# The map's pane is the right half of Delta's, which was the right half of the panes
# right of the sidebar; its main topic lies in its middle.
main_topic=($((246 + (width - 246) * 7 / 8)) $((53 + (height - 53) / 2)))
click "${main_topic[@]}"
titled "$win" Plans
shot map-clicked
xdotool key Tab
typed "K4"
xdotool key Return ctrl+s
holds "$notes/Plans.tovra" '"text":"K4"'
xdotool key ctrl+bracketleft
titled "$win" Delta
xdotool key ctrl+s
sleep 0.5
[[ "$(head -n 1 "$notes/Delta.md")" == "# ddefhDelta" ]] || fail "Delta took keys meant for the map: $(cat "$notes/Delta.md")"

# A new note from the palette takes the typing below its heading at once.
xdotool key ctrl+p
sleep 0.5
typed "New Markdown Note"
xdotool key Return
titled "$win" Untitled
typed "Hello there"
xdotool key ctrl+s
holds "$notes/Untitled.md" "Hello there"
[[ "$(head -n 1 "$notes/Untitled.md")" == "# Untitled" ]] || fail "the typing went into the heading: $(cat "$notes/Untitled.md")"
shot new-note

# Changed elsewhere while it is typed into: the save goes beside the file, the pane says
# so, and the keys typed straight after go on into the note.
typed " Four."
printf '# Untitled\n\nChanged elsewhere\n' >"$notes/Untitled.md"
sleep 1.5
xdotool key ctrl+s
typed " Five."
sleep 0.5
shot saved-beside
xdotool key ctrl+s
holds "$notes/Untitled 2.md" "Hello there Four. Five."
[[ -z "$(xdotool search --name '^The note was saved beside its file$' 2>/dev/null || true)" ]] || fail "a box took the keys"

# "Open this link?" is the window's own: the window manager keeps it above the window,
# and the note takes no keys while it waits.
printf '# Links\n\nSee [notes](file:///tmp/notes.txt) here\n' >"$notes/Links.md"
xdotool key ctrl+o
chooser="$(window_named Open)"
focus "$chooser"
xdotool key ctrl+a
typed "$notes/Links.md"
xdotool key Return
titled "$win" Links
sleep 0.5
xdotool mousemove --window "$win" 855 173 keydown ctrl click 1 keyup ctrl
question="$(window_named "Open this link\?")"
owner="$(xprop -id "$question" WM_TRANSIENT_FOR | sed -n 's/.*# //p')"
[[ $((owner)) == $((win)) ]] || fail "the question is transient for $owner, not for its window $(printf '0x%x' "$win")"
xdotool mousemove --window "$win" 900 500 click 1
typed "abc"
sleep 0.5
shot link-question
# The click gave the window the keyboard; the question takes it back and Escape answers it.
xdotool key Escape
gone "Open this link\?"
focus "$win"
xdotool key ctrl+s
sleep 0.5
[[ "$(cat "$notes/Links.md")" != *abc* ]] || fail "the note took keys while its question waited: $(cat "$notes/Links.md")"

# A later start with a file that does not open: the window in front says why, in the
# words the first start would use, and no window opens for it.
windows() { xdotool search --onlyvisible --name '^(Links|Untitled|Tovra)$' 2>/dev/null | sort -u | wc -l; }
before="$(windows)"
printf 'not a map' >"$notes/broken.tovra"
printf 'plain words\n' >"$notes/readme.txt"
for later in "nope.md:Could not open the note" "readme.txt:Could not open the file" "broken.tovra:Could not open the mind map"; do
  (cd "$notes" && "$tovra" "${later%%:*}") || fail "the later start with ${later%%:*} failed"
  report="$(window_named "${later#*:}")"
  shot "later-${later%%:*}"
  focus "$report"
  xdotool key Return
  gone "${later#*:}"
  [[ "$(windows)" == "$before" ]] || fail "${later%%:*} opened a window: $(windows) windows, not $before"
done
echo "keys land window test: ok, screenshots in $shots"
