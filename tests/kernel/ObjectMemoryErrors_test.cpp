// What the object memory does with wrong requests: every refusal leaves the
// heap as it was, and the errors carry their numbers.
#include <gtest/gtest.h>

#include <cstring>

#include "kernel/memory/ObjectMemory.h"
#include "kernel/ObjectMemoryTestHeap.h"
#include "kernel/memory/RawMemory.h"

namespace velto {
namespace {

using test::IgnoreMove;
using test::kPlainType;
using test::kPooledSize;
using test::kPooledType;
using test::TestHeap;

class ObjectMemoryErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    heap_.RegisterTestTypes();
    // The last error is program-wide and outlives a test, so it is cleared before each one.
    ClearLastObjectMemoryError();
  }
  // The heap's shape, to compare before and after a refused request.
  struct Shape {
    std::byte* top;
    HeapStatistics figures;
    // The top reveals a block added at or removed from the end; live and free bytes reveal a
    // change among the blocks below it.
    bool operator==(const Shape& other) const {
      return top == other.top && figures.live == other.figures.live && figures.free == other.figures.free;
    }
  };
  Shape ShapeNow() { return {heap_->Top(), heap_->Statistics()}; }

  TestHeap heap_{200'000};
};

TEST_F(ObjectMemoryErrors, RegistrationIsRefusedWithKrnl182) {
  struct Case {
    const char* what;
    FourCC code;
    std::uint32_t fixedSize;
    bool pooled;
  } const cases[] = {
      {"the free code", kFreeBlockType, 0, false},
      {"a taken hash slot", kPlainType, 0, false},
      {"a pooled type without size", MakeCode("PSIZ"), 0, true},
  };
  for (const Case& c : cases) {
    // Without this, the 182 left by the previous case would satisfy the next one.
    ClearLastObjectMemoryError();
    EXPECT_FALSE(heap_->RegisterType(c.code, c.fixedSize, c.pooled, &IgnoreMove)) << c.what;
    EXPECT_EQ(LastObjectMemoryError(), 182) << c.what;
  }
}

TEST(ObjectMemoryTypes, The65thTypeIsRefused) {
  TestHeap heap(10'000);
  std::uint32_t registered = 2;  // HNDL and TXLN
  for (FourCC code = MakeCode("AAAA"); registered < kMaxObjectTypes; ++code) {
    // A code that is already registered or refused is passed over without being counted, so the
    // loop ends only when the table is really full.
    if (heap->FindType(code) == nullptr && heap->RegisterType(code, 0, false, &IgnoreMove)) ++registered;
  }
  // Refused attempts in the loop above may have left an error behind.
  ClearLastObjectMemoryError();
  FourCC code = MakeCode("ZZZA");
  while (heap->FindType(code) != nullptr) ++code;
  EXPECT_FALSE(heap->RegisterType(code, 0, false, &IgnoreMove));
  EXPECT_EQ(LastObjectMemoryError(), 182);
}

TEST_F(ObjectMemoryErrors, WrongRequestsCarryTheirNumbersAndChangeNothing) {
  void* const live = heap_->NewObject(kPlainType, 64);
  // A second block above the first keeps the first away from the top, so the requests meet a block
  // in the middle of the heap.
  heap_->NewObject(kPlainType, 8);
  const Shape before = ShapeNow();
  struct Case {
    const char* what;
    std::int32_t error;
    // Returns true when the request wrongly succeeded. The lambdas capture nothing and so convert
    // to plain function pointers; heap and block are passed in.
    bool (*request)(ObjectMemory&, void* live);
  } const cases[] = {
      {"unknown type", 864, [](ObjectMemory& h, void*) { return h.NewObject(MakeCode("NONE"), 8) != nullptr; }},
      {"unknown type, real-time", 864,
       [](ObjectMemory& h, void*) { return h.NewObjectFor(kCallerRealTime, MakeCode("NONE"), 8) != nullptr; }},
      {"negative size", 941, [](ObjectMemory& h, void*) { return h.NewObject(kPlainType, -2) != nullptr; }},
      {"pooled size", 246,
       [](ObjectMemory& h, void*) { return h.NewObject(kPooledType, kPooledSize - 1) != nullptr; }},
      {"pooled size, real-time, silent", 0,
       [](ObjectMemory& h, void*) { return h.NewObjectFor(kCallerRealTime, kPooledType, 1) != nullptr; }},
      {"largest pooled", 228,
       [](ObjectMemory& h, void*) { return h.NewObject(kPooledType, kLargestBlock) != nullptr; }},
      {"free a foreign address", 897,
       [](ObjectMemory& h, void*) {
         // The address is aligned, so it has to be refused for lying outside the heap. Starting at
         // 16 leaves array bytes in front, where a block's header would be.
         alignas(16) static std::byte outside[64] = {};
         return h.FreeObject(outside + 16);
       }},
      {"free inside a block", 897,
       [](ObjectMemory& h, void* block) { return h.FreeObject(static_cast<std::byte*>(block) + 8); }},
      {"shrink a foreign address", 0,
       [](ObjectMemory& h, void*) {
         // The same kind of foreign address as for the free, but a refused shrink leaves the error
         // at 0.
         alignas(16) static std::byte outside[64] = {};
         return h.ShrinkObject(outside + 16, 1);
       }},
      {"shrink to a negative size", 0, [](ObjectMemory& h, void* block) { return h.ShrinkObject(block, -5); }},
      {"unknown operation", 0,
       [](ObjectMemory& h, void*) { return h.Operate(kCallerUser, MemoryRequest{MakeCode("ADD"), 0, nullptr, 0}) != nullptr; }},
  };
  for (const Case& c : cases) {
    // Several cases expect 0, which only proves silence if the error was cleared just before.
    ClearLastObjectMemoryError();
    EXPECT_FALSE(c.request(*heap_, live)) << c.what;
    EXPECT_EQ(LastObjectMemoryError(), c.error) << c.what;
    EXPECT_TRUE(ShapeNow() == before) << c.what;
    EXPECT_TRUE(heap_->CheckHeap()) << c.what;
  }
}

TEST_F(ObjectMemoryErrors, FreeingTwiceIsRefused) {
  void* const block = heap_->NewObject(kPlainType, 64);
  // Keeps the freed block below the top, so that it remains in the heap as a free block.
  heap_->NewObject(kPlainType, 8);
  ASSERT_TRUE(heap_->FreeObject(block));
  EXPECT_FALSE(heap_->FreeObject(block));
  EXPECT_EQ(LastObjectMemoryError(), 897);
  EXPECT_FALSE(heap_->ShrinkObject(block, 8)) << "a free block cannot be shrunk";
  // Only the 8-byte block counts as live; the refused second free must not lower the count again.
  EXPECT_EQ(heap_->LiveCount(kPlainType), 1u);
  EXPECT_TRUE(heap_->CheckHeap());
}

// Sizes near 4 GB must not wrap around in the room arithmetic.
TEST_F(ObjectMemoryErrors, HugeSizesDoNotFitAndDoNotWrap) {
  const Shape before = ShapeNow();
  // With the 16-byte header, 0xFFFFFFF0 becomes exactly 2^32, which is 0 in 32 bits, and
  // 0xFFFFFFFF gets there by rounding up to 8 alone. The last size is the largest int64, where
  // adding anything would overflow the 64-bit sum.
  for (const std::int64_t size : {std::int64_t{0xFFFF'FFFF}, std::int64_t{0xFFFF'FFF8}, std::int64_t{0xFFFF'FFF0},
                                  std::int64_t{1} << 40, std::int64_t{0x7FFF'FFFF'FFFF'FFFF}}) {
    EXPECT_EQ(heap_->NewObject(kPlainType, size), nullptr) << size;
    EXPECT_EQ(heap_->NewHandle(size), nullptr) << size;
  }
  // A huge request must not split a free block it does not fit.
  void* const hole = heap_->NewObject(kPlainType, 1000);
  heap_->NewObject(kPlainType, 8);
  heap_->FreeObject(hole);
  EXPECT_EQ(heap_->NewObject(kPlainType, std::int64_t{0xFFFF'FFF0}), nullptr);
  EXPECT_TRUE(heap_->CheckHeap());
  // Only the 8-byte block and its 16-byte header were added: 8 + 16 = 24.
  EXPECT_EQ(ShapeNow().figures.live, before.figures.live + 24);
}

TEST_F(ObjectMemoryErrors, OutOfMemoryFailsSilently) {
  // One 8-byte handle slot leaves 1,000 bytes for objects. The next request takes 984 plus a
  // 16-byte header and fills them exactly.
  TestHeap heap(8 + 1'000, 1);
  heap.RegisterTestTypes();
  EXPECT_NE(heap->NewObject(kPlainType, 1'000 - 16), nullptr);
  ClearLastObjectMemoryError();
  // Even an empty object needs a header, so size 0 fails in a full heap.
  EXPECT_EQ(heap->NewObject(kPlainType, 0), nullptr);
  EXPECT_EQ(heap->NewObject(kPooledType, kPooledSize), nullptr);
  EXPECT_EQ(heap->NewObject(kPlainType, kLargestBlock), nullptr);
  // Running out of memory is an ordinary result and sets no error, unlike a wrong request.
  EXPECT_EQ(LastObjectMemoryError(), 0);
  EXPECT_TRUE(heap->CheckHeap());
}

TEST_F(ObjectMemoryErrors, BadHandlesAreRefused) {
  EXPECT_TRUE(heap_->FreeHandle(nullptr));
  void* const block = heap_->NewObject(kPlainType, 64);
  // An object's address is not a slot of the handle table, so it is refused although it lies in
  // the heap.
  EXPECT_FALSE(heap_->FreeHandle(static_cast<Handle>(block)));
  EXPECT_EQ(LastObjectMemoryError(), 774);
  Handle handle = heap_->NewHandle(32);
  // Clears the first 774, so that the second has to come from the misaligned handle.
  ClearLastObjectMemoryError();
  // Slots are 8 bytes apart, so 4 bytes further lies inside the table but not at the start of a
  // slot.
  auto* const misaligned = reinterpret_cast<Handle>(reinterpret_cast<std::byte*>(handle) + 4);
  EXPECT_FALSE(heap_->IsHandle(misaligned));
  EXPECT_FALSE(heap_->FreeHandle(misaligned));
  EXPECT_EQ(LastObjectMemoryError(), 774);
  EXPECT_FALSE(heap_->ShrinkHandle(misaligned, 8));
  EXPECT_EQ(HandleData(nullptr), nullptr);
  EXPECT_EQ(HandleSize(nullptr), 0u);
  EXPECT_TRUE(heap_->FreeHandle(handle));
  EXPECT_TRUE(heap_->FreeHandle(handle)) << "an emptied slot frees again harmlessly";
}

TEST_F(ObjectMemoryErrors, TheHandleTableCanRunFull) {
  // Three 8-byte slots and 10,000 bytes for objects: the fourth handle fails for want of a slot,
  // with plenty of memory left.
  TestHeap heap(8 * 3 + 10'000, 3);
  Handle handles[3];
  for (Handle& handle : handles) handle = heap->NewHandle(16);
  EXPECT_EQ(heap->NewHandle(16), nullptr);
  heap->FreeHandle(handles[1]);
  EXPECT_EQ(heap->NewHandle(16), handles[1]) << "the first empty slot is reused";
}

TEST_F(ObjectMemoryErrors, MoveAllObjectsNeedsRoomAboveTheTop) {
  TestHeap heap(8 + 1'000, 1);
  heap.RegisterTestTypes();
  // Takes 616 of the 1,000 bytes with its header. The 384 left above the top cannot hold a second
  // copy, so moving everything is refused.
  heap->NewObject(kPlainType, 600);
  EXPECT_FALSE(heap->MoveAllObjects());
  EXPECT_EQ(LastObjectMemoryError(), 1198);
  EXPECT_TRUE(heap->CheckHeap());
}

TEST_F(ObjectMemoryErrors, EmptyHeapSurvivesMoveAllAndReorganize) {
  // With no objects, both operations must succeed and leave the top at the bottom.
  EXPECT_TRUE(heap_->MoveAllObjects());
  EXPECT_TRUE(heap_->Reorganize());
  EXPECT_EQ(heap_->Top(), heap_->Bottom());
  EXPECT_TRUE(heap_->CheckHeap());
  EXPECT_EQ(heap_->Statistics().free, 0u);
}

// Each kind of damage is undone before the next is done, so every failure has a single cause.
TEST_F(ObjectMemoryErrors, CheckHeapFindsBrokenBlocks) {
  void* const block = heap_->NewObject(kPlainType, 64);
  void* const hole = heap_->NewObject(kPlainType, 64);
  heap_->NewObject(kPlainType, 8);
  heap_->FreeObject(hole);
  ASSERT_TRUE(heap_->CheckHeap());

  // Leads from the data address back to the block's header, where the type, size and free link are
  // kept.
  MemoryBlock* const header = MemoryBlock::Of(block);
  header->type = MakeCode("JUNK");
  EXPECT_FALSE(heap_->CheckHeap()) << "unregistered type";
  header->type = kPlainType;
  // Larger than the whole 200,000-byte heap, so the next block would be sought beyond the top.
  header->size = 1'000'000;
  EXPECT_FALSE(heap_->CheckHeap()) << "block runs past the top";
  header->size = 64;
  MemoryBlock::Of(hole)->link = 12;
  EXPECT_FALSE(heap_->CheckHeap()) << "free link into nowhere";
  // The hole is the only free block, so 0, the end of the free list, is its proper link.
  MemoryBlock::Of(hole)->link = 0;
  EXPECT_TRUE(heap_->CheckHeap());

  // The block itself is intact; only the registered check, which refuses everything, can make
  // CheckHeap fail.
  EXPECT_TRUE(heap_->RegisterType(MakeCode("BADX"), 0, false, &IgnoreMove, [](const void*) { return false; }));
  heap_->NewObject(MakeCode("BADX"), 4);
  EXPECT_FALSE(heap_->CheckHeap()) << "the type's check refuses";
}

TEST(ObjectMemoryInitErrors, UnusableAreasAreRefused) {
  alignas(16) std::byte area[64];
  ObjectMemory heap;
  // The refused areas are, in turn, a null start, an empty range, a reversed range, one smaller
  // than an 8-byte slot and one with alignment 12.
  EXPECT_FALSE(heap.Init(nullptr, area, 8, false));
  EXPECT_FALSE(heap.Init(area, area, 8, false));
  EXPECT_FALSE(heap.Init(area + 8, area, 8, false));
  EXPECT_FALSE(heap.Init(area, area + 4, 8, false)) << "no room for one slot";
  EXPECT_FALSE(heap.Init(area, area + 64, 12, false)) << "alignment not a power of two";
  // After refused initialisations the heap must answer every call with a failure instead of
  // touching memory.
  EXPECT_FALSE(heap.IsInitialized());
  EXPECT_EQ(heap.NewHandle(8), nullptr);
  EXPECT_FALSE(heap.CheckHeap());
  EXPECT_FALSE(heap.Reorganize());
}

// The two program-wide heaps in a small arena of their own, with the leak
// checks of the shut-down.
TEST(ObjectMemoryLeaks, ShutDownReportsHandlesStillInUse) {
  // The order matters: the arena must exist first, the frame memory takes its 100,000 bytes, and
  // the object memory then takes all that remains. Swapped, the frame memory would find nothing
  // left.
  ASSERT_TRUE(TheRawMemory().Allocate(kMinRawMemoryBytes));
  ASSERT_TRUE(InitFrameMemory(100'000, 64));
  ASSERT_TRUE(InitObjectMemory(kDefaultHandleTableSize));
  EXPECT_TRUE(TheRawMemory().IsExhausted());
  EXPECT_EQ(TheRawMemory().Reserve(8), nullptr);
  EXPECT_TRUE(TheFrameMemory().ReorganizesOnDemand());
  EXPECT_FALSE(TheObjectMemory().ReorganizesOnDemand());

  ClearLastObjectMemoryError();
  // With no handles in use, both checks succeed and set no error.
  EXPECT_TRUE(CheckHandleLeaks());
  EXPECT_TRUE(CheckFrameLeaks());
  EXPECT_EQ(LastObjectMemoryError(), 0);

  Handle text = TheObjectMemory().NewHandle(100);
  Handle bitmap = TheFrameMemory().NewHandle(1'000);
  ASSERT_NE(text, nullptr);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_FALSE(CheckHandleLeaks());
  // 606 stands for the object memory's handles and 1273 for the frame memory's, so the number
  // tells which heap still has some.
  EXPECT_EQ(LastObjectMemoryError(), 606);
  EXPECT_FALSE(CheckFrameLeaks());
  EXPECT_EQ(LastObjectMemoryError(), 1273);

  // Released with both handles still in use: the arena goes regardless, and the object memory
  // becomes uninitialised with it.
  ReleaseRawMemory();
  EXPECT_FALSE(TheRawMemory().IsAllocated());
  EXPECT_FALSE(TheObjectMemory().IsInitialized());
  ClearLastObjectMemoryError();
  EXPECT_TRUE(CheckHandleLeaks()) << "safe after the release";
  EXPECT_TRUE(CheckFrameLeaks());
  ReleaseRawMemory();  // twice is harmless
}

}  // namespace
}  // namespace velto
