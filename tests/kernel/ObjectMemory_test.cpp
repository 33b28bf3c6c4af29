// The object memory's allocation rules, with the figures of 8-byte
// alignment, 16-byte headers and 8-byte handle slots.
#include "kernel/memory/ObjectMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "kernel/ObjectMemoryTestHeap.h"

namespace velto {
namespace {

using test::Distance;
using test::kPlainType;
using test::kPooledSize;
using test::kPooledType;
using test::TestHeap;

// The figures pin the hash results themselves, so a changed hash function fails here even if its
// slots still differ from one another.
TEST(ObjectMemoryTypeHash, GivesTheKnownSlotsAndSeparatesTheProgramsCodes) {
  EXPECT_EQ(TypeHash(MakeCode("HNDL")), 196u);
  EXPECT_EQ(TypeHash(MakeCode("TXLN")), 856u);
  EXPECT_EQ(TypeHash(MakeCode("EVNT")), 201u);
  EXPECT_EQ(TypeHash(MakeCode("SYSX")), 480u);
  EXPECT_EQ(TypeHash(MakeCode("PROJ")), 769u);

  // Sorting brings equal slots side by side, so adjacent_find reaches the end just when the
  // thirteen codes have thirteen different slots. A code added to the program's types can be added
  // here to learn whether it collides.
  const FourCC codes[] = {MakeCode("HNDL"), MakeCode("TXLN"), MakeCode("EVNT"), MakeCode("SYSX"), MakeCode("SQNC"),
                          MakeCode("PART"), MakeCode("ARNG"), MakeCode("MFDR"), MakeCode("PACH"), MakeCode("PROG"),
                          MakeCode("WAVE"), MakeCode("APIN"), MakeCode("PROJ")};
  std::vector<std::uint32_t> slots;
  for (const FourCC code : codes) slots.push_back(TypeHash(code));
  std::sort(slots.begin(), slots.end());
  EXPECT_EQ(std::adjacent_find(slots.begin(), slots.end()), slots.end());
}

// The 4096 slots asked for would take 32,768 bytes, more than the area has. The table is cut to
// 16,000 / 8 = 2000 slots, which fills the area to its end. Even an object of size 0 then fails,
// since its 16-byte header has no place.
TEST(ObjectMemoryInit, SmallAreaGetsOneSlotPer8BytesAndNoRoomForBlocks) {
  TestHeap heap(16'000, 4096);
  heap->RegisterType(kPlainType, 0, false, &test::IgnoreMove);
  EXPECT_EQ(heap->HandleSlotCount(), 2000u);
  EXPECT_EQ(heap->TopFree(), 0u);
  EXPECT_EQ(heap->NewObject(kPlainType, 0), nullptr);
  EXPECT_EQ(heap->NewHandle(8), nullptr);
}

TEST(ObjectMemoryInit, LaysTableAndBuiltInTypes) {
  TestHeap heap(100'000, 100);
  ASSERT_TRUE(heap.Initialized());
  // The blocks start right behind the handle table: 100 slots of 8 bytes.
  EXPECT_EQ(Distance(heap.Area(), heap->Bottom()), 800);
  EXPECT_EQ(heap->Top(), heap->Bottom());
  EXPECT_NE(heap->FindType(kHandleType), nullptr);
  EXPECT_NE(heap->FindType(kTextLineType), nullptr);
  EXPECT_TRUE(heap->SortsFreeList());
  EXPECT_TRUE(heap->CheckHeap());
}

// Gives each test a fresh heap of 1,000,000 bytes with the default 16 handle slots, so the table
// takes the first 128 bytes. Figures in the tests are therefore measured from Bottom(), not from
// the start of the area.
class ObjectMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(heap_.Initialized());
    heap_.RegisterTestTypes();
    // The last error is read through a free function, not through the heap, so a new heap does not
    // reset it. Without this line a test could see the error left by the one before.
    ClearLastObjectMemoryError();
  }
  void* New(std::int64_t size, FourCC code = kPlainType) { return heap_->NewObject(code, size); }

  TestHeap heap_{1'000'000};
};

TEST_F(ObjectMemoryTest, NewTakesBlocksFromTheTopWithSerialNumbers) {
  void* const first = New(100);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(MemoryBlock::Of(first), reinterpret_cast<MemoryBlock*>(heap_->Bottom()));
  EXPECT_EQ(Distance(heap_->Bottom(), heap_->Top()), 120);  // 16 + 100, rounded up to 8
  void* const second = New(100);
  EXPECT_EQ(MemoryBlock::Of(first)->serial, 0u);
  EXPECT_EQ(MemoryBlock::Of(second)->serial, 1u);
  EXPECT_EQ(ObjectTypeOf(second), kPlainType);
  // The size reported is the one asked for; the rounding to 120 bytes shows up in the block's
  // place, not in its size.
  EXPECT_EQ(ObjectSize(second), 100u);
  EXPECT_EQ(heap_->LiveCount(kPlainType), 2u);
}

// The last block takes 16 + 60 = 76 bytes, rounded up to 80. Freeing it gives them back to the
// space above the top instead of leaving a free block behind.
TEST_F(ObjectMemoryTest, FreeingTheLastBlockMovesTheTopBack) {
  New(100);
  std::byte* const topBefore = heap_->Top();
  void* const last = New(60);
  EXPECT_TRUE(heap_->FreeObject(last));
  EXPECT_EQ(heap_->Top(), topBefore);
  EXPECT_EQ(heap_->LiveCount(kPlainType), 1u);
}

// A freed block below the top is reused whole for its size, passed over for
// a size 1 to 22 bytes smaller, and split for a size at least 23 smaller.
TEST_F(ObjectMemoryTest, FreeListReuseFollowsTheSplitRule) {
  // The requests sit on both edges of the rule: 100 - 99 = 1 and 100 - 78 = 22 are passed over,
  // 100 - 77 = 23 splits. The rule works on unrounded sizes: with their headers, 78 and 77 bytes
  // both round up to 96, yet they are treated differently.
  struct Case {
    std::int64_t request;
    bool reused;
  } const cases[] = {{100, true}, {99, false}, {78, false}, {77, true}, {10, true}};
  for (const Case& c : cases) {
    // A heap per case, since a split or a block taken from the top would change the free list for
    // the next request.
    TestHeap heap(100'000);
    heap.RegisterTestTypes();
    void* const hole = heap->NewObject(kPlainType, 100);
    heap->NewObject(kPlainType, 8);  // keeps the hole below the top
    heap->FreeObject(hole);
    void* const again = heap->NewObject(kPlainType, c.request);
    EXPECT_EQ(again == hole, c.reused) << c.request;
    EXPECT_TRUE(heap->CheckHeap()) << c.request;
    // An exact fit uses the hole up, so there is a remainder to look for only after a split.
    if (c.reused && c.request != 100) {
      const HeapStatistics figures = heap->Statistics();
      EXPECT_GT(figures.free, 0u) << "the rest of a split block is free";
    }
  }
}

// The block takes 120 bytes. Shrunk to 90 it would need 106, rounded to 112, and the 8 bytes left
// cannot hold a 16-byte header, so the call is refused and the size stays. Shrunk to 80 it needs
// 96 and leaves 24, enough for a header and 8 bytes.
TEST_F(ObjectMemoryTest, ShrinkInTheMiddleNeedsRoomForAFreeHeader) {
  void* const block = New(100);
  New(8);
  EXPECT_FALSE(heap_->ShrinkObject(block, 90));  // cut-off part only 8 bytes
  EXPECT_EQ(ObjectSize(block), 100u);
  EXPECT_TRUE(heap_->ShrinkObject(block, 80));  // 24 bytes: a free block of 8
  EXPECT_EQ(ObjectSize(block), 80u);
  EXPECT_EQ(heap_->Statistics().free, 24u);
  EXPECT_FALSE(heap_->ShrinkObject(block, 80));   // equal
  EXPECT_FALSE(heap_->ShrinkObject(block, 200));  // larger
  EXPECT_TRUE(heap_->CheckHeap());
}

// The last block needs no free block behind it, so the 16-byte minimum does not apply. Size 99
// still rounds to 120 bytes and the top stays; size 1 needs 17, rounded to 24, and the top drops
// to there.
TEST_F(ObjectMemoryTest, ShrinkingTheLastBlockMovesTheTop) {
  void* const block = New(100);
  EXPECT_TRUE(heap_->ShrinkObject(block, 99));
  EXPECT_EQ(Distance(heap_->Bottom(), heap_->Top()), 120);
  EXPECT_TRUE(heap_->ShrinkObject(block, 1));
  EXPECT_EQ(Distance(heap_->Bottom(), heap_->Top()), 24);
}

TEST(ObjectMemoryLargest, LeavesSixtyFourKbAboveTheNewTop) {
  // One slot of 8 bytes leaves exactly 1,000,000 bytes for blocks. The largest block is then
  // 1,000,000 - 65,536 - 16 for its header = 934,448 bytes.
  TestHeap heap(8 + 1'000'000, 1);
  heap.RegisterTestTypes();
  ASSERT_EQ(heap->TopFree(), 1'000'000u);
  void* const block = heap->NewObject(kPlainType, kLargestBlock);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(ObjectSize(block), 934'448u);
  EXPECT_EQ(heap->TopFree(), 65'536u);
}

TEST_F(ObjectMemoryTest, LargestBlockPrefersALargerFreeBlock) {
  // With the 120,000-byte block and the small one in place, 79,960 bytes remain above the top.
  // Less the 65,536 held back and a header, that offers 14,408 bytes, so the freed block wins.
  TestHeap heap(8 + 200'000, 1);
  heap.RegisterTestTypes();
  void* const big = heap->NewObject(kPlainType, 120'000);
  heap->NewObject(kPlainType, 8);
  heap->FreeObject(big);
  EXPECT_EQ(heap->NewObject(kPlainType, kLargestBlock), big);
  // A pooled type has one fixed size and so cannot ask for the largest block; the real-time caller
  // is refused it even for a plain type.
  EXPECT_EQ(heap->NewObject(kPooledType, kLargestBlock), nullptr);
  EXPECT_EQ(LastObjectMemoryError(), 228);
  EXPECT_EQ(heap->NewObjectFor(kCallerRealTime, kPlainType, kLargestBlock), nullptr);
}

TEST_F(ObjectMemoryTest, FreeListIsSortedBySizeAndBestFit) {
  std::vector<void*> blocks;
  for (const std::int64_t size : {300, 100, 200, 100}) {
    blocks.push_back(New(size));
    // A used block behind each hole keeps the holes apart and stops the last one from being given
    // back to the top.
    New(8);
  }
  for (void* block : blocks) heap_->FreeObject(block);
  // Best fit: the 150-byte request splits the 200-byte block, not the 300.
  EXPECT_EQ(New(150), blocks[2]);
  // Equal sizes keep their order: the first freed 100-byte block comes first.
  EXPECT_EQ(New(100), blocks[1]);
  EXPECT_EQ(New(100), blocks[3]);
}

TEST_F(ObjectMemoryTest, UnsortedFreeListTakesTheFirstFit) {
  void* const large = New(300);
  New(8);
  void* const small = New(100);
  New(8);
  // Switched off before the first free, so both holes go in unsorted. The list is then large,
  // small, and the 300-byte block is split although the other fits exactly.
  heap_->SetSortFreeList(false);
  heap_->FreeObject(small);
  heap_->FreeObject(large);  // pushed on the front
  EXPECT_EQ(New(100), large);
}

TEST_F(ObjectMemoryTest, PooledTypesReuseTheirPool) {
  void* const first = New(kPooledSize, kPooledType);
  New(8);
  heap_->FreeObject(first);
  EXPECT_EQ(heap_->Statistics().free, 56u);  // the pooled block with its header
  EXPECT_TRUE(heap_->CheckHeap());
  EXPECT_EQ(New(kPooledSize, kPooledType), first);
  // The registered size is binding for a pooled type: one byte more is an error, not a larger
  // block.
  EXPECT_EQ(New(kPooledSize + 1, kPooledType), nullptr);
  EXPECT_EQ(LastObjectMemoryError(), 246);
}

// The GUI thread keeps up to 64 freed pooled blocks for itself; the next one
// sends them all to the pool, where the real-time side finds them.
TEST_F(ObjectMemoryTest, GuiStockOfPooledBlocksGoesToThePoolWhenFull) {
  std::vector<void*> blocks;
  for (int i = 0; i < 65; ++i) blocks.push_back(New(kPooledSize, kPooledType));
  New(8);  // keeps them all below the top
  for (int i = 0; i < 64; ++i) heap_->FreeObject(blocks[static_cast<std::size_t>(i)]);
  // With 64 blocks the stock is full but not yet handed over. The real-time request therefore
  // finds an empty pool and takes its block at the old top, 16 bytes below the address it returns.
  std::byte* const top = heap_->Top();
  void* const fresh = heap_->NewObjectFor(kCallerRealTime, kPooledType, kPooledSize);
  EXPECT_EQ(static_cast<std::byte*>(fresh) - 16, top) << "the stock is the GUI thread's alone";
  ASSERT_TRUE(heap_->FreeObjectFor(kCallerRealTime, fresh));  // the last block: top comes down

  heap_->FreeObject(blocks[64]);
  void* const reused = heap_->NewObjectFor(kCallerRealTime, kPooledType, kPooledSize);
  EXPECT_NE(std::find(blocks.begin(), blocks.end(), reused), blocks.end());
  EXPECT_EQ(heap_->Top(), top);
  EXPECT_EQ(heap_->LiveCount(kPooledType), 1u);
  // 65 blocks were freed and one was taken again, which leaves 64 of 40 + 16 bytes each.
  EXPECT_EQ(heap_->Statistics().free, 64u * 56u);
  EXPECT_TRUE(heap_->CheckHeap());
}

TEST_F(ObjectMemoryTest, GuiStockKeepsCountsSerialsAndTheTopRight) {
  void* const a = New(kPooledSize, kPooledType);
  void* const b = New(kPooledSize, kPooledType);
  EXPECT_EQ(MemoryBlock::Of(a)->serial, 0u);
  EXPECT_EQ(MemoryBlock::Of(b)->serial, 1u);

  // Freeing the last block still brings the top down.
  std::byte* const top = heap_->Top();
  heap_->FreeObject(b);
  EXPECT_EQ(heap_->Top(), top - 56);
  void* const again = New(kPooledSize, kPooledType);
  EXPECT_EQ(again, b);
  // The address is the same but the serial is new: a serial stands for one allocation, not for a
  // place. That lets a reused block be told from its predecessor.
  EXPECT_EQ(MemoryBlock::Of(again)->serial, 2u);
  EXPECT_EQ(MemoryBlock::Of(New(8))->serial, 3u);

  heap_->FreeObject(a);  // into the stock
  EXPECT_EQ(heap_->LiveCount(kPooledType), 1u);
  EXPECT_EQ(New(kPooledSize, kPooledType), a);
  EXPECT_EQ(MemoryBlock::Of(a)->serial, 4u);

  // The real-time side's serial numbers never meet the GUI thread's.
  void* const c = heap_->NewObjectFor(kCallerRealTime, kPooledType, kPooledSize);
  EXPECT_GT(MemoryBlock::Of(c)->serial, 4u);

  // A block from the stock freed by the real-time side is counted once.
  EXPECT_TRUE(heap_->FreeObjectFor(kCallerRealTime, a));
  // Three blocks were live before this free: a, again and c.
  EXPECT_EQ(heap_->LiveCount(kPooledType), 2u);

  // A block freed twice is refused the second time, stock or not.
  EXPECT_TRUE(heap_->FreeObject(again));
  EXPECT_FALSE(heap_->FreeObject(again));
  EXPECT_EQ(LastObjectMemoryError(), 897);
  // The refused second free must not lower the count again; c is the one block left.
  EXPECT_EQ(heap_->LiveCount(kPooledType), 1u);
  EXPECT_TRUE(heap_->CheckHeap());

  // A compaction drops the stock with the pools.
  EXPECT_TRUE(heap_->Reorganize());
  EXPECT_EQ(heap_->Statistics().free, 0u);
  EXPECT_EQ(heap_->LiveCount(kPooledType), 1u);
  EXPECT_TRUE(heap_->CheckHeap());
}

// The real-time side never takes from the free list: it gets a pooled block
// or one from the top, even when a free block of its size exists.
TEST_F(ObjectMemoryTest, RealTimeCallerTakesOnlyFromPoolOrTop) {
  void* const hole = New(100);
  New(8);
  heap_->FreeObject(hole);
  std::byte* const top = heap_->Top();
  // The hole has exactly the size asked for, so only the caller decides that the block comes from
  // the top.
  void* const fresh = heap_->NewObjectFor(kCallerRealTime, kPlainType, 100);
  EXPECT_EQ(static_cast<std::byte*>(fresh) - 16, top);
  EXPECT_TRUE(heap_->FreeObjectFor(kCallerRealTime, fresh));
  EXPECT_TRUE(heap_->CheckHeap());
}

// Operate works with block headers, not with the object addresses that NewObject returns. Shrink
// and Delete answer with the block they were given, and an unknown operation code gives null. The
// 8-byte block keeps the first one off the top, so shrinking 64 to 32 bytes has to leave a free
// block.
TEST_F(ObjectMemoryTest, OperateServesAllThreeOperations) {
  MemoryBlock* const block = heap_->Operate(kCallerUser, MemoryRequest::New(kPlainType, 64));
  ASSERT_NE(block, nullptr);
  heap_->Operate(kCallerUser, MemoryRequest::New(kPlainType, 8));
  EXPECT_EQ(heap_->Operate(kCallerUser, MemoryRequest::Shrink(block, 32)), block);
  EXPECT_EQ(heap_->Operate(kCallerUser, MemoryRequest::Delete(block)), block);
  EXPECT_EQ(heap_->Operate(kCallerUser, MemoryRequest{MakeCode("XXX"), 0, nullptr, 0}), nullptr);
}

// A handle is the address of a table slot that points to the block. Compaction moves the block and
// updates the slot, so the handle stays good while an address taken from HandleData before it goes
// stale.
TEST_F(ObjectMemoryTest, HandlesFollowTheirBlocksThroughAReorganisation) {
  void* const spacer = New(500);
  Handle handle = heap_->NewHandle(64);
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(heap_->IsHandle(handle));
  std::memset(HandleData(handle), 0x5A, 64);
  const std::uint32_t serial = (*handle)->serial;
  void* const before = HandleData(handle);
  heap_->FreeObject(spacer);

  EXPECT_TRUE(heap_->Reorganize());
  EXPECT_NE(HandleData(handle), before);
  EXPECT_EQ(HandleAddress(handle), HandleData(handle));
  EXPECT_EQ(HandleSize(handle), 64u);
  EXPECT_EQ(static_cast<unsigned char*>(HandleData(handle))[63], 0x5A);
  EXPECT_EQ((*handle)->serial, serial);
  EXPECT_EQ(heap_->Statistics().free, 0u);
  EXPECT_TRUE(heap_->CheckHeap());

  EXPECT_TRUE(heap_->ShrinkHandle(handle, 10));
  EXPECT_EQ(HandleSize(handle), 10u);
  EXPECT_TRUE(heap_->FreeHandle(handle));
  EXPECT_EQ(*handle, nullptr);
  EXPECT_FALSE(heap_->HasUsedHandles());
}

TEST_F(ObjectMemoryTest, ReorganizeEmptiesFreeListAndPools) {
  void* const pooled = New(kPooledSize, kPooledType);
  void* const plain = New(100);
  void* const kept = New(8);
  heap_->FreeObject(pooled);
  heap_->FreeObject(plain);
  // Read before the compaction, because afterwards the old address no longer leads to this block.
  const std::uint32_t serial = MemoryBlock::Of(kept)->serial;
  EXPECT_TRUE(heap_->Reorganize());
  EXPECT_EQ(Distance(heap_->Bottom(), heap_->Top()), 24);
  const HeapStatistics figures = heap_->Statistics();
  EXPECT_EQ(figures.free, 0u);
  EXPECT_EQ(figures.live, 24u);
  auto* const moved = reinterpret_cast<MemoryBlock*>(heap_->Bottom());
  EXPECT_EQ(moved->serial, serial);
  // The emptied pool no longer serves: a new block comes from the top.
  EXPECT_EQ(static_cast<std::byte*>(New(kPooledSize, kPooledType)) - 16, heap_->Bottom() + 24);
}

TEST_F(ObjectMemoryTest, BracketCanRefuseAReorganisation) {
  // Static, so that the lambdas can reach it without a capture. It is reset by hand because it
  // outlives one run of the test.
  static int exits = 0;
  exits = 0;
  heap_->SetReorganizeBracket([](ObjectMemory&, FourCC phase) {
    if (phase == kReorganizeExit) ++exits;
    // Answering false in the init phase calls the compaction off: the top stays and the exit phase
    // is not announced.
    return phase != kReorganizeInit;
  });
  void* const hole = New(100);
  New(8);
  heap_->FreeObject(hole);
  std::byte* const top = heap_->Top();
  EXPECT_FALSE(heap_->Reorganize());
  EXPECT_EQ(heap_->Top(), top);
  EXPECT_EQ(exits, 0);
  heap_->SetReorganizeBracket([](ObjectMemory&, FourCC phase) {
    if (phase == kReorganizeExit) ++exits;
    return true;
  });
  EXPECT_TRUE(heap_->Reorganize());
  EXPECT_EQ(exits, 1);
}

TEST_F(ObjectMemoryTest, StatisticsAddUp) {
  void* const a = New(13);
  New(kPooledSize, kPooledType);
  New(100);
  heap_->FreeObject(a);
  const HeapStatistics figures = heap_->Statistics();
  EXPECT_EQ(figures.total, static_cast<std::uint64_t>(heap_->End() - heap_->Bottom()));
  // The blocks take 32, 56 and 120 bytes. Live counts 56 and 116 without padding, free counts 29,
  // and the padding of 3 and 4 is kept apart, the freed block's included. Together that is 208,
  // the distance from bottom to top.
  EXPECT_EQ(figures.live, 56u + 116u);
  EXPECT_EQ(figures.free, 29u);
  EXPECT_EQ(figures.alignmentWaste, 3u + 4u);
  EXPECT_EQ(figures.live + figures.free + figures.alignmentWaste + figures.topFree, figures.total);
  EXPECT_EQ(heap_->FreeBytes(), 29u + heap_->TopFree());
}

TEST_F(ObjectMemoryTest, IsObjectOfTypeChecksPlaceAndCode) {
  void* const block = New(24);
  EXPECT_TRUE(heap_->IsObjectOfType(block, kPlainType));
  EXPECT_FALSE(heap_->IsObjectOfType(block, kPooledType));
  // Null passes for a valid object, so callers that need a real one must test for null themselves.
  EXPECT_TRUE(heap_->IsObjectOfType(nullptr, kPlainType));
  EXPECT_FALSE(heap_->IsObjectOfType(static_cast<std::byte*>(block) + 4, kPlainType));  // misaligned
  EXPECT_FALSE(heap_->IsObjectOfType(heap_->Top() + 16, kPlainType));                    // above the top
  EXPECT_FALSE(heap_->IsObjectOfType(heap_->Top() + 8, kPlainType));  // header would cross the top
  int outside = 0;
  EXPECT_FALSE(heap_->IsObjectOfType(&outside, kPlainType));
}

// Text lines keep their owner's first-line pointer and their neighbours'
// links when they move.
TEST_F(ObjectMemoryTest, TextLinesRelinkWhenTheyMove) {
  TextLineLinks* first = nullptr;
  void* const spacer = New(200);
  std::vector<TextLineLinks*> lines;
  for (int i = 0; i < 3; ++i) {
    auto* const line = static_cast<TextLineLinks*>(heap_->NewObject(kTextLineType, sizeof(TextLineLinks) + 8));
    *line = TextLineLinks{&first, lines.empty() ? nullptr : lines.back(), nullptr};
    if (!lines.empty()) lines.back()->next = line;
    lines.push_back(line);
  }
  first = lines.front();
  heap_->FreeObject(spacer);
  ASSERT_TRUE(heap_->Reorganize());
  // The old addresses in `lines` serve for comparison alone from here on. If `first` had not been
  // updated, the checks below would follow links in stale memory, hence the ASSERT.
  ASSERT_NE(first, lines.front());
  EXPECT_EQ(first, reinterpret_cast<TextLineLinks*>(heap_->Bottom() + 16));
  EXPECT_EQ(first->previous, nullptr);
  EXPECT_EQ(first->next->previous, first);
  EXPECT_EQ(first->next->next->previous, first->next);
  EXPECT_EQ(first->next->next->next, nullptr);
}

TEST(ObjectMemoryFrameHeap, CompactsInsideAnAllocationThatLacksRoom) {
  // The 1,000 bytes behind the table hold two blocks of 416 and leave 168 at the top. The new
  // block needs 516, rounded to 520, which fits neither there nor in the hole of 416. Once b has
  // slid down, 584 bytes are free in one piece.
  TestHeap frames(8 * 4 + 1'000, 4, /*reorganizeOnDemand=*/true);
  Handle a = frames->NewHandle(400);
  Handle b = frames->NewHandle(400);
  ASSERT_NE(b, nullptr);
  std::memset(HandleData(b), 7, 400);
  frames->FreeHandle(a);  // the hole lies below b; no single gap takes 500 bytes
  Handle c = frames->NewHandle(500);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(HandleData(b), frames->Bottom() + 16);  // b slid down
  EXPECT_EQ(static_cast<unsigned char*>(HandleData(b))[399], 7);
  EXPECT_TRUE(frames->CheckHeap());
}

TEST_F(ObjectMemoryTest, ObjectMemoryDoesNotCompactOnDemand) {
  // The same layout without reorganizeOnDemand: 584 bytes are free in total, but the request fails
  // because they lie in two pieces.
  TestHeap heap(8 * 4 + 1'000, 4);
  Handle a = heap->NewHandle(400);
  heap->NewHandle(400);
  heap->FreeHandle(a);
  EXPECT_EQ(heap->NewHandle(500), nullptr);
  EXPECT_EQ(LastObjectMemoryError(), 0) << "running out of room shows nothing";
}

TEST_F(ObjectMemoryTest, MoveAllObjectsCopiesAboveTheOldTop) {
  void* const hole = New(100);
  void* const kept = New(40);
  std::memset(kept, 3, 40);
  Handle handle = heap_->NewHandle(16);
  heap_->FreeObject(hole);
  std::byte* const oldTop = heap_->Top();
  EXPECT_TRUE(heap_->MoveAllObjects());
  // The live blocks are copied in order, without the hole: first the 40-byte block with its
  // header, 56 bytes, then the handle's block, whose slot now points to the copy.
  EXPECT_EQ(static_cast<std::byte*>(HandleData(handle)), oldTop + 56 + 16);
  const HeapStatistics figures = heap_->Statistics();
  EXPECT_EQ(figures.free, static_cast<std::uint64_t>(oldTop - heap_->Bottom()));
  EXPECT_TRUE(heap_->CheckHeap());
  // The old part is one free block that serves the next request.
  EXPECT_EQ(static_cast<std::byte*>(New(40)), heap_->Bottom() + 16);
}

}  // namespace
}  // namespace velto
