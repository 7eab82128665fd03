#!/usr/bin/env bash
# From process start to the first window of a 1,000-node map, and the memory resident
# then, under Xvfb. Yardstick in the same run: the same program starting to its
# welcome screen with no document. Goal: the map's window under 300 ms, under 150 MB.
#   bench/first_frame.sh [build/src/tovra] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
tovra="$(realpath "${1:-build/src/tovra}")"
runs="${2:-5}"
if [[ -z ${DISPLAY:-} || ${TOVRA_UNDER_XVFB:-} != 1 ]]; then
  command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || { echo "needs xvfb-run and xdotool" >&2; exit 1; }
  exec env TOVRA_UNDER_XVFB=1 xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$tovra" "$runs"
fi

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/run" && chmod 700 "$home/run"
export XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=xcb TOVRA_UPDATE_URL=https://127.0.0.1:1

# A main topic with five children under every node, breadth first: 1,000 nodes.
awk 'BEGIN {
  printf "{\"version\":1,\"nodes\":[\n{\"id\":\"%08x\",\"text\":\"Project overview\"}", 1
  for (i = 2; i <= 1000; i++)
    printf ",\n{\"id\":\"%08x\",\"parent\":\"%08x\",\"text\":\"Topic %d with a few words\"}", i, int((i - 2) / 5) + 1, i
  print "\n]}"
}' >"$home/Big.tovra"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# One start in fresh settings: milliseconds to the window titled $1, then its resident
# megabytes at that moment and one second later.
start_once() {
  local title="$1" t0 pid ms rss_then rss_settled
  shift
  rm -rf "$home/config" "$home/data" && mkdir -p "$home/config" "$home/data"
  t0=$(now_ms)
  XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" "$tovra" "$@" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --name "^$title\$" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || { echo "tovra ended before its window" >&2; exit 1; }
    (($(now_ms) - t0 < 20000)) || { echo "no window titled $title" >&2; kill "$pid"; exit 1; }
  done
  ms=$(($(now_ms) - t0))
  rss_then=$(awk '/VmRSS/ { printf "%.0f", $2 / 1024 }' "/proc/$pid/status")
  sleep 1
  rss_settled=$(awk '/VmRSS/ { printf "%.0f", $2 / 1024 }' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$ms $rss_then $rss_settled"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -a map_ms map_rss welcome_ms welcome_rss
for _ in $(seq "$runs"); do
  read -r ms rss settled < <(start_once "Tovra")
  welcome_ms+=("$ms") welcome_rss+=("$settled")
  read -r ms rss settled < <(start_once "Big" "$home/Big.tovra")
  map_ms+=("$ms") map_rss+=("$settled")
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $runs runs each, medians"
printf 'welcome screen (yardstick): %s ms to the window, %s MB resident\n' \
  "$(printf '%s\n' "${welcome_ms[@]}" | median)" "$(printf '%s\n' "${welcome_rss[@]}" | median)"
printf '1,000-node map:             %s ms to the window, %s MB resident (goal: 300 ms, 150 MB)\n' \
  "$(printf '%s\n' "${map_ms[@]}" | median)" "$(printf '%s\n' "${map_rss[@]}" | median)"
