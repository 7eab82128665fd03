#!/usr/bin/env bash
# Work that must not be lost, tried under Xvfb and openbox as a user meets it, with the
# files and unsaved.json read after each step: Ctrl+W on a draft with typing asks, as
# the window's close does, and "Don't Save" leaves nothing behind; a draft saved
# elsewhere from the close question is what the next start shows, not a dead draft;
# Ctrl+S on a file made read-only leaves it as it was, keeps the changes unsaved and
# says why, and Save As puts them in another file.
# Screenshots are left in $TOVRA_SCREENSHOTS (default: beside the temporary files).
# Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null || exit 77
window_test "$@"
start_openbox
store="$home/data/Tovra/unsaved.json"
drafts="$home/data/Tovra/Drafts"
notes="$home/notes"
user_settings
cd "$notes"

click() { xdotool mousemove --window "$win" "$1" "$2" click "${3:-1}"; sleep 0.5; }
# Places in the 1280 x 820 window: the start page's "New Note", the window's close
# button, a point in a note's first paragraph.
new_note=(743 785)
close_button=(1257 26)
note_text=(700 200)
answer() {
  local question
  question="$(window_named "Unsaved changes")"
  shot "$1"
  focus "$question"
  xdotool key $2
}
save_note_as() {
  local dialog
  dialog="$(window_named "Save Note")"
  shot "$1"
  focus "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 20 "$2"
  xdotool key Return
}
stored() { sleep 2; [[ -f $store ]] && grep -qF -- "$1" "$store"; }

# Ctrl+W on a draft with typing asks; Cancel keeps the draft in its pane, where it is
# stored as unsaved work; "Don't Save" then deletes it, and nothing is kept.
"$tovra" & pids+=($!)
run="$!"
win="$(window_named Tovra)"
focus "$win"
sleep 1
click "${new_note[@]}"
titled "$win" Untitled
xdotool type --delay 20 "Draft words"
shot draft-typed
xdotool key ctrl+w
# From "Save", the next buttons are "Don't Save" and "Cancel".
answer ctrl-w-asked "Tab Tab space"
gone "Unsaved changes"
titled "$win" Untitled
stored "Draft words" || fail "the draft is not stored as unsaved work: $(cat "$store" 2>/dev/null)"
[[ -f $drafts/Untitled.md ]] || fail "Cancel deleted the draft"
xdotool key ctrl+w
answer ctrl-w-asked-again "Tab space"
# The window stays on its start page; Ctrl+W there closes it, and the program ends.
titled "$win" Tovra
xdotool key ctrl+w
ends_with "$run" 0
[[ ! -e $drafts/Untitled.md ]] || fail "\"Don't Save\" left the draft: $(cat "$drafts/Untitled.md")"
[[ ! -f $store ]] || fail "\"Don't Save\" kept the draft for the next start: $(cat "$store")"

# A draft saved elsewhere from the window's close question is what the next start
# shows. Another note stays unsaved, so unsaved.json names the windows.
printf '# Other\n\nText\n' >Other.md
"$tovra" "$notes/Other.md" & pids+=($!)
run="$!"
win="$(window_named Other)"
focus "$win"
click "${note_text[@]}"
xdotool key End
xdotool type --delay 20 " changed"
xdotool key ctrl+t
sleep 1
click "${new_note[@]}"
titled "$win" Untitled
xdotool type --delay 20 "Draft words"
click "${close_button[@]}"
answer close-asked Return
save_note_as save-dialog "$notes/Kept.md"
ends_with "$run" 0
grep -qF "Draft words" Kept.md || fail "the draft was not saved where it was put: $(cat Kept.md 2>/dev/null)"
[[ ! -e $drafts/Untitled.md ]] || fail "the draft stayed in Drafts"
grep -qF " changed" "$store" || fail "the other note's change was not kept: $(cat "$store" 2>/dev/null)"
grep -qF "$notes/Kept.md" "$store" || fail "the windows of the next start do not name the saved note: $(cat "$store")"
! grep -qF "Drafts" "$store" || fail "unsaved.json still names the draft: $(cat "$store")"
"$tovra" & pids+=($!)
run="$!"
win="$(window_named Kept)"
sleep 2
shot next-start
[[ -z "$(xdotool search --name '^Could not open the note$' 2>/dev/null || true)" ]] || fail "the next start could not open a note"
kill "$run"
wait "$run" 2>/dev/null || true
rm -f "$store"

# Ctrl+S on a file made read-only: it is reported, the file and its mode stay, the
# changes stay unsaved (and stored), and Save As writes them elsewhere.
printf '# Frozen\n\nCold\n' >Frozen.md
cp Frozen.md frozen.orig
chmod 0444 Frozen.md
"$tovra" "$notes/Frozen.md" & pids+=($!)
run="$!"
win="$(window_named Frozen)"
focus "$win"
click "${note_text[@]}"
xdotool key End
xdotool type --delay 20 " words"
xdotool key ctrl+s
report="$(window_named "Could not save the note")"
shot read-only-save
focus "$report"
xdotool key Return
gone "Could not save the note"
cmp -s Frozen.md frozen.orig || fail "the read-only file was replaced: $(cat Frozen.md)"
[[ "$(stat -c %a Frozen.md)" == 444 ]] || fail "the read-only file's mode is $(stat -c %a Frozen.md)"
stored "Cold words" || fail "the unsaved changes are not stored: $(cat "$store" 2>/dev/null)"
xdotool key ctrl+shift+s
save_note_as save-as-dialog "$notes/Thawed.md"
titled "$win" Thawed
holds Thawed.md "Cold words"
cmp -s Frozen.md frozen.orig || fail "Save As replaced the read-only file: $(cat Frozen.md)"
shot saved-as
eventually '[[ ! -f $store ]]' "unsaved.json stayed after Save As: $(cat "$store" 2>/dev/null)"
echo "nothing lost window test: ok, screenshots in $shots"
