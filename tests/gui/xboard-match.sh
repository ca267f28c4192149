#!/usr/bin/env bash
# Plays real games between the Vell engines through a chess GUI: xboard, run
# headless under a virtual X server, talks to each engine through the polyglot
# UCI adapter, exactly as a user's set-up would. Every saved game is then
# replayed by `vell-tool pgncheck`, and the test fails unless each game is legal
# and complete and ended by the rules of chess or by one of the adjudications
# configured below, or on time -- never by a forfeit, an illegal move or a lost
# engine. A game lost on time counts against an engine only by what the engine
# did: every line it prints shows its own clock, and no line but a search's
# last may show it searching past the clock it was given less the Move
# Overhead. On a busy machine the delays of the machine, the adapter and the
# GUI can run a clock of 10 ms a move down, whatever the engine does.
#
#   usage: xboard-match.sh <build dir> [i386 launcher]
#
# The launcher (qemu-i386) runs the 32-bit engines where the machine cannot.
# Games, logs and xboard's debug files stay in <build dir>/gui-games.
set -uo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 <build dir> [i386 launcher]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
launcher=${2:-}
tool=$build/vell-tool
export PATH=$PATH:/usr/games

for program in xvfb-run xboard polyglot; do
  if ! command -v "$program" >/dev/null; then
    echo "xboard-match: $program is missing; scripts/setup.sh installs it" >&2
    exit 1
  fi
done
for program in "$tool" "$build/vell-w64" "$build/vell-w32" "$build/vell-w32-pop"; do
  if [ ! -x "$program" ]; then
    echo "xboard-match: $program is not built" >&2
    exit 1
  fi
done

work=$build/gui-games
rm -rf "$work"
mkdir -p "$work"
# xboard and polyglot keep their settings under HOME; give them an empty one.
export HOME=$work

# Longest game xboard lets run, in moves; with the clock it bounds a match's time.
MaxGameMoves=100
# Adjudications that keep games short. Only these, besides checkmate and
# stalemate, may end a game: a draw after 100 moves, at the third repetition,
# after fifty moves without capture or pawn move, or when neither side has the
# material left to mate.
Adjudication=(-adjudicateDrawMoves "$MaxGameMoves" -repeatsToDraw 3 -ruleMoves 50 -materialDraws true
              -trivialDraws false -checkMates true -testClaims true)

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# engine_command NAME: the command that starts deliverable vell-NAME.
engine_command() {
  case $1 in
    w64) echo "$build/vell-w64" ;;
    *) echo "${launcher:+$launcher }$build/vell-$1" ;;
  esac
}

# write_ini NAME PONDER LOG: a polyglot configuration for vell-NAME. Vell does
# not announce a Ponder option, so polyglot is told that it can ponder.
write_ini() {
  local ini=$work/$1.ini
  cat >"$ini" <<EOF
[PolyGlot]
EngineName = Vell $1
EngineCommand = $(engine_command "$1")
Log = true
LogFile = $3
CanPonder = $2
Resign = false
[Engine]
Traffic Depth = 0
EOF
  echo "$ini"
}

