// A line of the engine's played out on the board: each move as written and what
// it takes, and the material the line wins or loses up to the end of its
// exchanges, with equal trades netted out. The reasons read their facts here.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "board/position.h"

// One move of a line, as played where it stands.
struct LineStep {
  Move move;
  Colour mover;
  int moveNumber;   // the full-move number it is played at
  std::string san;  // with its check or mate sign
  int moved;        // the PieceCode that moves
  int taken;        // the PieceCode it takes, NoPiece for none
  Square takenOn;   // where (for en passant the pawn's square, not the move's)
  int promotedTo;   // the new PieceCode, NoPiece for none
  bool check;       // it gives check
};

struct PlayedLine {
  Colour side;                  // to move at the start
  std::vector<LineStep> steps;  // up to the first move that is not legal where it stands
  // What the side to move at the line's end wins by taking back on the square
  // of the line's last capture, by the static exchange: 0 when the line ends
  // at rest or the exchange does not pay. It stands for the recapture a line
  // cut short does not show.
  int openRecapture;
  Square openRecaptureOn;
};

// The line from start, at most ShortLinePlies of it (all the review keeps of
// a line), up to the first move that is not legal where it stands.
PlayedLine playLine(const Position& start, int moveNumber, const std::vector<Move>& moves);

// The moves of a line written in UCI from start, up to the first that is no
// legal move where it stands.
std::vector<Move> uciLine(const Position& start, const std::vector<std::string>& uci,
                          bool chess960);

// Exchange values of the piece types (see's), a pawn 100; a king 0.
int pieceValue(int type);
// "pawn", "knight", "bishop", "rook", "queen", "king" for a PieceType.
const char* pieceName(int type);
// "e5".
std::string squareName(Square s);

// The move as a game writes it: "23. Bxe5" or "23... Bxe5".
std::string numberedStep(const LineStep& step);
// Steps from..to-1 as movetext: "24... Qxh2+ 25. Kf1 Qh1#".
std::string quoteSteps(const PlayedLine& line, size_t from, size_t to);

// Material won along a line by one side: a piece it takes, or its pawn
// promoted, worth the new piece less the pawn.
struct MaterialGain {
  Colour side;
  int type;   // the PieceType taken, or promoted to
  int value;  // centipawns, as pieceValue
  Square square;
  int step;  // index of the step that wins it; -1 for the open recapture after the end
  bool promotion;
};

// The material of a line's first steps, for the side to move at its start.
struct LineMaterial {
  size_t end;   // the steps counted
  int balance;  // won less lost, centipawns
  int lowest;   // the lowest balance on the way (after each step), for a sacrifice
  // What the side loses and wins, each most valuable first, after gains of
  // equal value on both sides (a trade) have been taken out of both.
  std::vector<MaterialGain> lost;
  std::vector<MaterialGain> won;
};

// The first end steps of the line; the open recapture counts when end is the
// whole line.
LineMaterial materialOf(const PlayedLine& line, size_t end);

// The step at which the exchanges going on after the line's first horizon
// steps are over: the first point, horizon or later, where the last move gave
// no check and the next takes nothing and promotes nothing, else the line's
// end.
size_t exchangesEnd(const PlayedLine& line, size_t horizon);

// How far a line's material is read: its first MaterialHorizon moves and on to
// the end of the exchanges going on there.
inline constexpr size_t MaterialHorizon = 6;

// The material of the line up to the end of the exchanges at MaterialHorizon,
// or to its last move where that says less (Least) or more (Most) for its
// side: a reason claims no more gain, or no more loss, than the whole line
// bears out.
enum class Reading { Least, Most };
LineMaterial readMaterial(const PlayedLine& line, Reading reading);
