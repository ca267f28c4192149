// eval: the breakdown of the static evaluation of one position. The last line is
// the score for the side to move, as the search sees it.
#include <cstdio>
#include <cstring>

#include "board/position.h"
#include "eval/evaluate.h"
#include "tools/commands.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: vell-tool eval <FEN|startpos>\n");
  return 2;
}

// Short texts returned by value, alive until the end of the printing statement.
struct Text {
  // The longest text is flagNames with all three names: 43 characters and the closing zero, so 64
  // bytes cut nothing off.
  char s[64];
};

// "(mg, eg)" of a packed score.
Text pair(PackedScore v) {
  Text t;
  std::snprintf(t.s, sizeof t.s, "(%d, %d)", mgScore(v), egScore(v));
  return t;
}

// Files of a bit set as letters, "-" for none.
Text fileLetters(unsigned files) {
  Text t;
  int n = 0;
  // Bit 0 is file a and bit 7 file h, so 0x81 gives "ah"; eight letters at most are written.
  for (int f = 0; f < 8; ++f)
    if (files & (1u << f)) t.s[n++] = char('a' + f);
  if (n == 0) t.s[n++] = '-';
  t.s[n] = '\0';
  return t;
}

Text flagNames(unsigned flags) {
  Text t;
  // Every name brings its own leading space, because the caller's format puts the text straight
  // after a colon.
  std::snprintf(t.s, sizeof t.s, "%s%s%s%s", flags & HasAttackForce ? " attack-force" : "",
                flags & SameColourBishopsOnly ? " same-colour-bishops" : "",
                flags & LonePawn ? " lone-pawn" : "", flags ? "" : " none");
  return t;
}

void printMaterial(const MaterialEntry& m) {
  std::printf("material  score %d  phase %d  scale %d  strong side %s\n", m.score, m.phase, m.scale,
              m.strongSide == StrongSideWhite ? "white" : "black");
  std::printf("          flags white:%s  black:%s\n", flagNames(m.flags[White]).s,
              flagNames(m.flags[Black]).s);
}

void printPawns(const PawnEntry& p) {
  std::printf("pawns     score %s  shelter white %d black %d  passed files white %s black %s\n",
              pair(p.score).s, p.shelter[White], p.shelter[Black],
              fileLetters(p.passedFiles[White]).s, fileLetters(p.passedFiles[Black]).s);
}

void printDrawRules(const EvalTrace& t) {
  // A negative scale prints nothing, while 0 is a real scale and is shown.
  if (t.wrongBishop >= 0) std::printf("draws     wrong bishop: scale %d\n", t.wrongBishop);
  if (t.lonePawn >= 0) std::printf("draws     lone pawn: scale %d\n", t.lonePawn);
  if (t.drawnByScale) std::printf("drawn     scale 0: no piece terms, no blend\n");
}

void printPieces(const EvalTrace& t) {
  std::printf("pieces    %-14s %-16s %-16s\n", "term", "white", "black");
  for (int term = 0; term < PieceTermCount; ++term)
    std::printf("          %-14s %-16s %-16s\n", PieceTermNames[term],
                pair(t.pieces.terms[term][White]).s, pair(t.pieces.terms[term][Black]).s);
  std::printf("          %-14s %s\n", "white - black", pair(t.pieceScore).s);
}

void printBlend(const EvalTrace& t) {
  // Each pair call returns its own buffer, so four of them can stand in one printf without
  // overwriting each other.
  std::printf("blend     psq %s + pawns %s + pieces %s = %s\n", pair(t.psq).s,
              pair(t.pawns.score).s, pair(t.pieceScore).s, pair(t.total).s);
  // This sum is White's view, so with Black to move its sign can differ from the command's last
  // line.
  std::printf("          phase %d, scale %d: positional %d + material %d = %d (white)\n",
              t.material.phase, t.scale, t.positional, t.material.score, t.whiteScore);
}

bool hasBothKings(const Position& pos) {
  return popCount(pos.pieces[WhiteKing]) == 1 && popCount(pos.pieces[BlackKing]) == 1;
}

}  // namespace

int evalCommand(int argc, char** argv) {
  if (argc != 1) return usage();
  static Position pos;
  setupPosition(pos, std::strcmp(argv[0], "startpos") == 0 ? StartFen : argv[0]);
  // Both the trace and the evaluation run only with exactly one king a side; other input ends here
  // with the usage text and exit code 2.
  if (!hasBothKings(pos)) return usage();

  EvalTrace trace;
  traceEvaluation(pos, trace);
  printMaterial(trace.material);
  printPawns(trace.pawns);
  printDrawRules(trace);
  // For a position drawn by scale, printDrawRules has already said that there are no piece terms
  // and no blend, so both tables are left out; the final score still follows.
  if (!trace.drawnByScale) {
    printPieces(trace);
    printBlend(trace);
  }
  // Static storage keeps the caches off the stack and zeroes them before first use. The score
  // below comes from a call of its own, not from the trace.
  static EvalCaches caches;
  std::printf("%d\n", evaluate(pos, caches));
  return 0;
}
