#!/usr/bin/env bash
# Unsaved work survives a crash, tried as a user would under Xvfb: a map and a note
# are edited without saving, the process is killed with SIGKILL two seconds later, and
# the next start shows both again with their edits, still unsaved; once both are saved
# unsaved.json goes. A broken unsaved.json at start is moved aside and reported once; the
# program starts, and the next start is quiet.
# Screenshots are left in $TOVRA_SCREENSHOTS (default: beside the temporary files).
# Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
window_test "$@"
store="$home/data/Tovra/unsaved.json"

cd "$home/notes"
printf '{"version":1,"nodes":[{"id":"00000001","text":"Plans"}]}' > Plans.tovra
printf '# Trip\n\nday one\n' > Trip.md
cp Plans.tovra Plans.orig
cp Trip.md Trip.orig

# A map and a note edited, neither saved.
"$tovra" Plans.tovra & pids+=($!)
first="${pids[0]}"
plans="$(window_named Plans)"
xdotool mousemove --window "$plans" 800 600 click 1
focus "$plans"
xdotool key Tab
sleep 0.5
xdotool type --delay 50 "Ideas"
xdotool key Return
sleep 0.3
"$tovra" Trip.md & pids+=($!)
trip="$(window_named Trip)"
focus "$trip"
shot note-opened
xdotool mousemove --window "$trip" ${NOTE_X:-700} ${NOTE_Y:-200} click 1
sleep 0.3
xdotool key End
xdotool type --delay 50 " and two"
shot edited
sleep 2
cmp -s Plans.tovra Plans.orig || fail "the map was saved"
cmp -s Trip.md Trip.orig || fail "the note was saved"
[[ -f $store ]] || fail "nothing was stored two seconds after the edits"
grep -q 'Ideas' "$store" || fail "the stored work lacks the map's edit: $(cat "$store")"
grep -q 'and two' "$store" || fail "the stored work lacks the note's edit: $(cat "$store")"
kill -9 "$first"
wait "$first" 2>/dev/null || true

# The next start brings both back, still unsaved.
"$tovra" & pids+=($!)
second="${pids[2]}"
plans="$(window_named Plans)"
trip="$(window_named Trip)"
shot restored-trip
focus "$plans"
shot restored-plans
sleep 2
[[ -f $store ]] || fail "the restored work was not kept unsaved"
# Saved from the keyboard: the files take the edits, and the store goes.
xdotool mousemove --window "$plans" 800 600 click 1
focus "$plans"
xdotool key ctrl+s
eventually 'grep -q Ideas Plans.tovra' "the restored map did not hold its edit: $(cat Plans.tovra)"
focus "$trip"
xdotool key ctrl+s
eventually 'grep -q "and two" Trip.md' "the restored note did not hold its edit: $(cat Trip.md)"
eventually '[[ ! -f $store ]]' "unsaved.json stayed after everything was saved"
shot saved
kill "$second"
wait "$second" 2>/dev/null || true

# A truncated store: moved aside, reported once, and the program starts.
mkdir -p "$(dirname "$store")"
printf '{"notes":[{"path":"/x.md","base":"a","te' > "$store"
cp "$store" "$home/broken.orig"
"$tovra" & pids+=($!)
broken="${pids[-1]}"
window_named Tovra >/dev/null
# and the user is told where the copy is.
report="$(window_named "Could not restore the unsaved work")"
[[ -f $store.bak ]] || fail "the broken store was not kept aside"
cmp -s "$home/broken.orig" "$store.bak" || fail "the copy differs from the broken store"
[[ ! -f $store ]] || fail "the broken store stayed in place: $(cat "$store")"
shot broken-store
focus "$report"
xdotool key Return
gone "Could not restore the unsaved work"
kill "$broken"
wait "$broken" 2>/dev/null || true
# The next start is quiet: nothing to report, and no second copy.
"$tovra" & pids+=($!)
window_named Tovra >/dev/null
sleep 2
[[ -z "$(xdotool search --name "^Could not restore the unsaved work\$" 2>/dev/null || true)" ]] || fail "the next start reported the moved store again"
[[ ! -e "$store 2.bak" ]] || fail "the next start kept a second copy"
echo "unsaved window test: ok, screenshots in $shots"
