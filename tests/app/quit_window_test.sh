#!/usr/bin/env bash
# Exit with unsaved maps in two windows, under Xvfb and openbox as a user meets it: the
# questions come one at a time, in window order, each over the window whose map it is
# about, brought to the front; "Don't Save" closes that window and only then is the next
# one asked about; Cancel stops the quit with that window left open. Closing the last
# window asks over it, and "Save" saves and ends the program.
# Screenshots are left in $TOVRA_SCREENSHOTS (default: beside the temporary files).
# Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null && command -v xprop >/dev/null && command -v xclip >/dev/null || exit 77
window_test "$@"
start_openbox
notes="$home/notes"
notebook_settings "$notes"
cd "$notes"
for name in Alpha Beta; do
  map "$name" >"$name.tovra"
  cp "$name.tovra" "$name.orig"
done

# Each map gets a child "Idea", typed on the canvas as a user adds one.
change() {
  focus "$1"
  xdotool mousemove --window "$1" 800 600 click 1
  sleep 0.5
  xdotool key Tab
  sleep 0.3
  xdotool type --delay 40 "Idea"
  xdotool key Return
  sleep 0.5
}

"$tovra" Alpha.tovra & pid=$!
alpha="$(window_named Alpha)"
# The second start hands its map to the first, which opens it in a window of its own.
"$tovra" Beta.tovra
beta="$(window_named Beta)"
change "$alpha"
change "$beta"

# The only "Unsaved changes" question, once it is the only one for a moment.
question() {
  local found=""
  for _ in $(seq 100); do
    found="$(xdotool search --onlyvisible --name '^Unsaved changes$' 2>/dev/null || true)"
    [[ $(wc -w <<<"$found") == 1 ]] && break
    sleep 0.1
  done
  sleep 0.5
  found="$(xdotool search --onlyvisible --name '^Unsaved changes$' 2>/dev/null || true)"
  [[ $(wc -w <<<"$found") == 1 ]] || fail "$(wc -w <<<"$found") questions are open, not one"
  echo "$found"
}
# The window the dialog $1 belongs to, in decimal.
owner() { printf '%d' "$(xprop -id "$1" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')"; }
# Fails unless the window $1 lies above the window $2 on the screen.
above() {
  local order
  order="$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')"
  local i=0 top_at=-1 below_at=-1 w
  for w in $order; do
    (($(printf '%d' "$w") == $1)) && top_at=$i
    (($(printf '%d' "$w") == $2)) && below_at=$i
    i=$((i + 1))
  done
  ((top_at > below_at)) || fail "window $1 is not in front of window $2 ($order)"
}
# Fails unless the question $1 is about the map $2, over the window $3, which lies in
# front of the window $4 when one is given.
asks_over() {
  [[ "$(owner "$1")" == "$3" ]] || fail "the question about $2 belongs to window $(owner "$1"), not $3"
  [[ -z ${4:-} ]] || above "$3" "$4"
  local text
  text="$(dialog_text "Unsaved changes")"
  [[ $text == *"“$2”"* ]] || fail "the question over the window of $2 asks: $text"
}

# Exit from the palette, typed in the second window: the first window's question comes first.
focus "$beta"
xdotool key ctrl+p
sleep 0.5
xdotool type --delay 40 "Exit"
xdotool key Return
first_question="$(question)"
shot quit-first-question
asks_over "$first_question" Alpha "$alpha" "$beta"
# The question's text was read from its label: the next button is "Save", the one
# after it "Don't Save".
focus "$first_question"
xdotool key Tab Tab space
gone Alpha
second_question="$(question)"
shot quit-second-question
asks_over "$second_question" Beta "$beta"
cmp -s Alpha.tovra Alpha.orig || fail "Don't Save changed Alpha's file: $(cat Alpha.tovra)"

# Cancel stops the quit: Beta's window stays, unsaved.
focus "$second_question"
xdotool key Escape
gone "Unsaved changes"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "Cancel ended the program"
[[ -n "$(xdotool search --onlyvisible --name '^Beta$' 2>/dev/null || true)" ]] || fail "Cancel closed Beta's window"
cmp -s Beta.tovra Beta.orig || fail "Cancel changed Beta's file: $(cat Beta.tovra)"
shot quit-cancelled

# The last window's close button asks over it; "Save" writes the map and ends the program.
focus "$beta"
width="$(xdotool getwindowgeometry --shell "$beta" | sed -n 's/^WIDTH=//p')"
xdotool mousemove --window "$beta" $((width - 23)) 26 click 1
last_question="$(question)"
asks_over "$last_question" Beta "$beta"
focus "$last_question"
xdotool key Return
ends_with "$pid" 0
holds Beta.tovra Idea
echo "quit window test: ok, screenshots in $shots"
