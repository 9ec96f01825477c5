# Run by cpack before it builds the .deb, on the files installed (and
# stripped) for it:
#  - The changelog and the machine-readable copyright file go to the
#    package's documentation, in place of the licence a plain install
#    carries. SOURCE_DATE_EPOCH (set by the project config file) dates the
#    changelog.
#  - CPack strips with a plain strip, which leaves the compilers' names in
#    the .comment section (the C library's start files bring theirs, so no
#    compiler option keeps it out); Debian's dh_strip drops it, and
#    lintian notes a package that has it.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
execute_process(COMMAND "${CPACK_TARVIK_OBJCOPY}" --remove-section=.comment
                        "${root}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_TARVIK_BINDIR}/tarvik"
                COMMAND_ERROR_IS_FATAL ANY)

set(doc "${root}/usr/share/doc/tarvik")
file(REMOVE "${doc}/LICENSE")
file(COPY_FILE "${CPACK_TARVIK_COPYRIGHT}" "${doc}/copyright")
string(TIMESTAMP TARVIK_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(PROJECT_VERSION "${CPACK_PACKAGE_VERSION}")
set(TARVIK_DEVELOPER "${CPACK_PACKAGE_VENDOR}")
set(TARVIK_CONTACT "${CPACK_TARVIK_CONTACT}")
configure_file("${CPACK_TARVIK_CHANGELOG}" "${CPACK_TOPLEVEL_DIRECTORY}/changelog" @ONLY)
execute_process(COMMAND gzip -9n -c "${CPACK_TOPLEVEL_DIRECTORY}/changelog"
                OUTPUT_FILE "${doc}/changelog.gz" COMMAND_ERROR_IS_FATAL ANY)
file(CHMOD "${doc}/copyright" "${doc}/changelog.gz"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
