// Referee of the match runner, on the engine's own move generator.
#include "tools/match/referee.h"

#include "movegen/perft.h"
#include "tools/pgn/pgn.h"

namespace {

const char* colourName(Colour c) { return c == White ? "White" : "Black"; }

}  // namespace

Move legalMoveNamed(Position& pos, const std::string& text, bool chess960) {
  MoveList legal;
  generateLegalMoves(pos, legal);
  // Each legal move is written out and compared as text, so castling and promotion must be spelled
  // just as moveToUci does. "e7e8" without a piece matches no promotion.
  for (int i = 0; i < legal.count; ++i)
    if (text == moveToUci(pos, legal.moves[i], chess960)) return legal.moves[i];
  return NoMove;
}

bool looksLikeUciMove(const std::string& text) {
  auto file = [](char c) { return c >= 'a' && c <= 'h'; };
  auto rank = [](char c) { return c >= '1' && c <= '8'; };
  // The length is checked first because the lines below index up to text[4].
  if (text.size() != 4 && text.size() != 5) return false;
  if (!file(text[0]) || !rank(text[1]) || !file(text[2]) || !rank(text[3])) return false;
  return text.size() == 4 || std::string("nbrq").find(text[4]) != std::string::npos;
}

Verdict judgePosition(GameState& game, int plies, int maxPlies) {
  // On checkmate the side to move is the one mated, so White to move gives "0-1" and "Black
  // mates".
  const Colour mover = Colour(game.pos.sideToMove);
  switch (endOfGame(game)) {
    case GameEnd::Checkmate:
      return {true, mover == White ? "0-1" : "1-0", "normal",
              std::string(colourName(opposite(mover))) + " mates"};
    case GameEnd::Stalemate:
      return {true, "1/2-1/2", "normal", "Draw by stalemate"};
    case GameEnd::InsufficientMaterial:
      return {true, "1/2-1/2", "normal", "Draw by insufficient material"};
    case GameEnd::Repetition:
      return {true, "1/2-1/2", "normal", "Draw by threefold repetition"};
    case GameEnd::FiftyMoves:
      return {true, "1/2-1/2", "normal", "Draw by the fifty-move rule"};
    default:
      break;
  }
  // The rules are asked before the length limit, so a mate on the very last allowed ply counts as
  // a mate and not as an adjudicated draw.
  if (plies >= maxPlies)
    return {true, "1/2-1/2", "adjudication",
            "Draw by adjudication: the game reached " + std::to_string(maxPlies) + " plies"};
  return {false, "", "", ""};
}

Verdict forfeit(Colour loser, const char* termination, const std::string& reason) {
  return {true, loser == White ? "0-1" : "1-0", termination, reason};
}
