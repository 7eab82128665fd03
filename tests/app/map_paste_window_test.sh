#!/usr/bin/env bash
# A 20,000-line outline pasted into a map in a real X window under Xvfb, as a user
# meets it with xdotool: Ctrl+V on the selected main topic, and the window answers
# the Ctrl+S that follows (the file holds every line) within seconds, not after the
# freeze of a window that builds the whole column. The time it took and the memory the
# program holds are printed. Screenshots are left in $TOVRA_SCREENSHOTS. Exit 77
# skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
window_test "$@"
# Longer than this the window counts as frozen; a user waits a second or two.
patience=10

file="$home/notes/Plan.tovra"
printf '{"version":1,"nodes":[{"id":"00000001","text":"Plan"}]}' >"$file"
notebook_settings "$home/notes"
seq -f 'Line %g of the pasted outline' 20000 >"$home/lines.txt"
# Another program holds the clipboard, as a text editor would.
xclip -selection clipboard -i "$home/lines.txt" & pids+=($!)

"$tovra" "$file" & pids+=($!)
map="$(window_named Plan)"
focus "$map"
sleep 1
shot opened
start=$(date +%s%N)
xdotool key ctrl+v ctrl+s
saved=
for _ in $(seq $((patience * 10))); do
  grep -q '"Line 20000 of the pasted outline"' "$file" && { saved=1; break; }
  sleep 0.1
done
took=$((($(date +%s%N) - start) / 1000000))
shot pasted
echo "20,000 lines pasted and saved in $took ms; the program holds $(($(ps -o rss= -p "${pids[1]}") / 1024)) MB"
[[ -n $saved ]] || fail "the window did not save the pasted lines within $patience s"
lines="$(grep -o '"text":' "$file" | wc -l)"
[[ $lines == 20001 ]] || fail "the saved map holds $lines nodes, not the main topic and 20,000 lines"
kill "${pids[1]}"
echo "map paste window test: ok, screenshots in $shots"
