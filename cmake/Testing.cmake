# flashmate_add_test(NAME SOURCES ... LIBS ... PRODUCT wizard|client
#                    [TIME_SCALE factor] [TIMEOUT seconds])
# One GoogleTest program; every case runs as its own CTest test, in a
# private temporary directory of its own, on the scaled clock and Qt's
# offscreen platform (tests/support/TestMain.cpp sets those defaults). The
# cases carry one label, "<product>/<program>", so that a run picks either
# (ctest -L wizard, ctest -L client, ctest -L host_tests): ctest matches
# labels as regular expressions, and a list would not survive the discovery
# script.
#
# TIME_SCALE (default 0.01) is the clock's speed-up for the program's cases
# unless WIN32_TIME_SCALE says otherwise. Programs whose cases talk to a
# simulated card take a slower clock: the card answers from threads of its
# own, and on a loaded machine an answer can outlast a wait scaled down to a
# few milliseconds.
#
# TIMEOUT (default 120) is each case's bound in seconds, for programs whose
# cases start many programs of their own.
function(flashmate_add_test name)
  cmake_parse_arguments(ARG "" "PRODUCT;TIME_SCALE;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIME_SCALE)
    set(ARG_TIME_SCALE 0.01)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  if(NOT ARG_PRODUCT)
    message(FATAL_ERROR "flashmate_add_test(${name}): PRODUCT wizard or client")
  endif()
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
  target_compile_definitions(${name} PRIVATE TEST_TIME_SCALE="${ARG_TIME_SCALE}")
  target_link_libraries(${name} PRIVATE testsupport ${ARG_LIBS})
  gtest_discover_tests(${name}
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS ${ARG_PRODUCT}/${name}
    DISCOVERY_TIMEOUT 30)
endfunction()
