set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

add_compile_options(-fno-semantic-interposition -fstack-protector-strong)
# Unique symbols would pin the library in memory, and a host must be able to unload it.
add_compile_options($<$<COMPILE_LANG_AND_ID:CXX,GNU>:-fno-gnu-unique>)

set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_SANITIZE "-g1")
set(CMAKE_CXX_FLAGS_SANITIZE "-g1")

if(ZORV_SANITIZE)
  add_compile_options(-fsanitize=${ZORV_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=${ZORV_SANITIZE})
endif()

# What all of our own code is compiled with; headers are named from the root of the tree.
add_library(zorv_settings INTERFACE)
target_include_directories(zorv_settings INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
target_compile_options(zorv_settings INTERFACE -Wall -Wextra -Wno-missing-field-initializers)

# zorv_precompile(<name> <header>...)
#
# Parsing system headers is half of the time that a build takes, so that is done once. Targets compiled with
# the same options take the result with target_precompile_headers(<target> REUSE_FROM <name>).
function(zorv_precompile name)
  set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${empty} CONTENT "")
  add_library(${name} OBJECT ${empty})
  target_link_libraries(${name} PRIVATE zorv_settings)
  target_precompile_headers(${name} PRIVATE
    <algorithm> <array> <atomic> <chrono> <cstring> <filesystem> <functional> <map> <memory> <mutex> <optional>
    <ranges> <set> <source_location> <span> <string> <unordered_map> <vector> ${ARGN})
endfunction()
