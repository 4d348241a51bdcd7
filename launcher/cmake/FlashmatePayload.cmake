# flashmate_add_launcher(<target>
#     ENTRIES <path>=<file> ...
#     [RUNTIME_LIBRARIES <regex>]
#     [DEPENDS <target-or-file> ...])
#
# Builds the launcher <target> with the files of ENTRIES compiled in. <path>
# is where the file goes in the launcher's private directory (relative, '/'
# between folders); <file> may be a generator expression. The launcher runs
# the entry named "Flashmate". With RUNTIME_LIBRARIES, the shared libraries
# that the ELF entries need, directly or through each other, and whose file
# names match <regex>, are carried too, under their own names at the top of
# the directory; they are looked up at build time, once the entries exist.
#
# The payload is one assembler file, remade at build time, that pulls every
# file in with .incbin and ends with an index (Payload.h).
function(flashmate_add_launcher target)
  set(scripts ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  cmake_parse_arguments(ARG "" "RUNTIME_LIBRARIES" "ENTRIES;DEPENDS" ${ARGN})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${target}.payload)
  set(entries ${work}/entries.txt)
  set(runtime ${work}/runtime.txt)
  set(asm ${work}/payload.s)

  list(JOIN ARG_ENTRIES "\n" content)
  file(GENERATE OUTPUT ${entries} CONTENT "${content}\n")

  if(ARG_RUNTIME_LIBRARIES)
    add_custom_command(OUTPUT ${runtime}
      COMMAND ${CMAKE_COMMAND} -DENTRIES=${entries} -DOUTPUT=${runtime}
              -DINCLUDE=${ARG_RUNTIME_LIBRARIES}
              -P ${scripts}/CollectRuntime.cmake
      DEPENDS ${entries} ${ARG_DEPENDS} ${scripts}/CollectRuntime.cmake
      COMMENT "Finding the runtime libraries for ${target}"
      VERBATIM)
    set(lists -DENTRIES=${entries} -DRUNTIME=${runtime})
  else()
    set(runtime "")
    set(lists -DENTRIES=${entries})
  endif()

  # The depfile names every payload file, so that a changed file makes the
  # assembler file anew and the launcher is relinked with it.
  add_custom_command(OUTPUT ${asm}
    COMMAND ${CMAKE_COMMAND} ${lists} -DOUTPUT=${asm} -DDEPFILE=${asm}.d
            -P ${scripts}/MakePayload.cmake
    DEPENDS ${entries} ${runtime} ${ARG_DEPENDS} ${scripts}/MakePayload.cmake
    DEPFILE ${asm}.d
    COMMENT "Packing the payload of ${target}"
    VERBATIM)

  add_executable(${target} ${asm})
  target_link_libraries(${target} PRIVATE flashmate_launcher)
endfunction()
