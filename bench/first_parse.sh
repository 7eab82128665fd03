#!/usr/bin/env bash
# The first parse of a 16 MB document of list items in a process, ours beside md4c's:
# each round starts a fresh process for each and times its one parse (a benchmark of one
# iteration), then times the parses after it in one process (five repetitions). Goal: the
# first parse within 1.2 times md4c's, as the next ones are. Given several programs (a
# build before a change and one after it), each is run in turn in every round.
#   bench/first_parse.sh [rounds] [build/bench/bench_commonmark_parse ...]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
shift || true
programs=("${@:-build/bench/bench_commonmark_parse}")
size=16777216

# The CPU time in ms of the benchmark named $2 in the report of program $1 run with the rest.
cpu_ms() {
  local program=$1 name=$2
  shift 2
  "$program" --benchmark_filter="^$name\$" --benchmark_time_unit=ms "$@" 2>/dev/null |
    awk -v name="$name" '$1 == name || $1 == name "_median" { print $4; exit }'
}

for round in $(seq "$rounds"); do
  for program in "${programs[@]}"; do
    # One iteration: google benchmark stops at the first when it outlasts the minimum time.
    first=$(cpu_ms "$program" "small_blocks_tovra/many_items/$size" --benchmark_min_time=0.000001)
    md4c_first=$(cpu_ms "$program" "small_blocks_md4c/many_items/$size" --benchmark_min_time=0.000001)
    next=$(cpu_ms "$program" "small_blocks_tovra/many_items/$size" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
    md4c_next=$(cpu_ms "$program" "small_blocks_md4c/many_items/$size" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
    awk -v r="$round" -v p="$program" -v f="$first" -v mf="$md4c_first" -v n="$next" -v mn="$md4c_next" 'BEGIN {
      printf "round %s %s: first %.0f ms, md4c %.0f ms (%.2fx); next %.0f ms, md4c %.0f ms (%.2fx)\n", r, p, f, mf, f / mf, n, mn, n / mn }'
  done
done
