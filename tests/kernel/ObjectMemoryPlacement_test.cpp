// Blocks placed at an offset into a memory page: wherever the heap's next
// room lies, the data begins at the offset asked for (rounded up to the
// heap's alignment), the block has exactly the size asked for, and the room
// around it stays usable.
#include <gtest/gtest.h>

#include <cstdint>

#include "kernel/ObjectMemoryTestHeap.h"
#include "kernel/memory/ObjectMemory.h"

namespace velto::test {
namespace {

constexpr std::uint64_t kPage = 4096;

std::uint64_t PageOffsetOf(const void* data) { return reinterpret_cast<std::uintptr_t>(data) % kPage; }

struct Placement {
  std::uint32_t offset;    // asked for
  std::uint64_t expected;  // where the data begins in its page
};
constexpr Placement kPlacements[] = {{0, 0}, {8, 8}, {44, 48}, {2000, 2000}, {4088, 4088}, {4095, 0}, {4096 + 40, 40}};

// Blocks in front of the placed one move where the heap's room begins:
// across a page, and so that the room in front is none or too small for a
// free block's header.
constexpr std::int64_t kFillers[] = {0, 8, 100, 1000, 4072};

TEST(ObjectMemoryPlacement, DataBeginsAtTheOffsetWhereverTheRoomLies) {
  for (const Placement& placement : kPlacements) {
    for (const std::int64_t filler : kFillers) {
      TestHeap heap(200'000);
      heap.RegisterTestTypes();
      if (filler > 0) {
        ASSERT_NE(heap->NewObject(kPlainType, filler), nullptr);
      }
      void* const placed = heap->NewObjectAtPageOffset(kPlainType, 5000, placement.offset);
      ASSERT_NE(placed, nullptr) << placement.offset << " after " << filler;
      EXPECT_EQ(PageOffsetOf(placed), placement.expected) << placement.offset << " after " << filler;
      EXPECT_EQ(ObjectSize(placed), 5000u) << placement.offset << " after " << filler;
      EXPECT_EQ(ObjectTypeOf(placed), kPlainType);
      EXPECT_EQ(heap->LiveCount(kPlainType), filler > 0 ? 2u : 1u);
      EXPECT_TRUE(heap->CheckHeap()) << placement.offset << " after " << filler;
      // Only the two blocks are live: the room the placing took is free again.
      const auto taken = [](std::int64_t size) { return size > 0 ? std::uint64_t(size) + 16 : 0; };
      EXPECT_EQ(heap->Statistics().live, taken(5000) + taken(filler)) << placement.offset << " after " << filler;
      EXPECT_NE(heap->NewObject(kPlainType, 16), nullptr);
      EXPECT_TRUE(heap->FreeObject(placed));
      EXPECT_TRUE(heap->CheckHeap()) << placement.offset << " after " << filler;
    }
  }
}

// A free block large enough is used before the top, and what it does not
// need stays free.
TEST(ObjectMemoryPlacement, AFreeBlockLargeEnoughServesFirst) {
  TestHeap heap(200'000);
  heap.RegisterTestTypes();
  void* const hole = heap->NewObject(kPlainType, 20'000);
  heap->NewObject(kPlainType, 8);  // keeps the hole below the top
  ASSERT_TRUE(heap->FreeObject(hole));
  std::byte* const topBefore = heap->Top();
  void* const placed = heap->NewObjectAtPageOffset(kPlainType, 10'000, 100);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(heap->Top(), topBefore);
  EXPECT_GE(static_cast<std::byte*>(placed), static_cast<std::byte*>(hole));
  EXPECT_LE(static_cast<std::byte*>(placed) + 10'000, static_cast<std::byte*>(hole) + 20'000);
  EXPECT_EQ(PageOffsetOf(placed), 104u);
  EXPECT_GT(heap->Statistics().free, 20'000u - 10'000u - kPage - 64);
  EXPECT_TRUE(heap->CheckHeap());
}

// What cannot be placed is a plain NEW: a pooled type gets its fixed block,
// a size beyond the heap nothing, and a heap too small for the room the
// placing needs nothing either, all with the heap unharmed.
TEST(ObjectMemoryPlacement, WhatCannotBePlacedIsAPlainNew) {
  TestHeap heap(20'000);
  heap.RegisterTestTypes();
  EXPECT_NE(heap->NewObjectAtPageOffset(kPooledType, kPooledSize, 0), nullptr);
  EXPECT_EQ(heap->NewObjectAtPageOffset(kPlainType, std::int64_t{1} << 40, 0), nullptr);
  EXPECT_EQ(heap->NewObjectAtPageOffset(kPlainType, 18'000, 0), nullptr);
  EXPECT_TRUE(heap->CheckHeap());
  EXPECT_EQ(heap->LiveCount(kPlainType), 0u);
}

// A placed block is written whole at once, so the pages of it that no block
// ever lay on are asked of the system before it is returned: the highest
// top since Init tells which those are. It rises with every block taken
// from the top and never falls while the heap lives: memory below it may
// have been written, and asking again for pages already there is work
// wasted on every reload.
TEST(ObjectMemoryPlacement, TheHighestTopMarksMemoryNoBlockEverLayOn) {
  TestHeap heap(200'000);
  heap.RegisterTestTypes();
  EXPECT_EQ(heap->HighestTop(), heap->Top());
  void* const first = heap->NewObjectAtPageOffset(kPlainType, 50'000, 44);
  ASSERT_NE(first, nullptr);
  // The placing took a page more from the top for a moment.
  std::byte* const mark = heap->HighestTop();
  EXPECT_GE(mark, static_cast<std::byte*>(first) + 50'000);
  EXPECT_GE(mark, heap->Top());
  ASSERT_TRUE(heap->FreeObject(first));
  EXPECT_EQ(heap->HighestTop(), mark);
  void* const smaller = heap->NewObjectAtPageOffset(kPlainType, 20'000, 44);
  ASSERT_NE(smaller, nullptr);
  EXPECT_EQ(heap->HighestTop(), mark);
  EXPECT_TRUE(heap->Reorganize());
  EXPECT_EQ(heap->HighestTop(), mark);
  void* const larger = heap->NewObjectAtPageOffset(kPlainType, 90'000, 44);
  ASSERT_NE(larger, nullptr);
  EXPECT_GE(heap->HighestTop(), static_cast<std::byte*>(larger) + 90'000);
  EXPECT_TRUE(heap->CheckHeap());
}

}  // namespace
}  // namespace velto::test
