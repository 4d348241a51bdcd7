# flashmate_add_test(NAME SOURCES ... LIBS ... PRODUCT wizard|client)
# One GoogleTest program; every case runs as its own CTest test, in a
# private temporary directory of its own, on the scaled clock and Qt's
# offscreen platform (tests/support/TestMain.cpp sets those defaults). The
# cases carry one label, "<product>/<program>", so that a run picks either
# (ctest -L wizard, ctest -L client, ctest -L host_tests): ctest matches
# labels as regular expressions, and a list would not survive the discovery
# script.
function(flashmate_add_test name)
  cmake_parse_arguments(ARG "" "PRODUCT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_PRODUCT)
    message(FATAL_ERROR "flashmate_add_test(${name}): PRODUCT wizard or client")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE testsupport ${ARG_LIBS})
  gtest_discover_tests(${name}
    PROPERTIES TIMEOUT 120 LABELS ${ARG_PRODUCT}/${name}
    DISCOVERY_TIMEOUT 30)
endfunction()
