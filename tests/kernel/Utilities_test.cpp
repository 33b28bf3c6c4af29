// Bits, integers, 64-bit counters, byte operations, byte order, the random
// generator, the busy wait and the sleeping one, the date stamp, the stack depth and the widget list.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "kernel/bytes/Bits.h"
#include "kernel/system/BusyWait.h"
#include "kernel/bytes/ByteOrder.h"
#include "kernel/bytes/Bytes.h"
#include "kernel/text/DateStamp.h"
#include "kernel/bytes/Integers.h"
#include "kernel/bytes/Random.h"
#include "kernel/memory/Stack.h"
#include "kernel/memory/WidgetList.h"
#include "kernel/bytes/Wide64.h"
#include "platform/system/HostClock.h"
#include "support/TestTicks.h"

namespace velto {
namespace {

// Bit 9 lies in the second byte, since 9 = 8 + 1, and is the second bit from the top there: 0x40.
// A nonzero value of either sign sets a bit and 0 clears it.
TEST(Utilities, BitsAreMostSignificantFirst) {
  std::uint8_t bits[2] = {0, 0};
  SetBit(bits, 0, -1);
  SetBit(bits, 9, 1);
  EXPECT_EQ(bits[0], 0x80);
  EXPECT_EQ(bits[1], 0x40);
  EXPECT_NE(TestBit(bits, 9), 0);
  SetBit(bits, 9, 0);
  EXPECT_EQ(TestBit(bits, 9), 0);
}

TEST(Utilities, IntegerRoutines) {
  // Halves round away from zero on both sides, and a value beyond the 32-bit range stops at its
  // limit.
  EXPECT_EQ(RoundToInt(2.5), 3);
  EXPECT_EQ(RoundToInt(-2.5), -3);
  EXPECT_EQ(RoundToInt(1e20), INT32_MAX);
  // 1.25 is exact in binary, so this is a true half and not one blurred by representation.
  EXPECT_DOUBLE_EQ(RoundToDecimals(1.25, 1), 1.3);
  EXPECT_DOUBLE_EQ(RoundToDecimals(-1.25, 1), -1.3);
  EXPECT_EQ(ScaleInt(100000, 100000, 1000), 10000000);  // no 32-bit overflow in between
  // A zero divisor gives 0 instead of a division fault.
  EXPECT_EQ(ScaleInt(5, 5, 0), 0);
  // The lowest integer has no positive counterpart in 32 bits, so it comes back unchanged.
  EXPECT_EQ(Abs(INT32_MIN), INT32_MIN);
  EXPECT_EQ(MinInt(-1, 2), -1);
  EXPECT_EQ(MaxInt(-1, 2), 2);
  struct Prime {
    std::int32_t n;
    bool expected;
  };
  // The squares 9, 25 and 49 catch a divisor search that stops just short of the root. The routine
  // is expected to accept 1 and to refuse 0. The first element names its type so that the type of
  // the list can be deduced.
  for (const Prime p : {Prime{9, false}, {2, true}, {13, true}, {1, true}, {25, false}, {49, false}, {97, true}, {0, false}})
    EXPECT_EQ(IsPrime(p.n), p.expected) << p.n;
}

TEST(Utilities, Wide64CarriesBetweenWords) {
  Wide64 value{0, 0xFFFFFFFFu};
  // Adding 1 to a full low word wraps it to 0 and carries 1 into the high word; the subtraction
  // below borrows it back.
  EXPECT_EQ(Add64(value, 0, 1), 1u);
  EXPECT_EQ(value.low, 0u);
  // The high words decide first: 0 is below 1, however large the low word is.
  EXPECT_EQ(Compare64(Wide64{0, 0xFFFFFFFFu}, 1, 0), -1);
  EXPECT_EQ(Sub64(value, 0, 1), 0u);
  EXPECT_EQ(value.low, 0xFFFFFFFFu);
  EXPECT_EQ(Compare64(value, 0, 0xFFFFFFFFu), 0);
}

TEST(Utilities, ByteOperations) {
  std::uint8_t bytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0};
  // Source and target overlap by six bytes. A plain forward copy would read bytes it had already
  // overwritten and repeat 1, 2 to the end.
  MoveBytes(bytes, bytes + 8, bytes + 2);
  const std::uint8_t moved[10] = {1, 2, 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(SameBytes(bytes, moved, 10), -1);
  // A negative count reads as different, while a count of zero reads as the same.
  EXPECT_EQ(SameBytes(bytes, moved, -1), 0);
  EXPECT_EQ(SameBytes(bytes, bytes + 1, 0), -1);

  std::uint8_t a[5] = {1, 1, 1, 1, 1};
  std::uint8_t b[5] = {2, 2, 2, 2, 2};
  SwapBytes(a, b, 5);
  EXPECT_EQ(a[4], 2);
  EXPECT_EQ(b[0], 1);

  char blanks[7];
  // Six bytes are one and a half patterns, so the fill must also manage a part of one. The byte
  // after them is left for the terminator.
  FillPattern(blanks, 6, 0x20202020u);
  blanks[6] = 0;
  EXPECT_STREQ(blanks, "      ");
  EXPECT_EQ(ByteDistance(bytes, bytes + 5), 5);
  EXPECT_EQ(RecordAddress(bytes, 3, 2), bytes + 6);
}

TEST(Utilities, BigEndianCursors) {
  std::uint8_t image[6] = {};
  std::uint8_t* write = image;
  const std::uint32_t value = 0x11223344u;
  const std::uint16_t small = 0xABCD;
  // The first write uses four of the six bytes. The next needs four and finds two, so it returns
  // 0.
  EXPECT_EQ(WriteCursor(&value, &write, image + 6, 4), -1);
  EXPECT_EQ(WriteCursor(&value, &write, image + 6, 4), 0);  // no room: cursor stays
  EXPECT_EQ(write, image + 4);
  // Passing null for the end lifts the limit; the caller must then know that the two bytes fit, as
  // they do here.
  EXPECT_EQ(WriteCursor(&small, &write, nullptr, 2), -1);
  const std::uint8_t expected[6] = {0x11, 0x22, 0x33, 0x44, 0xAB, 0xCD};
  EXPECT_EQ(std::memcmp(image, expected, 6), 0);

  const std::uint8_t* read = image;
  std::uint32_t back = 0;
  EXPECT_EQ(ReadCursor(&read, image + 6, &back, 4), -1);
  EXPECT_EQ(back, value);
  // Two bytes are left, too few for four, so the read is refused and the cursor stays.
  EXPECT_EQ(ReadCursor(&read, image + 6, &back, 4), 0);
  EXPECT_EQ(read, image + 4);

  std::uint8_t pair[2] = {1, 2};
  ReverseBytes(pair, 2);
  EXPECT_EQ(pair[0], 2);
}

TEST(Utilities, RandomStaysInRange) {
  std::set<std::int32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::int32_t r = Random(5);
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 4);
    seen.insert(r);
    EXPECT_EQ(Random(1), 0);
    EXPECT_EQ(Random(0), 0);
  }
  // Bounds alone would pass for a generator stuck on one value; this shows that all of 0 to 4 turn
  // up.
  EXPECT_EQ(seen.size(), 5u);
}

