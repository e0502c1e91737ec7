# `cmake --install`: the shared object, its headers, a pkg-config file and a CMake package.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/zorv)
install(TARGETS zorv EXPORT zorv INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/ TYPE INCLUDE)
install(EXPORT zorv NAMESPACE zorv:: FILE zorvConfig.cmake DESTINATION ${package_folder})
write_basic_package_version_file(zorvConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zorvConfigVersion.cmake DESTINATION ${package_folder})

# Relative to the file itself, so that it holds wherever the tree is installed or moved.
file(RELATIVE_PATH headers_from_libraries ${CMAKE_INSTALL_FULL_LIBDIR} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/zorv.pc.in zorv.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zorv.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
