# Installs the build into a fresh prefix, then builds the example host against the installed
# package twice, with CMake's find_package and with pkg-config, and runs each against the
# installed module.
#
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DSOURCE_DIR=... -DC_COMPILER=... -DGENERATOR=...
#         [-DC_FLAGS=...] [-DPKG_CONFIG=...] -P check_install.cmake
foreach(required BUILD_DIR WORK_DIR SOURCE_DIR C_COMPILER GENERATOR PKG_CONFIG)
  if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
    message(FATAL_ERROR "check_install: ${required} is not set")
  endif()
endforeach()

set(prefix ${WORK_DIR}/prefix)
set(host_source ${SOURCE_DIR}/tests/e2e/c_host.c)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "check_install: ${what} failed (${result}):\n${output}")
  endif()
  message(STATUS "${what}: ok")
  set(last_output "${output}" PARENT_SCOPE)
endfunction()

run("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# What a host team finds under the prefix.
file(GLOB_RECURSE installed RELATIVE ${prefix} ${prefix}/*)
foreach(expected
    include/velmora_host.h
    lib/libvelmora_bl.so
    lib/libvelmora_bl.so.1
    lib/cmake/Velmora/VelmoraConfig.cmake
    lib/cmake/Velmora/VelmoraConfigVersion.cmake
    lib/pkgconfig/velmora.pc)
  if(NOT EXISTS ${prefix}/${expected})
    message(FATAL_ERROR "check_install: ${expected} is not installed; installed: ${installed}")
  endif()
endforeach()

# With CMake.
set(cmake_build ${WORK_DIR}/with-cmake)
run("configure the host with find_package" ${CMAKE_COMMAND}
  -S ${SOURCE_DIR}/tests/install -B ${cmake_build} -G ${GENERATOR}
  -DCMAKE_PREFIX_PATH=${prefix}
  -DCMAKE_C_COMPILER=${C_COMPILER}
  "-DCMAKE_C_FLAGS=${C_FLAGS}"
  "-DCMAKE_EXE_LINKER_FLAGS=${C_FLAGS}"
  -DVELMORA_EXAMPLE_HOST=${host_source})
run("build the host with find_package" ${CMAKE_COMMAND} --build ${cmake_build})
# No argument: the module path comes from the package.
run("run the host built with find_package" ${cmake_build}/c_host)
message(STATUS "${last_output}")

# With pkg-config.
set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
execute_process(COMMAND ${PKG_CONFIG} --cflags velmora OUTPUT_VARIABLE cflags
  RESULT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${PKG_CONFIG} --variable=module velmora OUTPUT_VARIABLE module
  OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${PKG_CONFIG} --modversion velmora OUTPUT_VARIABLE version
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT found EQUAL 0 OR NOT EXISTS "${module}")
  message(FATAL_ERROR "check_install: pkg-config finds no usable velmora "
    "(cflags '${cflags}', module '${module}')")
endif()
if(NOT version STREQUAL VERSION)
  message(FATAL_ERROR "check_install: pkg-config says version '${version}', the build ${VERSION}")
endif()
separate_arguments(cflags UNIX_COMMAND "${cflags}")
separate_arguments(flags UNIX_COMMAND "${C_FLAGS}")
set(pkg_host ${WORK_DIR}/with-pkg-config/c_host)
file(MAKE_DIRECTORY ${WORK_DIR}/with-pkg-config)
run("build the host with pkg-config" ${C_COMPILER} -std=c11 -Wall -Wextra -Werror ${flags}
  ${cflags} ${host_source} -o ${pkg_host} -ldl -lpthread)
run("run the host built with pkg-config" ${pkg_host} ${module})
message(STATUS "${last_output}")
