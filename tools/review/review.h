// The game review: a game read from PGN, the engine's analysis of its
// positions, and the annotated game that comes of it. It is driven one step at
// a time, by `vell-tool review` and, through a WebAssembly binding, by the page:
//
//   initialiseTables();                                  // once (uci/startup.h)
//   std::vector<GameLoad> loads = loadGames(pgnText);    // each game, or why not
//   const ReviewGame& game = loads[0].game;              // when loads[0].ok
//   std::vector<PositionRecord> records(game.moves.size() + 1);
//   for (int i = 0; i <= n; ++i)                         // n <= game.moves.size()
//     records[i] = analysePosition(game, i, limit);      // one bounded step
//   records.resize(n + 1);
//   const Annotation annotation = annotateGame(game, records);
//   // annotation.pgn, annotation.json, annotation.moves, annotation.sides
//
// Each step is a function of the game, the index and the limit alone: every
// search starts from an empty table of a fixed size (ReviewTableMb, natively and
// in the browser) with nothing kept from the one before. So, on one thread and
// under a node or depth limit, the records and the marks are the same whichever
// order the positions are analysed in, in one process or in several: a page
// that walks forward and stops halfway, `vell-tool review` and its --jobs all
// agree. A stopped review keeps the records done; annotateGame takes the run
// of them from the start.
//
// A step searches its position, and then weighs the move played from it against
// the engine's best at equal effort (see PositionRecord); judgeCandidate weighs
// a move the player tries instead in the same way. The JSON texts (gameJson,
// recordJson, annotation.json, candidateJson) hold everything a page needs to
// draw a graph, colour the moves and answer a tried move without reading PGN;
// their fields are listed below.
//
// The engine's search is one per process: analyse one position at a time, and
// in a browser from a Worker, since a search holds its thread for its limit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/types.h"
#include "tools/pgn/pgn.h"
#include "tools/review/reasonrecord.h"

// ---------------------------------------------------------------------------
// Loading

// A named opening of the book (tools/review/book/).
struct OpeningName {
  std::string eco;   // "B90"
  std::string name;  // "Sicilian Defense: Najdorf Variation"
};

// A game ready for review: its main line replayed on the engine's own rules.
struct ReviewGame {
  std::vector<PgnTag> tags;       // as read
  std::string startFen;           // the position before the first move
  bool chess960;                  // from the Variant tag
  Colour firstSide;               // to move at the start
  int firstMoveNumber;            // of the first move, from the FEN (1 without)
  std::vector<Move> moves;        // the main line
  std::vector<std::string> san;   // each move's standard SAN
  std::vector<std::string> uci;   // each move's UCI text (king takes rook in Chess960)
  std::vector<std::string> fens;  // fens[k]: the position after k moves; one more than moves
  // The game's own main-line comments, [0] before the first move, [k] after
  // move k, with any "[%eval ...]" and another analyser's verdicts left out
  // (the review writes its own; see otherverdicts.h).
  std::vector<std::string> comments;
  // The player's own NAGs and variations of move k, [k] (one more than moves;
  // [0] empty), as the reader gives them, without those of another analyser's
  // verdicts: the annotated game keeps them.
  std::vector<std::vector<int>> nags;
  std::vector<std::vector<PgnVariation>> variations;
  std::string result;  // "1-0", "0-1", "1/2-1/2" or "*" (also for a game without one)
  // book[k]: the book's entry for the position after k moves (one more than
  // moves; see book.h), nullptr where the position is not in the book: the
  // position a named line reaches, with its name, or one on the way of such a
  // line or the standard start, with an empty name. A move from a position of
  // the book to another is a book move.
  std::vector<const OpeningName*> book;
  // The opening: the name of the last position of the game that the book
  // names; nullptr when none.
  const OpeningName* opening;
};

// One game of a PGN text: ready for review, or what stops it.
struct GameLoad {
  int number;  // its place in the text, from 1
  bool ok;
  ReviewGame game;    // when ok
  std::string error;  // when not: what is wrong, e.g. "move 12. Qxf7 matches no legal move"
  int line;           // and the line of the text where it is (from 1)
  // When ok: a result that the final position or the Result tag contradicts,
  // e.g. "checkmate but the result is 1-0" (the game is reviewed as written),
  // and the line of its result marker; else empty.
  std::string warning;
  int warningLine;
};

