# Run by CPack's External generator once it has staged the installation. Makes the archive with
# tar and gzip (or zip), from a tree whose modes and times are set here: neither the umask, the
# time zone, the locale nor the build folder reaches the archive's bytes.
cmake_minimum_required(VERSION 3.25)

set(epoch ${CPACK_CALC_SOURCE_DATE_EPOCH})
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
set(ENV{TZ} UTC)
set(ENV{LC_ALL} C)
set(work ${CPACK_TOPLEVEL_DIRECTORY}/calc-archive)
file(REMOVE_RECURSE ${work})

# One folder named as the archive, holding the program and the other files.
set(name ${CPACK_CALC_ARCHIVE_NAME})
set(folder ${work}/${name})
file(MAKE_DIRECTORY ${folder})
file(COPY ${CPACK_CALC_ARCHIVE_FILES} DESTINATION ${folder})
list(GET CPACK_CALC_ARCHIVE_FILES 0 program)
get_filename_component(program ${program} NAME)
execute_process(COMMAND ${CPACK_CALC_STRIP} ${CPACK_CALC_STRIP_OPTIONS} ${folder}/${program}
  COMMAND_ERROR_IS_FATAL ANY)

# Modes 644 and 755, every time the source's.
file(CHMOD_RECURSE ${work}
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE)
file(CHMOD ${folder}/${program} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
execute_process(COMMAND find ${work} -exec touch -h -d @${epoch} {} + COMMAND_ERROR_IS_FATAL ANY)

file(GLOB members RELATIVE ${work} ${folder}/*)
list(SORT members)
set(archive ${CPACK_TOPLEVEL_DIRECTORY}/${name}.${CPACK_CALC_ARCHIVE_FORMAT})
if(CPACK_CALC_ARCHIVE_FORMAT STREQUAL "tar.gz")
  execute_process(
    COMMAND tar --create --format=gnu --sort=name --owner=0 --group=0 --numeric-owner
            --mtime=@${epoch} --directory=${work} --file=- ${name}
    COMMAND gzip -9n
    OUTPUT_FILE ${archive} COMMAND_ERROR_IS_FATAL ANY)
elseif(CPACK_CALC_ARCHIVE_FORMAT STREQUAL "zip")
  # No extra fields (-X) and no folder entries (-D); the DOS times zip stores are local, and
  # TZ is UTC here.
  execute_process(COMMAND zip -X -D -9 -q ${archive} ${members} WORKING_DIRECTORY ${work}
    COMMAND_ERROR_IS_FATAL ANY)
else()
  message(FATAL_ERROR "make-archive: no archive format ${CPACK_CALC_ARCHIVE_FORMAT}")
endif()

set(CPACK_EXTERNAL_BUILT_PACKAGES ${archive})
