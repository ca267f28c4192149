// Large blocks on Windows: committed virtual memory, which comes zeroed, placed
// on a large-page boundary. Large pages themselves need a privilege that a
// chess engine should not ask for, so the block uses ordinary pages.
#include "platform/memory.h"

#include <windows.h>

#include <cstddef>

namespace {

// Tries a few times, in case something else in the process takes the address
// between finding it and claiming it.
constexpr int PlacementTries = 8;

// An address aligned to LargePageBytes with bytes of free address space at it.
char* findAlignedSpace(size_t bytes) {
  void* probe = VirtualAlloc(nullptr, bytes + size_t(LargePageBytes), MEM_RESERVE, PAGE_NOACCESS);
  if (!probe) return nullptr;
  VirtualFree(probe, 0, MEM_RELEASE);
  const uintptr_t address = reinterpret_cast<uintptr_t>(probe);
  return reinterpret_cast<char*>((address + LargePageBytes - 1) / LargePageBytes * LargePageBytes);
}

}  // namespace

void* allocateLargeBlock(uint64_t bytes) {
  if (bytes == 0 || bytes > uint64_t(SIZE_MAX) - LargePageBytes) return nullptr;
  const size_t size = size_t(bytes);
  for (int i = 0; i < PlacementTries; ++i) {
    char* const aligned = findAlignedSpace(size);
    if (!aligned) return nullptr;
    if (void* block = VirtualAlloc(aligned, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE)) return block;
  }
  return nullptr;
}

void freeLargeBlock(void* block, uint64_t) {
  if (block) VirtualFree(block, 0, MEM_RELEASE);
}
