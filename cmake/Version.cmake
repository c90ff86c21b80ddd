# The public header states the version a host compiles against; it must be the project's.
file(STRINGS ${PROJECT_SOURCE_DIR}/include/velmora_host.h VELMORA_HEADER_VERSION
  REGEX "^#define VELMORA_VERSION_STRING \"[0-9.]+\"$")
string(REGEX REPLACE ".*\"([0-9.]+)\"$" "\\1" VELMORA_HEADER_VERSION "${VELMORA_HEADER_VERSION}")
if(NOT VELMORA_HEADER_VERSION STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "include/velmora_host.h says version '${VELMORA_HEADER_VERSION}', "
    "the project ${PROJECT_VERSION}: change both together")
endif()