# run_match LABEL FIRST SECOND GAMES SECONDS INC PONDER: a match of GAMES games
# with alternating colours, each side's clock starting at SECONDS and gaining INC
# seconds a move, saved to LABEL.pgn; xboard's debug output (every line it
# exchanges with the adapters, with times in ms) goes to LABEL.debug.
run_match() {
  local label=$1 first=$2 second=$3 games=$4 seconds=$5 inc=$6 ponder=$7
  local tc
  tc=$(printf '%d:%02d' $((seconds / 60)) $((seconds % 60)))
  # Both clocks through the longest game, with room to spare; past that xboard
  # counts as hung.
  # Only a hang meets the limit: three times the games' clocks, and a minute.
  local limit
  limit=$(awk -v g="$games" -v s="$seconds" -v i="$inc" -v m="$MaxGameMoves" \
    'BEGIN { print int(60 + 3 * g * 2 * (s + m * i)) }')
  local pgn=$work/$label.pgn debug=$work/$label.debug
  local ini1 ini2
  ini1=$(write_ini "$first" "$ponder" "$work/$label-$first.log")
  ini2=$(write_ini "$second" "$ponder" "$work/$label-$second.log")
  local ponderOption=-xponder
  [ "$ponder" = true ] && ponderOption=-ponder

  echo "== $label: vell-$first vs vell-$second, $games games at $seconds s + $inc s a move, ponder $ponder"
  (
    cd "$work" &&
      exec setsid xvfb-run -a xboard -noGUI -matchGames "$games" \
        -fcp "polyglot $ini1" -scp "polyglot $ini2" \
        -tc "$tc" -inc "$inc" "$ponderOption" -autoCallFlag true \
        "${Adjudication[@]}" \
        -saveGameFile "$pgn" -pgnExtendedInfo true \
        -debug -nameOfDebugFile "$debug" \
        -matchPause 100 -popupExitMessage false -saveSettingsOnExit false -soundProgram ""
  ) >"$work/$label.out" 2>"$work/$label.err" &
  local pid=$! waited=0
  while kill -0 "$pid" 2>/dev/null && [ $waited -lt "$limit" ]; do
    sleep 1
    waited=$((waited + 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "$label: xboard still running after $limit s; stopping it"
    kill -- -"$pid" 2>/dev/null
    sleep 1
    kill -9 -- -"$pid" 2>/dev/null
  fi
  wait "$pid" 2>/dev/null
  local status=$?
  [ "$status" -eq 0 ] || fail "$label: xboard exited with status $status"
  # xboard's own messages, such as the match score.
  sed 's/^/   /' "$work/$label.err"
  check_games "$label" "$games"
  check_replies "$label"
  check_clocks "$label"
}

# accepted CLASS RESULT COMMENT: whether pgncheck's reading of how the game
# ended (CLASS) and xboard's comment fit one of the allowed endings.
accepted() {
  local class=$1 result=$2 comment=$3
  case "$class|$comment" in
    "checkmate|Xboard adjudication: Checkmate" | "checkmate|White mates" | "checkmate|Black mates") ;;
    "stalemate|Xboard adjudication: Stalemate" | "stalemate|Stalemate") ;;
    "insufficient material|Xboard adjudication: Insufficient mating material" | \
      "insufficient material|Draw by insufficient material" | \
      "insufficient material|Draw claim: insufficient mating material") ;;
    "threefold repetition|XBoard adjudication: repetition draw" | \
      "threefold repetition|Draw by repetition" | \
      "threefold repetition|Draw claim: 3-fold repetition") ;;
    "fifty moves|Xboard adjudication: 50-move rule" | "fifty moves|Draw by fifty-move rule" | \
      "fifty moves|Draw claim: 50-move rule") ;;
    "adjudication or other|Xboard adjudication: long game")
      [ "$result" = "1/2-1/2" ] || return 1 ;;
    "adjudication or other|"*"on time"* | "adjudication or other|"*"flag fell"*)
      [ "$result" != "1/2-1/2" ] || return 1 ;;
    *) return 1 ;;
  esac
}

total_games=0
white_wins=0
black_wins=0
draws=0
time_losses=0

# check_games LABEL EXPECTED: every game of LABEL.pgn through pgncheck.
check_games() {
  local label=$1 expected=$2 pgn=$work/$1.pgn
  if [ ! -s "$pgn" ]; then
    fail "$label: no games saved"
    return
  fi
  "$tool" pgncheck "$pgn" >"$work/$label.check"
  local status=$?
  cat "$work/$label.check"
  [ $status -eq 0 ] || fail "$label: pgncheck found bad games (exit $status)"

  local count=0 line result class comment
  while IFS= read -r line; do
    case $line in game\ *) ;; *) continue ;; esac
    count=$((count + 1))
    # "game N: WHITE - BLACK, RESULT, P plies, CLASS {COMMENT}"
    comment=${line#*\{}
    comment=${comment%\}}
    line=${line% \{*}
    class=${line##*, }
    line=${line%, *}
    line=${line%, *}
    result=${line##*, }
    case $result in
      1-0) white_wins=$((white_wins + 1)) ;;
      0-1) black_wins=$((black_wins + 1)) ;;
      1/2-1/2) draws=$((draws + 1)) ;;
    esac
    case $comment in
      *"on time"* | *"flag fell"* | *"flags fell"*) time_losses=$((time_losses + 1)) ;;
    esac
    accepted "$class" "$result" "$comment" ||
      fail "$label game $count: not an accepted ending: $class, $result {$comment}"
  done <"$work/$label.check"
  total_games=$((total_games + count))
  [ $count -eq "$expected" ] || fail "$label: $count games saved, $expected expected"
}

slowest_ms=0
slowest_clock=0
slowest_where=""
tightest_pct=0
tightest_where=""

