#!/usr/bin/env bash
# Fuzzes the parsers. Builds the libFuzzer targets in build/fuzz (clang, FP_FUZZ=ON) and
# runs each target in turn for SECONDS seconds with JOBS workers (default: 600 s, all
# cores), starting from tests/fuzz/corpus/<target> and a growing corpus kept in
# build/fuzz/corpus/<target>. A finding is copied to tests/fuzz/regressions/<target>/,
# where the replay test keeps it; the script then fails.
#   scripts/fuzz.sh [--seconds N] [--jobs N] [--ci] [target ...]
# --ci: the short run of ./test.sh: the targets side by side, two at a time (or JOBS),
# one worker each, no growing corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=600
jobs=$(nproc)
ci=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --ci) ci=1; shift ;;
    -h|--help) sed -n 2,10p "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [ ${#targets[@]} -eq 0 ]; then
  for d in tests/fuzz/corpus/*/; do targets+=("$(basename "$d")"); done
fi

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFP_FUZZ=ON -DFP_BENCH=OFF >/dev/null
cmake --build build/fuzz -j "$jobs" --target fuzz_targets

bin=build/fuzz/tests/fuzz
out=build/fuzz/findings
mkdir -p "$out"
# Scratch files of the targets (a crash leaves its own behind) stay in the build folder.
export TMPDIR="$PWD/build/fuzz/tmp"
rm -rf "$TMPDIR" && mkdir -p "$TMPDIR"
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Copies the findings of one target into its regression folder; false when there were any.
keep_findings() {
  local t=$1 found=0
  for f in "$out/$t"-*; do
    [ -e "$f" ] || continue
    mkdir -p "tests/fuzz/regressions/$t"
    cp "$f" "tests/fuzz/regressions/$t/$(basename "$f")"
    echo "fuzz: $t: finding kept as tests/fuzz/regressions/$t/$(basename "$f")" >&2
    found=1
  done
  return $found
}

# One target: libFuzzer's summary line (exec/s, cov, ft) goes to the log's end.
run_one() {
  local t=$1 workers=$2 corpus=$3
  local log="$out/$t.log"
  local args=(-max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
              -artifact_prefix="$out/$t-")
  if [ "$workers" -gt 1 ]; then args+=(-fork="$workers" -ignore_crashes=1); fi
  "$bin/fuzz_$t" "${args[@]}" $corpus "tests/fuzz/corpus/$t" >"$log" 2>&1 || true
  local summary
  summary=$(grep -E '^#[0-9]+:?[[:space:]].*cov:' "$log" | tail -1 || true)
  echo "fuzz: $t: ${summary:-no summary, see $log}"
}

rm -f "$out"/*-crash-* "$out"/*-leak-* "$out"/*-timeout-* "$out"/*-oom-* "$out"/*-slow-unit-* 2>/dev/null || true
status=0
if [ "$ci" -eq 1 ]; then
  # Side by side, `jobs` at a time, each on a scratch corpus that is thrown away.
  running=0
  for t in "${targets[@]}"; do
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/fp_fuzz_$t.XXXXXX")
    ( run_one "$t" 1 "$scratch"; rm -rf "$scratch" ) &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
  done
  wait
else
  for t in "${targets[@]}"; do
    mkdir -p "build/fuzz/corpus/$t"
    run_one "$t" "$jobs" "build/fuzz/corpus/$t"
  done
fi
for t in "${targets[@]}"; do keep_findings "$t" || status=1; done
if [ "$status" -ne 0 ]; then
  echo "fuzz: findings above; fix the parser and keep the files as regressions" >&2
fi
exit "$status"
