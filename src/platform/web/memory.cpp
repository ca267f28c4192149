// Large blocks in WebAssembly: the module's own heap, which grows on demand.
// There are no pages to ask for; the alignment only keeps the contract.
#include "platform/memory.h"

#include <cstdlib>
#include <cstring>

void* allocateLargeBlock(uint64_t bytes) {
  if (bytes == 0 || bytes > uint64_t(SIZE_MAX) - LargePageBytes) return nullptr;
  void* block = std::aligned_alloc(size_t(LargePageBytes), size_t(bytes));
  if (block) std::memset(block, 0, size_t(bytes));
  return block;
}

void freeLargeBlock(void* block, uint64_t) { std::free(block); }
