# cmake -DENTRIES=<list> -DOUTPUT=<list> -DINCLUDE=<regex> -P CollectRuntime.cmake
# Writes, as payload lines "<name>=<file>", the shared libraries that the ELF
# files of the payload list need, directly or through each other, and whose
# names match INCLUDE. Libraries that do not match are left to the system,
# and so is everything they need.
cmake_minimum_required(VERSION 3.25)
file(STRINGS "${ENTRIES}" lines)
set(executables "")
set(modules "")
set(taken "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([^=]+)=(.+)$")
    continue()
  endif()
  set(path "${CMAKE_MATCH_1}")
  set(file "${CMAKE_MATCH_2}")
  list(APPEND taken "${path}")
  file(READ "${file}" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    continue()
  endif()
  if(path MATCHES "\\.so(\\.|$)")
    list(APPEND modules "${file}")
  else()
    list(APPEND executables "${file}")
  endif()
endforeach()

file(GET_RUNTIME_DEPENDENCIES
  EXECUTABLES ${executables}
  MODULES ${modules}
  RESOLVED_DEPENDENCIES_VAR resolved
  UNRESOLVED_DEPENDENCIES_VAR unresolved
  CONFLICTING_DEPENDENCIES_PREFIX conflict
  PRE_INCLUDE_REGEXES "${INCLUDE}"
  PRE_EXCLUDE_REGEXES ".*")
if(unresolved)
  message(FATAL_ERROR "runtime: cannot find ${unresolved}")
endif()
if(conflict_FILENAMES)
  message(FATAL_ERROR "runtime: more than one file for ${conflict_FILENAMES}")
endif()

set(content "")
list(SORT resolved)
foreach(file IN LISTS resolved)
  get_filename_component(name "${file}" NAME)
  if(NOT name IN_LIST taken)
    string(APPEND content "${name}=${file}\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${content}")
