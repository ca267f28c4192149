// Large blocks of memory straight from the system, for the transposition table.
#pragma once

#include <cstdint>

// A zeroed block of bytes, aligned to LargePageBytes, or null when the system
// cannot give it. The system is asked to back it with large pages: a table
// probe then seldom has to walk the page tables before it reaches memory.
void* allocateLargeBlock(uint64_t bytes);

// Returns a block from allocateLargeBlock, of the same size, to the system.
void freeLargeBlock(void* block, uint64_t bytes);

inline constexpr uint64_t LargePageBytes = uint64_t(2) << 20;
