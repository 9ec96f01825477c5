# Read by cpack as it starts. The package is made from a tree configured as
# Debian lays a game out; one configured otherwise would install elsewhere
# and name that place in its desktop entry.
if(NOT CPACK_PACKAGING_INSTALL_PREFIX STREQUAL "/usr" OR NOT CPACK_TARVIK_BINDIR STREQUAL "games")
    message(FATAL_ERROR "the Debian package is made from a build configured with "
            "-DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games (make package does); this one "
            "installs to ${CPACK_PACKAGING_INSTALL_PREFIX}, the program in ${CPACK_TARVIK_BINDIR}")
endif()

# A package built twice from the same commit is the same to the byte: its
# time stamps are the commit's, unless the builder gives SOURCE_DATE_EPOCH.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND git -C "${CPACK_TARVIK_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed ERROR_QUIET)
    if(failed OR NOT epoch)
        message(FATAL_ERROR "not a git checkout: set SOURCE_DATE_EPOCH to date the package")
    endif()
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
