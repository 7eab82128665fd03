# Helpers shared by the window tests, sourced once "$grab" and "$shots" are set.

# Says what went wrong and which windows were open, and fails the test.
fail() {
  echo "$1" >&2
  xdotool search --name . getwindowname %@ >&2 2>/dev/null || true
  exit 1
}

# The id of the first window whose title matches $1 exactly, waiting up to 10 s.
window_named() {
  for _ in $(seq 100); do
    local w
    w="$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1 || true)"
    [[ -n $w ]] && { echo "$w"; return 0; }
    sleep 0.1
  done
  fail "no window titled \"$1\""
}

shot() { sleep 0.5; "$grab" "$shots/$1.png" || fail "could not take the screenshot $1"; }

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
