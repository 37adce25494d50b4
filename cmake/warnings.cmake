# The project's compiler flags for warnings and arithmetic, kept once: CMakeLists.txt gives them
# to its targets through calc_warnings, the Windows console test's build takes the warnings, and
# .ci/architectures, which compiles without CMake, prints them with `cmake -P cmake/warnings.cmake`.
set(calc_warning_flags -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow)
# Float arithmetic must round exactly as written: no fused multiply-add.
set(calc_arithmetic_flags -ffp-contract=off)

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  list(JOIN calc_warning_flags " " warnings)
  list(JOIN calc_arithmetic_flags " " arithmetic)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${warnings} ${arithmetic}")
endif()
