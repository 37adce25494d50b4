# Run by CPack's External generator once it has staged the installation. Makes the Debian
# package with dpkg-deb and the archive with tar and gzip (or zip), from trees whose modes and
# times are set here: neither the umask, the time zone, the locale nor the build folder reaches
# the packages' bytes. CPack's own DEB generator takes modes from the umask, hence this script.
cmake_minimum_required(VERSION 3.25)

set(epoch ${CPACK_CALC_SOURCE_DATE_EPOCH})
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
set(ENV{TZ} UTC)
set(ENV{LC_ALL} C)
set(work ${CPACK_TOPLEVEL_DIRECTORY}/calc-packages)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
set(built)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "make-packages: failed (${status}): ${ARGN}")
  endif()
endfunction()

# Modes 644 and 755 throughout, the given programs 755, every time the source's.
function(settle tree)
  file(CHMOD_RECURSE ${tree}
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
    DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                          WORLD_READ WORLD_EXECUTE)
  foreach(program IN LISTS ARGN)
    file(CHMOD ${program} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
      GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endforeach()
  run(find ${tree} -exec touch -h -d @${epoch} {} +)
endfunction()

function(strip_program program)
  run(${CPACK_CALC_STRIP} ${CPACK_CALC_STRIP_OPTIONS} ${program})
endfunction()

if(CPACK_CALC_DEBIAN_PACKAGE)
  # Laid out as a Debian source tree would be, which dpkg-shlibdeps expects.
  set(root ${work}/debian/${CPACK_PACKAGE_NAME})
  set(doc ${root}/usr/share/doc/${CPACK_PACKAGE_NAME})
  file(COPY ${CPACK_TEMPORARY_DIRECTORY}/usr DESTINATION ${root})
  set(program ${root}/usr/bin/calc)
  strip_program(${program})

  file(READ ${CPACK_CALC_SOURCE_DIR}/LICENSE license_text)
  string(REGEX REPLACE "\n+$" "" license_text "${license_text}")
  string(REGEX REPLACE "\n\n" "\n.\n" license_text "${license_text}")
  string(REPLACE "\n" "\n " license_text " ${license_text}")
  configure_file(${CPACK_CALC_SOURCE_DIR}/packaging/copyright.in ${doc}/copyright @ONLY)
  run(gzip -9n -c ${CPACK_CALC_SOURCE_DIR}/packaging/changelog OUTPUT_FILE ${doc}/changelog.gz)

  # Depends as dpkg-shlibdeps finds it, with a debian/control to stand in for a source's.
  file(WRITE ${work}/debian/control
    "Source: ${CPACK_PACKAGE_NAME}\n\nPackage: ${CPACK_PACKAGE_NAME}\nArchitecture: any\n")
  execute_process(COMMAND dpkg-shlibdeps -O -edebian/${CPACK_PACKAGE_NAME}/usr/bin/calc WORKING_DIRECTORY ${work}
    OUTPUT_VARIABLE substitution OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "^shlibs:Depends=" "" substitution "${substitution}")
  set(depends "")
  if(substitution)
    set(depends "Depends: ${substitution}\n")
  endif()
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE architecture
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

  # Installed-Size in KiB, each file rounded up, each folder one, as dpkg-gencontrol counts.
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${root} ${root}/*)
  file(GLOB_RECURSE folders LIST_DIRECTORIES true RELATIVE ${root} ${root}/*)
  list(SORT files)
  list(LENGTH folders installed_size)
  list(LENGTH files file_count)
  math(EXPR installed_size "${installed_size} - ${file_count}")
  set(md5sums "")
  foreach(file IN LISTS files)
    file(SIZE ${root}/${file} size)
    math(EXPR installed_size "${installed_size} + (${size} + 1023) / 1024")
    file(MD5 ${root}/${file} sum)
    string(APPEND md5sums "${sum}  ${file}\n")
  endforeach()
  file(MAKE_DIRECTORY ${root}/DEBIAN)
  configure_file(${CPACK_CALC_SOURCE_DIR}/packaging/control.in ${root}/DEBIAN/control @ONLY)
  file(WRITE ${root}/DEBIAN/md5sums "${md5sums}")

  settle(${root} ${program})
  set(deb ${work}/${CPACK_PACKAGE_NAME}_${CPACK_PACKAGE_VERSION}_${architecture}.deb)
  run(dpkg-deb --root-owner-group -Zxz --build ${root} ${deb})
  list(APPEND built ${deb})
endif()

# The archive: one folder named as the archive, holding the program and the other files.
set(name ${CPACK_CALC_ARCHIVE_NAME})
set(folder ${work}/archive/${name})
file(MAKE_DIRECTORY ${folder})
file(COPY ${CPACK_CALC_ARCHIVE_FILES} DESTINATION ${folder})
list(GET CPACK_CALC_ARCHIVE_FILES 0 program)
get_filename_component(program ${program} NAME)
strip_program(${folder}/${program})
settle(${work}/archive ${folder}/${program})
file(GLOB members RELATIVE ${work}/archive ${folder}/*)
list(SORT members)
set(archive ${work}/${name}.${CPACK_CALC_ARCHIVE_FORMAT})
if(CPACK_CALC_ARCHIVE_FORMAT STREQUAL "tar.gz")
  execute_process(
    COMMAND tar --create --format=gnu --sort=name --owner=0 --group=0 --numeric-owner
            --mtime=@${epoch} --directory=${work}/archive --file=- ${name}
    COMMAND gzip -9n
    OUTPUT_FILE ${archive} COMMAND_ERROR_IS_FATAL ANY)
elseif(CPACK_CALC_ARCHIVE_FORMAT STREQUAL "zip")
  # No extra fields (-X) and no folder entries (-D); the DOS times zip stores are local, and
  # TZ is UTC here.
  run(zip -X -D -9 -q ${archive} ${members} WORKING_DIRECTORY ${work}/archive)
else()
  message(FATAL_ERROR "make-packages: no archive format ${CPACK_CALC_ARCHIVE_FORMAT}")
endif()
list(APPEND built ${archive})

set(CPACK_EXTERNAL_BUILT_PACKAGES ${built})