// Reads every game of a PGN text. Comments (with "%clk"-style commands), NAGs
// and variations are kept, escaped lines read past; a game may start from a
// [FEN] and be Chess960 ([Variant "Chess960"]; castling O-O/O-O-O, and KQkq,
// Shredder-FEN or X-FEN in the FEN). A move needs only name one legal move
// ("0-0", a missing check sign are fine), and a missing result reads as "*". A
// game that cannot be replayed is not ok; the others are unaffected by it.
std::vector<GameLoad> loadGames(const std::string& pgnText);

// ---------------------------------------------------------------------------
// Analysing a position

// What a search may spend on each position.
struct ReviewLimit {
  enum class Kind { MoveTime, Depth, Nodes };
  Kind kind;
  int64_t amount;  // milliseconds, plies or nodes
};

// The default: a node count, so that a review is the same on every run of a
// build (on one thread), at about half a second a position on a desktop core.
inline constexpr ReviewLimit DefaultReviewLimit = {ReviewLimit::Kind::Nodes, 700000};

// The transposition table every review search uses, in megabytes, whatever the
// engine's Hash option: a review must not depend on it.
inline constexpr int ReviewTableMb = 16;

// Searches each position on count threads (1 by default). More than one makes
// the searches, and so the review, vary from run to run.
void setReviewThreads(int count);

// The most moves of a line the review keeps (the best move and its sequel).
inline constexpr int ShortLinePlies = 8;

// What the engine found in one position of the game.
struct PositionRecord {
  // From White's point of view, in the engine's units: centipawns, or a mate
  // score (see isMateScore). A position whose game is over scores what the
  // rules say: mate for the winner, 0 for a draw.
  int score;
  int depth;                         // plies of the last completed iteration; 0 when not searched
  uint64_t nodes;                    // searched
  Move bestMove;                     // NoMove when the game is over here
  std::vector<std::string> lineSan;  // the best move and its sequel, at most ShortLinePlies
  std::vector<std::string> lineUci;
  // The move played from here, weighed against the best move at equal effort:
  // when the search's best move is not the one played, a second search of this
  // position, its root restricted to the two, scores both in one tree, and
  // deeper looks follow while the verdict is at stake (see ConfirmationLooks);
  // the scores are the last look's. White's view; weighed is false for the
  // game's last position, any the rules decide, and one a book move leaves.
  bool weighed;
  int bestScore;    // the better of the two
  int playedScore;  // the move played
  // Material off the board in this position (see materialGone), which the
  // winning chances of its scores depend on.
  int materialGone;
  // How many searches weighed the move: 1 for the first look, one more for
  // each deeper look, two more for a search for a better move and its
  // weighing; 0 when not weighed (also when the move played is the search's
  // best, or keeps a mate that the search of the position after it finds,
  // which then gives playedScore).
  int looks;
  // When weighed: the lines of the best move and of the move played from the
  // weighing that scored them, at most ShortLinePlies, in SAN and in UCI (the
  // reasons read these); empty for a mate kept.
  std::vector<std::string> weighedLineSan;
  std::vector<std::string> weighedLineUci;
  std::vector<std::string> playedLineSan;
  std::vector<std::string> playedLineUci;
  // What a second look says of a move played that is the engine's best: the
  // only move, a brilliant one, or neither (see lookForGoodMove).
  GoodMove good;
};

// Searches position index (0: the start, k: after k moves, up to the game's
// length; any other index gives an empty record) as the engine plays at full
// strength, no level, and weighs the move played from it.
PositionRecord analysePosition(const ReviewGame& game, int index, const ReviewLimit& limit);

// The deeper looks at a move whose weighing comes near a mark. Each searches
// the position again, its root restricted to the move played and the best, at
// factor times the nodes or the time of the first (extraPlies more plies for a
// depth), when the look before it found the move to drop at least from and
// less than below of the mover's winning chances; the last look made gives
// the scores. Moves that lose nothing near a mark, and blunders too clear for
// any depth to change, are spared the cost: the default spends it where a
// verdict is at stake (see the README for the measurements behind the lines).
struct ConfirmationLook {
  int factor;
  int extraPlies;
  double from;
  double below;
};
inline constexpr ConfirmationLook ConfirmationLooks[] = {
    {4, 2, 0.08, 2.01},
    {16, 4, 0.125, 2.01},
    {64, 6, 0.20, 0.70},
};

