// Sizing, clearing and writing the transposition table.
#include "search/tt.h"

#include <cstring>

#include "board/makemove.h"
#include "board/queries.h"
#include "platform/memory.h"
#include "search/pvline.h"

TranspositionTable transpositionTable;
uint8_t searchGeneration;

namespace {

// The last resort when no block of any size can be had.
alignas(64) TTEntry FallbackTable[EntriesPerMb];

void releaseTable() {
  if (transpositionTable.entry != FallbackTable)
    freeLargeBlock(transpositionTable.entry, transpositionTable.bytes);
  transpositionTable.entry = nullptr;
}

void useEntries(TTEntry* entries, uint64_t bytes) {
  transpositionTable.entry = entries;
  transpositionTable.bytes = bytes;
  transpositionTable.entries = bytes / sizeof(TTEntry);
  transpositionTable.mask = transpositionTable.entries - 1;
}

}  // namespace

int64_t tableMegabytes(int64_t hashValue) {
  int64_t n = hashValue < 1 ? 1 : hashValue > TableCapMb ? TableCapMb : hashValue;
  int64_t megabytes = 1;
  while (megabytes * 2 <= n) megabytes *= 2;
  return megabytes;
}

void ttResize(int64_t hashValue) {
  releaseTable();
  for (int64_t megabytes = tableMegabytes(hashValue); megabytes > 1; megabytes /= 2) {
    const uint64_t bytes = uint64_t(megabytes) << 20;
    if (auto* entries = static_cast<TTEntry*>(allocateLargeBlock(bytes))) {
      useEntries(entries, bytes);
      return;
    }
  }
  std::memset(FallbackTable, 0, sizeof FallbackTable);
  useEntries(FallbackTable, sizeof FallbackTable);
}

void ttClear() { std::memset(transpositionTable.entry, 0, size_t(transpositionTable.bytes)); }

void ttStore(const Position& pos, Move move, int depth, int ply, uint8_t bound, int score) {
  const int16_t stored = int16_t(scoreToTable(score, ply));
  const uint32_t lock = uint32_t(pos.key >> 32);
  if (TTEntry* slot = ttFind(pos.key)) {
    // The same position: always overwritten, keeping its move if none is given.
    entryWrite(*slot, TTEntry{lock, searchGeneration, bound, int16_t(depth),
                              move != NoMove ? move : entryRead(*slot).move, stored, 0});
    return;
  }
  // Otherwise older generations go first, then shallower entries; the earlier
  // slot of the window wins a tie.
  TTEntry* const table = transpositionTable.entry;
  const uint64_t index = pos.key & transpositionTable.mask;
  TTEntry* victim = nullptr;
  int victimValue = 0;
  for (int i = 0; i < TTWindow; ++i) {
    TTEntry& slot = table[index ^ uint64_t(i)];
    const TTEntry entry = entryRead(slot);
    const int value = (entry.generation == searchGeneration ? 256 : 512) - entry.depth;
    if (!victim || value > victimValue) {
      victim = &slot;
      victimValue = value;
    }
  }
  entryWrite(*victim, TTEntry{lock, searchGeneration, bound, int16_t(depth), move, stored, 0});
}

void reinsertPv(Position& pos, const PvLine& line, int index, Move move) {
  if (!isPseudoLegal(pos, move)) return;
  ttStore(pos, move, 0, 0, 0, 0);
  UndoRecord undo;
  makeMove(pos, undo, move);
  if (index + 1 < line.count) reinsertPv(pos, line, index + 1, line.moves[index + 1]);
  unmakeMove(pos, undo, move);
}

int ttHashfull() {
  // The first 1000 entries; keys spread evenly over the table, so they stand for
  // all of it. A slot that was never written (no bound, no move) does not count,
  // also when the generation has come round to 0 again.
  constexpr int Sample = 1000;
  int used = 0;
  for (int i = 0; i < Sample; ++i) {
    const TTEntry slot = entryRead(transpositionTable.entry[i]);
    used += slot.generation == searchGeneration && (slot.bound != 0 || slot.move != NoMove);
  }
  return used * 1000 / Sample;
}
