// Why a move earns its mark, in a player's words: read from the engine's line
// after the move played and its line after the best move, and from the board
// (exchanges, attacks, defences, pins), never guessed. The annotated game, its
// JSON and the page all take their words from here.
#pragma once

#include <string>

#include "board/position.h"
#include "tools/review/analysis.h"
#include "tools/review/review.h"
#include "tools/review/tactics.h"

enum class ReasonKind {
  None,
  AllowsMate,      // the move played lets the opponent mate
  MissesMate,      // the best move mates
  LosesMaterial,   // the line after the move played loses material the best keeps
  MissesMaterial,  // the best move's line wins material
  Tactic,          // material lost to a fork, a pin, a discovered attack or a piece left undefended
  MissedWin,       // the opponent's mistake left a win that this move lets go
  Positional,      // none of these: what the best move does instead
};

// A judged move and the engine's lines around it.
struct MoveLines {
  int moveNumber;    // the full-move number of the move played
  SearchLine best;   // the best move and its line, scored for the mover
  SearchLine played; // the move played and its sequel, scored for the mover
  Mark mark;         // the move's
  Mark previousMark; // the opponent's move before it (None when there is none)
};

struct Reason {
  ReasonKind kind;
  TacticKind tactic;   // for ReasonKind::Tactic
  int mateIn;          // moves to the mate, for a mate allowed or missed; else 0
  std::string piece;   // "pawn", "knight", "bishop", "rook", "queen" or "exchange": what is lost or won
  std::string square;  // where it is taken: "e5"
  std::string move;    // the move the reason turns on, numbered: "23... Bxe5"
  std::string text;    // the English: "Loses the knight on e5 to 23... Bxe5."
};

// The reason for lines.mark, from the position before the move. A blunder or
// a mistake always gets one (ReasonKind::Positional at least); an inaccuracy
// only a concrete one; an unmarked move none.
Reason explainMove(const Position& before, const MoveLines& lines);

// The words for a best move that gives up material by exchange and wins it
// back or more in its own line (scored for the mover), or mates: "Brilliant:
// gives up the bishop on h7 and wins back more: 18... Kxh7 19. Qxd8."; empty
// when the line shows no such sacrifice.
std::string brilliantText(const Position& before, int moveNumber, const SearchLine& line);

// The words for the one move that keeps the evaluation.
inline constexpr const char* OnlyMoveText = "Only move.";

// "allowsMate", "missesMate", "losesMaterial", "missesMaterial", "tactic",
// "missedWin", "positional"; "" for none.
const char* reasonName(ReasonKind kind);
// "fork", "pin", "discoveredAttack", "undefended"; "" for none.
const char* tacticName(TacticKind kind);
