// Writing match games as PGN, wrapped at 80 columns.
#include "tools/match/pgnwriter.h"

#include <cstdio>

#include "tools/pgn/pgn.h"

namespace {

constexpr size_t LineWidth = 80;

std::string tag(const char* name, const std::string& value) {
  std::string escaped;
  for (char c : value) {
    if (c == '"' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return std::string("[") + name + " \"" + escaped + "\"]\n";
}

// Milliseconds as seconds without trailing zeros: 10000 "10", 100 "0.1".
std::string seconds(int64_t ms) {
  std::string text = std::to_string(ms / 1000);
  if (ms % 1000) {
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", int(ms % 1000));
    text += fraction;
    while (text.back() == '0') text.pop_back();
  }
  return text;
}

// Appends the words of the movetext, breaking lines before they pass the width.
struct Movetext {
  std::string text;
  size_t lineStart = 0;

  void add(const std::string& word) {
    if (text.size() > lineStart && text.size() - lineStart + 1 + word.size() > LineWidth) {
      text += '\n';
      lineStart = text.size();
    } else if (text.size() > lineStart) {
      text += ' ';
    }
    text += word;
  }
};

}  // namespace

std::string pgnTimeControl(const MoveLimit& limit) {
  if (limit.kind != LimitKind::Clock) return "-";
  return seconds(limit.baseMs) + "+" + seconds(limit.incMs);
}

std::string gameToPgn(const GameRecord& record, const PgnHeader& header) {
  std::string pgn = tag("Event", header.event) + tag("Site", "?") + tag("Date", header.date) +
                    tag("Round", std::to_string(header.round)) + tag("White", header.white) +
                    tag("Black", header.black) + tag("Result", record.verdict.result);
  if (!record.fen.empty()) pgn += tag("SetUp", "1") + tag("FEN", record.fen);
  if (!record.openingName.empty()) pgn += tag("Opening", record.openingName);
  pgn += tag("TimeControl", header.timeControl) +
         tag("PlyCount", std::to_string(record.moves.size())) +
         tag("Termination", record.verdict.termination) + "\n";

  Movetext movetext;
  const int firstMove = record.fen.empty() ? 1 : fullMoveNumber(record.fen);
  bool numberNext = true;  // the next Black move needs its number: first, or after a comment
  for (size_t i = 0; i < record.moves.size(); ++i) {
    const size_t ply = i + record.firstSide;
    const std::string number = std::to_string(firstMove + ply / 2);
    if (ply % 2 == 0)
      movetext.add(number + ". " + record.moves[i]);
    else
      movetext.add(numberNext ? number + "... " + record.moves[i] : record.moves[i]);
    numberNext = !record.comments[i].empty();
    if (numberNext) movetext.add("{" + record.comments[i] + "}");
  }
  movetext.add("{" + record.verdict.reason + "}");
  movetext.add(record.verdict.result);
  return pgn + movetext.text + "\n\n";
}
