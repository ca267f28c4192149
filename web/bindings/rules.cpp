// The rules of the games the page keeps on the engine's own code (Chess960): a
// game is its start FEN and its moves in UCI text, replayed here on every call,
// so that the page holds no state of ours. Legal moves, SAN, FEN, check and the
// end of the game all come from the engine's move generator and PGN code.
#include <emscripten/emscripten.h>

#include <memory>
#include <sstream>

#include "board/movetext.h"
#include "board/queries.h"
#include "movegen/perft.h"
#include "tools/match/chess960.h"
#include "tools/pgn/export.h"
#include "tools/pgn/fen.h"
#include "tools/pgn/gameend.h"
#include "tools/pgn/pgn.h"
#include "tools/review/json.h"
#include "web/bindings/binding.h"

namespace {

std::string squareName(Square s) { return std::string{char('a' + fileOf(s)), char('1' + rankOf(s))}; }

// A move as the page shows it. Castling goes from the king's square to its
// landing square, and rook names the square of the rook it castles with.
struct MoveText {
  std::string uci, san, from, to;
  std::string promotion;  // the new piece's letter, or empty
  std::string rook;       // empty for a move that is no castling
};

MoveText describeMove(Position& pos, Move move, bool chess960) {
  MoveText text{moveToUci(pos, move, chess960), moveToSan(pos, move), squareName(moveFrom(move)),
                squareName(moveTo(move)), std::string(), std::string()};
  if (isPromotion(move)) text.promotion = std::string(1, promotionLetter(moveKind(move)));
  if (moveKind(move) == MoveKindCastle) text.rook = squareName(castlingTextSquare(pos, move, true));
  return text;
}

void writeMove(JsonWriter& json, const MoveText& move) {
  json.beginObject();
  json.key("uci");
  json.string(move.uci);
  json.key("san");
  json.string(move.san);
  json.key("from");
  json.string(move.from);
  json.key("to");
  json.string(move.to);
  json.key("promotion");
  json.stringOrNull(move.promotion);
  json.key("rook");
  json.stringOrNull(move.rook);
  json.endObject();
}

// The legal move of the game's position whose UCI text is text, or NoMove.
Move legalMoveNamed(Position& pos, const std::string& text, bool chess960) {
  MoveList legal;
  generateLegalMoves(pos, legal);
  for (int i = 0; i < legal.count; ++i)
    if (moveToUci(pos, legal.moves[i], chess960) == text) return legal.moves[i];
  return NoMove;
}

// A game replayed from its start: the position reached, the moves played, and
// the first text that named no legal move.
struct Replay {
  std::unique_ptr<GameState> game = std::make_unique<GameState>();  // about 9 KB
  bool playable = false;  // the start FEN is a position
  int firstMoveNumber = 1;
  Colour firstSide = White;
  std::vector<MoveText> moves;
  std::string error;  // empty when every move was played
};

Replay replay(const char* startFen, bool chess960, const char* moveTexts) {
  prepareTables();
  Replay r;
  r.playable = startGame(*r.game, startFen, chess960);
  if (!r.playable) {
    r.error = "that FEN is no playable position";
    return r;
  }
  Position& pos = r.game->pos;
  r.firstMoveNumber = fullMoveNumber(startFen);
  r.firstSide = Colour(pos.sideToMove);
  for (const std::string& text : wordsOf(moveTexts)) {
    const Move move = legalMoveNamed(pos, text, chess960);
    if (move == NoMove) {
      r.error = text + " is no legal move";
      break;
    }
    r.moves.push_back(describeMove(pos, move, chess960));
    playMove(*r.game, move);
  }
  return r;
}

int currentMoveNumber(const Replay& r) {
  return r.firstMoveNumber + (int(r.firstSide) + int(r.moves.size())) / 2;
}

void writeLegalMoves(JsonWriter& json, Position& pos, bool chess960) {
  MoveList legal;
  generateLegalMoves(pos, legal);
  json.beginArray();
  for (int i = 0; i < legal.count; ++i) writeMove(json, describeMove(pos, legal.moves[i], chess960));
  json.endArray();
}

}  // namespace