# check_replies LABEL: from xboard's debug file, the time between handing an
# engine the move to answer (usermove or go) and its reply, against the clock
# it had then (the "time" command, in centiseconds).
check_replies() {
  local label=$1 line
  line=$(sed -E 's/^([0-9]+) ([<>])(first|second) ?: /\1 \2 \3 /' "$work/$label.debug" | awk '
    $2 == ">" && $4 == "time" { clock[$3] = $5 * 10 }
    $2 == ">" && ($4 == "new" || $4 == "force" || $4 == "result") { delete start[$3] }
    $2 == ">" && ($4 == "usermove" || $4 == "go") && !($3 in start) { start[$3] = $1 }
    $2 == "<" && $4 == "move" && ($3 in start) {
      used = $1 - start[$3]
      if (used > slow) { slow = used; slowClock = clock[$3] }
      if (clock[$3] > 0 && used * 1000 / clock[$3] > tight) {
        tight = used * 1000 / clock[$3]; tightUsed = used; tightClock = clock[$3]
      }
      delete start[$3]; replies++
    }
    END { printf "%d %d %d %d %d %d\n", replies, slow, slowClock, tight, tightUsed, tightClock }')
  local replies slow slowClock tight tightUsed tightClock
  read -r replies slow slowClock tight tightUsed tightClock <<<"$line"
  echo "   $replies replies; slowest $slow ms with $slowClock ms on the clock;" \
    "largest share of the clock $((tight / 10)).$((tight % 10))% ($tightUsed of $tightClock ms)"
  [ "$replies" -gt 0 ] || fail "$label: no engine replies found in the debug file"
  if [ "$slow" -gt "$slowest_ms" ]; then
    slowest_ms=$slow
    slowest_clock=$slowClock
    slowest_where=$label
  fi
  if [ "$tight" -gt "$tightest_pct" ]; then
    tightest_pct=$tight
    tightest_where="$label: $tightUsed of $tightClock ms"
  fi
}

# check_clocks LABEL: from the adapters' logs, the engine's own clock on every
# line of every search that "go" started with a clock (not a ponder search,
# whose clock starts at ponderhit): the nodes and their speed give the
# milliseconds to its last look at the clock. Only the last line of a search,
# printed once it found its time up, may show more than the mover's clock less
# the Move Overhead.
MoveOverhead=50
check_clocks() {
  local label=$1 log over
  for log in "$work/$label"-*.log; do
    over=$(awk -v overhead="$MoveOverhead" '
      function field(name,   i) { for (i = 1; i < NF; i++) if ($i == name) return $(i + 1); return -1 }
      $2 == "Adapter->Engine:" && $3 == "position" {
        moves = 0; black = 0
        for (i = 4; i <= NF; i++) {
          if ($i == "moves") { for (j = i + 1; j <= NF; j++) moves++; break }
          if ($i == "fen") black = ($(i + 2) == "b")
        }
        black = (black + moves) % 2
      }
      $2 == "Adapter->Engine:" && $3 == "go" {
        timed = index($0, " ponder") == 0 && field("wtime") >= 0
        clock = black ? field("btime") : field("wtime")
        budget = clock - overhead > 0 ? clock - overhead : 0
        pending = ""
      }
      $2 == "Engine->Adapter:" && $3 == "info" && timed {
        if (pending != "") print pending
        nodes = field("nodes"); nps = field("nps"); pending = ""
        if (nodes >= 0 && nps > 0 && int(nodes * 1000 / nps) > budget + 1)
          pending = int(nodes * 1000 / nps) " ms of " clock ": " $0
      }
      $2 == "Engine->Adapter:" && $3 == "bestmove" { timed = 0; pending = "" }
    ' "$log" | head -3)
    [ -z "$over" ] || fail "$label: $(basename "$log"): searched past its clock: $over"
  done
}

# check_pondering LABEL: the adapters sent the engines ponder searches and
# settled them both ways, by ponderhit and by stop.
check_pondering() {
  local label=$1 logs=("$work/$1"-*.log)
  local ponders hits stops
  ponders=$(cat "${logs[@]}" | grep -c 'Adapter->Engine: go .*ponder')
  hits=$(cat "${logs[@]}" | grep -c 'Adapter->Engine: ponderhit')
  stops=$(cat "${logs[@]}" | grep -c 'Adapter->Engine: stop')
  echo "   go ponder $ponders, ponderhit $hits, stop $stops"
  if [ "$ponders" -eq 0 ] || [ "$hits" -eq 0 ] || [ "$stops" -eq 0 ]; then
    fail "$label: the engines were not made to ponder, hit and stop"
  fi
}

start_time=$(date +%s)

run_match match w64 w32 4 3 0.05 false
run_match ponder w64 w32 1 3 0.05 true
check_pondering ponder
# Time pressure: one second for the game plus 10 ms a move, every pairing.
run_match pressure-64-32 w64 w32 2 1 0.01 false
run_match pressure-64-pop w64 w32-pop 2 1 0.01 false
run_match pressure-32-pop w32 w32-pop 2 1 0.01 false

echo "== summary"
echo "games $total_games: White won $white_wins, Black won $black_wins, drawn $draws"
echo "time losses $time_losses (the engines' own clocks are checked above)"
echo "slowest reply $slowest_ms ms with $slowest_clock ms on the clock ($slowest_where)"
echo "largest share of the clock in one reply $((tightest_pct / 10)).$((tightest_pct % 10))% ($tightest_where)"
echo "wall time $(($(date +%s) - start_time)) s; games and logs in $work"
if [ $failures -gt 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "all games legal, complete and ended as allowed"
