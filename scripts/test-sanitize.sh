#!/usr/bin/env bash
# The test suite under the sanitizers, each build in its own folder:
# - build-asan/: everything with AddressSanitizer and UndefinedBehaviorSanitizer;
# - build-tsan/: the engine's tests (engine, platform layer, device list,
#   package reader, work folder, the engine against the simulated card, the
#   facade driving the worker), the client's runtime with its message
#   queues and the plug-in framework with its sinks, with ThreadSanitizer.
#   Qt from Debian is not built for it; tsan.supp, beside this script,
#   names the one Qt internal it cannot see into; lsan.supp names the
#   system libraries Qt loads for the client's view, whose own leaks the
#   leak checker would otherwise report.
# Any sanitizer report fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
supp=$PWD/scripts/tsan.supp
lsan_supp=$PWD/scripts/lsan.supp

configure() {
  local dir=$1 sanitize=$2
  [ -f "$dir/build.ninja" ] ||
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE="$sanitize"
}

echo "== AddressSanitizer + UndefinedBehaviorSanitizer (build-asan)"
configure build-asan address,undefined
cmake --build build-asan -j "$jobs"
(
  cd build-asan
  ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1} \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1} \
  LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$lsan_supp} \
    ctest --output-on-failure -j "$jobs"
)

echo "== ThreadSanitizer (build-tsan)"
engine_tests=(host_tests platform_tests setupapi_tests package_tests resource_tests devsim_tests engine_tests
              win32rt_tests framework_tests)
# Of the wizard's tests only the facade's: the window tests run QtGui, whose
# own thread pool the sanitizer cannot follow.
facade_tests='^Facade(Timer)?\.'

configure build-tsan thread
# Build-time tools (the package and skin-picture makers) run instrumented
# too; their runs are not under test here, and Qt's thread pool inside them
# is all the sanitizer could report, so they run with reports off.
TSAN_OPTIONS=report_bugs=0 cmake --build build-tsan -j "$jobs" --target "${engine_tests[@]}" wizard_tests
# Labels are "<product>/<program>".
labels=$(IFS='|'; echo "^(wizard|client)/(${engine_tests[*]})\$")
(
  cd build-tsan
  # The sanitizer slows the code several times over; the tests' clock runs
  # slower to keep their real-time margins.
  export WIN32_TIME_SCALE=${WIN32_TIME_SCALE:-0.03}
  export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:history_size=4:suppressions=$supp}
  ctest --output-on-failure -j "$jobs" -L "$labels"
  ctest --output-on-failure -j "$jobs" -L '^wizard/wizard_tests$' -R "$facade_tests"
)
