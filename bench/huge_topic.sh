#!/usr/bin/env bash
# Opening a map whose one topic holds 5 MB of text, under Xvfb: from process start to
# its window, and the memory resident a second later and at its highest (VmHWM).
# Yardstick in the same run: the same text split in 1,000 topics of 5 KB under one main
# topic. Goal: the window under 1 s, under 3x the text in memory beyond the program's
# own. Given several programs (a build before a change and one after), each opens both
# maps in turn, $runs rounds.
#   bench/huge_topic.sh [runs] [tovra...]   (default: 3 build/src/tovra)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-3}"
shift || true
programs=()
for program in "${@:-build/src/tovra}"; do programs+=("$(realpath "$program")"); done
if [[ -z ${DISPLAY:-} || ${TOVRA_UNDER_XVFB:-} != 1 ]]; then
  command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || { echo "needs xvfb-run and xdotool" >&2; exit 1; }
  exec env TOVRA_UNDER_XVFB=1 xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$runs" "${programs[@]}"
fi

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/run" && chmod 700 "$home/run"
export XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=xcb TOVRA_UPDATE_URL=https://127.0.0.1:1

# 5,120,000 bytes of words either way: one topic, or 1,000 topics of 5,120 bytes.
python3 - "$home" <<'PY'
import json, sys
home = sys.argv[1]
words = ("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor " * 80)[:5119] + " "
one = [{"id": "00000001", "text": "Overview"}, {"id": "00000002", "parent": "00000001", "text": words * 1000}]
split = [{"id": "00000001", "text": "Overview"}] + [
    {"id": f"{i + 2:08x}", "parent": "00000001", "text": words} for i in range(1000)]
for name, nodes in (("One", one), ("Split", split)):
    with open(f"{home}/{name}.tovra", "w") as f:
        json.dump({"version": 1, "nodes": nodes}, f)
PY

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# One start of program $1 on map $2 in fresh settings: milliseconds to its window, then
# its resident and highest megabytes a second later.
start_once() {
  local t0 pid ms rss hwm
  rm -rf "$home/config" "$home/data" && mkdir -p "$home/config" "$home/data"
  t0=$(now_ms)
  XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" "$1" "$home/$2.tovra" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --name "^$2\$" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || { echo "tovra ended before its window" >&2; exit 1; }
    (($(now_ms) - t0 < 120000)) || { echo "no window titled $2" >&2; kill "$pid"; exit 1; }
  done
  ms=$(($(now_ms) - t0))
  sleep 1
  rss=$(awk '/VmRSS/ { printf "%.0f", $2 / 1024 }' "/proc/$pid/status")
  hwm=$(awk '/VmHWM/ { printf "%.0f", $2 / 1024 }' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$ms $rss $hwm"
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $runs rounds, each: ms to the window, MB resident, MB at most"
for round in $(seq "$runs"); do
  for program in "${programs[@]}"; do
    for map in Split One; do
      printf '%s %s %s: %s\n' "$round" "$program" "$map" "$(start_once "$program" "$map")"
    done
  done
done
