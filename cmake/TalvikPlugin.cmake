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
