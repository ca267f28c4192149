// Playing a line out on the board, and reading its material.
#include "tools/review/lineplay.h"

#include <algorithm>

#include "board/makemove.h"
#include "board/queries.h"
#include "board/see.h"
#include "movegen/perft.h"
#include "tools/pgn/export.h"
#include "tools/pgn/pgn.h"
#include "tools/review/review.h"

namespace {

// Kept off the stack: a position holds its whole key history.
Position linePosition;

bool isLegalHere(Position& pos, Move move) {
  MoveList legal;
  generateLegalMoves(pos, legal);
  for (int i = 0; i < legal.count; ++i)
    if (legal.moves[i] == move) return true;
  return false;
}

// Must run before the move is made: the SAN and the moved and taken pieces are read from the
// position the move starts from. The check flag stays false here, since only the position after
// the move can tell it; playLine fills it in.
LineStep stepOf(Position& pos, Move move, int moveNumber) {
  const Square from = moveFrom(move), to = moveTo(move);
  const Colour mover = Colour(pos.sideToMove);
  LineStep step{move, mover,   moveNumber, moveToSan(pos, move), pos.board[from], NoPiece,
                to,   NoPiece, false};
  if (moveKind(move) == MoveKindEnPassant) {
    // The pawn taken en passant does not stand on the target square but one rank behind it:
    // White's e5xd6 takes the pawn on d5, eight squares lower.
    step.takenOn = mover == White ? to - 8 : to + 8;
    step.taken = pos.board[step.takenOn];
  } else if (moveKind(move) != MoveKindCastle) {
    // Castling is left out above, so whatever stands on that move's target square is not counted
    // as taken.
    step.taken = pos.board[to];
  }
  if (isPromotion(move)) step.promotedTo = moveKind(move);
  return step;
}

// The best static exchange the side to move has on square s, if it pays.
int bestRecapture(Position& pos, Square s) {
  MoveList legal;
  generateLegalMoves(pos, legal);
  // Starting from 0 means an exchange that loses material reads the same as having no recapture at
  // all.
  int best = 0;
  for (int i = 0; i < legal.count; ++i)
    if (moveTo(legal.moves[i]) == s && pos.board[s] != NoPiece &&
        moveKind(legal.moves[i]) != MoveKindCastle)
      best = std::max(best, see(pos, legal.moves[i]));
  return best;
}

// Takes gains of equal value out of both lists, each sorted most valuable
// first: a piece for one of its own kind first, so that a bishop traded for a
// bishop leaves the knight that is lost to be named.
void netTrades(std::vector<MaterialGain>& lost, std::vector<MaterialGain>& won) {
  // The second pass cancels equal values of different kinds, such as a knight for a bishop at 300
  // each. Only single gains are matched: a queen (1000) for two rooks (500 each) stays in both
  // lists, though the balance counts it as even.
  for (const bool sameKind : {true, false}) {
    for (size_t i = 0; i < lost.size();) {
      auto same = std::find_if(won.begin(), won.end(), [&](const MaterialGain& gain) {
        return gain.value == lost[i].value && (!sameKind || gain.type == lost[i].type);
      });
      if (same == won.end()) {
        ++i;
        continue;
      }
      won.erase(same);
      lost.erase(lost.begin() + long(i));
    }
  }
}

}  // namespace

PlayedLine playLine(const Position& start, int moveNumber, const std::vector<Move>& moves) {
  PlayedLine line{Colour(start.sideToMove), {}, 0, NoSquare};
  linePosition = start;
  Position& pos = linePosition;
  for (const Move move : moves) {
    // An illegal move ends the line instead of failing, so the steps are a playable prefix of the
    // moves, possibly an empty one.
    if (line.steps.size() >= size_t(ShortLinePlies) || !isLegalHere(pos, move)) break;
    LineStep step = stepOf(pos, move, moveNumber);
    UndoRecord undo;
    makeMove(pos, undo, move);
    const Colour toMove = Colour(pos.sideToMove);
    step.check = isSquareAttacked(pos, pos.kingSquare[toMove], opposite(toMove));
    if (toMove == White) ++moveNumber;
    line.steps.push_back(step);
  }
  if (!line.steps.empty()) {
    const LineStep& last = line.steps.back();
    // A line that stops on a capture or promotion may stop in the middle of an exchange. What the
    // other side could take back there is kept, so that materialOf does not count the last gain as
    // free.
    if (last.taken != NoPiece || last.promotedTo != NoPiece) {
      line.openRecaptureOn = moveTo(last.move);
      line.openRecapture = bestRecapture(pos, line.openRecaptureOn);
    }
  }
  return line;
}

// Each text is matched against the legal moves written out in UCI, in the position the earlier
// moves have led to. The first text that matches none ends the result, and chess960 has to suit
// the way the texts write castling.
std::vector<Move> uciLine(const Position& start, const std::vector<std::string>& uci,
                          bool chess960) {
  linePosition = start;
  std::vector<Move> moves;
  for (const std::string& text : uci) {
    MoveList legal;
    generateLegalMoves(linePosition, legal);
    Move found = NoMove;
    for (int i = 0; i < legal.count && found == NoMove; ++i)
      if (moveToUci(linePosition, legal.moves[i], chess960) == text) found = legal.moves[i];
    if (found == NoMove) break;
    moves.push_back(found);
    UndoRecord undo;
    makeMove(linePosition, undo, found);
  }
  return moves;
}

