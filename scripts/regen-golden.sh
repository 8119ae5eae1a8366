#!/usr/bin/env bash
# Rewrites the golden reports from the current build. Read the diff before committing it:
# a golden file changes only when a report is meant to change.
set -euo pipefail
cd "$(dirname "$0")/.."
cli=$(realpath "${1:-build/tervalin-cli}")
bars=data/rebar_data.dat
export LC_ALL=C
"$cli" calc --bars "$bars" > tests/golden/defaults.txt
"$cli" calc --check --bars "$bars" > tests/golden/defaults-check.txt
for f in examples/*.twall; do
  name=$(basename "$f" .twall)
  [ "$name" = defaults ] && continue
  "$cli" calc "$f" --bars "$bars" > "tests/golden/$name.txt"
done
# The batch summary, its rows in the files' order (file names as the batch test gives them).
(cd examples && "$cli" calc defaults.twall buried-two-storey.twall three-storey-water-in-2.twall \
  --bars "../$bars" --summary ../tests/golden/summary.csv -j 2)
git --no-pager diff --stat -- tests/golden
