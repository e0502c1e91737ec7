zorv_precompile(standard_headers)

# zorv_layer(<name> [USES <target>...] [EXCEPT <sub-folder>])
#
# Makes the object library zorv_<name> from every .cpp file below the current folder and adds it to
# the shared object.
function(zorv_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXCEPT" "USES")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.cpp)
  if(arg_EXCEPT)
    list(FILTER sources EXCLUDE REGEX "^${arg_EXCEPT}/")
  endif()
  add_library(zorv_${name} OBJECT ${sources})
  target_link_libraries(zorv_${name} PUBLIC zorv_settings ${arg_USES})
  target_precompile_headers(zorv_${name} REUSE_FROM standard_headers)
  set_property(GLOBAL APPEND PROPERTY ZORV_LAYERS zorv_${name})
endfunction()
