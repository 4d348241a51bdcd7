# cmake -DENTRIES=<list> -DRUNTIME=<list> -DOUTPUT=<file.s> -DDEPFILE=<file.d>
#       -P MakePayload.cmake
# Turns the payload lists (lines "<path>=<file>") into an assembler file
# that includes every file and ends with the index that Payload.h declares.
cmake_minimum_required(VERSION 3.25)
set(lines "")
foreach(list_file IN ITEMS "${ENTRIES}" "${RUNTIME}")
  if(list_file)
    file(STRINGS "${list_file}" more)
    list(APPEND lines ${more})
  endif()
endforeach()

# Text for a double-quoted assembler string.
function(quote out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# Text for one name in a make-style depfile.
function(depfile_name out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE " " "\\ " text "${text}")
  string(REPLACE "#" "\\#" text "${text}")
  string(REPLACE "$" "$$" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(data "\t.section .rodata.flashmate_payload,\"a\"\n")
set(names "\t.section .rodata.flashmate_payload_names,\"a\"\n")
set(index "")
set(depends "")
set(seen "")
set(n 0)
foreach(line IN LISTS lines)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  if(NOT line MATCHES "^([^=]+)=(.+)$")
    message(FATAL_ERROR "payload: not a <path>=<file> line: ${line}")
  endif()
  set(path "${CMAKE_MATCH_1}")
  set(file "${CMAKE_MATCH_2}")
  # The path is joined to the private directory: it must stay inside it.
  if(path MATCHES "^/" OR path MATCHES "(^|/)\\.\\.?(/|$)" OR path MATCHES "//|/$"
     OR path MATCHES "[\"\\\\\n]")
    message(FATAL_ERROR "payload: '${path}' is not a plain relative path")
  endif()
  if(path IN_LIST seen)
    message(FATAL_ERROR "payload: '${path}' is given twice")
  endif()
  list(APPEND seen "${path}")
  if(NOT EXISTS "${file}" OR IS_DIRECTORY "${file}")
    message(FATAL_ERROR "payload: no file '${file}' for '${path}'")
  endif()

  quote(qfile "${file}")
  string(APPEND data "\t.balign 64\n.Ldata${n}:\n\t.incbin ${qfile}\n.Lend${n}:\n")
  string(APPEND names ".Lname${n}:\n\t.asciz \"${path}\"\n")
  string(APPEND index "\t.dc.a .Lname${n}, .Ldata${n}, .Lend${n} - .Ldata${n}\n")
  depfile_name(dfile "${file}")
  string(APPEND depends " ${dfile}")
  math(EXPR n "${n} + 1")
endforeach()

file(WRITE "${OUTPUT}" "/* Made by MakePayload.cmake from ${ENTRIES}; do not edit. */\n"
  "${data}${names}"
  "\t.section .data.rel.ro.flashmate_payload,\"aw\"\n"
  "\t.balign 16\n"
  "\t.globl flashmate_payload\n"
  "flashmate_payload:\n${index}"
  "\t.globl flashmate_payload_count\n"
  "flashmate_payload_count:\n\t.dc.a ${n}\n"
  "\t.section .note.GNU-stack,\"\"\n")

depfile_name(target "${OUTPUT}")
file(WRITE "${DEPFILE}" "${target}:${depends}\n")
