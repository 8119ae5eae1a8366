#!/usr/bin/env bash
# Cross-builds the core, the command line and the core tests for Windows (MinGW-w64), then runs
# them under Wine: the core tests, and the command line on every example against the golden
# reports — from the source tree, from a directory of Chinese names with spaces (Unix and Z:
# forms), with a CSV summary, SVG diagrams, the JSON result, bar design and a thickness study,
# and outputs into devices.
# Usage: scripts/windows-test.sh [LINUX_CLI] — a Linux tervalin-cli whose SVG and JSON files the
# Windows ones must equal byte for byte.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
build=$src/build-mingw
linux_cli=${1:-}
start=$(date +%s)

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# The optimisation of the Linux build without its debug information, which nobody reads under
# Wine here and which costs a quarter of the compile time.
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O3 -DNDEBUG" \
  -DTERVALIN_GUI=OFF -DTERVALIN_BENCH=OFF -DTERVALIN_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build "$build"
built=$(date +%s)

# A private Wine prefix: nothing of the user's own Wine set-up is used or touched.
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=C.UTF-8 LC_ALL=C.UTF-8
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "windows-test: creating the Wine prefix (first run only)"
  wineboot -i >/dev/null 2>&1
fi
wineserver -p 2>/dev/null || true # one server for every run below (wineboot may have left one), stopped on exit
trap 'wineserver -k 2>/dev/null || true' EXIT

fail=0
check() { # name, then a command that must succeed
  local name=$1
  shift
  if "$@"; then echo "windows-test: ok   $name"; else echo "windows-test: FAIL $name"; fail=1; fi
}

echo "windows-test: core tests under Wine"
check "core tests" wine "$build/tests/tervalin_tests.exe" --gtest_brief=1

cli=$build/tervalin-cli.exe # the bar table is copied beside it
bars=$src/data/rebar_data.dat
scratch=$build/scratch
rm -rf "$scratch"
mkdir -p "$scratch"

same() { cmp -s "$1" "$2" || { diff "$2" "$1" | head -20; return 1; }; }

# report_equals GOLDEN ARGS...: `calc ARGS` prints exactly GOLDEN and nothing on standard error.
report_equals() {
  local golden=$1
  shift
  wine "$cli" calc "$@" >"$scratch/out.txt" 2>"$scratch/err.txt" || { cat "$scratch/err.txt"; return 1; }
  [ ! -s "$scratch/err.txt" ] || { cat "$scratch/err.txt"; return 1; }
  same "$scratch/out.txt" "$golden"
}

