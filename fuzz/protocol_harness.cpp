// Protocol lines from arbitrary bytes, read and served as the engine serves
// standard input: the command loop hands every line to the dispatcher, and a
// running search polls the same input and hands what it reads to the dispatcher
// too. Searches are held to a small bound, so that every input ends quickly and
// the same way every time.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "board/makemove.h"
#include "fuzz/harness.h"
#include "fuzz/invariants.h"
#include "movegen/perft.h"
#include "platform/input.h"
#include "search/driver.h"
#include "search/options.h"
#include "search/timecontrol.h"
#include "search/tt.h"
#include "uci/dispatch.h"
#include "uci/go.h"
#include "uci/options.h"
#include "uci/position_command.h"

namespace {

// Searches deeper than this many plies run under the node bound instead.
constexpr int SearchDepthCap = 3;
// Nodes of a search that asks for no small depth; the check runs every 1024.
constexpr int64_t SearchNodeCap = 3000;
// Lines a search may poll before the harness sends "stop" itself, as a GUI does
// that lets an infinite or ponder search think for a while.
constexpr int PollsBeforeStop = 4;
// Searches per input; later "go" lines are only read. Keeps an input of
// thousands of "go" lines from running for minutes.
constexpr int SearchesPerInput = 12;
// The table every input starts with: the smallest, cheap to clear.
constexpr int32_t StartHashMb = 1;

int searchesLeft;
int pollsInSearch;

// The engine as it starts, but with the small table.
void resetEngine() {
  positionCommand("position startpos");
  searchLimits = SearchLimits{};
  engineOptions = DefaultEngineOptions;
  engineOptions.hash = StartHashMb;
  ttResize(StartHashMb);
  searchGeneration = 0;
  searchesLeft = SearchesPerInput;
}

// The limits a search really runs under: a small asked depth stays, and so do
// infinite and ponder searches, which end at "stop" or "ponderhit" (see
// PollsBeforeStop) or at the end of the input; a mate search ends after its
// first iteration by itself; everything else (clocks, move time, large depths
// and node counts) becomes a node limit.
SearchLimits boundedLimits(const SearchLimits& asked) {
  SearchLimits bounded{};
  if (asked.depth >= 1 && asked.depth <= SearchDepthCap) {
    bounded.depth = asked.depth;
  } else if (asked.infinite || asked.ponder) {
    bounded.infinite = asked.infinite;
    bounded.ponder = asked.ponder;
    return bounded;
  } else {
    bounded.mate = asked.mate;
  }
  const bool smallNodeLimit = asked.nodeLimit > 0 && asked.nodeLimit <= SearchNodeCap;
  bounded.nodeLimit = smallNodeLimit ? asked.nodeLimit : SearchNodeCap;
  return bounded;
}

// The answer to the searched position is a legal move whenever one exists, and
// its line can be played move by move (its second move is offered for pondering).
const char* answerFault(Position& searched) {
  const SearchResult& r = searchResult;
  if (!bothKingsOnBoard(searched))
    return r.bestMove == NoMove ? nullptr : "a best move without kings";
  MoveList legal;
  generateLegalMoves(searched, legal);
  if (legal.count == 0) return r.bestMove == NoMove ? nullptr : "a best move without legal moves";
  if (r.pv.count == 0 || r.pv.moves[0] != r.bestMove)
    return "the line does not start with the best move";
  for (int i = 0; i < r.pv.count; ++i) {
    if (i > 0) generateLegalMoves(searched, legal);
    bool found = false;
    for (int j = 0; j < legal.count && !found; ++j) found = legal.moves[j] == r.pv.moves[i];
    if (!found) return i == 0 ? "the best move is not legal" : "the line holds an illegal move";
    UndoRecord undo;
    makeMove(searched, undo, r.pv.moves[i]);
  }
  return nullptr;
}

// What "go" does, with the search bounded. The budget arithmetic still sees the
// numbers as given.
const char* boundedGo(const char* line) {
  const SearchLimits asked = parseGo(line);
  searchLimits = asked;
  chooseSearchMode();
  allocateTime(Colour(currentPosition.sideToMove));
  if (searchesLeft == 0) return nullptr;
  --searchesLeft;
  // Lines the search polls may set up another position meanwhile.
  static Position searched;
  searched = currentPosition;
  pollsInSearch = 0;
  searchLimits = boundedLimits(asked);
  resetSearch(currentPosition);
  iterativeDeepening(currentPosition);
  applyDeferredOptions();
  return answerFault(searched);
}

// Lowers a table larger than the cap as soon as a "setoption" line has asked
// for it, before a search or "Clear Hash" touches its pages (a new table is
// mapped, not yet touched), so that an input cannot use gigabytes over and over.
// Reading the option after the engine has read the line catches every spelling
// it accepts: the name in any case, any blanks between the words. During a
// search the resize waits for the answer and then takes the lowered size.
void capTableSize() {
  if (tableMegabytes(engineOptions.hash) <= ProtocolHashCapMb) return;
  engineOptions.hash = int32_t(ProtocolHashCapMb);
  if (!searchInProgress()) ttResize(ProtocolHashCapMb);
}

// A line the running search has read: to the dispatcher, which ignores "go" while
// a search runs.
void polledLine(const char* line) {
  dispatchCommand(line);
  capTableSize();
  if (++pollsInSearch == PollsBeforeStop) dispatchCommand("stop");
}

// What must hold between two lines.
const char* engineFault() {
  if (searchInProgress()) return "a search is still marked as running";
  const TranspositionTable& tt = transpositionTable;
  if (!tt.entry) return "no transposition table";
  if (tt.bytes != uint64_t(tableMegabytes(engineOptions.hash)) << 20)
    return "the table size differs from the Hash option";
  if (tt.entries * sizeof(TTEntry) != tt.bytes || (tt.entries & tt.mask) != 0 ||
      tt.mask != tt.entries - 1)
    return "table entries and mask do not match its size";
  if (engineOptions.trafficLimit < TrafficUltrafast || engineOptions.trafficLimit > TrafficIgnore)
    return "traffic limit out of range";
  return currentPositionFault(currentPosition);
}

const char* lineFault(const char* line) {
  if (std::strncmp(line, "go", 2) == 0) {
    // Nothing else the dispatcher knows starts with "go".
    if (const char* fault = boundedGo(line)) return fault;
  } else {
    dispatchCommand(line);
    capTableSize();
  }
  return engineFault();
}

// "quit" would end the fuzzer itself, wherever it is read (the command loop, the
// search's poll, the wait before a ponder answer). Every line that would read as
// "quit" gets a blank for its first letter, which leaves a line no command matches.
void blankQuitLines(std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const char* line = text.c_str() + start;
    const size_t length = end - start;
    // As the reader leaves it: a carriage return before the newline dropped, and
    // read as a C string, up to the first zero byte.
    const bool crlf = end < text.size() && length > 0 && text[end - 1] == '\r';
    const size_t kept = crlf ? length - 1 : length;
    if (kept >= 4 && std::strncmp(line, "quit", 4) == 0 && (kept == 4 || line[4] == '\0'))
      text[start] = ' ';
    start = end + 1;
  }
}

