# What `cmake --install` puts under the prefix for a host team: the module (with its SONAME link
# and the development link), the public header, a CMake package and a pkg-config file. Both
# package files find the installed tree relative to themselves, so a prefix chosen at install
# time (`cmake --install build --prefix DIR`) works as well as the configured one.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS velmora_bl
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
  NAMELINK_COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/include/velmora_host.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)

set(VELMORA_SOVERSION ${PROJECT_VERSION_MAJOR})
set(VELMORA_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Velmora)
set(VELMORA_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VelmoraConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/VelmoraConfig.cmake
  INSTALL_DESTINATION ${VELMORA_PACKAGE_DIR}
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR CMAKE_INSTALL_LIBDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/VelmoraConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/package/VelmoraConfig.cmake
  ${PROJECT_BINARY_DIR}/package/VelmoraConfigVersion.cmake
  DESTINATION ${VELMORA_PACKAGE_DIR} COMPONENT development)

# The prefix as seen from the folder of the .pc file.
file(RELATIVE_PATH VELMORA_PKGCONFIG_TO_PREFIX
  /prefix/${VELMORA_PKGCONFIG_DIR} /prefix)
string(REGEX REPLACE "/$" "" VELMORA_PKGCONFIG_TO_PREFIX "${VELMORA_PKGCONFIG_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/velmora.pc.in ${PROJECT_BINARY_DIR}/package/velmora.pc
  @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/velmora.pc
  DESTINATION ${VELMORA_PKGCONFIG_DIR} COMPONENT development)
