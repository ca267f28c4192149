# Shared part of the two mingw-w64 toolchain files; VELL_MINGW_TARGET names the
# compiler's target triplet.
set(CMAKE_CXX_COMPILER ${VELL_MINGW_TARGET}-g++)
set(CMAKE_RC_COMPILER ${VELL_MINGW_TARGET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${VELL_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Whatever the build runs of its own programs runs under Wine, in one prefix
# inside the build folder (the Linux build hands its sub-builds its own).
set(VELL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix CACHE PATH
    "Wine prefix for the Windows programs that the build runs")
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${VELL_WINE_PREFIX}
    ${CMAKE_CURRENT_LIST_DIR}/wine.sh)
