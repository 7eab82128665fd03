#!/usr/bin/env bash
# The resident memory of the program with a note of one 20 MB line open and one key
# typed into it, against the same process idle before it, under Xvfb and openbox. The
# program starts on a small note of a notebook that also holds the long note, and is
# measured once its start has settled (idle); the long note is then opened in the same
# process (a second start hands its file to the running one) and measured once shown,
# then a key is typed at its top, the store of unsaved work is waited for, and it is
# measured again. Goal: the note open with one edit within 3 times its text above idle.
# Given several programs (a build before a change and one after it), each is measured
# in turn in the same run.
#   bench/note_memory.sh [build/src/tovra ...]
set -euo pipefail
cd "$(dirname "$0")/.."
programs=()
for program in "${@:-build/src/tovra}"; do programs+=("$(realpath "$program")"); done
. tests/support/window_harness.sh
command -v openbox >/dev/null || { echo "needs openbox" >&2; exit 1; }
window_test "${programs[0]}" true
start_openbox
export LC_ALL=C.UTF-8

# 20 MB of words on one line, in a notebook beside a small note.
notes="$home/notes"
python3 tests/support/long_line.py "$notes/Long.md" 20
printf '# Small\n\nA few words.\n' >"$notes/Small.md"
printf 'onboarded = true\nlast_version = "1.2.2"\n\n[[notebooks]]\nname = "Notes"\npath = "%s"\n' "$notes" >"$home/config/Tovra/config.toml"
text_bytes=$(stat -c %s "$notes/Long.md")
store="$home/data/Tovra/unsaved.json"

resident_kb() { awk '/VmRSS/ { print $2 }' "/proc/$1/status"; }

# Waits until the resident size of process $1 has stayed within 1 MB for two seconds.
settled() {
  local last now same=0
  last=$(resident_kb "$1")
  for _ in $(seq 60); do
    sleep 0.5
    now=$(resident_kb "$1")
    if ((now - last < 1024 && last - now < 1024)); then
      same=$((same + 1))
      ((same >= 4)) && return 0
    else
      same=0
    fi
    last=$now
  done
}

mb() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb / 1024 }'; }

printf 'load average: %s; the note: %s bytes on one line\n' "$(cut -d' ' -f1-3 /proc/loadavg)" "$text_bytes"
for program in "${programs[@]}"; do
  rm -rf "$home/data" && mkdir -p "$home/data"
  cd "$notes"
  "$program" Small.md & pid=$!
  small="$(window_named Small)"
  settled "$pid"
  idle=$(resident_kb "$pid")
  "$program" Long.md
  long="$(window_named Long)"
  settled "$pid"
  opened=$(resident_kb "$pid")
  focus "$long"
  xdotool key --clearmodifiers ctrl+Home
  xdotool type --delay 50 "W"
  for _ in $(seq 120); do [[ -s $store ]] && break; sleep 0.5; done
  [[ -s $store ]] || fail "the unsaved work was never stored"
  settled "$pid"
  edited=$(resident_kb "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
  cd - >/dev/null
  printf '%s\n  idle %s MB; the note open %s MB (+%s); one edit %s MB (+%s MB, %s times the text; goal 3)\n' \
    "$program" "$(mb "$idle")" "$(mb "$opened")" "$(mb $((opened - idle)))" "$(mb "$edited")" "$(mb $((edited - idle)))" \
    "$(awk -v d=$((edited - idle)) -v t="$text_bytes" 'BEGIN { printf "%.2f", d * 1024 / t }')"
done
