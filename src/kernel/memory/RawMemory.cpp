// The raw memory arena: its size rule, the block with its retry, the bump
// pointer, and the two heaps laid into it.
#include "kernel/memory/RawMemory.h"

#include <algorithm>

#include "kernel/messages/Errors.h"
#include "kernel/messages/Message.h"
#include "kernel/memory/ObjectMemory.h"
#include "kernel/memory/ObjectMemoryReport.h"
#include "platform/system/VirtualMemory.h"

namespace velto {
namespace {

constexpr std::uintptr_t kReserveAlignment = 8;

std::byte* AlignReservation(std::byte* address) {
  const auto value = reinterpret_cast<std::uintptr_t>(address);
  return address + ((kReserveAlignment - (value & (kReserveAlignment - 1))) & (kReserveAlignment - 1));
}

}  // namespace

std::uint64_t RawMemorySize(const RawMemoryRequest& request) {
  const std::uint64_t physical =
      request.physicalBytes != 0 ? request.physicalBytes : platform::PhysicalMemoryBytes();
  std::uint64_t size = 0;
  if (request.ramUsage < 1) {
    size = std::clamp<std::uint64_t>(4 * physical, kMinAutoRawMemoryBytes, kMaxRawMemoryBytes);
  } else if (request.ramUsage <= 1000) {
    const auto percent = static_cast<std::uint64_t>(request.ramUsage);
    size = std::min<std::uint64_t>((physical * percent + 50) / 100, kMaxRawMemoryBytes);
  } else {
    // Kb plus the screen, in 64 bits: a large setting cannot wrap around.
    const std::uint64_t screen = std::uint64_t{request.clientHeight} * request.clientWidth * request.bytesPerPixel;
    size = 76 + static_cast<std::uint64_t>(request.ramUsage) * 1024 + screen + (request.bytesPerPixel == 1 ? 1024 : 0);
    size = std::min(size, kMaxRawMemoryBytes);
  }
  if (size % 2 != 0) ++size;
  return std::max(size, kMinRawMemoryBytes);
}

RawMemorySource PlatformRawMemorySource() {
  return {[](std::size_t bytes) { return platform::MapAnonymous(bytes); },
          [](void* block, std::size_t bytes) { return platform::UnmapAnonymous(block, bytes); },
          [](void* block, std::size_t bytes) { platform::BackWithLargePages(block, bytes); }};
}

RawMemory::~RawMemory() {
  if (start_ != nullptr) source_.release(start_, static_cast<std::size_t>(Size()));
}

bool RawMemory::Allocate(std::uint64_t bytes, const RawMemorySource& source) {
  Release();
  for (std::uint64_t size = bytes; size != 0;) {
    if (void* const block = source.allocate(static_cast<std::size_t>(size))) {
      start_ = static_cast<std::byte*>(block);
      end_ = start_ + size;
      bump_ = AlignReservation(start_);
      source_ = source;
      return true;
    }
    std::uint64_t smaller = size - size / 4;
    if (smaller % 2 != 0) ++smaller;
    if (smaller < kMinRawMemoryBytes || smaller >= size) return false;
    size = smaller;
  }
  return false;
}

void RawMemory::Release() {
  if (start_ == nullptr) return;
  if (!source_.release(start_, static_cast<std::size_t>(Size()))) ReportMemoryError(0, 147);
  start_ = end_ = bump_ = nullptr;
}

void* RawMemory::Reserve(std::size_t bytes) {
  if (start_ == nullptr) return nullptr;
  std::byte* const place = AlignReservation(bump_);
  if (place > end_ || bytes > static_cast<std::size_t>(end_ - place)) {
    bump_ = end_;
    return nullptr;
  }
  bump_ = place + bytes;
  return place;
}

void* RawMemory::ReserveRest(std::size_t* bytes) {
  if (start_ == nullptr) return nullptr;
  std::byte* const place = AlignReservation(bump_);
  if (place >= end_) {
    bump_ = end_;
    return nullptr;
  }
  if (bytes != nullptr) *bytes = static_cast<std::size_t>(end_ - place);
  bump_ = end_;
  return place;
}

void RawMemory::BackNextWithLargePages(std::size_t bytes) {
  if (start_ == nullptr || source_.backWithLargePages == nullptr || IsExhausted()) return;
  constexpr std::uintptr_t kLargePage = platform::kLargePageBytes;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(start_);
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(end_);
  const std::uintptr_t bump = reinterpret_cast<std::uintptr_t>(bump_);
  const std::uintptr_t first = std::max(bump & ~(kLargePage - 1), start);
  const std::uintptr_t wanted = bytes >= end - bump ? end : bump + bytes;
  const std::uintptr_t last = std::min((wanted + kLargePage - 1) & ~(kLargePage - 1), end);
  // Pages cut by the block's ends are dropped by the source: they are not all ours.
  source_.backWithLargePages(start_ + (first - start), static_cast<std::size_t>(last - first));
}

RawMemory& TheRawMemory() {
  static RawMemory arena;
  return arena;
}

bool InitRawMemory(const RawMemoryRequest& request) {
  if (TheRawMemory().Allocate(RawMemorySize(request))) return true;
  Message("Couldn't init raw memory");
  return false;
}

bool InitFrameMemory(std::uint64_t bytes, std::uint32_t handleTableSize) {
  bytes -= bytes % kBlockAlignment;
  auto* const area = static_cast<std::byte*>(TheRawMemory().Reserve(static_cast<std::size_t>(bytes)));
  if (area == nullptr) return false;
  return TheFrameMemory().Init(area, area + bytes, kBlockAlignment, true, handleTableSize);
}

bool InitObjectMemory(std::uint32_t handleTableSize) {
  // Waves live here, and a long one spans tens of thousands of small pages:
  // on a virtual machine the first touch of each costs a fault and a fill
  // of the host's tables, together far more than the work done on the wave
  // (a function's result on memory never used before cost fifteen times the
  // function). On 2 MB pages a wave is loaded, rendered and written at the
  // cost of the work. The heap grows from its bottom up, so only what was
  // used is ever backed.
  TheRawMemory().BackNextWithLargePages(static_cast<std::size_t>(TheRawMemory().Remaining()));
  std::size_t bytes = 0;
  auto* const area = static_cast<std::byte*>(TheRawMemory().ReserveRest(&bytes));
  if (area == nullptr) return false;
  // The handle table and the first project read at the start fill the
  // area's beginning: its pages are asked for in one call rather than one
  // fault at a time as the reading first touches them.
  constexpr std::size_t kFirstProjectBytes = std::size_t{1} << 20;
  platform::PreparePagesForWriting(area, std::min(bytes, handleTableSize * sizeof(void*) + kFirstProjectBytes));
  return TheObjectMemory().Init(area, area + bytes, kBlockAlignment, false, handleTableSize);
}

void ReleaseRawMemory() {
  TheObjectMemory().Reset();
  TheFrameMemory().Reset();
  TheRawMemory().Release();
}

}  // namespace velto
