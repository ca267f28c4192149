#!/usr/bin/env python3
"""Compares the marks of `vell-tool review` with a deeper look at the same games.

usage: compare.py SCORES.tsv ANNOTATED.pgn

SCORES.tsv holds the deeper engine's score of each position of some games
(reference.py writes it), ANNOTATED.pgn the review of the same games.
Each move's drop is worked out from the scores as the review does it: the
mover's winning chances before it less those after it, a forced mate counting
as the whole chance. The report lists the moves marked ? or ?? whose drop is
below 0.05 (marks the deeper look does not support), and the moves whose drop
is at least 0.3 (its blunders) with the mark the review gave each.
"""
import math
import re
import sys

SLOPE = 0.00368208  # the review's winning chances of centipawns
UNSUPPORTED = 0.05
BLUNDER = 0.3
MARKS = {"$6": "?!", "$2": "?", "$4": "??"}


def chances(score):
    kind, value = score.split()
    if kind == "mate":
        return 1.0 if int(value) > 0 else -1.0
    return 2.0 / (1.0 + math.exp(-SLOPE * int(value))) - 1.0


def read_scores(path):
    scores = {}
    for line in open(path):
        game, index, score = line.rstrip("\n").split("\t")
        scores.setdefault(int(game), []).append(score)
    return scores


def strip_nested(text, opening, closing):
    out, depth = [], 0
    for c in text:
        if c == opening:
            depth += 1
        elif c == closing:
            depth -= 1
        elif depth == 0:
            out.append(c)
    return "".join(out)


def read_marks(path):
    """Per game (from 1), the main line's moves as (SAN, mark or "")."""
    games = []
    text = open(path).read()
    for chunk in re.split(r"\n(?=\[Event )", text):
        body = "\n".join(l for l in chunk.splitlines() if not l.startswith("["))
        body = strip_nested(strip_nested(body, "{", "}"), "(", ")")
        moves = []
        for token in body.split():
            if token in MARKS and moves:
                moves[-1] = (moves[-1][0], MARKS[token])
            elif re.fullmatch(r"\d+\.+", token) or token in ("1-0", "0-1", "1/2-1/2", "*"):
                continue
            elif token.startswith("$"):
                continue
            else:
                moves.append((re.sub(r"^\d+\.+", "", token), ""))
        if moves:
            games.append(moves)
    return games


def main():
    scores_path, annotated_path = sys.argv[1:3]
    scores = read_scores(scores_path)
    marks = read_marks(annotated_path)
    marked = unsupported = blunders = caught = 0
    for number, moves in enumerate(marks, 1):
        game_scores = scores.get(number)
        if not game_scores or len(game_scores) < len(moves) + 1:
            print("game %d: no reference for every position; left out" % number)
            continue
        for k, (san, mark) in enumerate(moves, 1):
            before = chances(game_scores[k - 1])
            after = -chances(game_scores[k])
            drop = max(0.0, before - after)
            where = "game %d, ply %d, %s%s: reference drop %.3f" % (number, k, san, mark, drop)
            if mark in ("?", "??"):
                marked += 1
                if drop < UNSUPPORTED:
                    unsupported += 1
                    print("unsupported:", where)
            if drop >= BLUNDER:
                blunders += 1
                caught += mark in ("?", "??")
                print("reference blunder:", where, "marked" if mark in ("?", "??") else "MISSED")
    print("marks ? or ??: %d, not supported by the reference: %d" % (marked, unsupported))
    print("reference blunders: %d, marked ? or ??: %d" % (blunders, caught))


if __name__ == "__main__":
    main()
