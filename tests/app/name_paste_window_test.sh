#!/usr/bin/env bash
# Lines pasted into a node's name field under Xvfb, as a user meets it with xclip and
# xdotool: F2 on "Three", End, "Q", Ctrl+V of "P1\nP2", "zz", Enter gives a node
# "ThreeQP1zz" and a node "P2" (the field keeps what it held and stays open after the
# paste); one Ctrl+Z takes the typing, the name and the nodes it made back, and Escape
# after such a paste leaves the name and the map as they were. "X", U+2028 or U+2029,
# "Y" pasted makes the same outline as with a line feed. With 20,000
# lines on the clipboard and "q" typed 0.1 s after Ctrl+V, the name is "ThreeL1q" and
# every other line is a node. The saved file is read after each step. Screenshots are
# left in $TOVRA_SCREENSHOTS. Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
window_test "$@"
command -v xclip >/dev/null || exit 77

file="$home/notes/Plan.tovra"
printf '{"version":1,"nodes":[{"id":"00000001","text":"Plan"}]}' >"$file"
notebook_settings "$home/notes"

# Another program holds the clipboard, as a text editor would.
clip() {
  [[ -n ${clip_pid:-} ]] && kill "$clip_pid" 2>/dev/null || true
  xclip -selection clipboard -i "$1" & clip_pid=$!
  pids+=($clip_pid)
  sleep 0.3
}

# The node texts of the saved map, one a line, once the file holds $1.
saved_texts() {
  for _ in $(seq 100); do
    grep -q "$1" "$file" && break
    sleep 0.1
  done
  python3 -c 'import json,sys; [print(n["text"]) for n in json.load(open(sys.argv[1]))["nodes"]]' "$file"
}

"$tovra" "$file" & pids+=($!)
map="$(window_named Plan)"
focus "$map"
sleep 1
xdotool key Tab
sleep 0.3
xdotool type --delay 50 "Three"
xdotool key Return
sleep 0.3

printf 'P1\nP2\n' >"$home/two.txt"
clip "$home/two.txt"
xdotool key F2
sleep 0.3
xdotool key End
xdotool type --delay 50 "Q"
xdotool key ctrl+v
sleep 0.3
shot pasted
xdotool type --delay 50 "zz"
xdotool key Return ctrl+s
texts="$(saved_texts ThreeQP1zz)"
[[ $texts == $'Plan\nThreeQP1zz\nP2' ]] || fail "after the paste and zz the map holds: $texts"

xdotool key ctrl+z ctrl+s
texts="$(saved_texts '"Three"')"
[[ $texts == $'Plan\nThree' ]] || fail "one undo left: $texts"

# Escape after the paste ends the rename as it began: the old name, no new nodes.
xdotool key F2
sleep 0.3
xdotool key End
xdotool type --delay 50 "Q"
xdotool key ctrl+v
sleep 0.3
xdotool key Escape ctrl+s
sleep 1
texts="$(saved_texts '"Three"')"
[[ $texts == $'Plan\nThree' ]] || fail "after Escape the map holds: $texts"

# The line and paragraph separators make the outline a line feed makes.
for separator in $'\u2028' $'\u2029'; do
  printf 'X%sY' "$separator" >"$home/separated.txt"
  clip "$home/separated.txt"
  xdotool key F2
  sleep 0.3
  xdotool key End ctrl+v
  sleep 0.3
  xdotool key Return ctrl+s
  texts="$(saved_texts ThreeX)"
  [[ $texts == $'Plan\nThreeX\nY' ]] || fail "X, U+$(printf '%X' "'$separator"), Y pasted into the name makes: $texts"
  xdotool key ctrl+z
  sleep 0.3
  xdotool key ctrl+s
  texts="$(saved_texts '"Three"')"
  [[ $texts == $'Plan\nThree' ]] || fail "undo of the separated paste left: $texts"
done

seq -f 'L%g' 20000 >"$home/lines.txt"
clip "$home/lines.txt"
xdotool key F2
sleep 0.3
xdotool key End ctrl+v
sleep 0.1
xdotool type "q"
xdotool key Return ctrl+s
texts="$(saved_texts '"L20000"')"
shot large-paste
[[ $(sed -n 2p <<<"$texts") == ThreeL1q ]] || fail "after the large paste the node is named: $(sed -n 2p <<<"$texts")"
[[ $(wc -l <<<"$texts") == 20001 ]] || fail "the saved map holds $(wc -l <<<"$texts") nodes, not 20,001"
[[ $(tail -n 1 <<<"$texts") == L20000 ]] || fail "the last node is $(tail -n 1 <<<"$texts")"
kill "${pids[0]}"
echo "name paste window test: ok, screenshots in $shots"
