// The reason for a judged move, as the annotated game, its JSON and the page
// carry it: its kind and the facts its words name. reason.h finds them.
#pragma once

#include <string>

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

enum class TacticKind { None, Fork, Pin, DiscoveredAttack, Undefended };

struct Reason {
  ReasonKind kind;
  TacticKind tactic;  // for ReasonKind::Tactic
  int mateIn;         // moves to the mate, for a mate allowed or missed; else 0
  std::string
      piece;  // "pawn", "knight", "bishop", "rook", "queen" or "exchange": what is lost or won
  std::string square;  // where: "e5"
  std::string move;    // the move the reason turns on, numbered: "23... Bxe5"
  std::string text;    // the English: "Loses the knight on e5 to 23... Bxe5."
};

// A move the review praises: the only one that keeps the evaluation ("!"), or
// a sacrifice that its line wins back ("!!").
enum class GoodMove { None, Only, Brilliant };
