#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang++, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs each one on its seed corpus for a few seconds. Any crash, sanitizer report,
# uncaught exception other than the program's own error, hang or huge allocation fails the run and
# leaves the input in build-fuzz/findings/<target>/. docs/fuzzing.md tells how to run long.
#
#   scripts/fuzz.sh [-t SECONDS] [-j JOBS] [TARGET...]
#     -t SECONDS  time per target (default 8)
#     -j JOBS     parallel fuzzing processes per target (default 1)
#     TARGET      model_file result_file project_file bar_table calculation (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=8
jobs=1
while getopts "t:j:" opt; do
  case $opt in
  t) seconds=$OPTARG ;;
  j) jobs=$OPTARG ;;
  *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(model_file result_file project_file bar_table calculation)

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTERVALIN_FUZZ=ON -DTERVALIN_GUI=OFF -DTERVALIN_BENCH=OFF -DTERVALIN_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build build-fuzz --target $(printf 'fuzz_%s ' "${targets[@]}")

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
# The targets' private directories go here: libFuzzer exits without running exit handlers.
export TMPDIR=$PWD/build-fuzz/tmp
failed=()
for t in "${targets[@]}"; do
  rm -rf "$TMPDIR" && mkdir -p "$TMPDIR"
  # New inputs go to the working corpus; the committed seeds (and regression cases) are read only.
  work=build-fuzz/corpus/$t
  findings=build-fuzz/findings/$t
  mkdir -p "$work" "$findings"
  args=("$work" "fuzz/corpus/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024
    -artifact_prefix="$findings/" -print_final_stats=1)
  [ -f "fuzz/$t.dict" ] && args+=(-dict="fuzz/$t.dict")
  [ "$jobs" -gt 1 ] && args+=(-fork="$jobs" -ignore_crashes=0)
  log=build-fuzz/$t.log
  echo "fuzz: $t for ${seconds}s (log $log)"
  if build-fuzz/fuzz/fuzz_"$t" "${args[@]}" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^Done' "$log" | sed 's/^/  /' || true
  else
    echo "fuzz: $t FAILED; input kept in $findings/:"
    ls "$findings" | sed 's/^/  /'
    grep -E 'ERROR|SUMMARY|fuzz finding|==[0-9]+==' "$log" | head -20 | sed 's/^/  /' || true
    failed+=("$t")
  fi
  rm -rf "$TMPDIR"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]}"
  exit 1
fi
echo "fuzz: ${#targets[@]} passed, 0 failed"
