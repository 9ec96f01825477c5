# Run by cpack before it builds the .deb, on the files installed for it:
# lays them out as Debian's policy asks where a plain install would not.
#  - A game's program goes to /usr/games (Policy 11.11), and the desktop
#    entry names it there; a plain install keeps it in bin/, which is on
#    the user's PATH under any prefix.
#  - The changelog and the machine-readable copyright file go to the
#    package's documentation, in place of the licence a plain install
#    carries.
#  - The program is stripped as dh_strip does, notes and comments included.
# SOURCE_DATE_EPOCH (set by the project config file) dates the changelog.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
if(NOT EXISTS "${root}/usr/bin/tarvik")
    message(FATAL_ERROR "no usr/bin/tarvik in ${root}")
endif()

file(MAKE_DIRECTORY "${root}/usr/games")
file(RENAME "${root}/usr/bin/tarvik" "${root}/usr/games/tarvik")
file(REMOVE_RECURSE "${root}/usr/bin")
# The desktop entry names the program where it now is.
file(GLOB entries "${root}/usr/share/applications/*.desktop")
foreach(entry IN LISTS entries)
    file(READ "${entry}" text)
    string(REPLACE "\nExec=/usr/bin/tarvik\n" "\nExec=/usr/games/tarvik\n" text "${text}")
    file(WRITE "${entry}" "${text}")
endforeach()
execute_process(COMMAND strip --strip-unneeded --remove-section=.comment
                        --remove-section=.note "${root}/usr/games/tarvik"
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
