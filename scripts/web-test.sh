#!/usr/bin/env bash
# Builds the WebAssembly core (scripts/build-web.sh) and runs its command line under Node against
# the native one, byte for byte: the examples' reports, checks, JSON, diagrams, designs and
# studies, the frame solver, and 1000 random walls (TERVALIN_WEB_WALLS to change); then the page
# tervalin.html in Debian's chromium, offline, against the native command line
# (tests/web/page.mjs, on TERVALIN_PAGE_WALLS random walls, 1000 by default; its puppeteer-core is
# installed by scripts/setup.sh).
# Usage: scripts/web-test.sh NATIVE_CLI
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:?usage: scripts/web-test.sh NATIVE_CLI}
out=${TERVALIN_WEB_BUILD:-$PWD/build-web}/out
start=$(date +%s)
bash scripts/build-web.sh "$out"
built=$(date +%s)
# Both run whatever the other found; either failing fails the script.
failed=0
node tests/web/differential.mjs "$native" "$out" "$PWD" "${TERVALIN_WEB_WALLS:-1000}" || failed=1
noded=$(date +%s)
node tests/web/page.mjs "$native" "$out" "$PWD" "${TERVALIN_PAGE_WALLS:-1000}" || failed=1
end=$(date +%s)
echo "web-test: build $((built - start)) s, Node runs $((noded - built)) s, the page in chromium $((end - noded)) s"
exit $failed
