#!/usr/bin/env bash
# Plays the games that Vell's win/draw/loss model is fitted on, then fits it
# again with `vell-tool wdl` (not a test; CI never runs it). About an hour on two
# busy cores. The games go to OUT (default build/wdl-games/), one PGN per match:
#
#   self-3k.pgn    Vell against itself, 3000 nodes a move
#   self-8k.pgn    Vell against itself, 8000 nodes a move
#   self-20k.pgn   Vell against itself, 20000 nodes a move
#   toga.pgn       Vell against Toga II, 50 ms a move
#   ethereal.pgn   Vell against Ethereal, 50 ms a move
#   sf1800.pgn     Vell against Stockfish at UCI_Elo 1800, 5000 nodes a move
#   sf2400.pgn     Vell against Stockfish at UCI_Elo 2400, 5000 nodes a move
#
# The games against itself and the peers' start from random openings (the
# built-in ones each followed by 2 to 4 sound random plies, written by
# scripts/wdl-openings.py); those against Stockfish, whose limited strength
# varies its play, from the built-in openings. Toga II and Ethereal get a time
# a move: with a node limit the one never answers and the other barely
# searches. Each match's game count is its variable (SELF_3K=1000 ...); 0
# leaves the match out and keeps its PGN from an earlier run. The model's
# constants then go into src/search/wdl.cpp and the README.
#
# Usage: bash scripts/wdl.sh [OUT]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/wdl-games}")
mkdir -p "$out"

bash scripts/setup.sh wdl >&2
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >&2
cmake --build build -j"$(nproc)" --target vell-w64 vell-tool >&2
tool=$PWD/build/vell-tool
vell="cmd=$PWD/build/vell-w64 name=Vell option.Hash=16"

if [ ! -s "$out/openings.txt" ]; then
  grep -v '^#' tools/match/openings.txt | grep . | sed 's/{.*}//; s/$/ */' >"$out/starts.pgn"
  /usr/games/pgn-extract -s -Wuci --notags --noresults -w 10000 "$out/starts.pgn" |
    grep . >"$out/starts.lan"
  python3 scripts/wdl-openings.py build/vell-w64 500 7 <"$out/starts.lan" |
    sed 's/^/[Event "?"]\n\n/; s/$/ *\n/' >"$out/openings.lan.pgn"
  /usr/games/pgn-extract -s -Wsan --notags --noresults -w 10000 "$out/openings.lan.pgn" |
    grep . >"$out/openings.txt"
fi

# play NAME GAMES ARGUMENTS...: one match, two games at a time at most.
play() {
  local name=$1 games=$2
  shift 2
  [ "$games" -gt 0 ] || return 0
  "$tool" match "$@" --games "$games" --concurrency 2 --pgn "$out/$name.pgn" >"$out/$name.log" ||
    [ $? -eq 1 ]  # a game lost by a fault still counts
}

play self-3k "${SELF_3K:-1000}" --engine $vell --engine $vell name=Vell-b \
  --nodes 3000 --openings "$out/openings.txt" --seed 21
play self-8k "${SELF_8K:-600}" --engine $vell --engine $vell name=Vell-b \
  --nodes 8000 --openings "$out/openings.txt" --seed 23
play self-20k "${SELF_20K:-100}" --engine $vell --engine $vell name=Vell-b \
  --nodes 20000 --openings "$out/openings.txt" --seed 22
play toga "${TOGA:-150}" --engine $vell "option.Move Overhead=0" \
  --engine cmd=/usr/games/toga2 name=Toga option.Hash=16 option.OwnBook=false \
  --movetime 50 --tolerance 1000 --openings "$out/openings.txt" --seed 41
play ethereal "${ETHEREAL:-110}" --engine $vell "option.Move Overhead=0" \
  --engine cmd=/usr/games/ethereal-chess name=Ethereal option.Hash=16 \
  --movetime 50 --tolerance 1000 --openings "$out/openings.txt" --seed 51
play sf1800 "${SF1800:-150}" --engine $vell \
  --engine cmd=/usr/games/stockfish name=SF1800 option.Hash=16 option.UCI_LimitStrength=true \
  option.UCI_Elo=1800 --nodes 5000 --seed 11
play sf2400 "${SF2400:-80}" --engine $vell \
  --engine cmd=/usr/games/stockfish name=SF2400 option.Hash=16 option.UCI_LimitStrength=true \
  option.UCI_Elo=2400 --nodes 5000 --seed 12

"$tool" wdl "$out"/*.pgn
