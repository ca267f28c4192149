// The transposition table: per position key the best move found and a bounded
// score with the depth it was searched to, probed in aligned windows of four.
#pragma once

#include <cstdint>

#include "board/position.h"

// Bound flags of an entry; 0 means the entry carries only a move.
enum : uint8_t { BoundUpper = 1, BoundExact = 2, BoundLower = 4 };

// 16 bytes: the upper 32 key bits as lock, the generation of the last write or
// successful probe, the bound, the depth in half plies, the move, and the score
// with mate scores made relative to the node that stored it. The last four bytes
// only pad the entry so that a window of four fills one 64-byte line.
struct TTEntry {
  uint32_t lock;
  uint8_t generation;
  uint8_t bound;
  int16_t depth;
  uint16_t move;
  int16_t score;
  uint32_t padding;
};
static_assert(sizeof(TTEntry) == 16, "a table entry is 16 bytes");

inline constexpr int TTWindow = 4;
inline constexpr int64_t EntriesPerMb = (int64_t(1) << 20) / int64_t(sizeof(TTEntry));

struct TranspositionTable {
  uint64_t bytes;    // size of the entry array
  uint64_t entries;  // a power of two
  uint64_t mask;     // entries - 1
  TTEntry* entry;    // never null once the table has been sized
};

extern TranspositionTable transpositionTable;
// Advanced by every search; entries of older generations are replaced first.
extern uint8_t searchGeneration;

// Megabytes a Hash value gives: the largest power of two not above it, at least 1
// and at most this build's cap.
int64_t tableMegabytes(int64_t hashValue);

// Replaces the table by an empty one of tableMegabytes(hashValue), whatever the
// current size. When memory for that size cannot be had, the largest power of two
// below it that can is used, down to a 1 MB table that is always available.
void ttResize(int64_t hashValue);

// Empties the table, keeping its size.
void ttClear();

// What a probe found for a node.
struct TTHit {
  bool found;
  Move move;
  uint8_t bound;
  int depth;
  int score;  // converted to the probing node's ply
};

// The only accesses to the fields of an entry. The searching threads share the
// entries without locks, and these are the races they allow by design: the
// thread sanitizer is told to pass these three alone (tests/tsan.supp says
// why), so that any other race, on the table's pointer, size or generation say,
// is still reported.
inline TTEntry entryRead(const TTEntry& slot) { return slot; }
inline void entryWrite(TTEntry& slot, const TTEntry& entry) { slot = entry; }
inline void entryTouch(TTEntry& slot, uint8_t generation) { slot.generation = generation; }

// The first slot of the key's window whose lock matches, or null.
inline TTEntry* ttFind(uint64_t key) {
  const uint32_t lock = uint32_t(key >> 32);
  TTEntry* const table = transpositionTable.entry;
  const uint64_t index = key & transpositionTable.mask;
  for (int i = 0; i < TTWindow; ++i) {
    TTEntry& slot = table[index ^ uint64_t(i)];
    if (entryRead(slot).lock == lock) return &slot;
  }
  return nullptr;
}

// Mate scores are stored relative to the storing node and read back relative to
// the reading one, so that a mate keeps its distance from wherever it is seen.
inline int scoreToTable(int score, int ply) {
  return score < -MateThreshold ? score - ply : score > MateThreshold ? score + ply : score;
}
inline int scoreFromTable(int score, int ply) {
  return score < -MateThreshold ? score + ply : score > MateThreshold ? score - ply : score;
}

// The node's entry, if any; a hit refreshes the entry's generation.
inline TTHit ttProbe(const Position& pos, int ply) {
  TTEntry* const slot = ttFind(pos.key);
  if (!slot) return TTHit{false, NoMove, 0, 0, 0};
  entryTouch(*slot, searchGeneration);
  const TTEntry entry = entryRead(*slot);
  return TTHit{true, entry.move, entry.bound, entry.depth, scoreFromTable(entry.score, ply)};
}

// The table cut-off of a zero-window node: true, with the score in score, when the
// entry is deep enough and its bound settles the node against beta.
inline bool ttCutoff(const TTHit& hit, int depth, int beta, int& score) {
  if (!hit.found || hit.depth < depth) return false;
  const uint8_t settles = hit.score >= beta ? (BoundExact | BoundLower) : (BoundUpper | BoundExact);
  if (!(hit.bound & settles)) return false;
  score = hit.score;
  return true;
}

// The move of the position's entry, NoMove if none; leaves the generation alone.
inline Move ttProbeMove(const Position& pos) {
  const TTEntry* const slot = ttFind(pos.key);
  return slot ? entryRead(*slot).move : NoMove;
}

void ttStore(const Position& pos, Move move, int depth, int ply, uint8_t bound, int score);

struct PvLine;
// Writes line's moves from index on into the table, each in the position it is
// played from, with depth 0 and no bound. Stops at the first move that is not
// pseudo-legal where it stands.
void reinsertPv(Position& pos, const PvLine& line, int index, Move move);

// The table's fill in per mille: the share of a fixed sample of entries that the
// current generation has written or found. Reads the sample and changes nothing.
int ttHashfull();