// A deeper look may find the first search's best move worse than it seemed,
// and the move played no worse than that. When the best move's own chances
// fall by InaccuracyDrop or more from the first look to the last, and the last
// (at most VerifyFactor times the limit) leaves the move unmarked, a search of
// the whole position at the last look's limit looks for a better move, and
// the move played is weighed against that one too; the larger drop stands.
inline constexpr int VerifyFactor = 16;

// True for a score that announces a forced mate.
bool isMateScore(int score);

// The moves to mate of a mate score: positive when White mates, negative when
// Black does; 0 when the side to move is mated on the board.
int mateMoves(int score);

// The score as PGN's "[%eval ...]" writes it, from White's view: "0.35",
// "-1.20", "#3", "#-3" ("#0" for a mate on the board, which the annotated game
// leaves out: the mating move needs no evaluation).
std::string evalText(int score);

// White's winning chances, -1 (Black wins) to 1 (White wins), of a score in a
// position with gone material off the board: the win chance less the loss
// chance of the engine's win/draw/loss model (search/wdl.h), fitted to its own
// games; a forced mate counts as ±1.
double winningChances(int score, int gone);

// What a move scoring played loses against one scoring best, both for the
// mover in a position with gone material off the board, in its winning
// chances: 0 when played is at least as good. A move that keeps a forced mate
// loses nothing; one that lets it go loses what its own score leaves of the
// chances.
double chancesDrop(int best, int played, int gone);

// ---------------------------------------------------------------------------
// Annotating

enum class Mark { None, Inaccuracy, Mistake, Blunder };

// The drops in the mover's winning chances (on the -1..1 scale) that earn a
// mark, measured against a much deeper search (see the README): lower lines
// mark main lines of the openings and moves the deeper search finds sound.
inline constexpr double InaccuracyDrop = 0.125;
inline constexpr double MistakeDrop = 0.25;
inline constexpr double BlunderDrop = 0.375;

// Centipawn losses count scores capped at this, a mate as the cap.
inline constexpr int CentipawnLossCap = 1000;

// The mark a drop in the mover's winning chances earns.
Mark markFor(double drop);
// "inaccuracy", "mistake", "blunder" ("" for none).
const char* markName(Mark mark);
// The NAG: 6 (?!), 2 (?) or 4 (??); 0 for none.
int markNag(Mark mark);

// The judgement of move k, played from position k-1 to position k, from the
// weighing in record k-1: the drop from the best move's score to the played
// move's, both from the same search. A move that is the engine's best loses
// nothing. A forced mate that any look found stands: the first search's for
// the best move, and the search of position k (record k) for the move played,
// so that a move keeping a mate, however much longer, loses nothing, and one
// walking into a mate loses all the best move had.
struct MoveReview {
  double drop;        // in the mover's winning chances, 0..2
  int centipawnLoss;  // 0..2 * CentipawnLossCap
  // 0..100: 103.1668 e^(-0.04354 d) - 3.1669 + 1, d the drop in percent (50 * drop)
  double accuracy;
  Mark mark;
  // For a marked move: the best move of the position before and its line
  // (SAN), from the weighing that gave the mark.
  std::string better;
  std::vector<std::string> betterLine;
  // The scores it is judged by, for the mover: the best move's and its own.
  int bestScore;
  int playedScore;
  // Why it is marked (reason.h): kind None for an unmarked move, and for an
  // inaccuracy without a concrete reason.
  Reason reason;
  // A good move, from record k-1, and its words: "Only move.", "Brilliant: ...".
  GoodMove good;
  std::string goodText;
  bool book;  // a move of the book: not marked, and left out of the side's figures
};

// One side's moves among those analysed.
struct SideSummary {
  int moves;  // judged, book moves not among them
  int inaccuracies;
  int mistakes;
  int blunders;
  double averageCentipawnLoss;
  // 0..100: the mean of the mean of its moves' accuracies weighted by how much
  // the game swung around each and their harmonic mean (see accuracy.h); 100
  // without moves
  double accuracy;
  int bookMoves;
};

struct Annotation {
  std::vector<MoveReview> moves;  // moves[k - 1] for move k; as many as moves were analysed
  SideSummary sides[2];           // by Colour
  std::string pgn;                // the game with evaluations, marks, better lines and summary
  std::string json;               // all of it for a page (below)
};

