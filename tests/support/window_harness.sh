# The one harness of the window tests. A test sources this file, then calls
# `window_test "$@"` (the application, in a home of its own) or
# `program_window_test PROGRAM ARGUMENTS...` (a program whose output it reads), before
# it starts anything on the screen.

# Where this file lies, for the tools beside it.
window_support_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# xdotool types and matches window names in UTF-8 whatever the caller's locale.
export LC_ALL=C.UTF-8

# What the test starts goes into $pid or $pids; it and anything else the test left
# running are killed at exit, then the steps given to at_exit run (the last given
# first), then the X server ends. A test adds its own clean-up with at_exit, and what fail should show besides
# the open windows with on_failure.
pid=""
pids=()
exit_steps=()
failure_details=()
x_server=""
trap end_window_test EXIT

at_exit() { exit_steps+=("$1"); }
on_failure() { failure_details+=("$1"); }

end_window_test() {
  local status=$? p step
  for p in ${pid:-} "${pids[@]}" $(jobs -p); do
    [[ $p == "$x_server" ]] || { kill -9 "$p" && wait "$p"; } 2>/dev/null || true
  done
  # Last given, first run: a step undoes what was made after the steps before it.
  for ((step = ${#exit_steps[@]} - 1; step >= 0; step--)); do eval "${exit_steps[step]}" || true; done
  if [[ -n $x_server ]]; then
    kill "$x_server" 2>/dev/null || true
    wait "$x_server" 2>/dev/null || true
  fi
  exit "$status"
}

# Starts an X server of the test's own with a screen of $1 (WIDTHxHEIGHTxDEPTH), and
# points DISPLAY at it; exit 77 skips when the tools are missing. The server picks a
# free display itself and names it once it takes connections, so tests run side by
# side never reach for the same one. It does not reset when its last client leaves:
# a reset closes the connection of a program that is just starting, as it does when
# an xdotool that waits for the program's window was the only client before. A caller
# that reads the screen as it is drawn sets $screen_file_dir first: the server keeps its
# screen there, in the file Xvfb_screen0 (XWD), for tools to read while it draws.
own_screen() {
  command -v Xvfb >/dev/null && command -v xdotool >/dev/null || exit 77
  local dir display=""
  dir="$(mktemp -d)"
  mkfifo "$dir/display"
  Xvfb -displayfd 3 -screen 0 "$1" ${screen_file_dir:+-fbdir "$screen_file_dir"} -nolisten tcp -noreset 3>"$dir/display" >"$dir/log" 2>&1 &
  x_server=$!
  read -r -t 30 display <"$dir/display" || true
  [[ -n $display ]] || { cat "$dir/log" >&2; rm -rf "$dir"; echo "the X server did not start" >&2; exit 1; }
  rm -rf "$dir"
  export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
  # Qt's xcb plugin keeps allocations until exit; a sanitizer build must not count them.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
}

# Runs the calling test on a screen of 1400 x 900 of its own, in a home of its own so no
# running copy takes the start over and no update check leaves the machine. Sets $tovra
# and $grab (the test's first two arguments), $home and $shots (screenshots are left in
# $TOVRA_SCREENSHOTS, else beside the temporary files).
window_test() {
  command -v python3 >/dev/null || exit 77
  own_screen 1400x900x24
  tovra="$1"
  grab="$2"
  home="$(mktemp -d)"
  at_exit 'rm -rf "$home"'
  shots="${TOVRA_SCREENSHOTS:-$home/shots}"
  mkdir -p "$shots" "$home/config/Tovra" "$home/data" "$home/run" "$home/notes"
  chmod 700 "$home/run"
  export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" \
    TOVRA_UPDATE_URL=https://127.0.0.1:1
}

# Writes the settings of a user past the welcome screen and What's New, with reminders
# off and the dark theme, and the settings lines given (such as 'sort = "name"').
user_settings() {
  {
    printf 'theme = "tokyo-night"\nonboarded = true\nlast_version = "1.2.2"\nreminders_off = true\n'
    printf '%s\n' "$@"
  } > "$home/config/Tovra/config.toml"
}

# The same with the one notebook "Notes" at the folder $1, the settings lines given
# after the folder before it.
notebook_settings() {
  local folder="$1"
  shift
  user_settings "$@" "" "[[notebooks]]" 'name = "Notes"' "path = \"$folder\""
}

# Runs the calling test on a screen of 1024 x 768 of its own and starts the program "$@"
# there as $pid, with its output in $out for wait_for.
program_window_test() {
  own_screen 1024x768x24
  out="$(mktemp)"
  at_exit 'rm -f "$out"'
  "$@" >"$out" 2>&1 &
  pid=$!
}

# Waits up to 10 s for a whole line of the program's output to match the extended
# regular expression $1, else shows the output and fails.
wait_for() {
  for _ in $(seq 100); do
    grep -qxE "$1" "$out" && return 0
    sleep 0.1
  done
  echo "never saw \"$1\"; the program said:" >&2
  cat "$out" >&2
  return 1
}

# Starts the window manager as users run it, with its own settings file, and gives it a
# moment to take the screen.
start_openbox() {
  openbox >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
}

# Says what went wrong and which windows were open, and fails the test.
fail() {
  echo "$1" >&2
  xdotool search --name . getwindowname %@ >&2 2>/dev/null || true
  local detail
  for detail in "${failure_details[@]}"; do eval "$detail" >&2 || true; done
  exit 1
}

# The id of the first window whose whole title matches the pattern $1, waiting up to
# 10 s. xdotool's search ignores case, and Qt's hidden "tovra" window would pass for
# "Tovra": each found window's title is matched again with its case.
window_named() {
  for _ in $(seq 100); do
    local w
    for w in $(xdotool search --name "^$1\$" 2>/dev/null || true); do
      [[ "$(xdotool getwindowname "$w" 2>/dev/null || true)" =~ ^$1$ ]] && { echo "$w"; return 0; }
    done
    sleep 0.1
  done
  fail "no window titled \"$1\""
}

# Takes the screenshot $1 into $shots, once the screen has had $shot_settle seconds
# to settle.
shot_settle=0.5
shot() { sleep "$shot_settle"; "$grab" "$shots/$1.png" || fail "could not take the screenshot $1"; }

# Fails unless the window titled $1 is drawn on the screen: its own picture, as the X
# server holds it, has the colours of a drawn body (not one flat fill), and the screen
# shows that picture where the window stands. Leaves $1.png. The screen is read as the
# display shows it, through a copy of the root window with what lies on it; a plain
# image request of the root (xwd -root) answers black for a dialog of this program
# under openbox with a settings file, although the screen itself holds the dialog.
# With $screen_file_dir set (see own_screen), the screen is read from the X server's
# framebuffer instead.
drawn_on_screen() {
  local w x y colours differing total geometry
  w="$(window_named "$1")"
  sleep 1
  # xdotool counts a framed window's place from its frame; xwininfo from the screen.
  geometry="$(xwininfo -id "$w")"
  x="$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$geometry")"
  y="$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$geometry")"
  if [[ -n ${screen_file_dir:-} ]]; then
    python3 "$window_support_dir/xwd_png.py" "$screen_file_dir/Xvfb_screen0" "$shots/$1.png" || fail "could not read the framebuffer for $1"
  else
    "$grab" "$shots/$1.png" || fail "could not take the screenshot $1"
  fi
  "$grab" "$shots/$1-own.png" "$w" || fail "could not take the picture of the window $1"
  read -r colours differing total <<<"$(python3 "$window_support_dir/png_region.py" "$shots/$1.png" "$shots/$1-own.png" "$x" "$y")"
  ((colours >= 16)) || fail "the window \"$1\" holds $colours colours: its body is not drawn"
  ((differing * 100 <= total)) || fail "the screen shows another picture than the window \"$1\" holds: $differing of $total pixels differ"
}

# Every letter a test types that the keyboard lacks gets a key of its own before xdotool
# types it, kept for the rest of the test. Left alone, xdotool binds a spare key to such
# a letter, presses it and unbinds it 2 ms later; the program reads the binding as it
# happens, but on a loaded two-core machine it sometimes reads it too late. The keys
# taken are those from 200 up that no modifier uses: a letter on a modifier's key is
# dropped. Tests of that typing-tool road itself call `typing_tool_types`.
declare -A bound_letters=()
spare_keys=()
xdotool() {
  [[ ${1:-} == type ]] && bind_letters "${@:2}"
  command xdotool "$@"
}
bind_letters() {
  local text="$*" letter code i args=()
  command -v xmodmap >/dev/null || exit 77
  if ((${#spare_keys[@]} == 0)); then
    local modifier_keys
    modifier_keys=" $(xmodmap -pm | grep -o '(0x[0-9a-f]*)' | tr -d '()' | while read -r hex; do echo $((hex)); done | tr '\n' ' ') "
    for ((code = 200; code < 256; code++)); do [[ $modifier_keys == *" $code "* ]] || spare_keys+=("$code"); done
  fi
  for ((i = 0; i < ${#text}; i++)); do
    letter="${text:i:1}"
    printf -v code '%d' "'$letter"
    ((code > 127)) && [[ -z ${bound_letters[$letter]:-} ]] || continue
    ((${#bound_letters[@]} < ${#spare_keys[@]})) || fail "more letters than spare keys: ${!bound_letters[*]}"
    bound_letters[$letter]=${spare_keys[${#bound_letters[@]}]}
    args+=(-e "keycode ${bound_letters[$letter]} = $(printf 'U%04X' "$code")")
  done
  ((${#args[@]})) || return 0
  xmodmap "${args[@]}"
  sleep 0.5
}

# Types $2 with $1 ms between keys as a typing tool does: each letter the keyboard lacks
# on a spare key bound a moment before it is pressed.
typing_tool_types() { command xdotool type --delay "$1" -- "$2"; }

# Gives the window the keyboard, whichever way the window manager takes it.
focus() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null || true
}

# Waits up to 10 s for the window's title to become $2.
titled() {
  for _ in $(seq 100); do
    [[ "$(xdotool getwindowname "$1" 2>/dev/null || true)" == "$2" ]] && return 0
    sleep 0.1
  done
  fail "the window is titled \"$(xdotool getwindowname "$1")\", not \"$2\""
}

# Splits the table row $1 at each "|" into the variables named after it, the last
# taking the rest. Unlike `read`, a field may hold a newline.
row_fields() {
  local row_rest="$1" row_name
  shift
  for row_name in "$@"; do
    if (($# > 1)) && [[ $row_rest == *"|"* ]]; then
      printf -v "$row_name" '%s' "${row_rest%%|*}"
      row_rest="${row_rest#*|}"
    else
      printf -v "$row_name" '%s' "$row_rest"
      row_rest=""
    fi
    shift
  done
}

# No window of that title, after waiting a little for it to go.
gone() {
  for _ in $(seq 50); do
    [[ -z "$(xdotool search --name "^$1\$" 2>/dev/null || true)" ]] && return 0
    sleep 0.1
  done
  fail "the window \"$1\" is still there"
}

# Waits up to 10 s for the process $1 to end, and fails unless its exit code is $2.
ends_with() {
  local pid="$1" want="$2" code=0
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "process $pid did not end"
  wait "$pid" || code=$?
  [[ $code == "$want" ]] || fail "process $pid ended with $code, not $want"
}

# Waits up to 10 s for the shell condition $1 to hold, else fails with $2.
eventually() {
  for _ in $(seq 100); do
    eval "$1" && return 0
    sleep 0.1
  done
  fail "$2"
}

# Waits up to 5 s for the file $1 to hold the text $2.
holds() {
  local file="$1" text="$2"
  for _ in $(seq 50); do grep -qF -- "$text" "$file" 2>/dev/null && return 0; sleep 0.1; done
  fail "$(basename "$file") does not hold \"$text\": $(cat "$file" 2>/dev/null)"
}

# Waits up to 5 s for the note's file, $file, to hold exactly $1.
file_becomes() {
  for _ in $(seq 50); do [[ "$(cat "$file")" == "$1" ]] && return 0; sleep 0.1; done
  fail "the note's file holds \"$(cat "$file")\", not \"$1\""
}

# Waits up to 5 s for the file $1 to hold the lines given after it, one by one, and
# fails with the lines that differ.
lines_are() {
  local path="$1"
  shift
  local want
  want="$(printf '%s\n' "$@")"
  for _ in $(seq 50); do [[ "$(cat "$path")" == "$want" ]] && return 0; sleep 0.1; done
  fail "$(diff <(printf '%s\n' "$want") "$path" || true)"
}

# The colours of the picture $1 at the points "x,y" after it, one rrggbb a line.
pixels() { python3 "$window_support_dir/png_pixel.py" "$@"; }

# The colour of the screenshot $1 at ($2, $3) from the window's corner ($left, $top).
colour_at() { pixels "$shots/$1.png" "$((left + $2)),$((top + $3))"; }

# Whether the title bar in the screenshot $1 of the window at ($left, $top), $WIDTH
# wide, ends with the unsaved dot: the rightmost ink of the title is a colour, not the
# grey of its letters.
title_dot() {
  local title_top title_bottom title_right colour _
  read -r title_top title_bottom _ title_right _ <<<"$(python3 "$window_support_dir/ink_lines.py" "$shots/$1.png" $((left + 300)) $((top + 4)) $((left + WIDTH - 150)) $((top + 30)) | tail -1)"
  [[ -n ${title_right:-} ]] || return 1
  colour="$(pixels "$shots/$1.png" "$((title_right - 3)),$(((title_top + title_bottom) / 2))")"
  python3 -c 'import sys; v = [int(sys.argv[1][i:i + 2], 16) for i in (0, 2, 4)]; sys.exit(max(v) - min(v) < 60)' "$colour"
}

# A one-node map named $1.
map() { printf '{"version":1,"nodes":[{"id":"00000001","text":"%s"}]}' "$1"; }

# The text of the page of the window $1, as a user copies it: Ctrl+A and Ctrl+C,
# then Ctrl+End, so typing goes on at the end and replaces nothing.
page_text() {
  focus "$1"
  sleep 0.3
  printf '' | xclip -selection clipboard -i
  xdotool key ctrl+a ctrl+c
  sleep 0.3
  xdotool key ctrl+End
  xclip -selection clipboard -o 2>/dev/null || true
}

# The text of the message box titled $1, as a user copies it: a click on the text,
# Ctrl+A and Ctrl+C.
dialog_text() {
  local w
  w="$(window_named "$1")"
  focus "$w"
  sleep 0.3
  xdotool mousemove --window "$w" 120 30 click 1
  sleep 0.2
  xdotool key ctrl+a ctrl+c
  sleep 0.3
  xclip -selection clipboard -o 2>/dev/null || true
}
