# The WebAssembly build (emcmake cmake ...), made with emscripten:
#   vell.js       the engine for the page's Web Worker and for node: one file
#                 with the module inside, reading its protocol lines from
#                 JavaScript (src/platform/web/input.js);
#   vell-tool.js  vell-tool for node, with the host's files (pgncheck);
#   vell-games.js the game rules and the review for the page (at the end).
# Single-threaded, so that any static host serves it without special headers.
# The search leaves its frames by exception (emscripten's JavaScript-based
# exceptions: they cost at the driver's one try, not per node), and reaches the
# event loop from its input poll through Asyncify. Asyncify finds by itself
# which functions can be on the stack when the module suspends; lists of them
# made by hand measured no faster, and would break silently when the search
# gains a function.

set(VELL_WEB_DIR ${PROJECT_SOURCE_DIR}/src/platform/web)

add_library(vell-core-web STATIC ${VELL_CORE_SOURCES})
target_include_directories(vell-core-web PUBLIC src)
# A 32-bit address space in a browser tab: a small table by default, a few
# hundred MB at most. WebAssembly counts bits with an instruction of its own.
target_compile_definitions(vell-core-web PUBLIC
  VELL_EDITION="TQ32w" VELL_TABLE_CAP_MB=256 VELL_HARDWARE_POPCOUNT=1
  VELL_HASH_DEFAULT_MB=16 VELL_HASH_DECLARED_MAX_MB=256 VELL_MAX_THREADS=1)
target_compile_options(vell-core-web PUBLIC -fexceptions)

set(VELL_WEB_LINK_OPTIONS
  -fexceptions
  -sASYNCIFY=1
  "-sASYNCIFY_STACK_SIZE=1048576"
  -sALLOW_MEMORY_GROWTH=1
  "-sMAXIMUM_MEMORY=1024MB"
  "-sTOTAL_STACK=8MB"
  -sEXIT_RUNTIME=0
  -sSINGLE_FILE=1
  --pre-js ${VELL_WEB_DIR}/input.js)

add_executable(vell-web src/uci/main.cpp)
target_link_libraries(vell-web PRIVATE vell-core-web)
set_target_properties(vell-web PROPERTIES OUTPUT_NAME vell)
target_link_options(vell-web PRIVATE ${VELL_WEB_LINK_OPTIONS}
  -sMODULARIZE=1 -sEXPORT_NAME=createVell "-sENVIRONMENT=web,worker,node")
set_property(TARGET vell-web APPEND PROPERTY LINK_DEPENDS ${VELL_WEB_DIR}/input.js)

# The match runner starts engines as processes, which WebAssembly cannot; the
# tool gets the stub that says so, as the Windows tool does. Files named
# *_native.cpp give way to their *_web.cpp twins.
file(GLOB VELL_WEB_TOOL_SOURCES CONFIGURE_DEPENDS ${VELL_TOOL_SOURCE_GLOBS})
list(FILTER VELL_WEB_TOOL_SOURCES EXCLUDE REGEX "${VELL_MATCH_SOURCES_REGEX}")
list(FILTER VELL_WEB_TOOL_SOURCES EXCLUDE REGEX "${VELL_TOOL_NATIVE_ONLY_REGEX}")
list(APPEND VELL_WEB_TOOL_SOURCES ${VELL_MATCH_STUB})
add_executable(vell-tool-web ${VELL_WEB_TOOL_SOURCES})
target_link_libraries(vell-tool-web PRIVATE vell-core-web)
target_include_directories(vell-tool-web PRIVATE ${PROJECT_SOURCE_DIR} ${VELL_GENERATED_DIR})
set_target_properties(vell-tool-web PROPERTIES OUTPUT_NAME vell-tool)
target_link_options(vell-tool-web PRIVATE ${VELL_WEB_LINK_OPTIONS}
  -sNODERAWFS=1 "-sENVIRONMENT=node")
set_property(TARGET vell-tool-web APPEND PROPERTY LINK_DEPENDS ${VELL_WEB_DIR}/input.js)

# vell-games.js: the rules of the games the page keeps on the engine's own code
# (Chess960) and the game review, for the page and its review worker: the core
# library, the PGN and review code of vell-tool with the numbered Chess960
# start positions of its match runner, and the small bindings in
# web/bindings/ that export them to JavaScript as functions that take and give
# text. Its searches run to a limit without reading input, so it needs no
# Asyncify.
file(GLOB VELL_WEB_GAMES_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/tools/pgn/*.cpp ${PROJECT_SOURCE_DIR}/tools/review/*.cpp
  ${PROJECT_SOURCE_DIR}/tools/match/chess960.cpp ${PROJECT_SOURCE_DIR}/web/bindings/*.cpp)
# The vell-tool commands themselves stay with vell-tool, and so does their
# terminal.
list(FILTER VELL_WEB_GAMES_SOURCES EXCLUDE REGEX "/tools/(pgn/pgncheck|review/command)\\.cpp$")
list(FILTER VELL_WEB_GAMES_SOURCES EXCLUDE REGEX "/tools/review/terminal_[a-z]+\\.cpp$")
add_executable(vell-games-web ${VELL_WEB_GAMES_SOURCES})
target_link_libraries(vell-games-web PRIVATE vell-core-web)
target_include_directories(vell-games-web PRIVATE ${PROJECT_SOURCE_DIR} ${VELL_GENERATED_DIR})
set_target_properties(vell-games-web PROPERTIES OUTPUT_NAME vell-games)
target_link_options(vell-games-web PRIVATE
  -fexceptions
  -sALLOW_MEMORY_GROWTH=1
  "-sMAXIMUM_MEMORY=1024MB"
  "-sTOTAL_STACK=8MB"
  -sSINGLE_FILE=1
  -sMODULARIZE=1 -sEXPORT_NAME=createVellGames "-sENVIRONMENT=web,worker,node"
  "-sEXPORTED_FUNCTIONS=['_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','UTF8ToString','stringToUTF8','lengthBytesUTF8']")
