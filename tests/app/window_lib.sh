# Helpers shared by the window tests. A test sources this file, then calls
# `window_test "$@"` before anything else.

# Where this file lies, for the tools beside it, whatever folder a test moves to.
window_lib_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# Runs the calling test under an X server of its own (started again through xvfb-run when
# it is not under one yet; exit 77 skips when the tools are missing), in a home of its own
# so no running copy takes the start over and no update check leaves the machine. Sets
# $tovra and $grab (the test's first two arguments), $home and $shots (screenshots are
# left in $TOVRA_SCREENSHOTS, else beside the temporary files). What the test starts goes
# into $pid or $pids, killed at exit before the home is removed.
window_test() {
  # xdotool types and matches window names in UTF-8 whatever the caller's locale.
  export LC_ALL=C.UTF-8
  tovra="$1"
  grab="$2"
  if [[ -z ${DISPLAY:-} || ${TOVRA_UNDER_XVFB:-} != 1 ]]; then
    command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || exit 77
    exec env TOVRA_UNDER_XVFB=1 xvfb-run -a -s "-screen 0 1400x900x24" "$0" "$@"
  fi
  home="$(mktemp -d)"
  pid=""
  pids=()
  trap 'for p in ${pid:-} "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done; rm -rf "$home"' EXIT
  shots="${TOVRA_SCREENSHOTS:-$home/shots}"
  mkdir -p "$shots" "$home/config/Tovra" "$home/data" "$home/run" "$home/notes"
  chmod 700 "$home/run"
  export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" \
    QT_QPA_PLATFORM=xcb TOVRA_UPDATE_URL=https://127.0.0.1:1
  # Qt's xcb plugin keeps allocations until exit; a sanitizer build must not count them.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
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

shot() { sleep 0.5; "$grab" "$shots/$1.png" || fail "could not take the screenshot $1"; }

# Fails unless the window titled $1 is drawn on the screen: its own picture, as the X
# server holds it, has the colours of a drawn body (not one flat fill), and the screen
# shows that picture where the window stands. Leaves $1.png. The screen is read as the
# display shows it, through a copy of the root window with what lies on it; a plain
# image request of the root (xwd -root) answers black for a dialog of this program
# under openbox with a settings file, although the screen itself holds the dialog.
drawn_on_screen() {
  local w x y colours differing total geometry
  w="$(window_named "$1")"
  sleep 1
  # xdotool counts a framed window's place from its frame; xwininfo from the screen.
  geometry="$(xwininfo -id "$w")"
  x="$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$geometry")"
  y="$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$geometry")"
  "$grab" "$shots/$1.png" || fail "could not take the screenshot $1"
  "$grab" "$shots/$1-own.png" "$w" || fail "could not take the picture of the window $1"
  read -r colours differing total <<<"$(python3 "$window_lib_dir/png_region.py" "$shots/$1.png" "$shots/$1-own.png" "$x" "$y")"
  ((colours >= 16)) || fail "the window \"$1\" holds $colours colours: its body is not drawn"
  ((differing * 100 <= total)) || fail "the screen shows another picture than the window \"$1\" holds: $differing of $total pixels differ"
}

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

# The colour of the screenshot $1 at ($2, $3) from the window's corner ($left, $top).
colour_at() {
  python3 "$window_lib_dir/../mindmap/view/png_pixel.py" "$shots/$1.png" "$((left + $2)),$((top + $3))"
}

# A one-node map named $1.
map() { printf '{"version":1,"nodes":[{"id":"00000001","text":"%s"}]}' "$1"; }
