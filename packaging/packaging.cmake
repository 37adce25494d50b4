# Installation, and the archive that `cmake --workflow --preset package` makes: the program with
# its manual page, licence and README (a zip of the program, licence and README on Windows).
# CPack's External generator stages the installation and hands it to
# packaging/make-archive.cmake, which builds the archive so that its bytes depend on the source
# and SOURCE_DATE_EPOCH alone. The Debian package is built by debhelper from debian/.
install(TARGETS calc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The archive is for machines without the package, so its program carries all it needs.
option(CALC_STANDALONE "Also build standalone/tarvo-calc, linked fully statically, for the archive"
       OFF)
if(CALC_STANDALONE)
  add_executable(calc_standalone calc/main.cc)
  target_link_libraries(calc_standalone PRIVATE calc_core calc_sandbox calc_warnings calc_hardening)
  calc_link(calc_standalone static)
  set_target_properties(calc_standalone PROPERTIES
    OUTPUT_NAME tarvo-calc RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/standalone)
  set(archived_program ${PROJECT_BINARY_DIR}/standalone/tarvo-calc${CMAKE_EXECUTABLE_SUFFIX})
else()
  set(archived_program ${PROJECT_BINARY_DIR}/tarvo-calc${CMAKE_EXECUTABLE_SUFFIX})
endif()

# The one place where the archives differ by platform: Windows gets a zip without manual page.
string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" platform)
string(REPLACE "amd64" "x86_64" platform "${platform}")
if(WIN32)
  set(archive_format zip)
  set(archive_files ${archived_program} ${PROJECT_SOURCE_DIR}/LICENSE
    ${PROJECT_SOURCE_DIR}/README.md)
  set(strip_options --strip-all)
  # The linker otherwise writes the time of linking into the executable's header.
  if(MINGW)
    target_link_options(calc PRIVATE LINKER:--no-insert-timestamp)
  endif()
else()
  set(archive_format tar.gz)
  set(archive_files ${archived_program} ${PROJECT_BINARY_DIR}/man/tarvo-calc.1
    ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md)
  # The compiler's name and version in .comment is of no use to the program.
  set(strip_options --strip-all --remove-section=.comment)
endif()

# The version is stated once, in project(): the Debian changelog's newest entry must agree.
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog newest_entry LIMIT_COUNT 1)
if(NOT newest_entry MATCHES "^tarvo-calc \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "debian/changelog's newest entry is not version ${PROJECT_VERSION}:"
    " ${newest_entry}")
endif()

set(CPACK_PACKAGE_NAME tarvo-calc)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR External)
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${PROJECT_SOURCE_DIR}/packaging/make-archive.cmake)
set(CPACK_CALC_SOURCE_DATE_EPOCH ${CALC_SOURCE_DATE_EPOCH})
set(CPACK_CALC_STRIP ${CMAKE_STRIP})
set(CPACK_CALC_STRIP_OPTIONS ${strip_options})
set(CPACK_CALC_ARCHIVE_NAME tarvo-calc-${PROJECT_VERSION}-${platform})
set(CPACK_CALC_ARCHIVE_FORMAT ${archive_format})
set(CPACK_CALC_ARCHIVE_FILES ${archive_files})
include(CPack)
