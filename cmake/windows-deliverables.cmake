# A cross build for Windows (configured with one of the mingw-w64 toolchain
# files): the 64-bit toolchain makes vell-w64.exe, vell-tool.exe and the relay
# that the Wine tests start the engines through; the 32-bit toolchain makes
# vell-w32.exe and vell-w32-pop.exe. No tests are built here: the Linux build
# runs them under Wine.

# GetTickCount64 needs Windows Vista or later.
add_compile_definitions(_WIN32_WINNT=0x0600 WIN32_LEAN_AND_MEAN)
# Everything linked in, so that only Windows' own DLLs are imported; no symbols.
add_link_options(-static -s)

# Optimised as the Linux builds are; the profile training runs the instrumented
# programs under Wine, the cross-compiling emulator.
include(cmake/Optimise.cmake)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  vell_flavour(w64 TQ64n 4096 0 64)
  vell_tool(vell-tool vell-core-w64)
  add_executable(vell-relay tests/wine/relay.cpp)
  vell_optimise(PROFILE w64 CORE vell-core-w64 ENGINE vell-w64 TOOL vell-tool)
else()
  vell_flavour(w32 TQ32n 1024 0 32)
  vell_flavour(w32-pop TQ32o 1024 1 32)
  vell_optimise(PROFILE w32 CORE vell-core-w32 ENGINE vell-w32)
  vell_optimise(PROFILE w32-pop CORE vell-core-w32-pop ENGINE vell-w32-pop)
endif()
