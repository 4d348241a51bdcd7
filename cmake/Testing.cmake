# flashmate_add_test(NAME SOURCES ... LIBS ...)
# One GoogleTest program; every case runs as its own CTest test, in a
# private temporary directory of its own, on the scaled clock and Qt's
# offscreen platform (tests/support/TestMain.cpp sets those defaults). The
# cases are labelled with the program's name (ctest -L host_tests).
function(flashmate_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE testsupport ${ARG_LIBS})
  gtest_discover_tests(${name}
    PROPERTIES TIMEOUT 120 LABELS ${name}
    DISCOVERY_TIMEOUT 30)
endfunction()
