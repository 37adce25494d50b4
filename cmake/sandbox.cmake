# calc_sandbox: once started, the program gives up every power it does not need (on Linux:
# no_new_privs, Landlock and a seccomp filter; elsewhere nothing yet). Off where it cannot work:
# under the sanitizers and valgrind, which need files and calls of their own.
option(CALC_SANDBOX
  "Give up opening files, connecting, starting programs and typing into the terminal once started"
  ON)
# Refused with ENOSYS, a call the filter does not list fails softly in the builds people run;
# the test presets end the program by SIGSYS instead, so that the suite finds any call missing.
option(CALC_SANDBOX_TRAP "End the program by SIGSYS on a call the sandbox does not list" OFF)

add_library(calc_sandbox STATIC)
if(CALC_SANDBOX AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  target_sources(calc_sandbox PRIVATE calc/sandbox/sandbox_linux.cc)
else()
  target_sources(calc_sandbox PRIVATE calc/sandbox/sandbox_none.cc)
endif()
target_include_directories(calc_sandbox PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(calc_sandbox PUBLIC CALC_SANDBOX_TRAP=$<BOOL:${CALC_SANDBOX_TRAP}>)
target_link_libraries(calc_sandbox PRIVATE calc_warnings calc_hardening)
