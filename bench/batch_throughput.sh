#!/usr/bin/env bash
# Batch throughput: N generated wall variants through `tervalin-cli calc ... --summary -j J`.
# usage: bench/batch_throughput.sh [CLI] [N] [J]     prints walls per second and, where GNU time is
# installed, the peak resident size (it should not grow with N: a batch holds a few walls at once)
set -euo pipefail
cli=${1:-build/tervalin-cli}
n=${2:-1000}
jobs=${3:-2}
src=$(cd "$(dirname "$0")/.." && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# Variants of the default wall: storey count, groundwater depth, thickness and surcharge vary.
for ((i = 0; i < n; i++)); do
  storeys=$((1 + i % 4))
  z2=$((2000 + (i * 37) % 14000))
  t=$((300 + (i % 5) * 50))
  pl=$((5 + i % 11))
  sed -e "s/\"storeys\": 4/\"storeys\": $storeys/" \
      -e "s/\"z2_mm\": \"8000\"/\"z2_mm\": \"$z2\"/" \
      -e "s/\"t_mm\": \"400\"/\"t_mm\": \"$t\"/g" \
      -e "s/\"pl\": \"8\"/\"pl\": \"$pl\"/" \
      "$src/examples/defaults.twall" > "$dir/wall-$i.twall"
done

measure=()
[ -x /usr/bin/time ] && measure=(/usr/bin/time -f "peak resident size %M kB" -o "$dir/rss")
start=$(date +%s.%N)
"${measure[@]}" "$cli" calc "$dir"/wall-*.twall --bars "$src/data/rebar_data.dat" --summary "$dir/summary.csv" -j "$jobs" \
  2> "$dir/warnings" # the clamped groundwater depths of the variants; reports are not printed
end=$(date +%s.%N)
[ -f "$dir/rss" ] && cat "$dir/rss"
rows=$(($(wc -l < "$dir/summary.csv") - 1))
awk -v n="$n" -v s="$start" -v e="$end" -v r="$rows" \
  'BEGIN { printf "%d walls (%d storey rows) in %.3f s: %.0f walls/s\n", n, r, e - s, n / (e - s) }'
