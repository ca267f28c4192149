# The Windows deliverables seen from the Linux build: both mingw-w64 cross
# builds as sub-builds, in windows-x86_64/ and windows-i686/ of the build
# folder. On by default where the cross compilers are installed and the 32-bit
# Linux engines are built too (the Wine tests compare each Windows engine with
# its Linux twin).
find_program(VELL_MINGW_X86_64 x86_64-w64-mingw32-g++)
find_program(VELL_MINGW_I686 i686-w64-mingw32-g++)
set(VELL_WINDOWS_DEFAULT OFF)
if(VELL_MINGW_X86_64 AND VELL_MINGW_I686 AND VELL_BUILD_32)
  set(VELL_WINDOWS_DEFAULT ON)
endif()
option(VELL_WINDOWS "Cross-build the Windows deliverables with mingw-w64" ${VELL_WINDOWS_DEFAULT})
if(NOT VELL_WINDOWS)
  return()
endif()

# One Wine prefix for everything this build folder runs under Wine.
set(VELL_WINE ${PROJECT_SOURCE_DIR}/cmake/wine.sh)
set(VELL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(VELL_WINDOWS_64 ${CMAKE_BINARY_DIR}/windows-x86_64)
set(VELL_WINDOWS_32 ${CMAKE_BINARY_DIR}/windows-i686)

include(ExternalProject)
foreach(arch x86_64 i686)
  ExternalProject_Add(windows-${arch}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/windows-${arch}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-${arch}.cmake
               -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DVELL_WINE_PREFIX=${VELL_WINE_PREFIX}
               -DVELL_LTO=${VELL_LTO} -DVELL_PGO=${VELL_PGO}
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
endforeach()

set(VELL_WINDOWS_ENGINES ${VELL_WINDOWS_64}/vell-w64.exe ${VELL_WINDOWS_32}/vell-w32.exe
    ${VELL_WINDOWS_32}/vell-w32-pop.exe)
