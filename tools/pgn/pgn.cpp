// PGN reading, SAN and game replay on the engine's own move generator,
// legality test and make-move code.
#include "tools/pgn/pgn.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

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

std::string trimmed(std::string_view text) {
  size_t first = 0, last = text.size();
  while (first < last && isBlank(text[first])) ++first;
  while (last > first && isBlank(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

// The text with each run of blanks made one space.
std::string squeezed(std::string_view text) {
  std::string result;
  for (char c : text) {
    if (!isBlank(c))
      result += c;
    else if (!result.empty() && result.back() != ' ')
      result += ' ';
  }
  return result;
}

// Reads one tag pair "[Name "value"]" that starts at text[at]. Returns the index
// just past it, or std::string::npos when the pair is malformed.
size_t readTag(std::string_view text, size_t at, PgnTag& tag) {
  const size_t n = text.size();
  size_t i = at + 1;
  while (i < n && isBlank(text[i])) ++i;
  const size_t nameStart = i;
  while (i < n && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
  if (i == nameStart) return std::string::npos;
  tag.name = std::string(text.substr(nameStart, i - nameStart));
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

// Some editors begin a UTF-8 file with it; files joined together have it
// further on.
constexpr const char* ByteOrderMark = "\xEF\xBB\xBF";

// DOS ends a text file with this byte.
constexpr char DosEndOfFile = '\x1A';

bool isByteOrderMark(std::string_view text, size_t at) {
  return text.compare(at, 3, ByteOrderMark) == 0;
}

// Blanks, and the end-of-file byte, separate the words of a PGN text.
bool isSeparator(char c) { return isBlank(c) || c == DosEndOfFile; }

// True when text[at] is the first character of its line, a byte-order mark
// before it aside: where a "%" escapes the line.
bool atLineStart(std::string_view text, size_t at) {
  if (at >= 3 && isByteOrderMark(text, at - 3)) at -= 3;
  return at == 0 || text[at - 1] == '\n';
}

// A symbol of neither letters nor digits: an evaluation glyph ("+-", "=", "!?")
// written apart from its move. Every move has one or the other ("0-0").
bool isGlyph(const std::string& symbol) {
  for (char c : symbol)
    if (std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

bool isNullMove(const std::string& san) { return san == "--" || san == "Z0"; }

struct GlyphNag {
  const char* glyph;
  int nag;
};

// The glyphs people write for the common NAGs.
constexpr GlyphNag GlyphNags[] = {{"!", 1},    {"?", 2},    {"!!", 3},   {"??", 4},   {"!?", 5},
                                  {"?!", 6},   {"=", 10},   {"+=", 14},  {"+/=", 14}, {"=+", 15},
                                  {"=/+", 15}, {"+/-", 16}, {"-/+", 17}, {"+-", 18},  {"-+", 19}};

// The NAG a glyph stands for; 0 for none known.
int glyphNag(const std::string& glyph) {
  for (const GlyphNag& g : GlyphNags)
    if (glyph == g.glyph) return g.nag;
  return 0;
}

// The largest NAG there is.
constexpr int MaxNag = 255;

// True when text[from, to) holds an empty line: two line ends with nothing but
// blanks between them.
bool holdsEmptyLine(std::string_view text, size_t from, size_t to) {
  bool lineEnded = false;
  for (size_t i = from; i < to; ++i) {
    if (text[i] == '\n') {
      if (lineEnded) return true;
      lineEnded = true;
    } else if (!isBlank(text[i])) {
      lineEnded = false;
    }
  }
  return false;
}

// Gives the game's per-move entries (comments, NAGs, variations) one more slot
// than it has moves.
void growSlots(PgnGame& game) {
  const size_t slots = game.moves.size() + 1;
  if (game.comments.size() < slots) game.comments.resize(slots);
  if (game.nags.size() < slots) game.nags.resize(slots);
  if (game.variations.size() < slots) game.variations.resize(slots);
}

// Adds a main-line comment to the move it follows (or to the game's start).
void addComment(PgnGame& game, const std::string& comment) {
  growSlots(game);
  std::string& slot = game.comments[game.moves.size()];
  if (!slot.empty() && !comment.empty()) slot += ' ';
  slot += comment;
}

// Adds a NAG to the last move; one before the first move has nothing to mark.
void addNag(PgnGame& game, int nag) {
  growSlots(game);
  if (!game.moves.empty() && nag > 0 && nag <= MaxNag) game.nags[game.moves.size()].push_back(nag);
}

// Adds a main-line move as written, its "!?"-style suffix kept as a NAG and a
// trailing "e.p." dropped.
void addMove(PgnGame& game, std::string san, int line) {
  constexpr const char* EnPassantSuffix = "e.p.";
  if (san.size() > 4 && san.compare(san.size() - 4, 4, EnPassantSuffix) == 0)
    san.resize(san.size() - 4);
  size_t suffix = san.size();
  while (suffix > 0 && (san[suffix - 1] == '!' || san[suffix - 1] == '?')) --suffix;
  const int nag = glyphNag(san.substr(suffix));
  san.resize(suffix);
  game.moves.push_back(san);
  game.moveLines.push_back(line);
  game.finalComment.clear();
  addNag(game, nag);
}

// Characters that end a movetext symbol, besides separators.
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

// King-side castling lands the king on the g-file, wherever it starts (in
// Chess960 a king on b1 castles queen-side to the right, one on g1 stays).
bool isKingSideCastling(Move m) { return fileOf(moveTo(m)) == fileOf(G1); }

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
    san = isKingSideCastling(move) ? "O-O" : "O-O-O";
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

// What a SAN text asks for, before it is matched against the legal moves. Long
// algebraic texts ("e2-e4", "Ng1xf3") and coordinates ("g1f3", "e7e8q") read
// too: they name the from-square whole.
struct SanPattern {
  int castle;    // 0 none, 1 king side, 2 queen side
  char piece;    // N, B, R, Q, K or P; AnyPiece for coordinates without a letter
  int fromFile;  // -1 when not given
  int fromRank;  // -1 when not given
  Square to;
  char promotion;  // N, B, R, Q, or 0 when not given
};

// The piece of a text that names its from-square but no piece: whatever stands there.
constexpr char AnyPiece = '*';

// A promotion letter at the end of body, as SAN writes it ("e8=Q", "e8Q") or as
// coordinates do ("e7e8q", after the rank): its upper case, or 0.
char promotionAtEnd(const std::string& body) {
  if (body.size() < 3) return 0;
  const char last = body.back();
  if (std::strchr("NBRQ", last)) return last;
  if (std::strchr("nbrq", last) && isRankChar(body[body.size() - 2]))
    return char(std::toupper(static_cast<unsigned char>(last)));
  return 0;
}

// Splits the body of a SAN text (no check sign, no annotation); false when it
// cannot be a move at all.
bool parsePattern(std::string body, SanPattern& p) {
  p = SanPattern{0, 'P', -1, -1, NoSquare, 0};
  if (body == "O-O" || body == "0-0" || body == "O-O-O" || body == "0-0-0") {
    p.castle = body.size() == 3 ? 1 : 2;
    return true;
  }
  const bool lettered = !body.empty() && std::strchr("NBRQK", body[0]);
  if (lettered) {
    p.piece = body[0];
    body.erase(0, 1);
  }
  if (p.piece == 'P' && (p.promotion = promotionAtEnd(body))) {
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
  if (i < body.size() && (body[i] == 'x' || body[i] == '-')) ++i;
  if (!lettered && p.fromFile >= 0 && p.fromRank >= 0) p.piece = AnyPiece;
  return i == body.size();
}

// A castling written as the king's move from its square: to where the king
// lands ("e1g1"), or onto its own rook as Chess960 texts write it ("e1h1").
bool namesCastlingAsKingMove(const Position& pos, Move m, const SanPattern& p) {
  if ((p.piece != 'K' && p.piece != AnyPiece) || p.promotion) return false;
  const Square from = moveFrom(m);
  if (fileOf(from) != p.fromFile || rankOf(from) != p.fromRank) return false;
  return p.to == castlingTextSquare(pos, m, false) || p.to == castlingTextSquare(pos, m, true);
}

bool fitsPattern(const Position& pos, Move m, const SanPattern& p) {
  if (p.castle) return moveKind(m) == MoveKindCastle && isKingSideCastling(m) == (p.castle == 1);
  if (moveKind(m) == MoveKindCastle) return namesCastlingAsKingMove(pos, m, p);
  const Square from = moveFrom(m);
  if (moveTo(m) != p.to) return false;
  if (p.piece != AnyPiece && pieceLetter(pos.board[from]) != p.piece) return false;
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

// ---------------------------------------------------------------------------
// Reading games

// Reads the games of text in order, or only the first with firstOnly; end is
// left just past the last game read: past its result marker, at the tag that
// begins the next game, or at the end of the text.
std::vector<PgnGame> readGames(std::string_view text, bool firstOnly, size_t& end) {
  std::vector<PgnGame> games;
  PgnGame game;
  // The tags read so far by name, so that a tag given again is found at once.
  std::unordered_map<std::string, size_t> tagIndex;
  bool done = false;       // firstOnly, and the first game is read
  bool started = false;    // the current game has tags or moves
  bool inMoves = false;    // its movetext has begun
  int depth = 0;           // variation nesting
  PgnVariation variation;  // the words of the main line's variation being read
  int variationLine = 0;   // where the main line's variation being read began
  size_t lastTagEnd = 0;   // just past the last tag pair read
  // Line numbers, counted from 1 up to text[counted] as the reading moves on.
  int line = 1;
  size_t counted = 0;
  auto lineAt = [&](size_t at) {
    for (; counted < at; ++counted) line += text[counted] == '\n';
    return line;
  };
  auto begin = [&](size_t at) {
    if (!started) game.firstLine = lineAt(at);
    started = true;
  };
  // Records the first problem; a missing result alone leaves the moves usable.
  auto fail = [&](const char* message, size_t at, bool missingResult = false) {
    if (!game.syntaxError.empty()) {
      if (!missingResult) game.onlyResultMissing = false;
      return;
    }
    game.syntaxError = message;
    game.errorLine = lineAt(at);
    game.onlyResultMissing = missingResult;
  };
  // A variation that never closes is the fault, where it opens.
  auto failUnclosedVariation = [&](size_t at) {
    const bool first = game.syntaxError.empty();
    fail("unclosed variation", at);
    if (first) game.errorLine = variationLine;
  };
  auto finish = [&](size_t at) {
    if (depth != 0) failUnclosedVariation(at);
    growSlots(game);
    game.endByte = at;
    games.push_back(std::move(game));
    game = PgnGame{};
    tagIndex.clear();
    started = inMoves = false;
    depth = 0;
    variation.clear();
    end = at;
    done = firstOnly;
  };

  const size_t n = text.size();
  size_t i = 0;
  end = 0;
  while (i < n && !done) {
    const char c = text[i];
    if (isSeparator(c)) {
      ++i;
    } else if (isByteOrderMark(text, i)) {
      i += 3;
    } else if (c == '%' && atLineStart(text, i)) {
      while (i < n && text[i] != '\n') ++i;
    } else if (c == '{' || c == ';') {
      const size_t end = text.find(c == '{' ? '}' : '\n', i + 1);
      if (c == '{' && end == std::string::npos) {
        begin(i);
        fail("unclosed comment", i);
      }
      const size_t stop = end == std::string::npos ? n : end;
      const std::string comment = trimmed(text.substr(i + 1, stop - i - 1));
      if (depth == 0) {
        game.finalComment = comment;
        addComment(game, comment);
      } else {
        variation.push_back("{" + squeezed(comment) + "}");
      }
      i = stop + 1;
    } else if (c == '[' && depth == 0) {
      if (inMoves) {
        fail("no result", i, true);
        finish(i);
      }
      PgnTag tag;
      // A tag the game already has, after an empty line, begins the next game:
      // the one before has tags and nothing else. Within one block of tags it
      // is the same tag again, and the later value counts.
      const size_t tagEnd = readTag(text, i, tag);
      auto again = tagEnd != std::string::npos && started ? tagIndex.find(tag.name) : tagIndex.end();
      if (again != tagIndex.end() && holdsEmptyLine(text, lastTagEnd, i)) {
        fail("tags without moves", i);
        game.errorLine = game.firstLine;
        finish(i);
        if (done) break;
        again = tagIndex.end();
      }
      begin(i);
      if (tagEnd == std::string::npos) {
        fail("malformed tag", i);
        while (i < n && text[i] != '\n') ++i;
      } else {
        if (again != tagIndex.end()) {
          game.tags[again->second].value = tag.value;
        } else {
          tagIndex.emplace(tag.name, game.tags.size());
          game.tags.push_back(tag);
        }
        i = lastTagEnd = tagEnd;
      }
    } else if (c == '(') {
      begin(i);
      if (depth++ == 0) variationLine = lineAt(i);
      inMoves = true;
      variation.push_back("(");
      ++i;
    } else if (c == ')') {
      if (depth == 0) {
        fail("unbalanced ')'", i);
      } else {
        variation.push_back(")");
        if (--depth == 0) {
          growSlots(game);
          game.variations[game.moves.size()].push_back(variation);
          variation.clear();
        }
      }
      ++i;
    } else if (c == '$') {
      const size_t start = ++i;
      while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
      const std::string digits(text.substr(start, i - start));
      const int nag = digits.empty() || digits.size() > 3 ? 0 : std::atoi(digits.c_str());
      if (depth > 0) {
        if (nag > 0 && nag <= MaxNag) variation.push_back("$" + std::to_string(nag));
      } else {
        addNag(game, nag);
      }
    } else {
      const size_t start = i;
      while (i < n && !isSeparator(text[i]) && !std::strchr(SymbolStops, text[i])) ++i;
      if (i == start) {
        begin(i);
        fail("unexpected character", i);
        ++i;
        continue;
      }
      begin(start);
      inMoves = true;
      const std::string symbol(text.substr(start, i - start));
      if (depth > 0) {
        variation.push_back(symbol);
        continue;
      }
      if (isResultMarker(symbol)) {
        game.result = symbol;
        game.resultLine = lineAt(start);
        finish(i);
        continue;
      }
      const std::string san = withoutMoveNumber(symbol);
      if (san.empty() || san == "e.p.") continue;
      if (isNullMove(san) || !isGlyph(san))
        addMove(game, san, lineAt(start));
      else
        addNag(game, glyphNag(san));
    }
  }
  // The text read alone ends a game as the text around it would have: tags
  // without moves, or moves without a result. So each game's own text reads as
  // the game it is in the whole (see PgnStream).
  if (started && !done) {
    // A result marker inside a variation that never closes ends nothing.
    if (depth != 0) failUnclosedVariation(n);
    if (!inMoves) {
      fail("tags without moves", n);
      game.errorLine = game.firstLine;
    }
    fail("no result", n, true);
    finish(n);
  }
  if (!done) end = n;
  return games;
}

}  // namespace

std::vector<PgnGame> readPgn(const std::string& text) {
  size_t end = 0;
  return readGames(text, false, end);
}

size_t firstGameEnd(std::string_view text) {
  size_t end = 0;
  const std::vector<PgnGame> games = readGames(text, true, end);
  // A game that ends with the text might go on in the text that follows it.
  return games.empty() || end >= text.size() ? std::string_view::npos : end;
}



bool isChess960(const PgnGame& game) {
  std::string variant;
  for (char c : tagValue(game, "Variant"))
    if (!isBlank(c)) variant += char(std::tolower(static_cast<unsigned char>(c)));
  return variant.find("960") != std::string::npos || variant.compare(0, 7, "fischer") == 0;
}

int fullMoveNumber(const std::string& fen) {
  const size_t space = fen.find_last_of(' ');
  if (space == std::string::npos) return 1;
  // strtoll holds a number too long for its type at its largest.
  const long long number = std::strtoll(fen.c_str() + space + 1, nullptr, 10);
  if (number < 1) return 1;
  return number < MaxFullMoveNumber ? int(number) : MaxFullMoveNumber;
}

std::string excerpt(const std::string& text) {
  constexpr size_t Shown = 77;
  if (text.size() <= Shown + 3) return text;
  size_t cut = Shown;
  // Not inside a UTF-8 character: back to the byte that begins it.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "...";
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

std::string moveToUci(const Position& pos, Move move, bool chess960) {
  const bool castling = moveKind(move) == MoveKindCastle;
  std::string text = squareText(moveFrom(move)) +
                     squareText(castling ? castlingTextSquare(pos, move, chess960) : moveTo(move));
  if (isPromotion(move)) text += promotionLetter(moveKind(move));
  return text;
}

SanReading readSan(Position& pos, const std::string& text) {
  std::string san = text;
  while (!san.empty() && (san.back() == '!' || san.back() == '?')) san.pop_back();
  if (isNullMove(san)) return {SanStatus::NullMove, NoMove, std::string()};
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

bool startRecordedGame(const PgnGame& game, GameState& state) {
  const std::string fen = tagValue(game, "FEN");
  return startGame(state, fen.empty() ? nullptr : fen.c_str(), isChess960(game));
}

MovePlay playRecordedMoves(const PgnGame& game, GameState& state, bool exactSan,
                           std::vector<Move>* played) {
  MovePlay play{0, std::string(), 0, std::string(), 0};
  const std::string fen = tagValue(game, "FEN");
  const int firstMove = fen.empty() ? 1 : fullMoveNumber(fen);
  const int firstSide = int(state.pos.sideToMove);
  for (const std::string& san : game.moves) {
    const int ply = play.plies + firstSide;
    const std::string label =
        std::to_string(firstMove + ply / 2) + (ply % 2 ? "... " : ". ") + excerpt(san);
    const SanReading reading = readSan(state.pos, san);
    switch (reading.status) {
      case SanStatus::Matched:
        break;
      case SanStatus::Malformed:
        play.error = "move " + label + " is not SAN";
        break;
      case SanStatus::Illegal:
        play.error = "move " + label + " matches no legal move";
        break;
      case SanStatus::Ambiguous:
        play.error = "move " + label + " is ambiguous: " + reading.detail;
        break;
      case SanStatus::NonStandard:
        if (exactSan) play.error = "move " + label + " should read " + reading.detail;
        break;
      case SanStatus::NullMove:
        play.error = "move " + label + " is a null move, which the rules do not allow";
        break;
    }
    if (!play.error.empty()) {
      play.errorLine = size_t(play.plies) < game.moveLines.size() ? game.moveLines[play.plies] : 0;
      return play;
    }
    if (played) played->push_back(reading.move);
    playMove(state, reading.move);
    ++play.plies;
    if (play.automaticDrawPly) continue;
    if (const char* rule = automaticDraw(state)) {
      play.automaticDraw = std::string(rule) + " after " + label;
      play.automaticDrawPly = play.plies;
    }
  }
  return play;
}

std::string resultConflict(const PgnGame& game, const std::string& result, GameEnd end,
                           Colour mover) {
  if (result.empty() || result == "*") return std::string();
  const std::string resultTag = tagValue(game, "Result");
  if (!resultTag.empty() && resultTag != result)
    return "Result tag " + excerpt(resultTag) + " but the game ends " + result;
  if (end == GameEnd::Checkmate && result != (mover == White ? "0-1" : "1-0"))
    return "checkmate but the result is " + result;
  if ((end == GameEnd::Stalemate || end == GameEnd::InsufficientMaterial) && result != "1/2-1/2")
    return std::string(gameEndName(end)) + " but the result is " + result;
  return std::string();
}

GameReplay replayGame(const PgnGame& game) {
  GameReplay replay{false, std::string(), 0, GameEnd::Other, 0, std::string()};
  if (!game.syntaxError.empty()) {
    replay.error = game.syntaxError;
    replay.errorLine = game.errorLine;
    return replay;
  }

  // One game is replayed at a time.
  static GameState state;
  if (!startRecordedGame(game, state)) {
    replay.error = "unreadable FEN tag";
    replay.errorLine = game.firstLine;
    return replay;
  }
  const MovePlay play = playRecordedMoves(game, state, true, nullptr);
  replay.plies = play.plies;
  if (!play.error.empty()) {
    replay.error = play.error;
    replay.errorLine = play.errorLine;
    return replay;
  }
  const Position& pos = state.pos;

  replay.end = endOfGame(state);
  const std::string& result = game.result;

  // A repetition or fifty-move draw has to be claimed; a game that went on to
  // a decisive result at that point was ended by something else.
  if ((replay.end == GameEnd::Repetition || replay.end == GameEnd::FiftyMoves) &&
      isDecisive(result))
    replay.end = GameEnd::Other;

  replay.error = result == "*" ? "unfinished game (*)"
                               : resultConflict(game, result, replay.end, Colour(pos.sideToMove));
  if (!replay.error.empty()) replay.errorLine = game.resultLine;
  replay.ok = replay.error.empty();
  if (play.automaticDrawPly && play.automaticDrawPly < play.plies)
    replay.warning = play.automaticDraw + ", yet the game goes on";
  else if (play.automaticDrawPly && isDecisive(result))
    replay.warning = play.automaticDraw + ", yet the result is " + result;
  return replay;
}
