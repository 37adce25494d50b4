# calc_hardening: the protections that Debian 13's default build flags give every program
# (Debian 12's give only part of them, even with hardening=+all), for every build that does not
# name CALC_HARDENING=OFF. Flags the distribution already passes (as debhelper passes
# dpkg-buildflags' in CXXFLAGS and LDFLAGS) are left as they are: a protection is added only
# where the given flags say nothing of it, so a packager's choice is never overridden, and only
# where the target's compiler or linker takes it, so that no build meets a flag it refuses.
option(CALC_HARDENING
  "Stack protector, fortified calls, stack clash and control-flow protection, full RELRO, PIE" ON)

add_library(calc_hardening INTERFACE)
# PIE for every program, static ones included (as -static-pie), so each loads at a random address.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)

string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
set(given_flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}}")
set(given_link_flags "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${build_type}}")

# A Windows program: loaded at a random 64-bit address, its data never executable. These are
# the linker's defaults today, named so that they stay.
if(CALC_HARDENING AND MINGW)
  target_link_options(calc_hardening INTERFACE LINKER:--dynamicbase,--high-entropy-va,--nxcompat)
endif()

if(CALC_HARDENING AND NOT WIN32)
  if(NOT given_flags MATCHES "-f(no-)?stack-protector")
    target_compile_options(calc_hardening INTERFACE -fstack-protector-strong)
  endif()
  # Where the target has them: clang 14 has no stack clash protection for arm64, and
  # control-flow protection is x86's.
  include(CheckCXXCompilerFlag)
  set(CMAKE_REQUIRED_FLAGS -Werror) # clang only warns of a flag its target lacks
  check_cxx_compiler_flag(-fstack-clash-protection calc_has_stack_clash_protection)
  check_cxx_compiler_flag(-fcf-protection calc_has_cf_protection)
  unset(CMAKE_REQUIRED_FLAGS)
  if(NOT given_flags MATCHES "stack-clash-protection" AND calc_has_stack_clash_protection)
    target_compile_options(calc_hardening INTERFACE -fstack-clash-protection)
  endif()
  if(NOT given_flags MATCHES "cf-protection" AND calc_has_cf_protection)
    target_compile_options(calc_hardening INTERFACE -fcf-protection)
  endif()
  # Fortified calls need the optimiser to know buffer sizes, and glibc warns without it.
  if(NOT given_flags MATCHES "_FORTIFY_SOURCE" AND NOT build_type STREQUAL "DEBUG"
     AND NOT build_type STREQUAL "")
    target_compile_definitions(calc_hardening INTERFACE _FORTIFY_SOURCE=3)
  endif()
  # Read-only relocations and immediate binding are ELF's, where the linker takes them: Apple's
  # linker has no -z, and zig's Mach-O linker passes over what it does not know.
  if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    include(CheckLinkerFlag)
    check_linker_flag(CXX LINKER:-z,relro calc_links_relro)
    check_linker_flag(CXX LINKER:-z,now calc_links_now)
  endif()
  if(NOT given_link_flags MATCHES "-z,?relro" AND calc_links_relro)
    target_link_options(calc_hardening INTERFACE LINKER:-z,relro)
  endif()
  if(NOT given_link_flags MATCHES "-z,?(now|lazy)" AND calc_links_now)
    target_link_options(calc_hardening INTERFACE LINKER:-z,now)
  endif()
endif()
