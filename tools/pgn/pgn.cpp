// PGN reading, SAN and game replay on the engine's own move generator,
// legality test and make-move code.
#include "tools/pgn/pgn.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "board/makemove.h"
#include "board/movetext.h"
#include "board/queries.h"
#include "movegen/perft.h"

namespace {

// ---------------------------------------------------------------------------
// Reading the text

bool isResultMarker(const std::string& token) {
  return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string trimmed(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && isBlank(text[first])) ++first;
  while (last > first && isBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// Reads one tag pair "[Name "value"]" that starts at text[at]. Returns the index
// just past it, or std::string::npos when the pair is malformed.
size_t readTag(const std::string& text, size_t at, PgnTag& tag) {
  const size_t n = text.size();
  size_t i = at + 1;
  while (i < n && isBlank(text[i])) ++i;
  const size_t nameStart = i;
  while (i < n && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
  if (i == nameStart) return std::string::npos;
  tag.name = text.substr(nameStart, i - nameStart);
  while (i < n && isBlank(text[i])) ++i;
  if (i >= n || text[i] != '"') return std::string::npos;
  tag.value.clear();
  for (++i; i < n && text[i] != '"'; ++i) {
    if (text[i] == '\n') return std::string::npos;
    if (text[i] == '\\' && i + 1 < n) ++i;
    tag.value += text[i];
  }
  if (i >= n) return std::string::npos;
  ++i;
  while (i < n && isBlank(text[i])) ++i;
  if (i >= n || text[i] != ']') return std::string::npos;
  return i + 1;
}

// Characters that end a movetext symbol.
constexpr const char* SymbolStops = "{}()[];$\"";

// Drops a leading move number ("12.", "12...") from a symbol; a bare number or
// a run of dots leaves nothing.
std::string withoutMoveNumber(const std::string& symbol) {
  size_t k = 0;
  while (k < symbol.size() && std::isdigit(static_cast<unsigned char>(symbol[k]))) ++k;
  if (k == symbol.size()) return std::string();
  if (symbol[k] != '.') return symbol;
  while (k < symbol.size() && symbol[k] == '.') ++k;
  return symbol.substr(k);
}

// ---------------------------------------------------------------------------
// SAN

// The SAN letter of a piece code; 'P' for pawns, whose SAN has no letter.
char pieceLetter(int code) {
  switch (typeOf(code)) {
    case Knight:
      return 'N';
    case LightBishop:
    case DarkBishop:
      return 'B';
    case Rook:
      return 'R';
    case Queen:
      return 'Q';
    case King:
      return 'K';
    default:
      return 'P';
  }
}

bool isCastlingRight(Move m) { return fileOf(moveTo(m)) > fileOf(moveFrom(m)); }

std::string squareText(Square s) {
  return std::string{char('a' + fileOf(s)), char('1' + rankOf(s))};
}

bool isCapture(const Position& pos, Move m) {
  return moveKind(m) == MoveKindEnPassant ||
         (moveKind(m) != MoveKindCastle && pos.board[moveTo(m)] != NoPiece);
}

// SAN of move, one of the legal moves of pos.
std::string sanAmong(Position& pos, const MoveList& legal, Move move) {
  const Square from = moveFrom(move), to = moveTo(move);
  std::string san;
  if (moveKind(move) == MoveKindCastle) {
    san = isCastlingRight(move) ? "O-O" : "O-O-O";
  } else {
    const char letter = pieceLetter(pos.board[from]);
    const bool capture = isCapture(pos, move);
    if (letter == 'P') {
      if (capture) san += char('a' + fileOf(from));
    } else {
      san += letter;
      // Name the from-file, else the from-rank, else both, when another piece
      // of the same kind can go to the same square.
      bool clash = false, sameFile = false, sameRank = false;
      for (int i = 0; i < legal.count; ++i) {
        const Move other = legal.moves[i];
        const Square otherFrom = moveFrom(other);
        if (other == move || moveTo(other) != to || moveKind(other) == MoveKindCastle ||
            pieceLetter(pos.board[otherFrom]) != letter)
          continue;
        clash = true;
        sameFile |= fileOf(otherFrom) == fileOf(from);
        sameRank |= rankOf(otherFrom) == rankOf(from);
      }
      if (clash && (!sameFile || sameRank)) san += char('a' + fileOf(from));
      if (clash && sameFile) san += char('1' + rankOf(from));
    }
    if (capture) san += 'x';
    san += squareText(to);
    if (isPromotion(move)) {
      san += '=';
      san += char(std::toupper(static_cast<unsigned char>(promotionLetter(moveKind(move)))));
    }
  }
  if (givesCheck(pos, move)) {
    UndoRecord undo;
    makeMove(pos, undo, move);
    MoveList replies;
    generateLegalMoves(pos, replies);
    unmakeMove(pos, undo, move);
    san += replies.count == 0 ? '#' : '+';
  }
  return san;
}

bool isFileChar(char c) { return c >= 'a' && c <= 'h'; }
bool isRankChar(char c) { return c >= '1' && c <= '8'; }

// What a SAN text asks for, before it is matched against the legal moves.
struct SanPattern {
  int castle;    // 0 none, 1 king side, 2 queen side
  char piece;    // N, B, R, Q, K or P
  int fromFile;  // -1 when not given
  int fromRank;  // -1 when not given
  Square to;
  char promotion;  // N, B, R, Q, or 0 when not given
};

// Splits the body of a SAN text (no check sign, no annotation); false when it
// cannot be a move at all.
bool parsePattern(std::string body, SanPattern& p) {
  p = SanPattern{0, 'P', -1, -1, NoSquare, 0};
  if (body == "O-O" || body == "0-0" || body == "O-O-O" || body == "0-0-0") {
    p.castle = body.size() == 3 ? 1 : 2;
    return true;
  }
  if (!body.empty() && std::strchr("NBRQK", body[0])) {
    p.piece = body[0];
    body.erase(0, 1);
  }
  if (p.piece == 'P' && body.size() >= 3 && std::strchr("NBRQ", body.back())) {
    p.promotion = body.back();
    body.pop_back();
    if (body.back() == '=') body.pop_back();
  }
  if (body.size() < 2 || !isFileChar(body[body.size() - 2]) || !isRankChar(body.back()))
    return false;
  p.to = makeSquare(body[body.size() - 2] - 'a', body.back() - '1');
  body.resize(body.size() - 2);
  size_t i = 0;
  if (i < body.size() && isFileChar(body[i])) p.fromFile = body[i++] - 'a';
  if (i < body.size() && isRankChar(body[i])) p.fromRank = body[i++] - '1';
  if (i < body.size() && body[i] == 'x') ++i;
  return i == body.size();
}

bool fitsPattern(const Position& pos, Move m, const SanPattern& p) {
  if (p.castle) return moveKind(m) == MoveKindCastle && isCastlingRight(m) == (p.castle == 1);
  const Square from = moveFrom(m);
  if (moveKind(m) == MoveKindCastle || moveTo(m) != p.to) return false;
  if (pieceLetter(pos.board[from]) != p.piece) return false;
  if (p.fromFile >= 0 && fileOf(from) != p.fromFile) return false;
  if (p.fromRank >= 0 && rankOf(from) != p.fromRank) return false;
  if (p.promotion)
    return isPromotion(m) &&
           std::toupper(static_cast<unsigned char>(promotionLetter(moveKind(m)))) == p.promotion;
  return true;
}

// ---------------------------------------------------------------------------
// Replay

bool isDecisive(const std::string& result) { return result == "1-0" || result == "0-1"; }

}  // namespace

std::vector<PgnGame> readPgn(const std::string& text) {
  std::vector<PgnGame> games;
  PgnGame game;
  bool started = false;  // the current game has tags, moves or comments
  bool inMoves = false;  // its movetext has begun
  int depth = 0;         // variation nesting
  auto fail = [&](const char* message) {
    if (game.syntaxError.empty()) game.syntaxError = message;
  };
  auto finish = [&]() {
    if (depth != 0) fail("unclosed variation");
    games.push_back(game);
    game = PgnGame{};
    started = inMoves = false;
    depth = 0;
  };

  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const char c = text[i];
    if (isBlank(c)) {
      ++i;
    } else if (c == '%' && (i == 0 || text[i - 1] == '\n')) {
      while (i < n && text[i] != '\n') ++i;
    } else if (c == '{' || c == ';') {
      const size_t end = text.find(c == '{' ? '}' : '\n', i + 1);
      if (c == '{' && end == std::string::npos) fail("unclosed comment");
      const size_t stop = end == std::string::npos ? n : end;
      if (depth == 0) game.finalComment = trimmed(text.substr(i + 1, stop - i - 1));
      started = true;
      i = stop + 1;
    } else if (c == '[' && depth == 0) {
      if (inMoves) {
        fail("no result before the next game");
        finish();
      }
      PgnTag tag;
      const size_t end = readTag(text, i, tag);
      if (end == std::string::npos) {
        fail("malformed tag");
        while (i < n && text[i] != '\n') ++i;
      } else {
        game.tags.push_back(tag);
        i = end;
      }
      started = true;
    } else if (c == '(') {
      ++depth;
      started = inMoves = true;
      ++i;
    } else if (c == ')') {
      if (depth == 0)
        fail("unbalanced ')'");
      else
        --depth;
      ++i;
    } else if (c == '$') {
      for (++i; i < n && std::isdigit(static_cast<unsigned char>(text[i]));) ++i;
    } else {
      const size_t start = i;
      while (i < n && !isBlank(text[i]) && !std::strchr(SymbolStops, text[i])) ++i;
      if (i == start) {
        fail("unexpected character");
        ++i;
        continue;
      }
      started = true;
      if (depth > 0) continue;
      inMoves = true;
      const std::string symbol = text.substr(start, i - start);
      if (isResultMarker(symbol)) {
        game.result = symbol;
        finish();
        continue;
      }
      const std::string san = withoutMoveNumber(symbol);
      if (!san.empty()) {
        game.moves.push_back(san);
        game.finalComment.clear();
      }
    }
  }
  if (started) {
    fail("no result");
    finish();
  }
  return games;
}

int fullMoveNumber(const std::string& fen) {
  const size_t space = fen.find_last_of(' ');
  if (space == std::string::npos) return 1;
  const int number = std::atoi(fen.c_str() + space + 1);
  return number > 0 ? number : 1;
}

std::string tagValue(const PgnGame& game, const char* name) {
  for (const PgnTag& tag : game.tags)
    if (tag.name == name) return tag.value;
  return std::string();
}

std::string moveToSan(Position& pos, Move move) {
  MoveList legal;
  generateLegalMoves(pos, legal);
  return sanAmong(pos, legal, move);
}

SanReading readSan(Position& pos, const std::string& text) {
  std::string san = text;
  while (!san.empty() && (san.back() == '!' || san.back() == '?')) san.pop_back();
  std::string body = san;
  while (!body.empty() && (body.back() == '+' || body.back() == '#')) body.pop_back();

  SanPattern pattern;
  if (!parsePattern(body, pattern)) return {SanStatus::Malformed, NoMove, std::string()};

  MoveList legal;
  generateLegalMoves(pos, legal);
  Move found = NoMove;
  std::string candidates;
  int matches = 0;
  for (int i = 0; i < legal.count; ++i) {
    if (!fitsPattern(pos, legal.moves[i], pattern)) continue;
    found = legal.moves[i];
    if (matches++) candidates += ' ';
    candidates += moveToText(found);
  }
  if (matches == 0) return {SanStatus::Illegal, NoMove, std::string()};
  if (matches > 1) return {SanStatus::Ambiguous, NoMove, candidates};
  const std::string standard = sanAmong(pos, legal, found);
  if (standard != san) return {SanStatus::NonStandard, found, standard};
  return {SanStatus::Matched, found, std::string()};
}

GameReplay replayGame(const PgnGame& game) {
  GameReplay replay{false, std::string(), 0, GameEnd::Other};
  if (!game.syntaxError.empty()) {
    replay.error = game.syntaxError;
    return replay;
  }

  // One game is replayed at a time.
  static GameState state;
  const std::string fen = tagValue(game, "FEN");
  if (!startGame(state, fen.empty() ? nullptr : fen.c_str())) {
    replay.error = "unreadable FEN tag";
    return replay;
  }
  Position& pos = state.pos;

  const int firstMove = fen.empty() ? 1 : fullMoveNumber(fen);
  const int firstSide = int(pos.sideToMove);
  for (const std::string& san : game.moves) {
    const int ply = replay.plies + firstSide;
    const std::string label = std::to_string(firstMove + ply / 2) + (ply % 2 ? "... " : ". ") + san;
    const SanReading reading = readSan(pos, san);
    switch (reading.status) {
      case SanStatus::Matched:
        break;
      case SanStatus::Malformed:
        replay.error = "move " + label + " is not SAN";
        return replay;
      case SanStatus::Illegal:
        replay.error = "move " + label + " matches no legal move";
        return replay;
      case SanStatus::Ambiguous:
        replay.error = "move " + label + " is ambiguous: " + reading.detail;
        return replay;
      case SanStatus::NonStandard:
        replay.error = "move " + label + " should read " + reading.detail;
        return replay;
    }
    playMove(state, reading.move);
    ++replay.plies;
  }

  replay.end = endOfGame(state);
  const Colour mover = Colour(pos.sideToMove);
  const std::string& result = game.result;

  // A repetition or fifty-move draw has to be claimed; a game that went on to
  // a decisive result at that point was ended by something else.
  if ((replay.end == GameEnd::Repetition || replay.end == GameEnd::FiftyMoves) &&
      isDecisive(result))
    replay.end = GameEnd::Other;

  const std::string resultTag = tagValue(game, "Result");
  if (result == "*") {
    replay.error = "unfinished game (*)";
  } else if (!resultTag.empty() && resultTag != result) {
    replay.error = "Result tag " + resultTag + " but the game ends " + result;
  } else if (replay.end == GameEnd::Checkmate && result != (mover == White ? "0-1" : "1-0")) {
    replay.error = "checkmate but the result is " + result;
  } else if ((replay.end == GameEnd::Stalemate || replay.end == GameEnd::InsufficientMaterial) &&
             result != "1/2-1/2") {
    replay.error = std::string(gameEndName(replay.end)) + " but the result is " + result;
  } else {
    replay.ok = true;
  }
  return replay;
}
