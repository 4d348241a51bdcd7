# flashmate_add_test(NAME SOURCES ... LIBS ... [ENV VAR=value ...])
# One GoogleTest program; every case runs as its own CTest test, in a
# private temporary directory of its own (tests/support/TestMain.cpp).
function(flashmate_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE testsupport ${ARG_LIBS})
  set(env "WIN32_TIME_SCALE=0.01" ${ARG_ENV})
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "${env}" TIMEOUT 120
    DISCOVERY_TIMEOUT 30)
endfunction()
