# Install rules and the three release packages that CPack makes from them
# (bash scripts/release.sh). Each package takes one install component:
#   windows  vell-<version>-windows.zip: the three .exe files, README.txt and
#            LICENSE.txt with Windows line endings;
#   linux    vell-<version>-linux-<processor>.tar.gz: the three Linux engines,
#            vell-tool, README.md and LICENSE;
#   system   vell_<version>_<arch>.deb: the 64-bit engine as games/vell and
#            vell-tool, as Debian installs its chess engines, with their manual
#            pages and the copyright file. A plain `cmake --install` installs
#            this component under its prefix.
# The Windows component exists only in a build with VELL_WINDOWS.

set(VELL_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(VELL_GENERATED ${CMAKE_BINARY_DIR}/packaging)

# Texts that name the version; the Windows ones with CR LF line endings.
configure_file(${VELL_PACKAGING}/README.txt ${VELL_GENERATED}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${VELL_GENERATED}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
set(VELL_MAN_PAGES "")
foreach(page vell vell-tool)
  configure_file(${VELL_PACKAGING}/${page}.6 ${VELL_GENERATED}/${page}.6 @ONLY)
  add_custom_command(OUTPUT ${VELL_GENERATED}/${page}.6.gz
    COMMAND gzip -9 -n -f -k ${page}.6
    DEPENDS ${VELL_GENERATED}/${page}.6
    WORKING_DIRECTORY ${VELL_GENERATED})
  list(APPEND VELL_MAN_PAGES ${VELL_GENERATED}/${page}.6.gz)
endforeach()
add_custom_target(vell-man-pages ALL DEPENDS ${VELL_MAN_PAGES})

# system
install(PROGRAMS $<TARGET_FILE:vell-w64> DESTINATION games RENAME vell COMPONENT system)
install(PROGRAMS $<TARGET_FILE:vell-tool> DESTINATION games COMPONENT system)
install(FILES ${VELL_MAN_PAGES} DESTINATION share/man/man6 COMPONENT system)
install(FILES ${VELL_PACKAGING}/copyright DESTINATION share/doc/vell COMPONENT system)
# install(PROGRAMS) does not strip; `cmake --install --strip` and CPack do it here.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program vell vell-tool)
      execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games/\${program}\")
    endforeach()
  endif()" COMPONENT system)

# linux
set(VELL_LINUX_PROGRAMS vell-w64 vell-tool)
if(VELL_BUILD_32)
  list(APPEND VELL_LINUX_PROGRAMS vell-w32 vell-w32-pop)
endif()
install(TARGETS ${VELL_LINUX_PROGRAMS} RUNTIME DESTINATION . COMPONENT linux EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .
        COMPONENT linux EXCLUDE_FROM_ALL)

# windows
if(VELL_WINDOWS)
  install(PROGRAMS ${VELL_WINDOWS_ENGINES} DESTINATION . COMPONENT windows EXCLUDE_FROM_ALL)
  install(FILES ${VELL_GENERATED}/README.txt ${VELL_GENERATED}/LICENSE.txt DESTINATION .
          COMPONENT windows EXCLUDE_FROM_ALL)
endif()

set(CPACK_PACKAGE_NAME vell)
set(CPACK_PACKAGE_VENDOR "The Vell developers")
set(CPACK_PACKAGE_CONTACT "The Vell developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for the Universal Chess Interface")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_SOURCE_DIR}/dist)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_GENERATOR ZIP TGZ DEB)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
# Picks each package's component and file name (read once per generator).
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack-packages.cmake)
set(CPACK_VELL_PROCESSOR ${CMAKE_SYSTEM_PROCESSOR})

set(CPACK_DEBIAN_PACKAGE_NAME vell)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The engines link the C runtime only; dpkg-shlibdeps states which libc6.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Follows the summary in the control file's Description field.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vell is a chess engine that a chess GUI or match manager starts and talks to
in the UCI protocol. It is a single-threaded bitboard engine with a
principal-variation search and a transposition table.

The package installs the 64-bit engine as vell, and vell-tool, a command-line
tool for move-generation counts, evaluations and benchmarks. Use the engine
from xboard through the polyglot adapter.")
include(CPack)
