#!/usr/bin/env python3
"""Scores every position of a PGN file with a UCI engine, for comparing the
review's marks with a deeper look (see compare.py).

usage: reference.py ENGINE DEPTH GAMES.pgn [FIRST [LAST]] > scores.tsv

Each game's moves are read as UCI through pgn-extract (Debian's pgn-extract).
One line per position: game number (from 1), index (0: the start, k: after k
moves), and the score for the side to move as "cp N" or "mate N". FIRST and
LAST (numbers from 1) score only those games, so that several processes can
share the work. The engine runs on one thread with a 64 MB table, a new game
for every game.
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

    def score(self, fen, moves, depth):
        start = "fen " + fen if fen else "startpos"
        self.send("position " + start + (" moves " + " ".join(moves) if moves else ""))
        self.send("go depth %d" % depth)
        score = None
        while True:
            line = self.process.stdout.readline()
            words = line.split()
            if "score" in words:
                at = words.index("score")
                score = words[at + 1] + " " + words[at + 2]
            if words[:1] == ["bestmove"]:
                return score or "cp 0"


def main():
    engine_path, depth, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    first = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    last = int(sys.argv[5]) if len(sys.argv) > 5 else 1 << 30
    engine = Engine(engine_path)
    for number, (fen, moves) in enumerate(read_games(path), 1):
        if not first <= number <= last:
            continue
        engine.send("ucinewgame")
        engine.send("isready")
        engine.wait("readyok")
        for index in range(len(moves) + 1):
            print(number, index, engine.score(fen, moves[:index], depth), sep="\t", flush=True)
    engine.send("quit")


if __name__ == "__main__":
    main()
