#include "platform/VirtualMemory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace velto::platform {

void* MapAnonymous(std::size_t bytes) {
  if (bytes == 0) return nullptr;
  void* const block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return block == MAP_FAILED ? nullptr : block;
}

bool UnmapAnonymous(void* block, std::size_t bytes) {
  if (block == nullptr) return true;
  return munmap(block, bytes) == 0;
}

void KeepFreedBuffersForReuse() {
  // Larger blocks (long samples) still get mappings of their own, which go
  // back to the system when freed.
  constexpr int kKeptBytes = 32 << 20;
  mallopt(M_MMAP_THRESHOLD, kKeptBytes);
  mallopt(M_TRIM_THRESHOLD, kKeptBytes);
}

std::uint64_t PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace velto::platform
