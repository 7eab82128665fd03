#!/usr/bin/env bash
# What a user types into notes is what their files hold, in a real X window under Xvfb
# driven with xdotool: text pasted inside a line keeps its spaces (in Latin and in
# Japanese); an italic typed with underscores is saved with them; a link picked with
# "[[" and Enter is followed by a space, and a note of the note's own folder is linked
# by its bare name; a new journal entry takes the typing below its heading. Each saved
# file is compared line by line with what was typed. Screenshots are left in
# $TOVRA_SCREENSHOTS. Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v xclip >/dev/null || exit 77
command -v openbox >/dev/null || exit 77
window_test "$@"
start_openbox
notes="$home/notes"
mkdir -p "$notes/ja/Publish" "$notes/en/Publish"
file="$notes/ja/Publish/Plan.md"
printf '# Plan\n\nStart\n' >"$file"
printf '# todo\n' >"$notes/ja/Publish/todo.md"
printf '# Headless\n' >"$notes/ja/Publish/Headless.md"
printf '# Headless\n' >"$notes/en/Publish/Headless.md"
notebook_settings "$notes"

# Puts $1 on the clipboard, as another program does, and pastes it.
paste_text() {
  printf '%s' "$1" | xclip -selection clipboard -i & pids+=($!)
  sleep 0.5
  xdotool key ctrl+v
  sleep 0.3
}

"$tovra" "$file" & pids+=($!)
note="$(window_named Plan)"
focus "$note"
sleep 1
xdotool key ctrl+End Return
xdotool type --delay 8 "One"
paste_text "  two  three  "
xdotool type --delay 8 "four"
xdotool key Return
xdotool type --delay 8 "一"
paste_text " 二 三 "
xdotool type --delay 8 "四"
xdotool key Return
xdotool type --delay 8 "Fast line with **bold** and _under_ and \`tick\` done."
xdotool key Return
xdotool type --delay 8 "See [["
sleep 1
xdotool type --delay 8 "tod"
sleep 0.5
xdotool key Return
xdotool type --delay 8 "for more."
xdotool key Return
xdotool type --delay 8 "Also [["
sleep 1
xdotool type --delay 8 "Headless"
sleep 0.5
shot picker
xdotool key Return
xdotool type --delay 8 "here."
shot typed
xdotool key ctrl+s
lines_are "$file" "# Plan" "" "Start" "" "One  two  three  four" "" "一 二 三 四" "" 'Fast line with **bold** and _under_ and `tick` done.' "" "See [[todo]] for more." "" "Also [[Headless]] here."
shot saved

# A new journal entry in the notebook's folder takes the typing below its heading.
before="$(find "$notes" -maxdepth 1 -name '*.md' | sort)"
xdotool key ctrl+p
sleep 0.5
xdotool type --delay 8 "New Journal Entry"
sleep 0.5
xdotool key Return
sleep 1
shot journal-folders
xdotool key Return
sleep 1.5
xdotool type --delay 8 "happy"
xdotool key ctrl+s
entry=""
for _ in $(seq 50); do
  entry="$(comm -13 <(printf '%s\n' "$before") <(find "$notes" -maxdepth 1 -name '*.md' | sort) | head -n 1)"
  [[ -n $entry ]] && grep -q happy "$entry" && break
  sleep 0.1
done
[[ -n $entry ]] || fail "no journal entry was made: $(ls -R "$notes")"
lines_are "$entry" "# $(basename "$entry" .md)" "" "happy"
shot journal-typed
echo "typed as written window test: ok, screenshots in $shots"
