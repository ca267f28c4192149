# The training run of one build flavour's instrumented programs (cmake -P).
# The engine searches a few fixed positions over UCI and, where given, the tool
# runs a short bench and two perft walks; at exit the programs leave their
# profile in PROFILE_DIR. The old profile goes first: counts of an older build
# would not match the new objects.
#
#   -DPROFILE_DIR=dir -DENGINE=program [-DTOOL=program] [-DLAUNCHER=command|argument...]
cmake_minimum_required(VERSION 3.20)

set(SearchDepth 9)
# More checks of the input than any of the searches makes (at most about 500).
set(SearchChecks 8192)
set(BenchDepth 9)
# Position and depth of each perft walk.
set(PerftRuns "startpos|5" "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1|4")
# An opening, middlegames quiet and sharp, and endgames with and without pawns.
set(SearchPositions
  "startpos moves e2e4 c7c5 g1f3 d7d6"
  "fen r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7"
  "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
  "fen 2rq1rk1/pb2bppp/1pn1pn2/2pp4/3P4/1PNBPN2/PB3PPP/2RQ1RK1 w - - 0 12"
  "fen 6k1/1p3pp1/p1p4p/2Pr4/1P6/P5P1/5P1P/3R2K1 w - - 0 30"
  "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"
  "fen 8/8/1p6/p1p5/P1P2k2/1P6/5K2/8 w - - 0 1")
# Generous: an emulated 32-bit build is many times slower than a native one.
set(RunTimeout 900)

foreach(variable PROFILE_DIR ENGINE)
  if(NOT ${variable})
    message(FATAL_ERROR "profile training: ${variable} is not set")
  endif()
endforeach()
string(REPLACE "|" ";" launcher "${LAUNCHER}")

# Runs one program to its end; anything but a clean exit with `expected` in its
# output stops the build.
function(train expected)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "INPUT" "COMMAND")
  set(input_option)
  if(arg_INPUT)
    set(input_option INPUT_FILE ${arg_INPUT})
  endif()
  execute_process(COMMAND ${launcher} ${arg_COMMAND} ${input_option}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors
    TIMEOUT ${RunTimeout})
  if(NOT result EQUAL 0 OR NOT output MATCHES "${expected}")
    string(JOIN " " shown ${launcher} ${arg_COMMAND})
    message(FATAL_ERROR "profile training: '${shown}' failed (${result}); "
                        "expected '${expected}' in its output\n${output}${errors}")
  endif()
endfunction()

file(GLOB old_counts ${PROFILE_DIR}/*.gcda)
if(old_counts)
  file(REMOVE ${old_counts})
endif()
file(MAKE_DIRECTORY ${PROFILE_DIR}/input)

set(index 0)
foreach(position IN LISTS SearchPositions)
  math(EXPR index "${index} + 1")
  # One engine per search: a "go" that arrives while a search runs is ignored.
  # The end of the input stops a search, so blank lines hold it off: a search
  # reads one line at each check of the input (every 1024 nodes), and these make
  # far fewer checks than there are blank lines. Then the engine ends.
  set(input ${PROFILE_DIR}/input/search-${index}.txt)
  string(REPEAT "\n" ${SearchChecks} blank_lines)
  file(WRITE ${input} "uci\nsetoption name Hash value 16\nisready\n"
                      "position ${position}\ngo depth ${SearchDepth}\n${blank_lines}")
  train("bestmove " COMMAND ${ENGINE} INPUT ${input})
endforeach()

if(TOOL)
  train("Bench: " COMMAND ${TOOL} bench ${BenchDepth})
  foreach(run IN LISTS PerftRuns)
    string(REPLACE "|" ";" arguments "${run}")
    train("leaves per second" COMMAND ${TOOL} perft ${arguments})
  endforeach()
endif()

file(GLOB counts ${PROFILE_DIR}/*.gcda)
if(NOT counts)
  message(FATAL_ERROR "profile training: the programs left no profile in ${PROFILE_DIR}")
endif()
