// Game records in PGN: reading them, the standard algebraic notation (SAN) of
// moves, and replaying a game with the engine's own move generator to see that
// every move is legal and how the game ended.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "board/position.h"
#include "tools/pgn/gameend.h"

struct PgnTag {
  std::string name;
  std::string value;
};

// A variation as its words: "(" and ")" (nested ones too), moves and move
// numbers as written, NAGs as "$n", and comments as "{text}" with their blanks
// squeezed.
using PgnVariation = std::vector<std::string>;

// One game as read, before any move is checked. Lines count from 1.
struct PgnGame {
  std::vector<PgnTag> tags;
  // Main-line SAN, without move numbers and without "!?"-style suffixes (kept
  // as NAGs) or an "e.p." after an en-passant capture. A null move reads as "--".
  std::vector<std::string> moves;
  std::vector<int> moveLines;  // the line each move stands on
  // What the main line holds besides its moves, by the move it follows: [0]
  // before the first move, [k] after move k. One more entry than moves each.
  // Comments: several joined by a space.
  std::vector<std::string> comments;
  // NAGs, "$n" as n, glyphs ("!?", "+-") as their numbers; [0] stays empty.
  std::vector<std::vector<int>> nags;
  // The variations that stand for move k, in the order written.
  std::vector<std::vector<PgnVariation>> variations;
  std::string result;        // the closing marker "1-0", "0-1", "1/2-1/2" or "*"; empty if none
  std::string finalComment;  // the last main-line comment before the marker
  std::string syntaxError;   // the first problem of the text; empty when it reads cleanly
  int firstLine = 0;         // where the game begins
  int errorLine = 0;         // where the syntax error was found
  int resultLine = 0;        // where the result marker stands, 0 without one
  // Just past the game's text, where the next game's begins; the first game's
  // begins at 0. Each such piece of the text reads alone as this one game.
  size_t endByte = 0;
  // The one problem is the missing result marker: the moves are all there.
  bool onlyResultMissing = false;
};

// Every game of a PGN text, in order. A game begins with a tag pair or a move;
// text that begins neither (a comment, an end-of-file byte 0x1A, a byte-order
// mark, an escaped "%" line) makes no game. Tags followed by no movetext are
// a game of their own, with an error, when the next game's tags follow: a tag
// name that comes again begins the next game.
std::vector<PgnGame> readPgn(const std::string& text);

// Where readPgn ends the first game of text: just past its result marker, or
// at the tag that begins the next game. npos when text ends first, so that the
// text after it could still belong to the game (see PgnStream).
size_t firstGameEnd(std::string_view text);

// Text of a game quoted in a message: whole when short, else its first 77 or so
// bytes, cut between characters, and "...".
std::string excerpt(const std::string& text);

// The value of the game's tag, or an empty text when it has none.
std::string tagValue(const PgnGame& game, const char* name);

// True when the game's Variant tag names Chess960 ("Chess960", "Fischerandom",
// "Fischer Random Chess", "chess 960"): castling then follows its rules.
bool isChess960(const PgnGame& game);

// The largest full-move number read from a FEN; a larger one reads as this, so
// that the numbers of the moves that follow stay far within an int.
inline constexpr int MaxFullMoveNumber = 1000000000;

// The full-move number field of a FEN, 1 when absent or unreadable, at most
// MaxFullMoveNumber.
int fullMoveNumber(const std::string& fen);

// SAN of a legal move of pos, with its check ("+") or mate ("#") sign.
std::string moveToSan(Position& pos, Move move);

// The coordinate text of a move of pos, as UCI writes it: "e2e4", "e7e8q", and
// castling as the king's move ("e1g1"), or with chess960 as the king taking its
// own rook ("e1h1"). Written from pos alone, so that threads may share it.
std::string moveToUci(const Position& pos, Move move, bool chess960);

enum class SanStatus { Matched, Malformed, Illegal, Ambiguous, NonStandard, NullMove };

struct SanReading {
  SanStatus status;
  Move move;           // the one legal move the text names (Matched, NonStandard), else NoMove
  std::string detail;  // the correct SAN (NonStandard) or the candidates (Ambiguous)
};

// Reads a SAN text against the legal moves of pos. Trailing "!" and "?" marks
// are allowed; anything else must be exactly the SAN of one legal move. A null
// move ("--", "Z0") is told apart: it passes the turn, which no rule allows.
SanReading readSan(Position& pos, const std::string& san);

// Sets state to where the game starts: its FEN tag's position (the start
// position without one), as Chess960 when its Variant tag says so. False when
// the FEN is no playable position.
bool startRecordedGame(const PgnGame& game, GameState& state);

struct MovePlay {
  int plies;          // moves played
  std::string error;  // the move that could not be played and why; empty when all were
  int errorLine;      // its line
  // The first move after which the rules had drawn the game by themselves
  // (see automaticDraw): the rule and the move, as "fivefold repetition after
  // 45. Nf3", and its ply from 1; empty and 0 when the game never got there.
  std::string automaticDraw;
  int automaticDrawPly;
};

// Plays the game's moves on state, from where startRecordedGame set it, up to
// the first move that names no single legal move or, with exactSan, is not
// written exactly as its SAN. Each move played is added to played when given.
MovePlay playRecordedMoves(const PgnGame& game, GameState& state, bool exactSan,
                           std::vector<Move>* played);

struct GameReplay {
  bool ok;            // every move legal and standard, and the result fits the end
  std::string error;  // the first problem found, when not ok
  int plies;          // moves played before the end or the first bad move
  GameEnd end;        // how the final position ends the game, by the rules where they decide
  int errorLine;      // the line of the text where the problem is (for the result, its marker's)
  // When ok: a game that the rules had drawn by themselves and that goes on,
  // or ends decisively, e.g. "fivefold repetition after 45. Nf3, yet the game
  // goes on"; else empty.
  std::string warning;
};

// What is wrong with result ("1-0", "0-1", "1/2-1/2"; "*" and "" pass) for
// the game whose final position end classifies, mover to move there: a Result
// tag that says otherwise, a mate won by the other side, a stalemate or dead
// position not drawn. Empty when nothing is.
std::string resultConflict(const PgnGame& game, const std::string& result, GameEnd end,
                           Colour mover);

// Plays the game from its FEN tag's position (or the start position), as
// Chess960 when its Variant tag says so, and checks that the result is a
// finished game's and agrees with the final position.
GameReplay replayGame(const PgnGame& game);
