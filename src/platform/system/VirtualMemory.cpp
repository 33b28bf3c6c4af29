#include "platform/system/VirtualMemory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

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

LargePageSpan HeapLargePageSpan(std::uintptr_t block, std::size_t usedBytes, std::uintptr_t heapEnd,
                                std::size_t grownBytes) {
  constexpr std::uintptr_t kLargePage = kLargePageBytes;
  // The header behind the block: its size word and the one before it.
  constexpr std::uintptr_t kHeaderBytes = 2 * sizeof(std::size_t);
  // A heap that is not the program break (a replaced allocator, a break that
  // could not grow) is left to its owner.
  if (block >= heapEnd || heapEnd - block > grownBytes || usedBytes >= heapEnd - block) return {};
  const std::uintptr_t clean = block + usedBytes + kHeaderBytes;
  const std::uintptr_t first = (clean + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t end = heapEnd & ~(kLargePage - 1);
  if (end <= first) return {};
  return {first, static_cast<std::size_t>(end - first)};
}

namespace {

LargePageSpan& AdvisedSpan() {
  static LargePageSpan span;
  return span;
}

// The heap's head below its first whole 2 MB page stays in small pages. The
// start's first large blocks (the screen's canvas) would be carved from it
// and touch hundreds of small pages there; a block that spans the head,
// kept for the program's life and never touched beyond its header, makes
// every later block begin inside the large pages. `top` is the heap's free
// top, where the next block would begin.
void StartHeapAtLargePages(std::uintptr_t top, std::uintptr_t firstLargePage) {
  static void* head = nullptr;
  // A block of n bytes takes n plus its 8-byte size word, in steps of 16.
  constexpr std::uintptr_t kSizeWord = sizeof(std::size_t);
  const std::uintptr_t gap = firstLargePage - top;
  if (head != nullptr || gap < 4 * kSizeWord || gap % (2 * kSizeWord) != 0) return;
  head = std::malloc(gap - kSizeWord);
}

// The start touches about 10 MB of the heap (screen canvases, frames, the
// skin, the song) one page at a time. Asked for in one call, the pages come
// in one pass of the system, without a fault for each page: on a virtual
// machine that is much cheaper than the faults, with large pages or without.
// A system that cannot (before Linux 5.14) leaves them to the faults.
void PrepareHeapTheStartUses(const LargePageSpan& span) {
#ifdef MADV_POPULATE_WRITE
  constexpr std::size_t kStartsHeap = std::size_t{10} << 20;
  madvise(reinterpret_cast<void*>(span.first), std::min(span.bytes, kStartsHeap), MADV_POPULATE_WRITE);
#else
  static_cast<void>(span);
#endif
}

}  // namespace

void BackHeapWithLargePages() {
  // Untouched heap costs no memory; 32 MB holds what the start takes.
  constexpr std::size_t kGrowth = std::size_t{32} << 20;
  constexpr std::size_t kProbe = std::size_t{1} << 20;
  mallopt(M_TOP_PAD, static_cast<int>(kGrowth));
  // A block larger than the heap's free top makes it grow by the whole step
  // now; freed, it stays in the heap (below the trim threshold).
  void* const probe = std::malloc(kProbe);
  if (probe == nullptr) return;
  const auto block = reinterpret_cast<std::uintptr_t>(probe);
  std::free(probe);
  const auto heapEnd = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const LargePageSpan span = HeapLargePageSpan(block, kProbe, heapEnd, kGrowth + 2 * kProbe);
  // Only advice: a system without large pages keeps its small ones.
  if (span.bytes == 0 || madvise(reinterpret_cast<void*>(span.first), span.bytes, MADV_HUGEPAGE) != 0) return;
  StartHeapAtLargePages(block, span.first);
  PrepareHeapTheStartUses(span);
  AdvisedSpan() = span;
}

LargePageSpan HeapSpanWithLargePages() { return AdvisedSpan(); }

PageSpan WholePagesWithin(std::uintptr_t block, std::size_t bytes, std::size_t pageBytes) {
  if (pageBytes == 0 || bytes < pageBytes || block > UINTPTR_MAX - bytes) return {};
  const std::uintptr_t first = (block + pageBytes - 1) & ~(pageBytes - 1);
  const std::uintptr_t end = (block + bytes) & ~(pageBytes - 1);
  if (end <= first) return {};
  return {first, static_cast<std::size_t>(end - first)};
}

void PreparePagesForWriting(void* block, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  const long pageBytes = sysconf(_SC_PAGESIZE);
  if (block == nullptr || pageBytes <= 0) return;
  // Only the pages wholly inside: a neighbour's page is none of the caller's.
  const PageSpan pages =
      WholePagesWithin(reinterpret_cast<std::uintptr_t>(block), bytes, static_cast<std::size_t>(pageBytes));
  if (pages.bytes != 0) madvise(reinterpret_cast<void*>(pages.first), pages.bytes, MADV_POPULATE_WRITE);
#else
  static_cast<void>(block);
  static_cast<void>(bytes);
#endif
}

void BackWithLargePages(void* block, std::size_t bytes) {
  const PageSpan pages = WholePagesWithin(reinterpret_cast<std::uintptr_t>(block), bytes, kLargePageBytes);
  if (pages.bytes != 0) madvise(reinterpret_cast<void*>(pages.first), pages.bytes, MADV_HUGEPAGE);
}

std::uint64_t PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace velto::platform
