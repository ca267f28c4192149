#!/usr/bin/env python3
"""Writes random, roughly balanced openings for the games that the win/draw/loss
model is fitted on, one line of coordinate moves each (pgn-extract turns them
into SAN for vell-tool match).

Each opening is one of the start lines (coordinate moves, one line each, read
from standard input: the match's built-in openings) followed by 2 to 4 plies,
each drawn at random among the moves that a shallow multi-line search of Vell
puts within MARGIN centipawns of its best. The openings so vary widely while
staying sound; the games then give evaluations all over the scale.

usage: wdl-openings.py ENGINE COUNT SEED < starts.lan > openings.lan
"""
import random
import subprocess
import sys

MARGIN = 30
DEPTH = 3


def main():
    engine_path, count, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    rng = random.Random(seed)
    starts = [line.split() for line in sys.stdin if line.strip()]
    engine = subprocess.Popen([engine_path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              text=True, bufsize=1)

    def send(line):
        engine.stdin.write(line + "\n")

    def candidates(moves):
        send("position startpos" + (" moves " + " ".join(moves) if moves else ""))
        send(f"go depth {DEPTH}")
        scores = {}
        for line in engine.stdout:
            words = line.split()
            if words and words[0] == "bestmove":
                break
            if "multipv" not in words or "pv" not in words or "score" not in words:
                continue
            kind, value = words[words.index("score") + 1:words.index("score") + 3]
            score = int(value) if kind == "cp" else (100000 if int(value) > 0 else -100000)
            scores[words[words.index("pv") + 1]] = score
        if not scores:
            return []
        best = max(scores.values())
        return sorted(m for m, s in scores.items() if s >= best - MARGIN)

    send("setoption name MultiPV value 64")
    written = set()
    while len(written) < count:
        send("ucinewgame")
        moves = list(rng.choice(starts))
        for _ in range(rng.randint(2, 4)):
            choices = candidates(moves)
            if not choices:
                break
            moves.append(rng.choice(choices))
        line = " ".join(moves)
        if line not in written:
            written.add(line)
            print(line, flush=True)
    send("quit")
    engine.wait()


if __name__ == "__main__":
    main()
