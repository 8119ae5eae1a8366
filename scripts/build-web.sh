#!/usr/bin/env bash
# Builds the WebAssembly core with Debian's emscripten: the same sources as the native build,
# configured with emcmake and -DTERVALIN_GUI=OFF, in build-web/ (TERVALIN_WEB_BUILD to change).
# Writes into OUTDIR the command line for Node (tervalin-cli.js and .wasm, the runner of the web
# tests) with the bar table beside it, and the page tervalin.html: the whole calculator in one file.
# Usage: scripts/build-web.sh OUTDIR
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
out=${1:?usage: scripts/build-web.sh OUTDIR}
build=${TERVALIN_WEB_BUILD:-$src/build-web}
command -v emcmake >/dev/null || { echo "build-web: emcmake not found (apt-get install emscripten)" >&2; exit 1; }
# Debian's emscripten finds its JavaScript tools (acorn for the optimised link) only there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
start=$(date +%s)

if [ ! -f "$build/build.ninja" ]; then
  emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTERVALIN_GUI=OFF -DTERVALIN_BENCH=OFF -DTERVALIN_WERROR=ON >/dev/null
fi
cmake --build "$build" -j2 --target tervalin-cli tervalin-page

mkdir -p "$out"
cp "$build/tervalin-cli.js" "$build/tervalin-cli.wasm" "$out/"
cp data/rebar_data.dat "$out/"
contact=$(sed -n 's/^TERVALIN_CONTACT:STRING=//p' "$build/CMakeCache.txt")
node web/assemble.mjs "$build/tervalin-page.js" "$out/tervalin.html" "$contact"
end=$(date +%s)
echo "build-web: $out/tervalin-cli.wasm $(stat -c %s "$out/tervalin-cli.wasm") bytes," \
  "$out/tervalin.html $(stat -c %s "$out/tervalin.html") bytes, built in $((end - start)) s"
