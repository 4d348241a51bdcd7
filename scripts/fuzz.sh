#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in their own build folder
# and runs them one after another, each for FUZZ_SECONDS (60 by default) in
# FUZZ_JOBS processes at once (libFuzzer's -fork; all cores by default), from
# a copy of its seed corpus, so that the runs never grow the repository's
# corpus. A target that crashes, hangs, leaks or trips a sanitizer fails the
# run; its input is kept under <build>/fuzz-run/<name>/ and printed. Each
# target's executions, time and rate are said at the end. With FUZZ_RUNS,
# a target also ends once it has run that many inputs (all jobs together),
# and then has no time limit unless FUZZ_SECONDS is given too.
#   scripts/fuzz.sh [build folder] [target name ...]
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
shift || true
# A run limit alone means no time limit (libFuzzer's 0); else 60 s a target.
if [ -n "${FUZZ_RUNS:-}" ] && [ -z "${FUZZ_SECONDS:-}" ]; then seconds=0; else seconds=${FUZZ_SECONDS:-60}; fi
jobs=${JOBS:-$(nproc)}
fuzz_jobs=${FUZZ_JOBS:-$jobs}
limit=()
[ -n "${FUZZ_RUNS:-}" ] && limit=("-runs=$FUZZ_RUNS")

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DFLASHMATE_FUZZ=ON || exit 1
fi
cmake --build "$build" --target fuzzers -j "$jobs" || exit 1

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for dir in fuzz/corpus/*/; do
    names+=("$(basename "$dir")")
  done
fi

# A small quarantine: freed memory comes back soon instead of fresh pages
# (the default 256 MB costs most targets half their speed in page faults);
# an input's own use after free is still caught.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1:quarantine_size_mb=16}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export QT_QPA_PLATFORM=offscreen

# The executions a run reports last: the final stats of a single process,
# or the last status line of a forking run (all its jobs together).
executions() {
  local log=$1 n
  n=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1)
  [ -n "$n" ] || n=$(grep -o '^#[0-9]*' "$log" | tail -n 1 | tr -d '#')
  echo "${n:-0}"
}

report=()
failed=0
for name in "${names[@]}"; do
  target="$build/fuzz/fuzz_$name"
  work="$build/fuzz-run/$name"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/tmp"
  cp -r "fuzz/corpus/$name/." "$work/corpus/"
  dict=()
  [ -f "fuzz/dict/$name.dict" ] && dict=("-dict=fuzz/dict/$name.dict")
  fork=()
  [ "$fuzz_jobs" -gt 1 ] && fork=("-fork=$fuzz_jobs")
  start=$(date +%s)
  TMPDIR="$work/tmp" "$target" "$work/corpus" "${dict[@]}" "${fork[@]}" "${limit[@]}" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/" >"$work/log" 2>&1
  status=$?
  elapsed=$(( $(date +%s) - start ))
  runs=$(executions "$work/log")
  rate=$(( runs / (elapsed > 0 ? elapsed : 1) ))
  if [ $status -eq 0 ]; then
    line="fuzz: $name ok, $runs runs in ${elapsed}s ($rate/s, $fuzz_jobs jobs)"
  else
    line="fuzz: $name FAILED after $runs runs in ${elapsed}s, log $work/log"
    failed=1
    tail -n 60 "$work/log"
    ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* 2>/dev/null
  fi
  echo "$line"
  report+=("$line")
done

echo "== Summary"
printf '%s\n' "${report[@]}"
exit $failed
