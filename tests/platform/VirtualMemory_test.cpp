#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "platform/system/VirtualMemory.h"

namespace velto::platform {
namespace {

constexpr std::uintptr_t kMB = std::uintptr_t{1} << 20;

TEST(HeapLargePageSpan, CoversTheWholeLargePagesBetweenWhatTheBlockUsedAndTheHeapsEnd) {
  constexpr std::uintptr_t kBase = 0x5000'0000;
  const struct {
    const char* what;
    std::uintptr_t block;
    std::size_t used;
    std::uintptr_t heapEnd;
    std::uintptr_t first;
    std::size_t bytes;
  } cases[] = {
      {"grown by the step", kBase + 4096, kMB, kBase + 33 * kMB, kBase + 2 * kMB, 30 * kMB},
      {"the header behind an aligned block is in its page", kBase, 0, kBase + 8 * kMB, kBase + 2 * kMB, 6 * kMB},
      {"a block reaching into a page spoils it", kBase + kMB + kMB / 2, kMB, kBase + 33 * kMB, kBase + 4 * kMB,
       28 * kMB},
      {"a block ending right below a page leaves it whole", kBase + kMB - 16, kMB, kBase + 9 * kMB, kBase + 2 * kMB,
       6 * kMB},
      {"not one whole page", kBase + kMB, 0, kBase + 3 * kMB, 0, 0},
      {"block above the break", kBase + 40 * kMB, 0, kBase, 0, 0},
      {"farther than the growth", kBase, 0, kBase + 40 * kMB, 0, 0},
      {"a block as large as the heap", kBase, 8 * kMB, kBase + 8 * kMB, 0, 0},
  };
  for (const auto& c : cases) {
    const LargePageSpan span = HeapLargePageSpan(c.block, c.used, c.heapEnd, 34 * kMB);
    EXPECT_EQ(span.bytes, c.bytes) << c.what;
    if (c.bytes != 0) {
      EXPECT_EQ(span.first, c.first) << c.what;
    }
  }
}

TEST(WholePagesWithin, KeepsToThePagesWhollyInsideTheBlock) {
  constexpr std::size_t kPage = 4096;
  const struct {
    std::uintptr_t block;
    std::size_t bytes;
    std::uintptr_t first;
    std::size_t pages;
  } cases[] = {
      {0x10000, 3 * kPage, 0x10000, 3 * kPage},                // aligned both ends
      {0x10000 + 16, 3 * kPage, 0x11000, 2 * kPage},           // a part page at each end stays out
      {0x10000 + 16, kPage, 0, 0},                             // no whole page
      {0x10000, 0, 0, 0},                                      // empty
      {UINTPTR_MAX - kPage, 2 * kPage, 0, 0},                  // past the end of the addresses
  };
  for (const auto& c : cases) {
    const PageSpan span = WholePagesWithin(c.block, c.bytes, kPage);
    EXPECT_EQ(span.bytes, c.pages) << std::hex << c.block;
    if (c.pages != 0) {
      EXPECT_EQ(span.first, c.first) << std::hex << c.block;
    }
  }
}

// The pages asked for keep what the block held, and only the block's own
// whole pages are asked for: its neighbours' bytes stay as they were.
TEST(PreparePagesForWriting, LeavesTheContentsAsTheyWere) {
  constexpr std::size_t kBytes = 64 * 4096;
  auto* block = static_cast<std::uint8_t*>(MapAnonymous(kBytes));
  ASSERT_NE(block, nullptr);
  for (std::size_t i = 0; i < kBytes; i += 997) block[i] = static_cast<std::uint8_t>(i % 251 + 1);
  PreparePagesForWriting(block + 100, kBytes - 200);
  PreparePagesForWriting(nullptr, kBytes);
  for (std::size_t i = 0; i < kBytes; i += 997) EXPECT_EQ(block[i], static_cast<std::uint8_t>(i % 251 + 1)) << i;
  EXPECT_TRUE(UnmapAnonymous(block, kBytes));
}

// A screen-sized block taken after the heap was prepared lies wholly in its
// 2 MB pages, not in the small pages of the heap's head. Run in a fresh
// process: blocks freed by other tests would serve it from elsewhere.
TEST(BackHeapWithLargePages, LaterLargeBlocksLieInTheLargePages) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // As the program's start prepares its heap.
        KeepFreedBuffersForReuse();
        BackHeapWithLargePages();
        const LargePageSpan span = HeapSpanWithLargePages();
        // A sanitizer's allocator is not the program break: nothing to prepare.
        if (span.bytes == 0) std::_Exit(0);
        constexpr std::size_t kScreen = 1024 * 768 * 4;
        const auto first = reinterpret_cast<std::uintptr_t>(std::malloc(kScreen));
        std::_Exit(first >= span.first && first + kScreen <= span.first + span.bytes ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace velto::platform
