# CALC_SOURCE_DATE_EPOCH: when the source last changed, for dates that a rebuild reproduces.
# SOURCE_DATE_EPOCH if set, else the last commit's time, else (outside git) now.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(CALC_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  find_package(Git QUIET)
  if(Git_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
      WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
      OUTPUT_VARIABLE CALC_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE git_status ERROR_QUIET)
  endif()
  if(NOT CALC_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    string(TIMESTAMP CALC_SOURCE_DATE_EPOCH "%s" UTC)
  endif()
endif()
if(NOT CALC_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is '${CALC_SOURCE_DATE_EPOCH}', not a count of seconds")
endif()
