# talvik_add_plugin(NAME SOURCES ... [LIBS ...] [EXPORTS ...])
# A client plug-in: the MODULE library NAME.so with the plug-in framework
# (the OBJECT library TalvikFramework) linked in, built as every client
# module is (flashmate_client_module). It exports CreatePlugin, the members
# of the classes plug-ins export (CPublicFunction, CPlayTone) and the C
# functions EXPORTS names, and nothing else: the standard templates its code
# instantiates keep their namespace's default visibility, and two plug-ins'
# copies would interpose each other. It links no other plug-in. The
# plug-ins land in the build's client folder.
function(talvik_add_plugin name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;EXPORTS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE TalvikFramework ${ARG_LIBS})
  flashmate_client_module(${name})
  set(exported "")
  foreach(function CreatePlugin ${ARG_EXPORTS})
    string(APPEND exported "    ${function};\n")
  endforeach()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.exports)
  file(CONFIGURE OUTPUT ${script} @ONLY CONTENT
"{
  global:
@exported@    extern \"C++\" {
      CPublicFunction::*;
      CPlayTone::*;
    };
  local: *;
};
")
  target_link_options(${name} PRIVATE -Wl,--version-script=${script})
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${script})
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