for example in "$src"/examples/*.twall; do
  name=$(basename "$example" .twall)
  check "example $name" report_equals "$src/tests/golden/$name.txt" "$example" --bars "$bars"
done

# The project, the bar table and the outputs in folders named in Chinese with a space.
cn="$scratch/项目 一"
table="$scratch/钢筋 表/rebar_data.dat"
mkdir -p "$cn" "$(dirname "$table")"
cp "$src/examples/buried-two-storey.twall" "$cn/外墙.twall"
cp "$bars" "$table"
golden=$src/tests/golden/buried-two-storey.txt
zpath() { printf 'Z:%s' "$1" | tr / '\\'; }
zform=$(zpath "$cn/外墙.twall")
check "Chinese path, Unix form" report_equals "$golden" "$cn/外墙.twall" --bars "$table"
check "Chinese path, Z: form" report_equals "$golden" "$zform" --bars "$(zpath "$table")"
# From the project's directory by name; the bar table is then the one beside the program.
from_dir() { (cd "$cn" && report_equals "$golden" 外墙.twall); }
check "Chinese path, from the directory" from_dir

# Exchange files, a summary and diagrams written under Chinese names.
for example in "$src"/examples/*.twall; do cp "$example" "$cn/"; done
# Several times over: worker threads ending are where the Windows runtime once crashed, and a
# crash there leaves the exit status 0, so standard error must stay empty too.
summary_in_cn() {
  for round in 1 2 3 4 5; do
    rm -f "$cn/汇总 表.csv"
    (cd "$cn" && wine "$cli" calc defaults.twall buried-two-storey.twall three-storey-water-in-2.twall \
      --summary "汇总 表.csv" -j 2 >"$scratch/out.txt" 2>"$scratch/err.txt") || return 1
    [ ! -s "$scratch/err.txt" ] || { echo "round $round:"; cat "$scratch/err.txt"; return 1; }
    same "$cn/汇总 表.csv" "$src/tests/golden/summary.csv" || return 1
  done
}
check "summary under a Chinese name, five times" summary_in_cn
exchange_in_cn() {
  wine "$cli" calc "$cn/外墙.twall" --exchange "$cn/交换 目录" >/dev/null &&
    head -1 "$cn/交换 目录/input.txt" | grep -q '^NNODE,' && [ -s "$cn/交换 目录/output.txt" ]
}
check "exchange directory under a Chinese name" exchange_in_cn
svg_in_cn() {
  wine "$cli" calc "$cn/外墙.twall" --load-svg "$cn/荷载 图.svg" --moment-svg "$zform.弯矩.svg" >/dev/null || return 1
  grep -q '<svg' "$cn/荷载 图.svg" && grep -q '<svg' "$cn/外墙.twall.弯矩.svg" || return 1
  if [ -n "$linux_cli" ]; then
    (cd "$cn" && "$linux_cli" calc 外墙.twall --load-svg "$scratch/load.svg" --moment-svg "$scratch/moment.svg" >/dev/null) &&
      same "$cn/荷载 图.svg" "$scratch/load.svg" && same "$cn/外墙.twall.弯矩.svg" "$scratch/moment.svg"
  fi
}
check "SVG diagrams under Chinese names" svg_in_cn

json_in_cn() {
  (cd "$cn" && wine "$cli" calc 外墙.twall --check --json "结果 文件.json" >"$scratch/out.txt") || return 1
  grep -q '"format": *"tervalin-result"' "$cn/结果 文件.json" || return 1
  grep -q '现行规范' "$scratch/out.txt" || return 1
  if [ -n "$linux_cli" ]; then
    (cd "$cn" && "$linux_cli" calc 外墙.twall --check --json "$scratch/result.json" >"$scratch/linux.txt") &&
      same "$cn/结果 文件.json" "$scratch/result.json" && same "$scratch/out.txt" "$scratch/linux.txt"
  fi
}
check "JSON result and check under a Chinese name" json_in_cn

# Bar design written to a project, and a thickness study to CSV and SVG, under Chinese names.
design_in_cn() {
  wine "$cli" design "$cn/外墙.twall" -o "$(zpath "$cn/设计 结果.twall")" --bars "$table" >"$scratch/out.txt" &&
    wine "$cli" explore "$cn/外墙.twall" --thickness 250:350:50 --csv "$cn/比选 表.csv" --plot "$cn/比选 图.svg" \
      -j 2 --bars "$table" >>"$scratch/out.txt" || return 1
  grep -q '配筋设计' "$scratch/out.txt" && grep -q '"rebar_mode"' "$cn/设计 结果.twall" && [ -s "$cn/比选 表.csv" ] &&
    grep -q '<svg' "$cn/比选 图.svg" || return 1
  if [ -n "$linux_cli" ]; then
    (cd "$scratch" && "$linux_cli" design "$cn/外墙.twall" -o design.twall --bars "$table" >linux.txt &&
      "$linux_cli" explore "$cn/外墙.twall" --thickness 250:350:50 --csv study.csv --plot study.svg -j 2 \
        --bars "$table" >>linux.txt) &&
      same "$scratch/out.txt" "$scratch/linux.txt" && same "$cn/设计 结果.twall" "$scratch/design.twall" &&
      same "$cn/比选 表.csv" "$scratch/study.csv" && same "$cn/比选 图.svg" "$scratch/study.svg"
  fi
}
check "design and explore under Chinese names" design_in_cn

# PNG and PDF are drawn by Qt, which this build leaves out: a usage error naming them, no report.
qt_exports_refused() {
  local option status
  for option in --pdf --moment-png; do
    status=0
    wine "$cli" calc "$cn/外墙.twall" $option "$cn/计算书" >"$scratch/out.txt" 2>"$scratch/err.txt" || status=$?
    [ "$status" -eq 2 ] && grep -q -- "$option" "$scratch/err.txt" && [ ! -s "$scratch/out.txt" ] &&
      [ ! -e "$cn/计算书" ] || { cat "$scratch/err.txt"; return 1; }
  done
  status=0
  wine "$cli" explore "$cn/外墙.twall" --thickness 250:300:50 --plot "$cn/比选.png" >"$scratch/out.txt" \
    2>"$scratch/err.txt" || status=$?
  [ "$status" -eq 2 ] && grep -q -- '--plot .png' "$scratch/err.txt" && [ ! -s "$scratch/out.txt" ] &&
    [ ! -e "$cn/比选.png" ] || { cat "$scratch/err.txt"; return 1; }
}
check "PDF and PNG reported unavailable" qt_exports_refused

# Devices are written straight into, never replaced: NUL takes everything, a full one (a node made
# here, as root) is exit 1 and stays a device; so is a full standard output.
devices() {
  (cd "$scratch" && wine "$cli" calc "$cn/外墙.twall" --json NUL --load-svg NUL >"$scratch/out.txt") || return 1
  [ ! -e "$scratch/NUL" ] && same "$scratch/out.txt" "$golden" || return 1
  local status=0
  wine "$cli" calc "$cn/外墙.twall" >/dev/full 2>"$scratch/err.txt" || status=$?
  [ "$status" -eq 1 ] && grep -q '标准输出' "$scratch/err.txt" || { cat "$scratch/err.txt"; return 1; }
  if mknod "$scratch/full" c 1 7 2>/dev/null; then
    status=0
    wine "$cli" calc "$cn/外墙.twall" --json "$(zpath "$scratch/full")" >/dev/null 2>"$scratch/err.txt" || status=$?
    [ "$status" -eq 1 ] && [ -c "$scratch/full" ] && grep -q 'full' "$scratch/err.txt" || { cat "$scratch/err.txt"; return 1; }
  else
    echo "windows-test: full device node not made (needs root); NUL and standard output checked"
  fi
}
check "devices and a full standard output" devices

end=$(date +%s)
echo "windows-test: build $((built - start)) s, Wine runs $((end - built)) s"
exit $fail
