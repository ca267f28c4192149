// Reading the book: its named lines (book/book.txt, in the order and the compact
// form book/encode.py writes) replayed on the engine's rules into a table of the
// positions they reach.
#include "tools/review/book.h"

#include <memory>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "board/makemove.h"
#include "movegen/perft.h"
#include "tools/pgn/pgn.h"

namespace {

constexpr const char* BookText =
#include "tools/review/book/book.inc"
    ;

// Kept off the stack: a position holds its whole key history.
Position keyPosition;

// An en-passant square counts only when a legal capture onto it exists.
uint64_t bookKey(const Position& pos) {
  if (pos.epSquare == NoSquare) return pos.key;
  MoveList legal;
  keyPosition = pos;
  generateLegalMoves(keyPosition, legal);
  for (int i = 0; i < legal.count; ++i)
    if (moveKind(legal.moves[i]) == MoveKindEnPassant) return pos.key;
  return pos.key ^ epKeys[pos.epSquare] ^ epKeys[NoSquare];
}

std::vector<std::string> fields(const std::string& line, char separator) {
  std::vector<std::string> parts;
  std::stringstream stream(line);
  for (std::string part; std::getline(stream, part, separator);) parts.push_back(part);
  if (!line.empty() && line.back() == separator) parts.emplace_back();
  return parts;
}

using BookTable = std::unordered_map<uint64_t, OpeningName>;

// Each line shares its first plies with the line before: the moves after them
// are taken back and the new ones made. Every position on the way is the
// book's, and the position the line reaches gets its name unless a line before
// it named that position already.
std::unique_ptr<BookTable> readBook() {
  auto table = std::make_unique<BookTable>();
  auto pos = std::make_unique<Position>();
  setupPosition(*pos, StartFen);
  (*table)[bookKey(*pos)] = OpeningName{};
  std::vector<Move> moves;
  std::vector<UndoRecord> undos;
  std::string name;
  std::stringstream text(BookText);
  for (std::string line; std::getline(text, line);) {
    const std::vector<std::string> parts = fields(line, '\t');
    if (parts.size() != 5) continue;
    const size_t shared = std::stoul(parts[1]);
    while (moves.size() > shared) {
      unmakeMove(*pos, undos.back(), moves.back());
      moves.pop_back();
      undos.pop_back();
    }
    for (const std::string& san : fields(parts[2], ' ')) {
      const SanReading reading = readSan(*pos, san);
      if (reading.move == NoMove) break;  // book.txt is checked by a test; never here
      moves.push_back(reading.move);
      undos.emplace_back();
      makeMove(*pos, undos.back(), reading.move);
      table->emplace(bookKey(*pos), OpeningName{});
    }
    name = name.substr(0, std::stoul(parts[3])) + parts[4];
    OpeningName& named = (*table)[bookKey(*pos)];
    if (named.name.empty()) named = OpeningName{parts[0], name};
  }
  return table;
}

}  // namespace

const OpeningName* bookName(const Position& pos) {
  static const std::unique_ptr<BookTable> table = readBook();
  const auto entry = table->find(bookKey(pos));
  return entry == table->end() ? nullptr : &entry->second;
}

bool isBookMove(const ReviewGame& game, size_t k) {
  return k >= 1 && k < game.book.size() && game.book[k - 1] && game.book[k];
}

const OpeningName* openingAt(const ReviewGame& game, size_t k) {
  const OpeningName* opening = nullptr;
  for (size_t i = 0; i <= k && i < game.book.size(); ++i)
    if (game.book[i] && !game.book[i]->name.empty()) opening = game.book[i];
  return opening;
}
