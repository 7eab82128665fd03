#!/usr/bin/env bash
# A large paste into a note in the window, under Xvfb: the small note "Plans" of two list
# items opened, the caret at the end of the first, 20,000 lines of words (about 912 KB)
# put on the clipboard and pasted, the note saved, the paste undone, then three pairs of
# redo and undo. The resident memory of the process a few seconds after each, against
# the pasted text's length. Goal: at most 4x the pasted text above the size before the
# paste, and the undo gives it back. Each program given runs in turn, `rounds` times, so
# the code before a change and after it are measured in one run.
#   bench/note_paste_window.sh [rounds] [tovra...]   (default: 1 build/src/tovra)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-1}"
shift || true
programs=()
for program in "${@:-build/src/tovra}"; do programs+=("$(realpath "$program")"); done
if [[ -z ${DISPLAY:-} || ${TOVRA_UNDER_XVFB:-} != 1 ]]; then
  for tool in xvfb-run xdotool xclip; do
    command -v "$tool" >/dev/null || { echo "needs xvfb-run, xdotool and xclip" >&2; exit 1; }
  done
  exec env TOVRA_UNDER_XVFB=1 xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$rounds" "${programs[@]}"
fi

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/run" && chmod 700 "$home/run"
export XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=xcb TOVRA_UPDATE_URL=https://127.0.0.1:1

# Lines of six to nine words, the same on every run.
awk 'BEGIN {
  split("plan the trip pack bags book train call office check list notes draft review meeting budget week month garden paint kitchen order parts ship send letter read chapter write summary", w)
  srand(7)
  for (i = 0; i < 20000; i++) {
    line = ""
    while (length(line) < 43) line = line w[int(rand() * 31) + 1] " "
    sub(/ $/, "", line)
    print line
  }
}' >"$home/lines.txt"
pasted=$(stat -c %s "$home/lines.txt")
small="# Plans

- Pack the bags
- Book the train
"

resident_kb() { awk '/VmRSS/ { print $2 }' "/proc/$1/status"; }
settle() { sleep "${SETTLE_SECONDS:-5}"; }

# One run of program $1: the resident megabytes before the paste, after it, after the
# save, after the undo and after three more pairs, then the saved file's bytes.
run_once() {
  local tovra="$1" pid window t0 before paste save undo pairs
  rm -rf "$home/config" "$home/data" && mkdir -p "$home/config" "$home/data"
  printf '%s' "$small" >"$home/Plans.md"
  XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" "$tovra" "$home/Plans.md" >/dev/null 2>&1 &
  pid=$!
  t0=$SECONDS
  until window=$(xdotool search --name '^Plans' 2>/dev/null | head -1) && [[ -n $window ]]; do
    kill -0 "$pid" 2>/dev/null || { echo "tovra ended before its window" >&2; exit 1; }
    ((SECONDS - t0 < 20)) || { echo "no window titled Plans" >&2; kill "$pid"; exit 1; }
    sleep 0.1
  done
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  xclip -selection clipboard -i "$home/lines.txt"
  settle
  xdotool key --clearmodifiers ctrl+Home Down End
  settle
  before=$(resident_kb "$pid")
  xdotool key --clearmodifiers ctrl+v
  settle
  paste=$(resident_kb "$pid")
  xdotool key --clearmodifiers ctrl+s
  settle
  save=$(resident_kb "$pid")
  saved=$(stat -c %s "$home/Plans.md")
  xdotool key --clearmodifiers ctrl+z
  settle
  undo=$(resident_kb "$pid")
  for _ in 1 2 3; do
    xdotool key --clearmodifiers ctrl+shift+z
    sleep 1
    xdotool key --clearmodifiers ctrl+z
    sleep 1
  done
  settle
  pairs=$(resident_kb "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$before $paste $save $undo $pairs $saved"
}

mb() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb / 1024 }'; }
times() { awk -v kb="$1" -v base="$2" -v bytes="$pasted" 'BEGIN { printf "%.1fx", (kb - base) * 1024 / bytes }'; }

echo "pasted: $pasted bytes; goal: at most $(awk -v b="$pasted" 'BEGIN { printf "%.1f", 4 * b / 1048576 }') MB above the size before"
printf '%-40s %8s %16s %16s %16s %16s %10s\n' program before paste save undo "3 pairs" saved
for _ in $(seq "$rounds"); do
  for tovra in "${programs[@]}"; do
    read -r before paste save undo pairs saved < <(run_once "$tovra")
    printf '%-40s %6sMB' "$tovra" "$(mb "$before")"
    for kb in "$paste" "$save" "$undo" "$pairs"; do
      printf ' %7sMB %6s' "$(mb "$kb")" "$(times "$kb" "$before")"
    done
    printf ' %10s\n' "$saved"
  done
done
