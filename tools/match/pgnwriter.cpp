// Writing match games as PGN, wrapped at 80 columns; each comment stays on one line.
#include "tools/match/pgnwriter.h"

#include <cstdio>

#include "tools/pgn/export.h"
#include "tools/pgn/pgn.h"

namespace {

// Milliseconds as seconds without trailing zeros: 10000 "10", 100 "0.1".
std::string seconds(int64_t ms) {
  std::string text = std::to_string(ms / 1000);
  // Only a nonzero remainder gets a fraction, so the loop that strips zeros stops at a nonzero
  // digit and never reaches the point or the whole seconds: 1050 gives "1.050", then "1.05".
  if (ms % 1000) {
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", int(ms % 1000));
    text += fraction;
    while (text.back() == '0') text.pop_back();
  }
  return text;
}

}  // namespace

std::string pgnTimeControl(const MoveLimit& limit) {
  if (limit.kind != LimitKind::Clock) return "-";
  return seconds(limit.baseMs) + "+" + seconds(limit.incMs);
}

std::string gameToPgn(const GameRecord& record, const PgnHeader& header) {
  std::string pgn = pgnTag("Event", header.event) + pgnTag("Site", "?") +
                    pgnTag("Date", header.date) + pgnTag("Round", std::to_string(header.round)) +
                    pgnTag("White", header.white) + pgnTag("Black", header.black) +
                    pgnTag("Result", record.verdict.result);
  if (record.chess960) pgn += pgnTag("Variant", "Chess960");
  if (!record.fen.empty()) pgn += pgnTag("SetUp", "1") + pgnTag("FEN", record.fen);
  if (!record.openingName.empty()) pgn += pgnTag("Opening", record.openingName);
  pgn += pgnTag("TimeControl", header.timeControl) +
         pgnTag("PlyCount", std::to_string(record.moves.size())) +
         pgnTag("Termination", record.verdict.termination) + "\n";

  MovetextWriter movetext;
  const int firstMove = record.fen.empty() ? 1 : fullMoveNumber(record.fen);
  bool numberNext = true;  // the next Black move needs its number: first, or after a comment
  for (size_t i = 0; i < record.moves.size(); ++i) {
    // Counts half moves from White's turn in move firstMove. With firstSide 1 and firstMove 12,
    // the first move has ply 1 and is Black's move 12, and the next has ply 2 and is White's move
    // 13.
    const size_t ply = i + record.firstSide;
    movetext.add(
        numberedMove(firstMove + int(ply / 2), Colour(ply % 2), numberNext, record.moves[i]));
    // Needs an entry in comments for each move, empty when there is none. The flag matters only to
    // a Black move that follows; numberedMove numbers White's moves regardless.
    numberNext = !record.comments[i].empty();
    if (numberNext) movetext.add(pgnComment(record.comments[i]));
  }
  // The reason must come before the result: readGames ends the game at the result marker and would
  // give a later comment to the next game.
  movetext.add(pgnComment(record.verdict.reason));
  movetext.add(record.verdict.result);
  return pgn + movetext.text + "\n\n";
}
