#!/usr/bin/env python3
"""Checks the review's reasons and good moves against a deeper engine's own lines.

usage: reasons.py lines ENGINE DEPTH GAMES.pgn [FIRST [LAST]] > lines.tsv
       reasons.py check [--full] REVIEW.jsonl LINES.tsv

lines: for every position with a move played, the engine's two best lines
(MultiPV 2) to DEPTH, and the line of the move played (searchmoves) where it
is neither of them. One line per position: game number (from 1), index, the
move played, then score and moves of the best line, of the second and of the
move played, each score for the side to move as "cp N" or "mate N" and each
line as UCI moves joined by spaces. The engine runs on one thread with a 64 MB
table, a new game for every position. FIRST and LAST (numbers from 1) do only
those games, so that several processes can share the work.

check: reads the review's JSON (one game a line, from `vell-tool review
--json`) and the lines of the same games, and prints:
  - for each ?/??, what its reason names (a mate and its length, a piece lost
    or missed, or nothing concrete) against what the reference's own lines
    show, read the same way: the move's line and the best line played out on
    the board for their first eight plies, as the review keeps them (--full:
    the whole lines), their material over the first six plies and on to the
    end of the exchanges there (or to the line's end where that claims less),
    equal trades netted out; then the share that agree (the same mate in as
    many moves, or material of the same worth lost or missed, a knight and a
    bishop alike), the share whose kind agrees, and how many name something
    that the reference's line shows among what it loses or wins;
  - each ! (only move) and !! (brilliant) the reference does not support: !
    where the reference's best move is another or its second best loses less
    than a mistake's worth (0.25 of its winning chances); !! where the
    reference's best is another or its line after the move does not win the
    material back;
  - how many of the reference's only moves that were played got a !, and how
    many of those that take nothing (the review does not praise the obvious
    captures).
"""
import json
import math
import sys

from reference import Engine, read_games

VALUES = {"p": 100, "n": 300, "b": 300, "r": 500, "q": 1000, "k": 0}
NAMES = {"p": "pawn", "n": "knight", "b": "bishop", "r": "rook", "q": "queen"}
HORIZON = 6  # plies read before following the exchanges on
LINE_PLIES = 8  # what the review keeps of a line (--full: the whole line)
# What a piece named is worth, for comparing two names: a knight and a bishop
# are both a minor piece.
CLASSES = {"pawn": 1, "knight": 3, "bishop": 3, "rook": 5, "queen": 9, "exchange": 2}
MISTAKE = 0.25  # the review's mistake line, in winning chances
SOUND = 0.05  # a drop below this is no drop at all


# --- the reference's lines ------------------------------------------------

def search(engine, fen, moves, depth, multipv=1, only=None):
    """[(score, pv)] of the search's lines, best first, at its last depth."""
    start = "fen " + fen if fen else "startpos"
    engine.send("setoption name MultiPV value %d" % multipv)
    engine.send("position " + start + (" moves " + " ".join(moves) if moves else ""))
    engine.send("go depth %d" % depth + (" searchmoves " + only if only else ""))
    lines = {}
    while True:
        words = engine.process.stdout.readline().split()
        if words[:1] == ["bestmove"]:
            return [lines[k] for k in sorted(lines)]
        if "pv" in words and "score" in words:
            at = words.index("score")
            index = int(words[words.index("multipv") + 1]) if "multipv" in words else 1
            lines[index] = (words[at + 1] + " " + words[at + 2], words[words.index("pv") + 1:])


def write_lines(engine, number, fen, moves, depth):
    for index, played in enumerate(moves):
        engine.new_game()
        found = search(engine, fen, moves[:index], depth, 2)
        best = found[0]
        second = found[1] if len(found) > 1 else ("cp 0", [])
        mine = [line for line in found if line[1][:1] == [played]]
        if not mine:
            engine.new_game()
            mine = search(engine, fen, moves[:index], depth, 1, played)
        fields = [number, index, played]
        for score, pv in (best, second, mine[0]):
            fields += [score, " ".join(pv)]
        print(*fields, sep="\t", flush=True)


# --- a board to play lines on ---------------------------------------------