// The input as a file the line reader can read, as it reads standard input.
int inputFile(const std::string& text) {
  const int fd = memfd_create("vell-fuzz-input", 0);
  if (fd < 0) return -1;
  for (size_t written = 0; written < text.size();) {
    const ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n <= 0) {
      close(fd);
      return -1;
    }
    written += size_t(n);
  }
  if (lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

const char* runProtocolInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  blankQuitLines(text);
  const int fd = inputFile(text);
  if (fd < 0) return "cannot hold the input in a memory file";
  // Served as main serves standard input; both are put back afterwards.
  const LineHandler savedHandler = pollLineHandler;
  static LineReader savedInput;
  savedInput = standardInput;
  pollLineHandler = polledLine;
  // Whether the engine has ever seen its input end decides whether a ponder
  // search that ends by itself waits for more lines; every input starts after
  // such an end, as all but the first would anyway.
  standardInput = LineReader{-1, 0, 0, true, {}};
  pollInput();
  resetEngine();
  standardInput = LineReader{fd, 0, 0, false, {}};

  static char line[LineBufferSize];
  const char* fault = nullptr;
  while (!fault && readLine(standardInput, line)) fault = lineFault(line);

  pollLineHandler = savedHandler;
  standardInput = savedInput;
  close(fd);
  return fault;
}
