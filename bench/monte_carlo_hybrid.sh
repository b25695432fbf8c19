#!/usr/bin/env bash
# 100 Monte Carlo runs of the hybrid example (one hour at 0.1 s, chain of 10, with the
# OCXO's noise added) with --summary-only, against the same 100 seeds run one after
# another as single cases (--summary-only too, so both do the same work). The Monte
# Carlo case should take at most the single runs' time divided by the number of
# cores, plus 10 %. Prints the wall times and their ratio.
#
#   bench/monte_carlo_hybrid.sh [BUILD_DIR] [JOBS] [RUNS]   (defaults: build, the number of cores, 100)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
jobs=${2:-$(nproc)}
runs=${3:-100}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The hybrid example with a "noise" object, its inputs beside it: the Monte Carlo
# case, and one case per seed for the single runs.
cp "$root/examples/ocxo_frequency_vs_temperature.csv" "$root/examples/ocxo_adev.csv" "$work/"
python3 - "$root/examples/hybrid_chain10_case.json" "$work" "$runs" <<'PY'
import json, sys
case = json.load(open(sys.argv[1]))
work, runs = sys.argv[2], int(sys.argv[3])
case["saveBase"] = "results/mc"
case["noise"] = {"adevFile": "ocxo_adev.csv", "seed": 1}
for seed in range(1, runs + 1):
    case["noise"]["seed"] = seed
    json.dump(case, open(f"{work}/seed{seed}.json", "w"), indent=2)
case["noise"]["seed"] = 1
case["monteCarlo"] = {"runs": runs, "confidence": 0.95}
json.dump(case, open(f"{work}/montecarlo.json", "w"), indent=2)
PY
mkdir -p "$work/results"
cd "$work"

now() { date +%s.%N; }

start=$(now)
"$build/pelorin-batch" montecarlo.json --summary-only -j "$jobs"
monte_carlo_s=$(echo "$(now) - $start" | bc)

start=$(now)
for seed in $(seq 1 "$runs"); do
    "$build/pelorin-batch" "seed$seed.json" --summary-only > /dev/null
done
single_s=$(echo "$(now) - $start" | bc)

echo "cores: $(nproc), runs at once: $jobs"
printf "%d single runs one after another: %.2f s\n" "$runs" "$single_s"
printf "the Monte Carlo case:              %.2f s (target at most %.2f s)\n" "$monte_carlo_s" \
    "$(echo "$single_s / $(nproc) * 1.1" | bc -l)"
printf "Monte Carlo / (single runs / cores): %.2f\n" "$(echo "$monte_carlo_s / ($single_s / $(nproc))" | bc -l)"