TEST(Utilities, WaitMsWaitsAtLeastTheTime) {
  EXPECT_GE(WaitMs(3), 3);
  EXPECT_EQ(WaitMs(0), 0);
}

TEST(Utilities, RestMsWaitsAtLeastTheTimeAsleep) {
  EXPECT_EQ(RestMs(0), 0);
  // Processor time of this thread, not elapsed time, is what tells sleeping from spinning.
  const std::uint64_t cpuBefore = platform::ThreadCpuMicroseconds();
  EXPECT_GE(RestMs(60), 60);
  // A wait that spun would cost the whole 60 ms of processor time.
  EXPECT_LT(platform::ThreadCpuMicroseconds() - cpuBefore, 30'000u);
}

TEST(Utilities, RestMsOnTheTestClockReadsItAgainWithoutSleeping) {
  test::UseTestTicks(1000);
  test::SetTestTickStep(1);
  // Each reading moves the clock one millisecond: sleeping out the rest
  // between readings would take minutes.
  EXPECT_GE(RestMs(5000), 5000);
  test::StopTestTicks();
}

TEST(Utilities, DateStamp) {
  // The decimal digits of year, month and day are written as hexadecimal digits, so stamps compare
  // in date order.
  EXPECT_EQ(DateStampOf(2004, 1, 5), 0x20040105u);
  EXPECT_EQ(DateStampOf(2003, 3, 14), 0x20030314u);
  EXPECT_GE(DateStamp(), 0x20000101u);
}

[[gnu::noinline]] std::ptrdiff_t DepthInsideDeeperFrame() {
  // The volatile array and its use after the call keep the 512 bytes in this frame. The sum adds 1
  // - 1 = 0 to the depth.
  volatile char pad[512];
  pad[0] = 1;
  return StackDepth() + pad[0] - 1;
}

TEST(Utilities, StackDepthGrowsWithNesting) {
  // The base has to be recorded first, as depths are measured from it.
  RecordStackBase();
  const std::ptrdiff_t here = StackDepth();
  EXPECT_GE(here, 0);
  EXPECT_GT(DepthInsideDeeperFrame(), here);
}

TEST(Utilities, WidgetListIsBounded) {
  struct Widgets {
    // Only addresses within this storage matter; the test never reads a widget through them.
    long long fake[200];
  } storage{};
  auto* first = reinterpret_cast<Iactor*>(&storage.fake[0]);
  // Asks for 500 widgets one long long apart; the count is cut to the capacity.
  SetWidgetList(500, sizeof(long long), first);
  EXPECT_EQ(WidgetList.count, kWidgetListCapacity);
  EXPECT_EQ(reinterpret_cast<char*>(WidgetList.widgets[1]) - reinterpret_cast<char*>(first),
            static_cast<std::ptrdiff_t>(sizeof(long long)));
  // The argument form ends at the first null, so the fourth entry is not counted. The array form
  // below goes by its count and keeps the null inside.
  SetWidgetListArgs({first, first, nullptr, first});
  EXPECT_EQ(WidgetList.count, 2);
  Iactor* const array[3] = {first, nullptr, first};
  SetWidgetListFrom(array, 3);
  EXPECT_EQ(WidgetList.count, 3);
}

}  // namespace
}  // namespace velto