int pieceValue(int type) {
  switch (type) {
    case Pawn:
      return 100;
    case Knight:
    case LightBishop:
    case DarkBishop:
      return 300;
    case Rook:
      return 500;
    case Queen:
      return 1000;
    default:
      return 0;
  }
}

const char* pieceName(int type) {
  switch (type) {
    case Pawn:
      return "pawn";
    case Knight:
      return "knight";
    case LightBishop:
    case DarkBishop:
      return "bishop";
    case Rook:
      return "rook";
    case Queen:
      return "queen";
    case King:
      return "king";
    default:
      return "";
  }
}

std::string squareName(Square s) {
  return std::string{char('a' + fileOf(s)), char('1' + rankOf(s))};
}

std::string numberedStep(const LineStep& step) {
  return numberedMove(step.moveNumber, step.mover, true, step.san);
}

std::string quoteSteps(const PlayedLine& line, size_t from, size_t to) {
  std::string text;
  for (size_t i = from; i < std::min(to, line.steps.size()); ++i) {
    const LineStep& step = line.steps[i];
    if (!text.empty()) text += ' ';
    text += numberedMove(step.moveNumber, step.mover, i == from, step.san);
  }
  return text;
}

// The balance is seen from the side that starts the line, and lowest never rises above 0. If that
// side takes a pawn, loses a knight and takes a knight, the balance runs 100, -200, 100: lowest is
// -200, and after netting only the pawn is left as won.
LineMaterial materialOf(const PlayedLine& line, size_t end) {
  LineMaterial material{std::min(end, line.steps.size()), 0, 0, {}, {}};
  std::vector<MaterialGain> gains;
  const auto gain = [&](const MaterialGain& won) {
    gains.push_back(won);
    material.balance += won.side == line.side ? won.value : -won.value;
  };
  for (size_t i = 0; i < material.end; ++i) {
    const LineStep& step = line.steps[i];
    if (step.taken != NoPiece)
      gain({step.mover, typeOf(step.taken), pieceValue(typeOf(step.taken)), step.takenOn, int(i),
            false});
    // A promotion gains the new piece less the pawn given up for it, 900 for a queen. If it also
    // captures, that is a gain of its own above.
    if (step.promotedTo != NoPiece)
      gain({step.mover, typeOf(step.promotedTo),
            pieceValue(typeOf(step.promotedTo)) - pieceValue(Pawn), moveTo(step.move), int(i),
            true});
    material.lowest = std::min(material.lowest, material.balance);
  }
  // The pending recapture counts only when the reading reaches the line's last step. It belongs to
  // the side then to move: after three steps, the opponent of the side that began. Its index of -1
  // says that no step of the line made it.
  if (material.end == line.steps.size() && line.openRecapture > 0) {
    const Colour side = Colour((int(line.side) + int(line.steps.size())) % 2);
    gain({side, 0, line.openRecapture, line.openRecaptureOn, -1, false});
    material.lowest = std::min(material.lowest, material.balance);
  }
  for (const MaterialGain& gain : gains)
    (gain.side == line.side ? material.won : material.lost).push_back(gain);
  const auto moreValuable = [](const MaterialGain& a, const MaterialGain& b) {
    return a.value > b.value;
  };
  // Sorting has to come before netTrades, which takes the first match it finds; the stable sort
  // keeps gains of equal value in the order they were played.
  std::stable_sort(material.lost.begin(), material.lost.end(), moreValuable);
  std::stable_sort(material.won.begin(), material.won.end(), moreValuable);
  netTrades(material.lost, material.won);
  return material;
}

// Gives the number of steps to read: from the horizon on, it goes past captures, promotions and
// replies to a check until a quiet step. With a horizon of 4, if step 4 captures with check and
// steps 5 and 6 are quiet, step 5 is still read as the reply and the result is 6.
size_t exchangesEnd(const PlayedLine& line, size_t horizon) {
  const size_t count = line.steps.size();
  for (size_t j = std::min(horizon, count); j < count; ++j) {
    const LineStep& next = line.steps[j];
    const bool quiet = next.taken == NoPiece && next.promotedTo == NoPiece;
    if (quiet && (j == 0 || !line.steps[j - 1].check)) return j;
  }
  return count;
}

// The whole line is preferred only when it is strictly worse for Least, or strictly better
// otherwise; on a tie the nearer reading stands. With 100 near and -200 at the end, Least takes
// the whole line.
LineMaterial readMaterial(const PlayedLine& line, Reading reading) {
  const LineMaterial near = materialOf(line, exchangesEnd(line, MaterialHorizon));
  const LineMaterial whole = materialOf(line, line.steps.size());
  const bool wholeSays =
      reading == Reading::Least ? whole.balance < near.balance : whole.balance > near.balance;
  return wholeSays ? whole : near;
}
