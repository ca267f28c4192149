// Position set-up from arbitrary text: the position command on a fuzzed FEN and
// fuzzed move texts, then the invariants of the position it leaves.
#include <string>

#include "fuzz/harness.h"
#include "fuzz/invariants.h"
#include "search/options.h"
#include "uci/position_command.h"

namespace {

const char* positionCommandFault(const std::string& line) {
  positionCommand(line.c_str());
  if (const char* fault = currentPositionFault(currentPosition)) return fault;
  // A copy, so that the move checks can read texts against currentPosition.
  static Position copy;
  copy = currentPosition;
  return generatedMovesFault(copy);
}

}  // namespace

const char* runPositionInput(const uint8_t* data, size_t size) {
  // A zero byte ends the text where it would end a protocol line.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t newline = text.find('\n');
  const std::string fen = text.substr(0, newline);
  const std::string moves = newline == std::string::npos ? "" : text.substr(newline + 1);
  // Each line as a standard game and as a Chess960 one, whose castling rights
  // and move texts read differently.
  const char* fault = nullptr;
  for (const int32_t chess960 : {0, 1}) {
    engineOptions.chess960 = chess960;
    for (const std::string& line :
         {"position fen " + fen + " moves " + moves, "position startpos moves " + moves}) {
      if (!fault) fault = positionCommandFault(line);
    }
  }
  // Move texts go back to those of a standard game.
  engineOptions.chess960 = DefaultEngineOptions.chess960;
  setCastlingText(currentPosition, false);
  return fault;
}
