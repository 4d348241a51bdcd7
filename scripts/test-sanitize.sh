#!/usr/bin/env bash
# The test suite under the sanitizers, each build in its own folder:
# - build-asan/: everything with AddressSanitizer and UndefinedBehaviorSanitizer;
# - build-tsan/: the engine's tests (engine, platform layer, device list,
#   package reader, work folder, the engine against the simulated card, the
#   facade driving the worker) and every client program that loads no Qt
#   (the plug-ins, the stand-in host and engine, the whole client end to
#   end), with ThreadSanitizer. Qt from Debian is not built for it;
#   tsan.supp, beside this script, names the one Qt internal it cannot see
#   into; lsan.supp names the system libraries Qt loads for the client's
#   view, whose own leaks the leak checker would otherwise report.
# Any sanitizer report fails its test. Both halves always run; each says how
# it went at the end, and the script fails when either did.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
supp=$PWD/scripts/tsan.supp
lsan_supp=$PWD/scripts/lsan.supp

configure() {
  local dir=$1 sanitize=$2
  [ -f "$dir/build.ninja" ] ||
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE="$sanitize"
}

# Runs ctest in a build folder with the given arguments, keeping its
# summary line for the report.
run_ctest() {
  local dir=$1 log=$2
  shift 2
  (cd "$dir" && ctest --output-on-failure -j "$jobs" "$@") 2>&1 | tee -a "$log"
}

asan() {
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer (build-asan)"
  rm -f build-asan/test-sanitize.log
  configure build-asan address,undefined || return 1
  cmake --build build-asan -j "$jobs" || return 1
  # intercept_tls_get_addr=0: GCC 12's runtime can take a block of dynamic
  # TLS that lands on a certain offset for an old glibc's header, and its
  # leak checker's tracer then dies at the program's exit ("Tracer caught
  # signal 11") with no leak found.
  ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0} \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1} \
  LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$lsan_supp} \
    run_ctest build-asan build-asan/test-sanitize.log
}

tsan() {
  echo "== ThreadSanitizer (build-tsan)"
  # zoph_sip_tests and client_sip_e2e (the SIP backend against SIPp) run in
  # the ASan half only: libre and librem come from Debian uninstrumented, so
  # the sanitizer cannot see the handover between their thread and the
  # engine's.
  local engine_tests=(host_tests platform_tests setupapi_tests package_tests resource_tests devsim_tests engine_tests)
  # Of the wizard's tests only the facade's: the window tests run QtGui, whose
  # own thread pool the sanitizer cannot follow.
  local facade_tests='^Facade(Timer)?\.'
  # The client's programs that load Qt, for the same reason: the view and
  # its tests, the demo, the whole session and real X input run as programs
  # on the view, the caption fit measured on it, and the pictures painted
  # with QtGui; and the SIP backend's, for the reason above.
  local client_qt='^client/(view_.*|client_demo_tests|client_session_program|client_login_xinput|client_text_fit|client_resources_tests|zoph_sip_tests|client_sip_e2e)$'
  rm -f build-tsan/test-sanitize.log
  configure build-tsan thread || return 1
  # Build-time tools (the package and skin-picture makers) run instrumented
  # too; their runs are not under test here, and Qt's thread pool inside them
  # is all the sanitizer could report, so they run with reports off.
  TSAN_OPTIONS=report_bugs=0 cmake --build build-tsan -j "$jobs" || return 1
  # Labels are "<product>/<program>".
  local labels
  labels=$(IFS='|'; echo "^(wizard/(${engine_tests[*]})|client/.*)\$")
  # The sanitizer slows the code several times over: every program's clock
  # runs that much slower than its own (cmake/Testing.cmake), so that the
  # real-time margins of those that talk to the simulated card stay theirs.
  export TEST_CLOCK_SLOWDOWN=${TEST_CLOCK_SLOWDOWN:-3}
  export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:history_size=4:suppressions=$supp}
  local status=0
  run_ctest build-tsan build-tsan/test-sanitize.log -L "$labels" -LE "$client_qt" || status=1
  run_ctest build-tsan build-tsan/test-sanitize.log -L '^wizard/wizard_tests$' -R "$facade_tests" || status=1
  return $status
}

# What a half's ctest runs said, one line each.
summary() {
  local log=$1
  if [ -f "$log" ] && grep -q 'tests passed' "$log"; then
    grep -o '[0-9]*% tests passed, [0-9]* tests failed out of [0-9]*' "$log" | paste -sd ';' -
  else
    echo "did not get to its tests"
  fi
}

asan_status=0
tsan_status=0
asan || asan_status=$?
tsan || tsan_status=$?

echo "== Summary"
verdict() { [ "$1" -eq 0 ] && echo passed || echo FAILED; }
echo "AddressSanitizer + UndefinedBehaviorSanitizer: $(verdict $asan_status) ($(summary build-asan/test-sanitize.log))"
echo "ThreadSanitizer: $(verdict $tsan_status) ($(summary build-tsan/test-sanitize.log))"
[ $asan_status -eq 0 ] && [ $tsan_status -eq 0 ]
