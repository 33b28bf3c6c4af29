// The raw memory arena: its size rule, the retry with a quarter off, and
// the bump pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "kernel/memory/ObjectMemory.h"
#include "kernel/memory/RawMemory.h"

namespace velto {
namespace {

constexpr std::uint64_t kMb = 1024 * 1024;

TEST(RawMemorySize, FollowsTheRamUsageRule) {
  struct Case {
    const char* what;
    // In these cases the first figure is a percentage of the memory up to 1000 and a number of Kb
    // from 2000 on; 0 and below select the automatic size. 5000 Kb gives 5000 * 1024 = 5,120,000,
    // plus 600 * 800 * 2 = 960,000 for the screen and 76.
    RawMemoryRequest request;
    // One percent of 1,000,000,050 is 10,000,000.5, rounded to 10,000,001 and raised to the even
    // 10,000,002. 2000 Kb with the screen comes to only 3,008,076 and is lifted to 4,000,000.
    std::uint64_t bytes;
  } const cases[] = {
      {"50 percent of 512 MB", {50, 512 * kMb, 0, 0, 2}, 268'435'456},
      {"2000 Kb and a 16-bit 600 x 800 screen, raised to the minimum", {2000, 512 * kMb, 600, 800, 2}, 4'000'000},
      {"5000 Kb and a 16-bit 600 x 800 screen", {5000, 512 * kMb, 600, 800, 2}, 76 + 5'120'000 + 960'000},
      {"8-bit screens add 1024", {5000, 512 * kMb, 600, 800, 1}, 76 + 5'120'000 + 480'000 + 1024},
      {"0: four times the memory, at most ~2 GB", {0, 4096 * kMb, 0, 0, 4}, kMaxRawMemoryBytes},
      {"0: at least 64 MB", {0, 8 * kMb, 0, 0, 4}, kMinAutoRawMemoryBytes},
      {"negative as 0", {-5, 100 * kMb, 0, 0, 4}, 400 * kMb},
      {"1000 percent, at most ~2 GB", {1000, 512 * kMb, 0, 0, 4}, kMaxRawMemoryBytes},
      {"largest Kb setting stays ~2 GB", {2'147'483'647, 512 * kMb, 2000, 2000, 4}, kMaxRawMemoryBytes},
      {"a percentage is rounded to nearest, then made even", {1, 1'000'000'050, 0, 0, 4}, 10'000'002},
      {"odd sizes are raised by one", {1, 900'000'100, 0, 0, 4}, 9'000'002},
      {"small sizes are raised to the minimum", {1, 100'000'000, 0, 0, 4}, 4'000'000},
  };
  for (const Case& c : cases) EXPECT_EQ(RawMemorySize(c.request), c.bytes) << c.what;
}

// A fake system that refuses blocks above a limit and records every request.
struct FakeSystem {
  // The members are static because the source's functions capture nothing and have no object to
  // work on. Their values outlast a test, so each test sets the ones it depends on.
  static inline std::uint64_t limit = 0;
  static inline std::vector<std::uint64_t> asked;
  static inline std::vector<std::byte> storage;
  static inline bool releaseWorks = true;

  // Only the two functions for taking and releasing are supplied; there is none for large pages.
  static RawMemorySource Source() {
    return {[](std::size_t bytes) -> void* {
              // Recorded before the limit is applied, so refused sizes appear in the list too.
              asked.push_back(bytes);
              if (bytes > limit) return nullptr;
              storage.assign(bytes + 8, std::byte{0});
              return storage.data();
            },
            [](void*, std::size_t) { return releaseWorks; }};
  }
};

TEST(RawMemoryAllocate, TakesAQuarterOffUntilTheSystemAgrees) {
  FakeSystem::limit = 5'000'000;
  FakeSystem::asked.clear();
  FakeSystem::releaseWorks = true;
  RawMemory arena;
  ASSERT_TRUE(arena.Allocate(10'000'000, FakeSystem::Source()));
  // Each step takes off a quarter: 10,000,000 - 2,500,000 = 7,500,000, and so on until 4,218,750
  // is the first size within the limit of 5,000,000.
  const std::vector<std::uint64_t> expected = {10'000'000, 7'500'000, 5'625'000, 4'218'750};
  EXPECT_EQ(FakeSystem::asked, expected);
  EXPECT_EQ(arena.Size(), 4'218'750u);
  EXPECT_EQ(arena.Reserved(), 0u);
  arena.Release();
}

TEST(RawMemoryAllocate, OddSizesAfterTheCutAreRaisedAndTheMinimumEndsTheRetry) {
  // A limit of 0 refuses every size, so only the minimum can end the retry.
  FakeSystem::limit = 0;
  FakeSystem::asked.clear();
  RawMemory arena;
  EXPECT_FALSE(arena.Allocate(9'000'002, FakeSystem::Source()));
  // 9,000,002 - 2,250,000 = 6,750,002; - 1,687,500 = 5,062,502;
  // - 1,265,625 = 3,796,877, odd and below the minimum: not asked.
  const std::vector<std::uint64_t> expected = {9'000'002, 6'750'002, 5'062'502};
  EXPECT_EQ(FakeSystem::asked, expected);
  EXPECT_FALSE(arena.IsAllocated());
}

TEST(RawMemoryAllocate, AFailedReleaseIsReported) {
  FakeSystem::limit = 10'000'000;
  FakeSystem::releaseWorks = false;
  RawMemory arena;
  ASSERT_TRUE(arena.Allocate(4'000'000, FakeSystem::Source()));
  ClearLastObjectMemoryError();
  arena.Release();
  EXPECT_EQ(LastObjectMemoryError(), 147);
  // The arena gives up its block even when the system reports a failed release; the failure shows
  // only as error 147.
  EXPECT_FALSE(arena.IsAllocated());
  // The flag is shared by all tests using the fake system, so it is put back.
  FakeSystem::releaseWorks = true;
}

TEST(RawMemoryReserve, CarvesFrontToBackAndMarksExhaustion) {
  RawMemory arena;
  EXPECT_EQ(arena.Reserve(8), nullptr) << "nothing before the block exists";
  ASSERT_TRUE(arena.Allocate(kMinRawMemoryBytes));
  auto* const first = static_cast<std::byte*>(arena.Reserve(3));
  auto* const second = static_cast<std::byte*>(arena.Reserve(16));
  EXPECT_EQ(first, arena.Start());
  // The first reservation asked for 3 bytes but occupies 8.
  EXPECT_EQ(second, arena.Start() + 8) << "reservations are 8-byte aligned";
  EXPECT_FALSE(arena.IsExhausted());
  // Cannot fit after the 24 bytes already taken. The failure marks the arena exhausted, and from
  // then on even a single byte is refused, although it would fit.
  EXPECT_EQ(arena.Reserve(kMinRawMemoryBytes), nullptr);
  EXPECT_TRUE(arena.IsExhausted());
  EXPECT_EQ(arena.Reserve(1), nullptr);
  std::size_t rest = 0;
  EXPECT_EQ(arena.ReserveRest(&rest), nullptr);
  arena.Release();
}

TEST(RawMemoryReserve, AnExactFitLeavesTheArenaExhausted) {
  RawMemory arena;
  ASSERT_TRUE(arena.Allocate(kMinRawMemoryBytes));
  EXPECT_NE(arena.Reserve(kMinRawMemoryBytes), nullptr);
  // Taking the last byte counts as exhaustion, without a failed request first.
  EXPECT_TRUE(arena.IsExhausted());
}

// A system that hands out one block of its own and records the ranges it
// was asked to back with large pages.
struct LargePageSystem {
  static inline std::vector<std::byte> storage;
  static inline std::vector<std::pair<std::byte*, std::size_t>> advised;

  static RawMemorySource Source() {
    // Keeps a single block: a later allocation replaces the storage, so only one arena may use
    // this source at a time.
    return {[](std::size_t bytes) -> void* {
              storage.assign(bytes, std::byte{0});
              return storage.data();
            },
            [](void*, std::size_t) { return true; },
            [](void* block, std::size_t bytes) { advised.emplace_back(static_cast<std::byte*>(block), bytes); }};
  }
};

TEST(RawMemoryLargePages, TheAdvisedRangeCoversTheNextReservationsAndStaysInTheBlock) {
  // The vector's storage need not start on a 2 MB boundary, so the checks below allow for an arena
  // that begins or ends inside a large page.
  constexpr std::uint64_t kLarge = 2 * kMb;
  const auto offsetInLargePage = [](const std::byte* at) { return reinterpret_cast<std::uintptr_t>(at) % kLarge; };
  struct Case {
    const char* what;
    std::size_t reservedBefore;
    std::size_t next;
  } const cases[] = {
      {"from the block's start", 0, 2 * kMb},
      {"from an odd place in the middle", 3 * kMb + 8, 2 * kMb},
      {"a small area", 5 * kMb, 4096},
      {"more than is left: up to the end", 14 * kMb, 8 * kMb},
  };
  for (const Case& c : cases) {
    RawMemory arena;
    ASSERT_TRUE(arena.Allocate(16 * kMb, LargePageSystem::Source()));
    if (c.reservedBefore != 0) {
      ASSERT_NE(arena.Reserve(c.reservedBefore), nullptr);
    }
    // Drops whatever was recorded earlier, so the one expected entry must come from the call under
    // test.
    LargePageSystem::advised.clear();
    std::byte* const bump = arena.Bump();
    arena.BackNextWithLargePages(c.next);
    ASSERT_EQ(LargePageSystem::advised.size(), 1u) << c.what;
    const auto [first, bytes] = LargePageSystem::advised.front();
    std::byte* const last = first + bytes;
    EXPECT_GE(first, arena.Start()) << c.what;
    EXPECT_LE(last, arena.End()) << c.what;
    EXPECT_LE(first, bump) << c.what;
    // The range has to reach the end of the next reservation or, when more is asked than is left,
    // the arena's end: with 14 of 16 MB taken, a request for 8 MB is cut to 2.
    EXPECT_GE(last, std::min(bump + c.next, arena.End())) << c.what;
    EXPECT_TRUE(first == arena.Start() || offsetInLargePage(first) == 0) << c.what << ": from a page's start";
    EXPECT_TRUE(last == arena.End() || offsetInLargePage(last) == 0) << c.what << ": to a page's end";
    // Rounding each end outwards to a page boundary adds less than one large page, so the total
    // stays below the request plus 4 MB. A 4096-byte area can touch at most two pages.
    EXPECT_LT(bytes, c.next + 2 * kLarge) << c.what << ": no more pages than the range touches";
  }
}

TEST(RawMemoryLargePages, NothingIsAskedOfASystemWithoutLargePagesOrWhenTheArenaIsFull) {
  FakeSystem::limit = 10 * kMb;
  FakeSystem::releaseWorks = true;
  RawMemory plain;
  ASSERT_TRUE(plain.Allocate(kMinRawMemoryBytes, FakeSystem::Source()));
  // There is nothing to compare here; the call must simply return without the third function.
  plain.BackNextWithLargePages(kMb);  // a source without the advice is left alone

  RawMemory full;
  ASSERT_TRUE(full.Allocate(4 * kMb, LargePageSystem::Source()));
  ASSERT_NE(full.Reserve(4 * kMb), nullptr);
  LargePageSystem::advised.clear();
  full.BackNextWithLargePages(kMb);
  EXPECT_TRUE(LargePageSystem::advised.empty());
}

// Waves are loaded into the object memory, rendered into it and written
// from it: all of it, up to the arena's end, is to be backed by large pages
// (4 KB pages first touched cost a long wave several times its work).
TEST(RawMemoryLargePages, TheObjectMemoryIsBackedByLargePagesToTheArenasEnd) {
  RawMemory& arena = TheRawMemory();
  ASSERT_TRUE(arena.Allocate(16 * kMb, LargePageSystem::Source()));
  // The extra 8 bytes put the object memory's start off any 2 MB boundary of the block.
  ASSERT_NE(arena.Reserve(3 * kMb + 8), nullptr);  // the areas before it
  LargePageSystem::advised.clear();
  ASSERT_TRUE(InitObjectMemory(512));
  const ObjectMemory& heap = TheObjectMemory();
  ASSERT_EQ(LargePageSystem::advised.size(), 1u);
  const auto [first, bytes] = LargePageSystem::advised.front();
  // The handle table lies below Bottom, so the range may begin before the first object.
  EXPECT_LE(first, heap.Bottom());
  EXPECT_EQ(first + bytes, heap.End());
  ReleaseRawMemory();
}

// The engine's tables and buffers are not cleared by their owners: every
// area must come zeroed, also after the areas before it were written and
// after the arena was given back and taken again.
TEST(RawMemoryReserve, EveryAreaComesZeroed) {
  // Three pages and 40 bytes, so that each following area begins in a page the previous one has
  // partly written.
  constexpr std::size_t kArea = 3 * 4096 + 40;
  const auto zeroed = [](const void* area) {
    const auto* bytes = static_cast<const std::byte*>(area);
    return std::all_of(bytes, bytes + kArea, [](std::byte b) { return b == std::byte{0}; });
  };
  RawMemory arena;
  // The second round takes the arena again after its areas were filled with 0xA5, so reused memory
  // would be noticed.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(arena.Allocate(kMinRawMemoryBytes));
    for (int i = 0; i < 3; ++i) {
      void* const area = arena.Reserve(kArea);
      ASSERT_NE(area, nullptr);
      EXPECT_TRUE(zeroed(area)) << "round " << round << ", area " << i;
      std::memset(area, 0xA5, kArea);
    }
    arena.Release();
  }
}

TEST(RawMemoryInit, TheObjectMemoryTakesTheRestOfTheArena) {
  ASSERT_TRUE(InitRawMemory({2000, 512 * kMb, 600, 800, 2}));
  RawMemory& arena = TheRawMemory();
  EXPECT_EQ(arena.Size(), 4'000'000u);
  ASSERT_NE(arena.Reserve(1'000), nullptr);
  ASSERT_TRUE(InitObjectMemory(512));
  ObjectMemory& heap = TheObjectMemory();
  EXPECT_EQ(heap.HandleSlotCount(), 512u);
  EXPECT_EQ(heap.End(), arena.End());
  // 1,000 is already a multiple of 8, so the handle table follows directly and its 512 slots of 8
  // bytes put the first object at 1,000 + 4,096 = 5,096.
  EXPECT_EQ(heap.Bottom(), arena.Start() + 1'000 + 512 * 8);
  EXPECT_FALSE(InitObjectMemory(512)) << "nothing is left for a second one";
  ReleaseRawMemory();
}

}  // namespace
}  // namespace velto
