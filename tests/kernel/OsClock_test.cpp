/*
 * Covers 32-bit tick arithmetic, the watchdog's idle time and raw memory helpers. The watchdog
 * tests swap the real clock for ticks they set themselves, so idle times can be checked exactly.
 * The watchdog is shared state, which is why the fixture stops it after each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "kernel/base/OsClock.h"
#include "kernel/memory/OsMemory.h"
#include "kernel/base/Watchdog.h"
#include "support/TestTicks.h"

namespace velto {
namespace {

class FakeClockTest : public ::testing::Test {
 protected:
  void SetUp() override { test::UseTestTicks(0); }
  void TearDown() override {
    WatchdogStop();
    test::StopTestTicks();
  }
};

TEST(TickCount, ComparisonsSurviveTheWrap) {
  struct Case {
    std::uint32_t earlier, later, between;
  };
  // Unsigned subtraction gives the right distance across zero: from 0xFFFFFFF0 it is 0x10 steps to
  // zero and 0x10 more, 0x20 in all. The last pair crosses the sign bit instead.
  const Case cases[] = {
      {100, 250, 150},
      {0xFFFFFFF0u, 0x10u, 0x20u},
      {0xFFFFFFFFu, 0u, 1u},
      {0x7FFFFFFFu, 0x80000000u, 1u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TicksBetween(c.earlier, c.later), c.between);
    EXPECT_TRUE(TickReached(c.later, c.earlier));
    EXPECT_FALSE(TickReached(c.earlier, c.later));
    EXPECT_TRUE(TickReached(c.later, c.later));
  }
}

TEST(TickCount, RunsForwardAndDatesAreSane) {
  const std::uint32_t first = TickCount();
  const std::uint32_t second = TickCount();
  // If the count ran backwards, the difference would wrap to a huge number and fail this bound.
  EXPECT_LT(TicksBetween(first, second), 1000u);
  std::int32_t day = 0, month = 0, year = 0;
  LocalDate(day, month, year);
  EXPECT_TRUE(day >= 1 && day <= 31);
  EXPECT_TRUE(month >= 1 && month <= 12);
  EXPECT_GE(year, 2024);
}

TEST_F(FakeClockTest, WatchdogCountsOnlyOutsideBlockingCalls) {
  test::SetTestTicks(1000);
  WatchdogPause();  // inactive: no effect
  EXPECT_EQ(WatchdogClock.nesting.load(), 0);
  EXPECT_EQ(WatchdogIdleMs(5000), 0u);

  WatchdogStart();
  test::SetTestTicks(1500);
  EXPECT_EQ(WatchdogIdleMs(test::TestTicks()), 500u);
  // Pauses nest: after two of them, one resume still leaves the idle time at 0, and only the
  // second starts the count again.
  WatchdogPause();
  WatchdogPause();
  test::SetTestTicks(9000);
  EXPECT_EQ(WatchdogIdleMs(test::TestTicks()), 0u);  // a blocking call is fresh
  WatchdogResume();
  EXPECT_EQ(WatchdogIdleMs(test::TestTicks()), 0u);
  WatchdogResume();
  EXPECT_EQ(WatchdogIdleMs(9100), 100u);  // the reference restarted at 9000
  WatchdogResume();                       // one too many: stays at 0
  EXPECT_EQ(WatchdogClock.nesting.load(), 0);

  test::SetTestTicks(9500);
  WatchdogTouch();
  EXPECT_EQ(WatchdogIdleMs(9600), 100u);
  // Plain subtraction, 9400 - 9500, would wrap to 4294967196 and look like a long hang.
  EXPECT_EQ(WatchdogIdleMs(9400), 0u);  // a reading taken before the touch
}

TEST_F(FakeClockTest, WatchdogAcrossTheWrap) {
  test::SetTestTicks(0xFFFFFF00u);
  WatchdogStart();
  EXPECT_EQ(WatchdogIdleMs(0x100u), 0x200u);
}

TEST(OsMemory, FillPatternRepeatsTheBytesInMemoryOrder) {
  std::uint32_t pattern = 0;
  const std::uint8_t patternBytes[4] = {0x11, 0x22, 0x33, 0x44};
  // Copying bytes instead of writing a number keeps the test independent of the machine's byte
  // order.
  std::memcpy(&pattern, patternBytes, 4);
  std::uint8_t area[12];
  std::memset(area, 0xEE, sizeof area);
  // An odd start and a length of 6 give one whole pattern and its first two bytes; the EE bytes
  // around them must survive.
  EXPECT_EQ(FillPatternFast(area + 1, 6, pattern), 1);
  const std::uint8_t expected[12] = {0xEE, 0x11, 0x22, 0x33, 0x44, 0x11, 0x22, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(std::memcmp(area, expected, sizeof area), 0);
  // Zero and negative lengths write nothing.
  FillPatternFast(area, 0, 0);
  FillPatternFast(area, -5, 0);
  EXPECT_EQ(area[0], 0xEE);

  std::uint8_t big[1000];
  FillPatternFast(big, 1000, pattern);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(big[i], patternBytes[i % 4]) << i;
}

TEST(OsMemory, StoreWordAndFileBufferBlock) {
  std::uint8_t area[7] = {};
  StoreWord(0xA1B2C3D4u, area + 3);  // unaligned
  std::uint32_t back = 0;
  std::memcpy(&back, area + 3, 4);
  EXPECT_EQ(back, 0xA1B2C3D4u);

  EXPECT_EQ(AllocFileBufferBlock(), Outcome::Done);
  std::uint8_t* block = FileBufferBlock();
  ASSERT_NE(block, nullptr);
  // Writing the last byte shows that the full size is usable.
  block[kFileBufferBlockSize - 1] = 1;
  // Allocating again keeps the existing block, so a single free is enough.
  EXPECT_EQ(AllocFileBufferBlock(), Outcome::Done);
  EXPECT_EQ(FileBufferBlock(), block);
  FreeFileBufferBlock();
  EXPECT_EQ(FileBufferBlock(), nullptr);
}

}  // namespace
}  // namespace velto
