#include <gtest/gtest.h>

#include <cstdint>

#include "platform/system/VirtualMemory.h"

namespace velto::platform {
namespace {

constexpr std::uintptr_t kMB = std::uintptr_t{1} << 20;

TEST(HeapLargePageSpan, CoversTheWholeLargePagesBetweenTheBlockAndTheHeapsEnd) {
  const struct {
    std::uintptr_t block;
    std::uintptr_t heapEnd;
    std::uintptr_t first;
    std::size_t bytes;
  } cases[] = {
      {0x5000'0000 + 4096, 0x5000'0000 + 33 * kMB, 0x5000'0000 + 2 * kMB, 30 * kMB},  // grown by the step
      {0x5000'0000, 0x5000'0000 + 8 * kMB, 0x5000'0000, 8 * kMB},                   // already aligned
      {0x5000'0000 + kMB, 0x5000'0000 + 3 * kMB, 0x5000'0000 + 2 * kMB, 0},         // not one whole page
      {0x5000'0000 + 40 * kMB, 0x5000'0000, 0, 0},                                  // block above the break
      {0x5000'0000, 0x5000'0000 + 40 * kMB, 0, 0},                                  // farther than the growth
  };
  for (const auto& c : cases) {
    const LargePageSpan span = HeapLargePageSpan(c.block, c.heapEnd, 34 * kMB);
    EXPECT_EQ(span.bytes, c.bytes) << std::hex << c.block << " " << c.heapEnd;
    if (c.bytes != 0) {
      EXPECT_EQ(span.first, c.first) << std::hex << c.block;
    }
  }
}

}  // namespace
}  // namespace velto::platform