// Judges the moves from records of positions 0..n, n at most the game's length
// (a stopped review keeps what is done: the moves after n are written as they
// were, without evaluations). The PGN keeps the game's tags, comments, NAGs and
// variations (the player's NAGs before the review's, its variations after the
// better line); each analysed move gets "[%eval ...]" and, when marked, its NAG,
// the words "Inaccuracy.", "Mistake." or "Blunder.", the better move and the
// reason ("Loses the knight on e5 to 23... Bxe5."); a mistake or a blunder also
// gets the better line as a variation; an only move gets $1 and "Only move.",
// a brilliant one $3 and "Brilliant: ..."; a comment after the header sums up
// each side.
Annotation annotateGame(const ReviewGame& game, const std::vector<PositionRecord>& records);

// ---------------------------------------------------------------------------
// JSON
//
// gameJson:   {"number", "ok": true, "tags": {name: value}, "chess960", "startFen",
//              "firstSide": "white"|"black", "firstMoveNumber", "result",
//              "warning": the load's warning or null, "opening": opening,
//              "moves": [{"ply", "san", "uci", "fen"}]}
//              (ply from 1; fen: the position after the move), or for a game
//              that cannot be reviewed {"number", "ok": false, "error", "line"}
// recordJson: {"index", "score": {"cp": n} or {"mate": n}, "winChances", "depth",
//              "nodes", "best": SAN or null, "bestUci", "line": [SAN], "lineUci": [UCI],
//              "looks", "playedLine": [SAN]}
//              (score from White's view; mate 0: the side to move is mated,
//              winChances says who won; looks and playedLine as in PositionRecord)
// annotation.json:
//             {"opening": opening,
//              "positions": [recordJson of each record],
//              "moves": [{"ply", "san", "colour": "white"|"black", "drop", "centipawnLoss",
//                         "accuracy", "mark": "inaccuracy"|"mistake"|"blunder"|null,
//                         "nag", "better": SAN or null, "betterLine": [SAN], reason,
//                         "good": "only"|"brilliant"|null, "goodText": words or null,
//                         "book": opening or null}],
//              "summary": {"white": side, "black": side}}
//              side: {"moves", "inaccuracies", "mistakes", "blunders",
//                     "averageCentipawnLoss", "accuracy", "bookMoves"}
//              ("moves": those judged, book moves not among them)
//              opening: {"eco", "name"} or null: the game's opening (the last
//              position of the game that the book names); for a move, "book"
//              is null unless it is a book move, and then names the opening as
//              it stands after the move (the last named position up to it)
//              reason: "reason": "allowsMate"|"missesMate"|"losesMaterial"|
//                      "missesMaterial"|"tactic"|"missedWin"|"positional"|null,
//                      "tactic": "fork"|"pin"|"discoveredAttack"|"undefended"|null,
//                      "mateIn", "piece", "square", "move" (each null where it does
//                      not apply), "reasonText": the words or null (see Reason);
//              "nag" is the mark's, else 1 for the only move and 3 for a brilliant one
// candidateJson:
//             {"legal", "san", "mark": as above, "drop", "score": {"cp"|"mate"},
//              "replyLine": [SAN], "bestScore": {"cp"|"mate"}, "bestLine": [SAN], reason}
//              (scores from White's view; for a move that is not legal only
//              "legal": false and "san": "")
// reviewedGameJson:
//             {"game": gameJson, then annotation.json's fields}: a reviewed game
//             whole, as `vell-tool review --json` writes it, one a line
std::string gameJson(const GameLoad& load);
std::string recordJson(int index, const PositionRecord& record);
std::string reviewedGameJson(const GameLoad& load, const Annotation& annotation);

// ---------------------------------------------------------------------------
// Trying a move instead

// A move the player tries in place of the one played, judged as the review
// judges a played move.
struct CandidateVerdict {
  bool legal;                             // false: not a legal move in that position
  std::string san;                        // the candidate in SAN
  Mark mark;                              // Mark::None: within InaccuracyDrop of the best
  double drop;                            // in the mover's winning chances, against the best
  int score;                              // after the candidate, White's view, engine units
  std::vector<std::string> replyLineSan;  // the engine's reply to the candidate and its sequel
  int bestScore;                          // the best move's, White's view
  std::vector<std::string> bestLineSan;   // the best move and its line
  Reason reason;                          // why it is marked, as for a played move
};

// Judges moveUci (UCI text; king takes rook in Chess960), tried instead of the
// move played from position index (the position before move index + 1; the
// game's last position too), under limit.
CandidateVerdict judgeCandidate(const ReviewGame& game, int index, const std::string& moveUci,
                                const ReviewLimit& limit);
std::string candidateJson(const CandidateVerdict& verdict);
