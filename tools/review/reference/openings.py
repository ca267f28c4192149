#!/usr/bin/env python3
"""Writes the match runner's built-in openings (tools/match/openings.txt), main
lines of master play, as one PGN game each, for a review that should mark none
of their moves a mistake or a blunder:

    python3 tools/review/reference/openings.py | vell-tool review - | grep -c -E '\\$[24]( |$)'
"""
import pathlib
import re

OPENINGS = pathlib.Path(__file__).resolve().parents[2] / "match" / "openings.txt"

for line in OPENINGS.read_text().splitlines():
    line = line.strip()
    if not line or line.startswith("#") or "/" in line:  # comments, blank lines and FENs
        continue
    found = re.fullmatch(r"(.*?)\s*\{(.*)\}", line)
    moves, name = (found.group(1), found.group(2)) if found else (line, "")
    print('[Event "%s"]\n[Result "*"]\n\n%s *\n' % (name.replace('"', "'"), moves))
