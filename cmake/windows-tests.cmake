# The Windows deliverables under Wine: each engine against its Linux twin, the
# commands that must reach a running search on every kind of input, vell-tool.exe's
# bench and the DLLs every program imports.
if(NOT VELL_WINDOWS)
  return()
endif()
if(NOT VELL_BUILD_32)
  message(FATAL_ERROR "The Wine tests need VELL_BUILD_32: they compare with the Linux engines")
endif()

# The tests start each engine through a script that runs it under Wine:
# wine-engines/NAME behind the pipe relay (tests/wine/relay.cpp), as a Windows
# GUI starts it; wine-engines/direct/NAME on this process's own input, a Unix
# pipe or a terminal; wine-engines/empty-messages/NAME behind the relay on a
# pipe that also delivers messages of no bytes; wine-engines/console/NAME at the
# relay's console, started once lines have been typed ahead there.
set(VELL_RELAY ${VELL_WINDOWS_64}/vell-relay.exe)
set(VELL_WINE_LAUNCHERS "")
foreach(exe ${VELL_WINDOWS_ENGINES})
  get_filename_component(VELL_EXE_NAME ${exe} NAME)
  get_filename_component(name ${VELL_EXE_NAME} NAME_WE)
  string(REPLACE "/" "\\" windows_path "Z:${exe}")
  foreach(way relay direct empty-messages console)
    if(way STREQUAL "relay")
      set(launcher ${CMAKE_BINARY_DIR}/wine-engines/${name})
      set(VELL_LAUNCH_WAY "behind the pipe relay")
      set(VELL_LAUNCH "'${VELL_RELAY}' '${windows_path}'")
      list(APPEND VELL_WINE_LAUNCHERS ${launcher})
    elseif(way STREQUAL "direct")
      set(launcher ${CMAKE_BINARY_DIR}/wine-engines/direct/${name})
      set(VELL_LAUNCH_WAY "on the input it is given")
      set(VELL_LAUNCH "'${exe}'")
    elseif(way STREQUAL "console")
      set(launcher ${CMAKE_BINARY_DIR}/wine-engines/console/${name})
      set(VELL_LAUNCH_WAY "at the relay's console, after lines typed ahead")
      set(VELL_LAUNCH "'${VELL_RELAY}' --console '${windows_path}'")
    else()
      set(launcher ${CMAKE_BINARY_DIR}/wine-engines/empty-messages/${name})
      set(VELL_LAUNCH_WAY "behind the relay, with messages of no bytes")
      set(VELL_LAUNCH "'${VELL_RELAY}' --empty-messages '${windows_path}'")
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/tests/wine/engine.sh.in ${launcher} @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                    WORLD_READ WORLD_EXECUTE)
  endforeach()
endforeach()

# Creates the prefix once per test run and keeps its Wine server up meanwhile.
add_test(NAME wine-prefix COMMAND ${VELL_WINE} --prepare)
add_test(NAME wine-server-stop COMMAND ${VELL_WINE} --stop)
set_tests_properties(wine-prefix wine-server-stop PROPERTIES ENVIRONMENT WINEPREFIX=${VELL_WINE_PREFIX})
set_tests_properties(wine-prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
set_tests_properties(wine-server-stop PROPERTIES FIXTURES_CLEANUP wine)

string(REPLACE ";" "," VELL_WINE_LAUNCHER_LIST "${VELL_WINE_LAUNCHERS}")
add_executable(vell-wine-tests tests/wine/wine_test.cpp tests/processes.cpp)
target_link_libraries(vell-wine-tests PRIVATE GTest::gtest_main)
target_include_directories(vell-wine-tests PRIVATE tests)
target_compile_definitions(vell-wine-tests PRIVATE
  VELL_ENGINE_PATHS="${VELL_WINE_LAUNCHER_LIST}" VELL_TOOL_PATH="$<TARGET_FILE:vell-tool>"
  VELL_I386_LAUNCHER="${VELL_I386_LAUNCHER}" VELL_LINUX_BUILD="${CMAKE_BINARY_DIR}"
  VELL_WINDOWS_64="${VELL_WINDOWS_64}" VELL_WINDOWS_32="${VELL_WINDOWS_32}"
  VELL_WINE="${VELL_WINE}" VELL_WINE_PREFIX="${VELL_WINE_PREFIX}")
add_dependencies(vell-wine-tests windows-x86_64 windows-i686 vell-w64 vell-w32 vell-w32-pop vell-tool)
gtest_discover_tests(vell-wine-tests DISCOVERY_TIMEOUT 60
  PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 900)
