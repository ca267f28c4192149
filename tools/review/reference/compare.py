#!/usr/bin/env python3
"""Compares the marks of `vell-tool review` with a deeper look at the same games.

usage: compare.py SCORES.tsv ANNOTATED.pgn

SCORES.tsv holds a deeper engine's scores of some games, as reference.py
writes them; ANNOTATED.pgn the review of the same games. Each move's drop is
the mover's loss in winning chances, a forced mate counting as the whole
chance: with the score of every position, its chances before the move less
those after it; with weighed moves (reference.py --weigh), the chances of the
engine's best move less those of the move played, both from one depth in the
same position, as the review itself weighs a move.

The scores are the deeper engine's (Stockfish's), so they turn into chances by
the curve fitted to that engine's scale, 2 / (1 + exp(-0.00368208 cp)) - 1;
the review reads Vell's scores by Vell's own model. The report lists the moves
marked ? or ?? whose drop is below 0.05 (marks the deeper look does not
support), and the moves whose drop is at least 0.3 (its blunders) with the
mark the review gave each; it counts the moves marked ?! and those of them
below 0.05 too, and gives the mean accuracy of the winners and of the losers
of decisive games (from the review's summaries), and in how many games the
loser's is the higher.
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


def read_drops(path):
    """The reference's drop of each move, by game and index of the position
    before it, from either kind of file."""
    scores, drops = {}, {}
    for line in open(path):
        fields = line.rstrip("\n").split("\t")
        game, index = int(fields[0]), int(fields[1])
        if len(fields) == 5:
            drops[(game, index)] = max(0.0, chances(fields[3]) - chances(fields[4]))
        else:
            scores.setdefault(game, []).append(fields[2])
    for game, game_scores in scores.items():
        for index in range(len(game_scores) - 1):
            before = chances(game_scores[index])
            after = -chances(game_scores[index + 1])
            drops[(game, index)] = max(0.0, before - after)
    return drops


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


def read_accuracies(path):
    """Per game (from 1): its result and the accuracies of White and Black."""
    games = []
    text = open(path).read()
    for chunk in re.split(r"\n(?=\[Event )", text):
        found = re.findall(r"(White|Black): .*?accuracy (\d+)%", " ".join(chunk.split()))
        result = re.search(r'\[Result "([^"]*)"\]', chunk)
        if found and result:
            side = dict(found[:2])
            games.append((result.group(1), int(side["White"]), int(side["Black"])))
    return games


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
    drops = read_drops(scores_path)
    marks = read_marks(annotated_path)
    marked = unsupported = blunders = caught = dubious = dubious_unsupported = 0
    for number, moves in enumerate(marks, 1):
        if any((number, k) not in drops for k in range(len(moves))):
            print("game %d: no reference for every move; left out" % number)
            continue
        for k, (san, mark) in enumerate(moves, 1):
            drop = drops[(number, k - 1)]
            where = "game %d, ply %d, %s%s: reference drop %.3f" % (number, k, san, mark, drop)
            if mark in ("?", "??"):
                marked += 1
                if drop < UNSUPPORTED:
                    unsupported += 1
                    print("unsupported:", where)
            if mark == "?!":
                dubious += 1
                dubious_unsupported += drop < UNSUPPORTED
            if drop >= BLUNDER:
                blunders += 1
                caught += mark in ("?", "??")
                print("reference blunder:", where, "marked" if mark in ("?", "??") else "MISSED")
    print("marks ? or ??: %d, not supported by the reference: %d" % (marked, unsupported))
    print("reference blunders: %d, marked ? or ??: %d" % (blunders, caught))
    print("marks ?!: %d, not supported by the reference: %d" % (dubious, dubious_unsupported))
    winners, losers, upsets = [], [], 0
    for result, white, black in read_accuracies(annotated_path):
        if result in ("1-0", "0-1"):
            winner, loser = (white, black) if result == "1-0" else (black, white)
            winners.append(winner)
            losers.append(loser)
            upsets += loser > winner
    if winners:
        print("accuracy of %d winners %.1f%%, of the losers %.1f%%; the loser's higher in %d" %
              (len(winners), sum(winners) / len(winners), sum(losers) / len(losers), upsets))


if __name__ == "__main__":
    main()
