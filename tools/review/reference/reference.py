#!/usr/bin/env python3
"""Scores every position of a PGN file with a UCI engine, for comparing the
review's marks with a deeper look (see compare.py).

usage: reference.py [--weigh] ENGINE DEPTH GAMES.pgn [FIRST [LAST]] > scores.tsv

Each game's moves are read as UCI through pgn-extract (Debian's pgn-extract).
One line per position: game number (from 1), index (0: the start, k: after k
moves), and the score for the side to move as "cp N" or "mate N". FIRST and
LAST (numbers from 1) score only those games, so that several processes can
share the work. The engine runs on one thread with a 64 MB table, a new game
for every game.

With --weigh, each move is weighed as the review weighs it, at equal effort:
one line per position with a move played from it, giving game number, index,
the engine's best move (UCI), its score, and the score of the move played in a
search of the same position to the same depth, its root restricted to that
move ("searchmoves"; a new game before each position).
"""
import subprocess
import sys


def read_games(path):
    # pgn-extract writes a game's tags, a blank line, its moves on one or more
    # lines, and a blank line.
    text = subprocess.run(["pgn-extract", "-Wuci", "--noresults", "-s", "-w100000", path],
                          check=True, capture_output=True, text=True).stdout
    games, fen = [], None
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("[FEN "):
            fen = line.split('"')[1]
        elif line and not line.startswith("["):
            games.append((fen, line.split()))
            fen = None
    return games


class Engine:
    def __init__(self, path):
        self.process = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, bufsize=1)
        self.send("uci")
        self.wait("uciok")
        self.send("setoption name Threads value 1")
        self.send("setoption name Hash value 64")

    def send(self, line):
        self.process.stdin.write(line + "\n")

    def wait(self, word):
        while True:
            line = self.process.stdout.readline()
            if not line:
                raise SystemExit("engine ended")
            if line.split()[:1] == [word]:
                return line

    def new_game(self):
        self.send("ucinewgame")
        self.send("isready")
        self.wait("readyok")

    def search(self, fen, moves, depth, only=None):
        """The last score of a search ("cp N" or "mate N") and its best move."""
        start = "fen " + fen if fen else "startpos"
        self.send("position " + start + (" moves " + " ".join(moves) if moves else ""))
        self.send("go depth %d" % depth + (" searchmoves " + only if only else ""))
        score = None
        while True:
            line = self.process.stdout.readline()
            words = line.split()
            if "score" in words:
                at = words.index("score")
                score = words[at + 1] + " " + words[at + 2]
            if words[:1] == ["bestmove"]:
                return score or "cp 0", words[1]


def score_positions(engine, number, fen, moves, depth):
    engine.new_game()
    for index in range(len(moves) + 1):
        score, _ = engine.search(fen, moves[:index], depth)
        print(number, index, score, sep="\t", flush=True)


def weigh_moves(engine, number, fen, moves, depth):
    for index, played in enumerate(moves):
        engine.new_game()
        best_score, best = engine.search(fen, moves[:index], depth)
        played_score = best_score
        if best != played:
            played_score, _ = engine.search(fen, moves[:index], depth, played)
        print(number, index, best, best_score, played_score, sep="\t", flush=True)


def main():
    arguments = sys.argv[1:]
    weigh = arguments[:1] == ["--weigh"]
    if weigh:
        arguments = arguments[1:]
    engine_path, depth, path = arguments[0], int(arguments[1]), arguments[2]
    first = int(arguments[3]) if len(arguments) > 3 else 1
    last = int(arguments[4]) if len(arguments) > 4 else 1 << 30
    engine = Engine(engine_path)
    for number, (fen, moves) in enumerate(read_games(path), 1):
        if first <= number <= last:
            (weigh_moves if weigh else score_positions)(engine, number, fen, moves, depth)
    engine.send("quit")


if __name__ == "__main__":
    main()
