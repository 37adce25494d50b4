# The part the zig toolchain files share: zig 0.11.0's clang and libc++ for the target that the
# including file names in zig_target, through the wrappers beside this file. zig is fetched into
# its cache on first use (cmake/zig fetch) and its SHA-256 checked once at each configure.
if(NOT "$ENV{CALC_ZIG_CHECKED}" STREQUAL "yes")
  execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/zig fetch RESULT_VARIABLE fetched
                  OUTPUT_VARIABLE zig_binary OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT fetched EQUAL 0)
    message(FATAL_ERROR "zig 0.11.0 could not be had: see above")
  endif()
  message(STATUS "zig 0.11.0: ${zig_binary}")
  # try_compile reads this file again, in the same process: the check is not repeated there.
  set(ENV{CALC_ZIG_CHECKED} yes)
endif()

set(CMAKE_C_COMPILER ${CMAKE_CURRENT_LIST_DIR}/zig-cc)
set(CMAKE_C_COMPILER_TARGET ${zig_target})
set(CMAKE_CXX_COMPILER ${CMAKE_CURRENT_LIST_DIR}/zig-c++)
set(CMAKE_CXX_COMPILER_TARGET ${zig_target})
# The host's ar knows no Mach-O objects.
set(CMAKE_AR ${CMAKE_CURRENT_LIST_DIR}/zig-ar)
set(CMAKE_RANLIB ${CMAKE_CURRENT_LIST_DIR}/zig-ranlib)
# zig builds the target's C and C++ libraries anew, some minutes each time, for each kind of
# link: optimised or not, PIE or not. CMake's own test programs, from the compiler's first
# identification on, link as the build will, so that one set of libraries serves them all.
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
  set(CMAKE_C_FLAGS_INIT "-O2 -fPIE")
  set(CMAKE_CXX_FLAGS_INIT "-O2 -fPIE")
endif()
# Nothing here links without PIE: check_pie_supported need not try it.
set(CMAKE_C_LINK_NO_PIE_SUPPORTED NO CACHE INTERNAL "")
set(CMAKE_CXX_LINK_NO_PIE_SUPPORTED NO CACHE INTERNAL "")
# Nothing of the host's is linked in: zig brings the target's C and C++ libraries.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
