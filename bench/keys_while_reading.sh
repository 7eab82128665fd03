#!/usr/bin/env bash
# Keys typed into an open note while notebooks of 10,000 notes are read, in the window
# (Xvfb, openbox): each key's time from its press to the frame that shows it, read from
# the X server's framebuffer (tests/support/key_frames.py). The yardstick is the same
# key in the same note with nothing being read. The roads that read a notebook: at start
# with 1, 3 and 5 notebooks in the settings, "Open Notebook…" (through the palette and
# the folder dialog), and an outside change of every file of an open notebook. Goal: each
# key under 33 ms. Given several programs (a build before a change and one after it),
# each runs every road in turn in the same run.
#   bench/keys_while_reading.sh [tovra...]   (default: build/src/tovra)
set -euo pipefail
cd "$(dirname "$0")/.."
programs=()
for program in "${@:-build/src/tovra}"; do programs+=("$(realpath "$program")"); done
writer="$(realpath build/bench/bench_write_notebook)"
frames="$(realpath tests/support/key_frames.py)"
. tests/support/window_harness.sh
command -v openbox >/dev/null || { echo "needs openbox" >&2; exit 1; }
screen_file_dir="$(mktemp -d)"
at_exit 'rm -rf "$screen_file_dir"'
window_test "${programs[0]}" true
start_openbox
screen="$screen_file_dir/Xvfb_screen0"

keys=${KEYS:-25}
interval=${KEY_INTERVAL:-0.3}
books="$home/books"
"$writer" "$books/Book 1" "$books/Book 2" "$books/Book 3" "$books/Book 4" "$books/Book 5"
note="$home/notes/Typing.md"

# The settings with the first $1 notebooks.
configure() {
  printf 'onboarded = true\nlast_version = "1.2.2"\nreminders_off = true\n' >"$home/config/Tovra/config.toml"
  for n in $(seq "$1"); do
    printf '\n[[notebooks]]\nname = "Book %s"\npath = "%s"\n' "$n" "$books/Book $n" >>"$home/config/Tovra/config.toml"
  done
}

# Starts program $1 on the note and gives it the keyboard with the caret at the note's
# end; with nothing read, also finds where typed keys show ($band), typing one there.
start_on_note() {
  rm -rf "$home/data" && mkdir -p "$home/data"
  printf '# Typing\n\nWords typed here ' >"$note"
  cd "$home/notes"
  "$1" Typing.md & pid=$!
  cd - >/dev/null
  window="$(window_named Typing)"
  focus "$window"
  local geometry x y w h
  geometry="$(xwininfo -id "$window")"
  x="$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$geometry")"
  y="$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$geometry")"
  w="$(sed -n 's/^ *Width: *//p' <<<"$geometry")"
  h="$(sed -n 's/^ *Height: *//p' <<<"$geometry")"
  xdotool key --clearmodifiers ctrl+End
  # The note's body lies right of the sidebar and below the tabs.
  [[ -n ${band:-} ]] || band="$(python3 "$frames" band "$screen" $((x + w / 3)) $((y + 80)) $((w * 2 / 3)) $((h - 120)) W)"
}

stop() {
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
}

# Times $keys presses of "W" at the note's end, labelled $1: the first key and the
# summary here, every key in $log.
log="${KEYS_LOG:-/dev/null}"
time_keys() {
  # shellcheck disable=SC2086
  python3 "$frames" time "$screen" $band W "$keys" "$interval" "$1" | tee -a "$log" | sed -n '1p;$p' || true
}

printf 'load average: %s; %s keys %s s apart a road\n' "$(cut -d' ' -f1-3 /proc/loadavg)" "$keys" "$interval"
for program in "${programs[@]}"; do
  echo "$program"
  band=""
  configure 0
  start_on_note "$program"
  sleep 1
  time_keys "  nothing read (yardstick)"
  stop
  for count in 1 3 5; do
    configure "$count"
    start_on_note "$program"
    time_keys "  at start, $count notebooks"
    stop
  done

  # Open Notebook…: the palette, the command, the folder typed into the dialog.
  configure 0
  start_on_note "$program"
  sleep 1
  xdotool key --clearmodifiers ctrl+p
  sleep 0.5
  xdotool type --delay 20 "Open Notebook"
  xdotool key Return
  dialog="$(window_named "Open Folder as Notebook")"
  sleep 0.5
  xdotool type --delay 10 "$books/Book 1"
  xdotool key Return
  gone "Open Folder as Notebook"
  focus "$window"
  time_keys "  Open Notebook…"
  stop

  # Every file of an open notebook changed from outside once it is read.
  configure 1
  start_on_note "$program"
  sleep 20
  find "$books/Book 1" -name '*.md' -exec touch {} +
  time_keys "  outside change of 10,000 files"
  stop
done
