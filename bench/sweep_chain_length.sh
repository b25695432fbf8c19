#!/usr/bin/env bash
# A 20-point sweep of the hybrid example (one hour at 0.1 s, chain lengths 1 to 20)
# with --summary-only, against the same 20 points run one after another as single
# cases (--summary-only too, so both do the same work). The sweep should take at most
# the single runs' time divided by the number of cores, plus 10 %. Prints the wall
# times, their ratio and the sweep's peak memory: the largest sum of the resident
# memory of pelorin-batch and its point processes, sampled every 20 ms.
#
#   bench/sweep_chain_length.sh [BUILD_DIR] [JOBS]      (defaults: build, the number of cores)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
jobs=${2:-$(nproc)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The hybrid example, its input beside it, swept over the chain length.
cp "$root/examples/ocxo_frequency_vs_temperature.csv" "$work/"
python3 - "$root/examples/hybrid_chain10_case.json" "$work/sweep.json" <<'PY'
import json, sys
case = json.load(open(sys.argv[1]))
case["saveBase"] = "results/sweep"
case["sweep"] = {"chainLength": {"from": 1, "to": 20, "count": 20}}
json.dump(case, open(sys.argv[2], "w"), indent=2)
PY
mkdir -p "$work/results"
cd "$work"

now() { date +%s.%N; }

# The resident memory (KB) of a process and all its descendants.
tree_rss() {
    local total=0 pid rss
    for pid in "$1" $(pgrep -P "$1" || true); do
        # A process that has just ended has no VmRSS line, or no status file at all.
        rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
        total=$((total + ${rss:-0}))
    done
    echo "$total"
}

start=$(now)
"$build/pelorin-batch" sweep.json --summary-only -j "$jobs" > sweep.out &
sweep_pid=$!
peak=0
while kill -0 "$sweep_pid" 2>/dev/null; do
    rss=$(tree_rss "$sweep_pid")
    ((rss > peak)) && peak=$rss
    sleep 0.02
done
wait "$sweep_pid"
sweep_s=$(echo "$(now) - $start" | bc)
cat sweep.out

"$build/pelorin-batch" sweep.json --emit-points points > /dev/null
start=$(now)
while read -r point; do
    "$build/pelorin-batch" "$point" --summary-only > /dev/null
done < points/points.txt
single_s=$(echo "$(now) - $start" | bc)

echo "cores: $(nproc), points at once: $jobs"
printf "20 single runs one after another: %.2f s\n" "$single_s"
printf "the sweep:                        %.2f s (target at most %.2f s)\n" "$sweep_s" \
    "$(echo "$single_s / $(nproc) * 1.1" | bc -l)"
printf "sweep / (single runs / cores):    %.2f\n" "$(echo "$sweep_s / ($single_s / $(nproc))" | bc -l)"
echo "sweep peak memory (all processes): $((peak / 1024)) MB"
