# Sourced by the window tests with the program as "$1" (and its arguments after it): re-runs the calling script under
# Xvfb (exit 77 skips when the tools are missing), starts the program in a real X window
# with its output in $out, and offers wait_for PATTERN (an extended regular expression
# matched against whole lines of that output).
if [[ -z ${DISPLAY:-} || ${KIT_UNDER_XVFB:-} != 1 ]]; then
  command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || exit 77
  exec env KIT_UNDER_XVFB=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

out="$(mktemp)"
trap 'rm -f "$out"; [[ -n ${pid:-} ]] && kill "$pid" 2>/dev/null || true' EXIT
# Qt's xcb plugin keeps allocations until exit; a sanitizer build must not count them.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" QT_QPA_PLATFORM=xcb "$@" >"$out" 2>&1 &
pid=$!

wait_for() {
  for _ in $(seq 100); do
    grep -qxE "$1" "$out" && return 0
    sleep 0.1
  done
  echo "never saw \"$1\"; the program said:" >&2
  cat "$out" >&2
  return 1
}