class Board:
    def __init__(self, fen):
        rows, side, _, ep = fen.split()[:4]
        self.squares = {}
        for rank, row in enumerate(reversed(rows.split("/"))):
            file = 0
            for c in row:
                if c.isdigit():
                    file += int(c)
                else:
                    self.squares[(file, rank)] = c
                    file += 1
        self.white = side == "w"
        self.ep = None if ep == "-" else (ord(ep[0]) - 97, int(ep[1]) - 1)

    def play(self, move):
        """Plays a UCI move; returns (piece taken or None, promoted to or None)."""
        start = (ord(move[0]) - 97, int(move[1]) - 1)
        end = (ord(move[2]) - 97, int(move[3]) - 1)
        piece = self.squares.pop(start)
        taken = self.squares.get(end)
        if taken and taken.isupper() == piece.isupper():  # the king takes its rook: castling
            taken = None
        if piece.lower() == "p" and end == self.ep and not taken:
            taken = self.squares.pop((end[0], start[1]))
        if piece.lower() == "k" and abs(end[0] - start[0]) >= 2 or \
                (piece.lower() == "k" and self.squares.get(end, " ").lower() == "r"):
            self.castle(piece, start, end)
        else:
            promoted = move[4:5]
            self.squares[end] = (promoted.upper() if piece.isupper() else promoted) or piece
        self.ep = ((start[0], (start[1] + end[1]) // 2)
                   if piece.lower() == "p" and abs(end[1] - start[1]) == 2 else None)
        self.white = not self.white
        return (taken.lower() if taken else None), (move[4:5] or None)

    def castle(self, king, start, end):
        short = end[0] > start[0]
        rook_from = end if self.squares.get(end, " ").lower() == "r" else \
            ((7 if short else 0), start[1])
        rook = self.squares.pop(rook_from, "R" if king.isupper() else "r")
        self.squares[((6 if short else 2), start[1])] = king
        self.squares[((5 if short else 3), start[1])] = rook


def material(fen, line):
    """The material won along the line, as (ply, value, name, by the side to
    move at its start)."""
    board = Board(fen)
    events = []
    for ply, move in enumerate(line):
        try:
            taken, promoted = board.play(move)
        except KeyError:
            break
        ours = ply % 2 == 0
        if taken:
            events.append((ply, VALUES[taken], NAMES[taken], ours))
        if promoted:
            events.append((ply, VALUES[promoted] - 100, NAMES[promoted], ours))
    return events


def read(fen, line, keep_least):
    """(balance, events) for the side to move: the line read to the end of the
    exchanges after HORIZON plies, or to its end where that gives the least
    (keep_least) or the most for the side."""
    if LINE_PLIES:
        # Cut as the review keeps a line, but never in the middle of an exchange.
        captures = {e[0] for e in material(fen, line)}
        cut = LINE_PLIES
        while cut < len(line) and cut in captures:
            cut += 1
        line = line[:cut]
    events = material(fen, line)
    captures = {ply for ply, *_ in events}
    near = min(HORIZON, len(line))
    while near < len(line) and near in captures:
        near += 1
    readings = []
    for end in (near, len(line)):
        chosen = [e for e in events if e[0] < end]
        readings.append((sum(v if ours else -v for _, v, _, ours in chosen), chosen))
    return min(readings) if keep_least else max(readings)


def netted(chosen):
    """What the side to move loses and wins, less trades of equal value, most
    valuable first."""
    lost = sorted([(v, n) for _, v, n, ours in chosen if not ours], reverse=True)
    won = sorted([(v, n) for _, v, n, ours in chosen if ours], reverse=True)
    for same_kind in (True, False):
        for item in list(lost):
            same = [w for w in won if w[0] == item[0] and (w[1] == item[1] or not same_kind)]
            if same:
                won.remove(same[0])
                lost.remove(item)
    return lost, won


def named(taken, given):
    if not taken:
        return None
    if taken[0][1] == "rook" and any(v == 300 for v, _ in given):
        return "exchange"
    return taken[0][1]


# --- the check ------------------------------------------------------------

def chances(score):
    kind, value = score.split()
    if kind == "mate":
        return 1.0 if int(value) > 0 else -1.0
    return 2 / (1 + math.exp(-0.00368208 * int(value))) - 1


def mate_of(score):
    kind, value = score.split()
    return int(value) if kind == "mate" else None


def consequence(fen, row):
    """What the reference's lines show of the move: (kind, detail)."""
    best_score, best_line, played_score, played_line = row[3], row[4], row[7], row[8]
    played_mate, best_mate = mate_of(played_score), mate_of(best_score)
    if played_mate is not None and played_mate < 0 and not (best_mate is not None and best_mate < 0):
        return "allowsMate", -played_mate, []
    if best_mate is not None and best_mate > 0 and not (played_mate is not None and played_mate > 0):
        return "missesMate", best_mate, []
    played_balance, played_chosen = read(fen, played_line.split(), False)
    best_balance, best_chosen = read(fen, best_line.split(), True)
    if best_balance - played_balance >= 100:
        if -played_balance >= max(100, best_balance):
            lost, won = netted(played_chosen)
            return "loses", named(lost, won), [n for _, n in lost]
        if best_balance >= 100:
            lost, won = netted(best_chosen)
            return "misses", named(won, lost), [n for _, n in won]
    return "none", None, []


def claimed(move):
    """What the review's reason names: (kind, detail)."""
    kind = move.get("reason")
    if kind in ("allowsMate", "missesMate"):
        return kind, move.get("mateIn")
    if kind in ("losesMaterial", "tactic"):
        return "loses", move.get("piece")
    if kind in ("missesMaterial", "missedWin") and move.get("piece"):
        return "misses", move.get("piece")
    return "none", None


def wins_back(fen, line, score):
    if mate_of(score) is not None:
        return mate_of(score) > 0
    balance, _ = read(fen, line.split(), True)
    return balance >= 0


def check(review_path, lines_path):
    rows = {}
    for text in open(lines_path):
        row = text.rstrip("\n").split("\t")
        rows[(int(row[0]), int(row[1]))] = row
    marked = agreed = kinds = praised = among = 0
    unsupported, only_moves, only_marked, quiet_only, quiet_marked = [], 0, 0, 0, 0
    for text in open(review_path):
        game = json.loads(text)
        number = game["game"]["number"]
        fens = [game["game"]["startFen"]] + [m["fen"] for m in game["game"]["moves"]]
        for move in game["moves"]:
            index = move["ply"] - 1
            row = rows.get((number, index))
            if not row:
                continue
            fen, played = fens[index], row[2]
            played = played.lower()  # pgn-extract writes a promotion's piece in capitals
            best_is_played = row[4].split()[:1] == [played]
            drop = chances(row[3]) - chances(row[7])
            second_drop = chances(row[3]) - chances(row[5]) if row[6] else 0.0
            only = best_is_played and second_drop >= MISTAKE
            quiet = not Board(fen).play(played)[0]
            only_moves += only
            only_marked += only and move.get("good") == "only"
            quiet_only += only and quiet
            quiet_marked += only and quiet and move.get("good") == "only"
            label = "%d %s" % (number, move["san"])
            praised += move.get("good") in ("only", "brilliant")
            if move.get("good") == "only" and not only:
                unsupported.append("! %s: reference best %s, second drops %.2f"
                                   % (label, row[4].split()[0], second_drop))
            if move.get("good") == "brilliant" and (
                    drop >= SOUND or not wins_back(fen, row[8], row[7])):
                unsupported.append("!! %s: reference drop %.2f" % (label, drop))
            if move["mark"] not in ("mistake", "blunder"):
                continue
            mine, (kind, detail, shown) = claimed(move), consequence(fen, row)
            theirs = (kind, detail)
            marked, was = marked + 1, agreed
            material = mine[0] == kind and kind in ("loses", "misses")
            agreed += mine == theirs or (material and CLASSES.get(mine[1]) == CLASSES.get(detail))
            kinds += mine[0] == kind
            # The reference's line shows the piece named among what it loses or wins.
            among += agreed > was or (material and CLASSES.get(mine[1]) in
                                      [CLASSES.get(name) for name in shown])
            print("%s\t%s\t%s %s\t%s %s\t%s" % (
                "same" if agreed > was else "DIFF", label, mine[0], mine[1],
                theirs[0], theirs[1], move.get("reasonText", "")))
    share = 100.0 * agreed / marked if marked else 0.0
    print("?/??: %d, the reason names what the reference shows: %d (%.1f%%); the kind alone: %d;"
          " the reference's line shows what the reason names: %d" % (marked, agreed, share, kinds,
                                                                     among))
    print("!/!!: %d, the reference does not support: %d" % (praised, len(unsupported)))
    for line in unsupported:
        print("  " + line)
    print("the reference's only moves played: %d, marked !: %d; of them taking nothing: %d, "
          "marked !: %d" % (only_moves, only_marked, quiet_only, quiet_marked))


def main():
    global LINE_PLIES
    arguments = sys.argv[1:]
    if "--full" in arguments:
        arguments.remove("--full")
        LINE_PLIES = 0
    if arguments[:1] == ["check"]:
        check(arguments[1], arguments[2])
        return
    if arguments[:1] != ["lines"]:
        raise SystemExit(__doc__)
    engine_path, depth, path = arguments[1], int(arguments[2]), arguments[3]
    first = int(arguments[4]) if len(arguments) > 4 else 1
    last = int(arguments[5]) if len(arguments) > 5 else 1 << 30
    engine = Engine(engine_path)
    for number, (fen, moves) in enumerate(read_games(path), 1):
        if first <= number <= last:
            write_lines(engine, number, fen, moves, depth)
    engine.send("quit")


if __name__ == "__main__":
    main()
