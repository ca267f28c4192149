#!/usr/bin/env python3
"""Writes book.txt, the compact form of the opening names (a.tsv ... e.tsv) that
vell-tool and the page compile in (tools/review/book.cpp reads it):

    python3 tools/review/book/encode.py > tools/review/book/book.txt

The lines are sorted by their moves, so that each shares the start of the one
before: one line of book.txt a named line, five fields apart by tabs,

    ECO  SHARED  MOVES  NAMESHARED  NAMEREST

SHARED: how many plies of the line before this one begins with; MOVES: the
plies after those, in SAN, without move numbers; NAMESHARED: how many bytes
(in UTF-8) of the name before this one begins with, whole characters; NAMEREST:
the rest of the name. A test checks book.txt against the .tsv files.
"""
import pathlib
import re

HERE = pathlib.Path(__file__).resolve().parent


def named_lines():
    for path in sorted(HERE.glob("?.tsv")):
        for line in path.read_text(encoding="utf-8").splitlines()[1:]:
            eco, name, pgn = line.split("\t")
            moves = [word for word in pgn.split() if not re.fullmatch(r"\d+\.+", word)]
            yield moves, eco, name


def shared(a, b):
    n = 0
    while n < len(a) and n < len(b) and a[n] == b[n]:
        n += 1
    return n


def main():
    previous_moves, previous_name = [], ""
    for moves, eco, name in sorted(named_lines()):
        plies = shared(previous_moves, moves)
        characters = shared(previous_name, name)
        size = len(name[:characters].encode("utf-8"))
        print(eco, plies, " ".join(moves[plies:]), size, name[characters:], sep="\t")
        previous_moves, previous_name = moves, name


if __name__ == "__main__":
    main()
