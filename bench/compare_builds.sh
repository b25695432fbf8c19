#!/usr/bin/env bash
# Side-by-side timing of two builds on the same machine: runs the one-day batch case
# with each build in turn, ROUNDS times, and prints each run and the medians, so a
# claim of speed is a ratio measured under the same conditions.
#
#   bench/compare_builds.sh BUILD_BEFORE BUILD_AFTER [ROUNDS] [DAYS]   (defaults: 5, 1)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
before=$1
after=$2
rounds=${3:-5}
days=${4:-1}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A times memories
for ((r = 1; r <= rounds; r++)); do
  for which in before after; do
    build=${!which}
    line=$(bash "$root/bench/batch_one_day.sh" "$build" "$days" | grep '^wall')
    echo "round $r $which: $line"
    times[$which]+="$(echo "$line" | awk '{ print $2 }') "
    memories[$which]+="$(echo "$line" | sed 's/.*peak memory \([0-9]*\) KB.*/\1/') "
  done
done
for which in before after; do
  t=$(echo ${times[$which]} | tr ' ' '\n' | median)
  m=$(echo ${memories[$which]} | tr ' ' '\n' | median)
  echo "$which (${!which}): median wall $t s, median peak memory $((m / 1024)) MB"
done
tb=$(echo ${times[before]} | tr ' ' '\n' | median)
ta=$(echo ${times[after]} | tr ' ' '\n' | median)
awk -v b="$tb" -v a="$ta" 'BEGIN { printf "speed-up: %.1fx\n", b / a }'
