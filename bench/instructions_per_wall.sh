#!/usr/bin/env bash
# Instructions a wall in a batch, counted by callgrind (valgrind): `calc <N walls> --summary -j 1`
# on the variants bench/batch_throughput.sh makes, and the same on one wall. Prints the total over
# N and the cost of one more wall ((N-wall run − 1-wall run) / (N − 1)); the difference is the
# start of the process (loading the shared libraries, the bar table).
# usage: bench/instructions_per_wall.sh [CLI] [N]
set -euo pipefail
cli=${1:-build/tervalin-cli}
n=${2:-100}
src=$(cd "$(dirname "$0")/.." && pwd)
command -v valgrind >/dev/null || { echo "instructions_per_wall: valgrind not found (apt-get install valgrind)" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for ((i = 0; i < n; i++)); do
  sed -e "s/\"storeys\": 4/\"storeys\": $((1 + i % 4))/" \
      -e "s/\"z2_mm\": \"8000\"/\"z2_mm\": \"$((2000 + (i * 37) % 14000))\"/" \
      -e "s/\"t_mm\": \"400\"/\"t_mm\": \"$((300 + (i % 5) * 50))\"/g" \
      -e "s/\"pl\": \"8\"/\"pl\": \"$((5 + i % 11))\"/" \
      "$src/examples/defaults.twall" > "$dir/wall-$(printf %05d "$i").twall"
done
count() { # instructions of one run over the given files
  valgrind --tool=callgrind --callgrind-out-file="$dir/cg.out" "$cli" calc "$@" \
    --bars "$src/data/rebar_data.dat" --summary "$dir/summary.csv" -j 1 2>&1 >/dev/null |
    sed -n 's/.*Collected : *//p'
}
all=$(count "$dir"/wall-*.twall)
one=$(count "$dir/wall-00000.twall")
awk -v a="$all" -v o="$one" -v n="$n" 'BEGIN {
  printf "%d walls: %.0f instructions in all, %.0f a wall; one more wall %.0f; the start %.0f\n",
         n, a, a / n, (a - o) / (n - 1), o - (a - o) / (n - 1) }'
