// Large blocks on Linux: anonymous mappings, which come zeroed, trimmed to a
// large-page boundary and marked for transparent huge pages.
#include "platform/memory.h"

#include <sys/mman.h>

#include <cstddef>

void* allocateLargeBlock(uint64_t bytes) {
  if (bytes == 0 || bytes > uint64_t(SIZE_MAX) - LargePageBytes) return nullptr;
  const size_t size = size_t(bytes);
  const size_t mapped = size + size_t(LargePageBytes);
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  // Keep the aligned part only; the slack before and after goes back at once.
  char* const start = static_cast<char*>(raw);
  const uintptr_t address = reinterpret_cast<uintptr_t>(start);
  const size_t head = size_t((LargePageBytes - address % LargePageBytes) % LargePageBytes);
  char* const block = start + head;
  if (head) munmap(start, head);
  if (mapped - head - size) munmap(block + size, mapped - head - size);
  madvise(block, size, MADV_HUGEPAGE);
  return block;
}

void freeLargeBlock(void* block, uint64_t bytes) {
  if (block) munmap(block, size_t(bytes));
}
