# talvik_add_plugin(NAME SOURCES ... [LIBS ...])
# A client plug-in: the MODULE library NAME.so with the plug-in framework
# (the OBJECT library TalvikFramework) linked in, built as every client
# module is (flashmate_client_module). It exports CreatePlugin and the
# classes its code marks; it links no other plug-in. The plug-ins land in
# the build's client folder.
function(talvik_add_plugin name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE TalvikFramework ${ARG_LIBS})
  flashmate_client_module(${name})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/client)
endfunction()

# talvik_add_plugin_library(NAME [OBJECT] SOURCES ... [PUBLIC_INCLUDE dir] [LIBS ...])
# A helper library of plug-in code, compiled as the plug-ins are
# (flashmate_client_code), so that each plug-in linking it holds its own
# copy: a STATIC library, or with OBJECT an object library whose every
# object goes into each plug-in that links it (for code that must be there
# whether or not the plug-in calls it). PUBLIC_INCLUDE is the folder its
# users include it from; LIBS are linked PUBLIC.
function(talvik_add_plugin_library name)
  cmake_parse_arguments(ARG "OBJECT" "PUBLIC_INCLUDE" "SOURCES;LIBS" ${ARGN})
  if(ARG_OBJECT)
    add_library(${name} OBJECT ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  flashmate_client_code(${name})
  if(ARG_PUBLIC_INCLUDE)
    target_include_directories(${name} PUBLIC ${ARG_PUBLIC_INCLUDE})
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()
