// What tests ask of an engine's answer and of its process: whether a "bestmove"
// is legal in the position a "position" line sets up, and a figure of the
// process's status in /proc.
#pragma once

#include <fstream>
#include <string>

#include "board/movetext.h"
#include "movegen/perft.h"
#include "search/options.h"
#include "uci/position_command.h"

// Whether the move of a "bestmove" line is legal after the "position" line, with
// castling written as in Chess960 when chess960 is set. "bestmove 0000" is legal
// only where there is no legal move.
inline bool isLegalAnswer(const std::string& positionLine, const std::string& answer,
                          bool chess960 = false) {
  if (answer.compare(0, 9, "bestmove ") != 0) return false;
  const std::string move = answer.substr(9, answer.find(' ', 9) - 9);
  const int32_t savedChess960 = engineOptions.chess960;
  engineOptions.chess960 = chess960 ? 1 : 0;
  positionCommand(positionLine.c_str());
  engineOptions.chess960 = savedChess960;
  MoveList legal;
  generateLegalMoves(currentPosition, legal);
  if (legal.count == 0) return move == "0000";
  for (int i = 0; i < legal.count; ++i)
    if (move == moveToText(legal.moves[i])) return true;
  return false;
}

// A number from the process's /proc status ("VmSize:" in kB, "Threads:"), or -1.
inline long processStatus(int pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.compare(0, field.size(), field) == 0) return std::stol(line.substr(field.size()));
  return -1;
}
