#pragma once
#include <cstddef>
#include <cstdint>

namespace velto::platform {

// The size of the system's large pages on this machine's processors.
inline constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;

// A private, zero-filled anonymous mapping of `bytes`; null when the system
// refuses. Pages are committed as they are first touched.
void* MapAnonymous(std::size_t bytes);
// Returns a mapping made by MapAnonymous; false when the system refuses.
bool UnmapAnonymous(void* block, std::size_t bytes);
// Lets the C library keep freed buffers of up to 32 MB for the next ones
// instead of handing them back to the system at once: the start frees and
// takes screen-sized canvases and skin files one after the other, and
// memory the system gives anew costs a fault on every page of it.
void KeepFreedBuffersForReuse();
// Lets the C library's heap grow in one large step and asks the system to
// back it with 2 MB pages where it can: the start draws its canvases and
// reads its skin into some megabytes of fresh heap, and on a virtual machine
// each 4 KB page touched for the first time costs tens of microseconds of
// waiting, a 2 MB page hardly more than one of them. The blocks taken after
// it begin inside those pages, and the part the start uses is asked for at
// once. Call it once, early.
void BackHeapWithLargePages();

// The whole 2 MB pages of the heap above the first `usedBytes` of a block at
// `block`, when the heap, grown by at most `grownBytes`, ends at `heapEnd`:
// {first, size}, size 0 when the block does not lie in that heap or no
// whole 2 MB page fits. The heap writes its next header right behind a
// block it grew for: a 2 MB page holding that header already has a small
// page in it and can never become large.
struct LargePageSpan {
  std::uintptr_t first = 0;
  std::size_t bytes = 0;
};
LargePageSpan HeapLargePageSpan(std::uintptr_t block, std::size_t usedBytes, std::uintptr_t heapEnd,
                                std::size_t grownBytes);
// The heap's span that BackHeapWithLargePages backed with 2 MB pages; size 0
// before it ran, or when the heap was not the C library's program break.
LargePageSpan HeapSpanWithLargePages();
// The whole pages inside [block, block + bytes): {first, size}, size 0 when
// not one whole page fits.
struct PageSpan {
  std::uintptr_t first = 0;
  std::size_t bytes = 0;
};
PageSpan WholePagesWithin(std::uintptr_t block, std::size_t bytes, std::size_t pageBytes);
// Asks the system for the pages of a writable block about to be written
// whole (the window's pixels) in one call, instead of a fault for each page
// as the writing first touches it: on a virtual machine that is a fraction
// of the faults' cost. Only advice: the contents stay as they are, and a
// system that cannot leaves the pages to the faults.
void PreparePagesForWriting(void* block, std::size_t bytes);
// Asks the system to back the whole 2 MB pages inside [block, block +
// bytes) of an anonymous mapping with 2 MB pages as they are first touched.
// Only advice: a system without large pages keeps its small ones.
void BackWithLargePages(void* block, std::size_t bytes);
// Physical memory of the machine in bytes (0 when unknown).
std::uint64_t PhysicalMemoryBytes();

}  // namespace velto::platform