// The game after moves (UCI texts split by blanks) from startFen:
//   {"ok", "error", "fen", "turn": "w"|"b", "check", "end": null or how the rules
//    end the game ("checkmate", "stalemate", "fifty moves", "threefold repetition",
//    "insufficient material"), "history": [move], "legal": [move]}
// move: {"uci", "san", "from", "to", "promotion": letter or null, "rook": the
// castling rook's square or null}. Moves stop at the first text that names no
// legal move; "ok" is false then, or when the FEN is no playable position.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vellGamePosition(const char* startFen, int chess960,
                                                             const char* moves) {
  Replay r = replay(startFen, chess960 != 0, moves);
  JsonWriter json;
  json.beginObject();
  json.key("ok");
  json.boolean(r.error.empty());
  json.key("error");
  json.string(r.error);
  if (r.playable) {
    Position& pos = r.game->pos;
    const Colour mover = Colour(pos.sideToMove);
    json.key("fen");
    json.string(fenOf(pos, currentMoveNumber(r)));
    json.key("turn");
    json.string(mover == White ? "w" : "b");
    json.key("check");
    json.boolean(isSquareAttacked(pos, pos.kingSquare[mover], opposite(mover)));
    json.key("end");
    const GameEnd end = endOfGame(*r.game);
    if (end == GameEnd::Other)
      json.null();
    else
      json.string(gameEndName(end));
    json.key("history");
    json.beginArray();
    for (const MoveText& move : r.moves) writeMove(json, move);
    json.endArray();
    json.key("legal");
    writeLegalMoves(json, pos, chess960 != 0);
  }
  json.endObject();
  return replyText(json.text);
}

namespace {

// The tag pairs of tagLines, "Name\tvalue" a line, in order.
std::vector<PgnTag> tagsOf(const char* tagLines) {
  std::vector<PgnTag> tags;
  std::istringstream lines(tagLines ? tagLines : "");
  for (std::string line; std::getline(lines, line);) {
    const size_t tab = line.find('\t');
    if (tab != std::string::npos && tab > 0) tags.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return tags;
}

bool isRosterTag(const std::string& name) {
  for (const char* roster : {"Event", "Site", "Date", "Round", "White", "Black", "Result"})
    if (name == roster) return true;
  return false;
}

}  // namespace

// The game in PGN: the seven standard tags (those of tagLines, "Name\tvalue" a
// line, and "?" for the others, the result's from result), then Variant, SetUp
// and FEN for a Chess960 game or one that starts elsewhere, the other tags of
// tagLines in their order, and the numbered moves.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vellGamePgn(const char* startFen, int chess960,
                                                        const char* moves, const char* result,
                                                        const char* tagLines) {
  const Replay r = replay(startFen, chess960 != 0, moves);
  const std::vector<PgnTag> tags = tagsOf(tagLines);
  std::string pgn;
  for (const char* name : {"Event", "Site", "Date", "Round", "White", "Black"}) {
    std::string value = std::string(name) == "Date" ? "????.??.??" : "?";
    for (const PgnTag& tag : tags)
      if (tag.name == name) value = tag.value;
    pgn += pgnTag(name, value);
  }
  pgn += pgnTag("Result", result);
  if (chess960) pgn += pgnTag("Variant", "Chess960");
  if (chess960 || std::string(startFen) != StartFen) {
    pgn += pgnTag("SetUp", "1");
    pgn += pgnTag("FEN", startFen);
  }
  for (const PgnTag& tag : tags)
    if (!isRosterTag(tag.name)) pgn += pgnTag(tag.name, tag.value);
  MovetextWriter movetext;
  for (size_t k = 0; k < r.moves.size(); ++k) {
    const int ply = int(r.firstSide) + int(k);
    movetext.add(numberedMove(r.firstMoveNumber + ply / 2, Colour(ply % 2), k == 0, r.moves[k].san));
  }
  movetext.add(result);
  return replyText(pgn + "\n" + movetext.text + "\n");
}

// The FEN of Chess960 start position number (0..959, 518 the standard one), or
// an empty text for another number.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vellChess960Fen(int number) {
  if (number < 0 || number >= Chess960Positions) return replyText(std::string());
  return replyText(chess960Fen(number));
}
