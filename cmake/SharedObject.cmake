# libzorv.so: every layer, with only the names that the public headers mark ZORV_API exported.
get_property(ZORV_LAYERS GLOBAL PROPERTY ZORV_LAYERS)

file(GLOB public_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/include/zorv/*.h)
set(version_script ${PROJECT_BINARY_DIR}/exports.map)
add_custom_command(
  OUTPUT ${version_script}
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/version_script.py ${version_script} ${public_headers}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/version_script.py ${public_headers}
  VERBATIM)

add_library(zorv SHARED ${version_script})
target_link_libraries(zorv PRIVATE ${ZORV_LAYERS})
target_include_directories(zorv PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>)
# A declared export that nothing defines fails the link, rather than going missing from the object.
target_link_options(zorv PRIVATE LINKER:--version-script=${version_script} LINKER:--no-undefined-version)
if(NOT ZORV_SANITIZE)
  target_link_options(zorv PRIVATE LINKER:--no-undefined)
endif()
set_target_properties(zorv PROPERTIES
  LINKER_LANGUAGE CXX
  LINK_DEPENDS ${version_script}
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR})
