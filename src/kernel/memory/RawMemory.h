#pragma once
// The raw memory arena: one large block taken from the operating system at
// start-up and carved front to back with a bump pointer. Start-up reserves
// the fixed areas (colour table, region pool, screen canvases, frame memory,
// the modules' tables) and then lays the object memory over the rest.
//
// Start-up calls, in this order:
//   InitRawMemory(request)          the block, sized by `RamUsage`
//   TheRawMemory().Reserve(n)       fixed areas; null when they do not fit
//   InitFrameMemory(bytes, slots)   the frame memory, carved like any area
//   InitObjectMemory(slots)         the object memory over the rest
// and at shut-down:
//   TheObjectMemory().SetSortFreeList(false), CheckHandleLeaks(),
//   CheckFrameLeaks(), ReleaseRawMemory().
#include <cstddef>
#include <cstdint>

namespace velto {

// Size limits of the arena.
inline constexpr std::uint64_t kMinRawMemoryBytes = 4'000'000;
inline constexpr std::uint64_t kMaxRawMemoryBytes = 2'130'706'432;
inline constexpr std::uint64_t kMinAutoRawMemoryBytes = 67'108'864;

// What the size rule needs to know.
struct RawMemoryRequest {
  std::int64_t ramUsage = 50;         // the setting `RamUsage`
  std::uint64_t physicalBytes = 0;    // 0: asked of the operating system
  std::uint32_t clientHeight = 0;     // the main window's client area
  std::uint32_t clientWidth = 0;
  std::uint32_t bytesPerPixel = 4;    // 1, 2 or 4
};

// Bytes the arena should have: below 1 four times the physical memory
// (64 MB to ~2 GB), 1 to 1000 a percentage of it (at most ~2 GB), above 1000
// that many Kb plus the screen (at most ~2 GB). Even, at least 4,000,000.
std::uint64_t RawMemorySize(const RawMemoryRequest& request);

// Where the arena's block comes from; tests pass their own. Blocks come
// zero-filled, as the system's anonymous mappings do.
struct RawMemorySource {
  void* (*allocate)(std::size_t bytes);             // null when refused
  bool (*release)(void* block, std::size_t bytes);  // false on failure
  // Asks for the whole 2 MB pages inside the range to be backed large; only
  // advice, and none when null.
  void (*backWithLargePages)(void* block, std::size_t bytes) = nullptr;
};
// The operating system's anonymous mappings.
RawMemorySource PlatformRawMemorySource();

class RawMemory {
 public:
  RawMemory() = default;
  RawMemory(const RawMemory&) = delete;
  RawMemory& operator=(const RawMemory&) = delete;
  ~RawMemory();

  // Takes a block of `bytes`; when refused, a quarter less (made even),
  // again and again down to kMinRawMemoryBytes. False when nothing was given.
  bool Allocate(std::uint64_t bytes, const RawMemorySource& source = PlatformRawMemorySource());
  // Returns the block (KRNL 147 on failure); safe when none is held.
  void Release();

  // Reserves `bytes` at the bump pointer (8-byte aligned). Null, and the
  // arena marked exhausted (bump pointer at the end), when they do not fit.
  // The area is zero-filled: the block came so and the bump pointer hands
  // each byte out once. Callers need not clear it, and should not: a page
  // first written costs a fault, and areas such as the audio buffers of a
  // program started without sound are never used at all.
  void* Reserve(std::size_t bytes);
  // Everything from the bump pointer to the end, which is then exhausted.
  void* ReserveRest(std::size_t* bytes);
  // Asks for 2 MB pages under the next `bytes` to be reserved, from the 2 MB
  // page the bump pointer lies in to the one their end lies in, as far as
  // those pages lie in the block. For areas written at once (the start's
  // tables, the first project): on a virtual machine every 4 KB page first
  // written costs microseconds of waiting, a 2 MB page hardly more than one.
  void BackNextWithLargePages(std::size_t bytes);

  bool IsAllocated() const { return start_ != nullptr; }
  std::byte* Start() const { return start_; }
  std::byte* End() const { return end_; }
  std::byte* Bump() const { return bump_; }
  std::uint64_t Size() const { return static_cast<std::uint64_t>(end_ - start_); }
  std::uint64_t Reserved() const { return static_cast<std::uint64_t>(bump_ - start_); }
  std::uint64_t Remaining() const { return static_cast<std::uint64_t>(end_ - bump_); }
  // True when the bump pointer has reached the end.
  bool IsExhausted() const { return bump_ >= end_; }

 private:
  std::byte* start_ = nullptr;
  std::byte* end_ = nullptr;
  std::byte* bump_ = nullptr;
  RawMemorySource source_{};
};

RawMemory& TheRawMemory();

// Allocates the program's arena by the size rule; shows "Couldn't init raw
// memory" and returns false when no block could be had.
bool InitRawMemory(const RawMemoryRequest& request);
// Carves `bytes` (rounded down to 8) for the frame memory and sets it up
// (reorganising on demand). False when the arena has no room.
bool InitFrameMemory(std::uint64_t bytes, std::uint32_t handleTableSize);
// Lays the object memory over the rest of the arena (no reorganisation on
// demand). Nothing can be reserved afterwards.
bool InitObjectMemory(std::uint32_t handleTableSize);
// Forgets both heaps and returns the arena to the operating system.
void ReleaseRawMemory();

}  // namespace velto
