#!/usr/bin/env bash
# Folding a folder in the sidebar, in the window (Xvfb, openbox): each click's time from
# the press to the frame that shows the rows below it moved, read from the X server's
# framebuffer (tests/support/key_frames.py click). Two sidebars: two notebooks of 2,000
# notes each (100 folders of 20 notes, every folder open: 4,202 rows), and the yardstick,
# one notebook of one folder of 20 notes. In each, the first folder is folded and opened
# again, click after click, then the first notebook's header. Goal: each click under
# 16 ms, one frame. Given several programs (a build before a change and one after), each
# runs both sidebars in turn in the same run.
#   bench/sidebar_fold.sh [tovra...]   (default: build/src/tovra)
set -euo pipefail
cd "$(dirname "$0")/.."
programs=()
for program in "${@:-build/src/tovra}"; do programs+=("$(realpath "$program")"); done
frames="$(realpath tests/support/key_frames.py)"
. tests/support/window_harness.sh
command -v openbox >/dev/null || { echo "needs openbox" >&2; exit 1; }
screen_file_dir="$(mktemp -d)"
at_exit 'rm -rf "$screen_file_dir"'
window_test "${programs[0]}" true
start_openbox
screen="$screen_file_dir/Xvfb_screen0"
clicks=${CLICKS:-10}
interval=${CLICK_INTERVAL:-1.5}

# Notebook $1 of $2 folders of 20 notes.
write_notebook() {
  python3 - "$1" "$2" <<'PY'
import os, sys
root, folders = sys.argv[1], int(sys.argv[2])
for f in range(folders):
    folder = os.path.join(root, f"Area {f:03d}")
    os.makedirs(folder, exist_ok=True)
    for n in range(20):
        with open(os.path.join(folder, f"Note {n:02d}.md"), "w") as out:
            out.write(f"# Note {n}\n\nA few words in area {f}.\n")
PY
}
write_notebook "$home/books/Large 1" 100
write_notebook "$home/books/Large 2" 100
write_notebook "$home/books/Small" 1

# The settings with the notebooks named.
configure() {
  printf 'onboarded = true\nlast_version = "1.2.2"\nreminders_off = true\nsort = "name"\n' >"$home/config/Tovra/config.toml"
  for name in "$@"; do
    printf '\n[[notebooks]]\nname = "%s"\npath = "%s"\n' "$name" "$home/books/$name" >>"$home/config/Tovra/config.toml"
  done
}

# The middle of the n-th row of the tree, the first notebook's header row 0: below the top
# strip, the search field and the Recent section of eight files.
row_y() { awk -v n="$1" 'BEGIN { printf "%d", 52 + 38.9 + 24.9 * 9 + 11 + 24.9 * n + 12.45 }'; }

# Program $1 with the notebooks $2..., every click on row 1 (the first folder), then on
# row 0 (the header), labelled $label; the rows below the clicked one are watched.
run_sidebar() {
  local program="$1"
  shift
  rm -rf "$home/data" && mkdir -p "$home/data"
  configure "$@"
  "$program" & pid=$!
  window="$(window_named Tovra)"
  focus "$window"
  local geometry x y h
  geometry="$(xwininfo -id "$window")"
  x="$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$geometry")"
  y="$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$geometry")"
  h="$(sed -n 's/^ *Height: *//p' <<<"$geometry")"
  sleep "${SETTLE:-8}"
  for row in 1 0; do
    local top=$((y + $(row_y "$row") + 20))
    python3 "$frames" click "$screen" "$x" "$top" 240 $((y + h - top - 4)) $((x + 120)) $((y + $(row_y "$row"))) \
      "$clicks" "$interval" "  $label, row $row" | tee -a "${CLICKS_LOG:-/dev/null}" | sed -n '$p' || true
  done
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
}

printf 'load average: %s; %s clicks %s s apart a row\n' "$(cut -d' ' -f1-3 /proc/loadavg)" "$clicks" "$interval"
for program in "${programs[@]}"; do
  echo "$program"
  label="one notebook of 20 notes (yardstick)" run_sidebar "$program" Small
  label="two notebooks of 2,000 notes" run_sidebar "$program" "Large 1" "Large 2"
done
