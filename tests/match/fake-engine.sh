#!/usr/bin/env bash
# A UCI engine that goes wrong on purpose at its first "go", for the tests of the
# match runner's fault handling. The mode is its one argument:
#   crash      exits
#   illegal    answers a move that no piece of the position can make
#   malformed  answers a text that is no move at all
#   brace      answers "} 1-0", which would close a PGN comment and end the game
#   nul        answers a move with a NUL byte and a brace in it, after an info
#              line with the lowest mate score an int holds
#   overrun    answers only after OVERRUN_SECONDS (default 1.2) seconds
#   hang       never answers
mode=$1
while read -r line; do
  case $line in
    uci)
      echo "id name Fake $mode"
      echo "option name Hash type spin default 1 min 1 max 16"
      echo "uciok"
      ;;
    isready) echo "readyok" ;;
    go*)
      case $mode in
        crash) exit 3 ;;
        illegal) echo "bestmove e2e5" ;;
        malformed) echo "bestmove castles" ;;
        brace) echo "bestmove } 1-0" ;;
        nul)
          echo "info depth 5 score mate -2147483648"
          printf 'bestmove e2e4\0x}\n'
          ;;
        overrun)
          sleep "${OVERRUN_SECONDS:-1.2}"
          echo "bestmove 0000"
          ;;
      esac
      ;;
    quit) exit 0 ;;
  esac
done
