#pragma once
// A heap over its own buffer, for the object memory's tests.
#include <cstddef>
#include <cstdint>

#include "kernel/bytes/FourCC.h"
#include "kernel/memory/ObjectMemory.h"
#include "support/ZeroedBytes.h"

namespace velto::test {

inline constexpr FourCC kPlainType = MakeCode("PLAN");    // any size, not pooled
inline constexpr FourCC kPooledType = MakeCode("EVNT");   // 40 bytes, pooled
inline constexpr std::uint32_t kPooledSize = 40;

inline void IgnoreMove(ObjectMemory&, const void*, void*) {}

class TestHeap {
 public:
  // A heap whose blocks start `slots` handle slots into an area of `bytes`.
  explicit TestHeap(std::size_t bytes, std::uint32_t slots = 16, bool reorganizeOnDemand = false)
      : area_(bytes) {
    initialized_ = heap_.Init(area_.data(), area_.data() + area_.size(), kBlockAlignment, reorganizeOnDemand, slots);
  }
  bool Initialized() const { return initialized_; }
  ObjectMemory& operator*() { return heap_; }
  ObjectMemory* operator->() { return &heap_; }
  std::byte* Area() { return area_.data(); }

  // Registers the two test types.
  void RegisterTestTypes() {
    heap_.RegisterType(kPlainType, 0, false, &IgnoreMove);
    heap_.RegisterType(kPooledType, kPooledSize, true, &IgnoreMove);
  }

 private:
  ZeroedBytes area_;
  ObjectMemory heap_;
  bool initialized_ = false;
};

inline std::ptrdiff_t Distance(const void* from, const void* to) {
  return static_cast<const std::byte*>(to) - static_cast<const std::byte*>(from);
}

}  // namespace velto::test
