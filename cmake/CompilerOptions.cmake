# Warnings, sanitizers and the options every target of the project shares.

add_compile_options(-Wall -Wextra)
if(VELMORA_WERROR)
  add_compile_options(-Werror)
endif()

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Keeps the shared library unloadable with dlclose, so one test process can load it afresh.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fno-gnu-unique>)
endif()

# VELMORA_SANITIZER_FLAGS: what a program built outside this tree (the installed-package test's
# host) needs to load this build's module.
if(VELMORA_SANITIZER STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  set(VELMORA_SANITIZER_FLAGS "-fsanitize=address,undefined -fno-omit-frame-pointer")
elseif(VELMORA_SANITIZER STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  set(VELMORA_SANITIZER_FLAGS "-fsanitize=thread -fno-omit-frame-pointer")
elseif(NOT VELMORA_SANITIZER STREQUAL "")
  message(FATAL_ERROR "VELMORA_SANITIZER must be empty, 'address' or 'thread'")
endif()
