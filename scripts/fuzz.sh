#!/usr/bin/env bash
# Builds the two fuzzers with clang (in build-fuzz) and runs each for a bounded
# time, starting from the committed corpus and regression cases. New inputs go
# to build-fuzz/work/, never into the committed corpus. A crash, hang, leak or
# broken invariant fails the script; the input that caused it is kept in
# build-fuzz/findings/<harness>/ (copy it to fuzz/regressions/<harness>/ once
# the fault is fixed, so that the test suite replays it).
#
# Usage: bash scripts/fuzz.sh [SECONDS [WORKERS]]
#   SECONDS  per fuzzer, default 120
#   WORKERS  processes that fuzz each harness at once (libFuzzer's fork mode),
#            default 1; a 30-minute run on four: bash scripts/fuzz.sh 1800 4
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-120}
workers=${2:-1}
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ && "$workers" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: bash scripts/fuzz.sh [SECONDS [WORKERS]]" >&2
  exit 2
fi
parallel=()
if [ "$workers" -gt 1 ]; then parallel=(-fork="$workers"); fi
bash scripts/setup.sh fuzz

{
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELL_FUZZ=ON
  cmake --build build-fuzz -j"$(nproc)"
} >&2

# harness:max_len; a protocol input may hold a line longer than the reader takes.
# An input may take a while without hanging: a set-up with every piece in reach
# of another can make a search's first iteration, which no limit cuts short,
# tens of millions of nodes, about 50 s under the sanitizers; a real hang still
# runs into the per-input timeout.
timeout=120
failed=0
for entry in protocol:102400 position:8192; do
  harness=${entry%%:*}
  max_len=${entry#*:}
  work=build-fuzz/work/$harness
  findings=build-fuzz/findings/$harness
  log=build-fuzz/$harness-fuzz.log
  rm -rf "$work"
  mkdir -p "$work" "$findings"
  status=0
  "build-fuzz/fuzz/vell-fuzz-$harness" "$work" "fuzz/corpus/$harness" "fuzz/regressions/$harness" \
    -dict="fuzz/$harness.dict" -max_len="$max_len" -max_total_time="$seconds" -timeout="$timeout" \
    -rss_limit_mb=2048 -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$findings/" \
    "${parallel[@]}" >"$log" 2>&1 || status=$?
  # One process prints its total at the end; in fork mode the last status line has it.
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ -z "$executions" ]; then executions=$(sed -n 's/^#\([0-9]*\):.*/\1/p' "$log" | tail -n 1); fi
  if [ "$status" -eq 0 ]; then
    echo "fuzz: $harness: ${executions:-0} executions in ${seconds} s on $workers worker(s), no faults"
  else
    failed=1
    echo "fuzz: $harness: FAILED after ${executions:-?} executions (exit $status); log: $log" >&2
    grep -E "harness:|ERROR|SUMMARY|Test unit written" "$log" >&2 || tail -n 20 "$log" >&2
    echo "fuzz: $harness: reproducers in $findings/ (replay: build-fuzz/fuzz/vell-fuzz-$harness FILE)" >&2
  fi
done
exit "$failed"
