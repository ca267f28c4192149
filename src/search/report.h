// Everything the engine says about a search: score and line texts, the info
// lines, the best-move answer, and the gate that decides how much of it is
// printed while the search runs.
#pragma once

#include <cstddef>

#include "search/pvline.h"

// What the root offers to print.
enum ReportKind : int {
  ReportIteration = 0,    // an iteration's result
  ReportNewBest = 1,      // a new best root move
  ReportCurrentMove = 2,  // the root move about to be searched
};

// Wall times (seconds) of the last information line and the last currmove line.
extern double lastInfoTime;
extern double lastCurrmoveTime;

// The material gone from the board at the root, which the win/draw/loss
// chances of the score lines depend on; the go command sets it.
extern int rootMaterialGone;

// False silences every search line and the answer; the benchmark searches quietly.
extern bool searchOutputEnabled;

// Whether output of the kind may be printed at this iteration depth (half plies).
bool trafficAllows(int iterationDepth, int kind);

// The score text ("score cp 31 ", "score mate -2 ") written into text.
void formatScore(char* text, size_t size, int score);
// The line text: "pv " and each move followed by a space.
void formatPv(char* text, size_t size, const PvLine& pv);

// "info nodes ... hashfull ..."; unless forced, at most one per 1000 seconds.
void printInfo(bool force);
// "info depth ... pv ..." for a result, with "wdl W D L" after the score when
// UCI_ShowWDL is on; with a line number above 0 (several lines
// shown), "multipv n" follows the selective depth.
void printPvInfo(int score, int depth, int selDepth, const PvLine& pv, int multiPv = 0);
// "info currmove ... currmovenumber n".
void printCurrmove(Move move, int number);
// "bestmove", with the line's second move as the ponder move when there is one;
// NoMove answers "0000".
void printBestMove(Move move, const PvLine& pv);
