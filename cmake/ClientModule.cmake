# flashmate_client_code(TARGET)
# Compiles TARGET's code as all of the client's modules are compiled:
# position independent, nothing exported but what the code marks, its own
# copy of every inline and template; 8-bit literals stay UTF-8, the ANSI
# code page. The one place these flags are written.
function(flashmate_client_code target)
  set_target_properties(${target} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fno-gnu-unique)
  endif()
endfunction()

# flashmate_client_module(TARGET)
# Builds TARGET (a MODULE library) the way the client's plug-ins and engine
# modules are built: its code as all client code (flashmate_client_code),
# and its own definitions bound inside it, so that modules loaded side by
# side with RTLD_LOCAL never meet. Types that cross modules have their key
# function in a shared library, so that their type information exists once.
function(flashmate_client_module target)
  flashmate_client_code(${target})
  set_target_properties(${target} PROPERTIES PREFIX "")
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic)
endfunction()
