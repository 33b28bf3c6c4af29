// The busy counter between the GUI thread (`USER`) and the real-time side
// (`RLTM`): the real-time caller never waits, the GUI caller waits its turn,
// and the heap stays sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "kernel/memory/ObjectMemory.h"
#include "kernel/ObjectMemoryTestHeap.h"
#include "support/WaitFor.h"

namespace velto {
namespace {

using test::kPlainType;
using test::kPooledSize;
using test::kPooledType;
using test::TestHeap;

// While the GUI thread is inside an operation (here: a compaction, whose
// relocation callback holds it there), a real-time request fails at once.
struct Rendezvous {
  std::atomic<bool> guiInside{false};
  std::atomic<int> realTimeResult{-1};  // -1 none yet, 0 failed, 1 served
};
Rendezvous* rendezvous = nullptr;

void HoldWhileRealTimeTries(ObjectMemory&, const void*, void*) {
  if (rendezvous->guiInside.exchange(true)) return;
  test::SpinFor([] { return rendezvous->realTimeResult.load() >= 0; });
}

// The real-time side frees a block as soon as no GUI operation is inside;
// false when it never got in.
bool FreeOnceLetIn(ObjectMemory& heap, void* block) {
  return test::SpinFor([&] { return heap.FreeObjectFor(kCallerRealTime, block); });
}

TEST(ObjectMemoryThreads, RealTimeCallerFailsAtOnceWhileTheGuiIsInside) {
  TestHeap heap(200'000);
  heap.RegisterTestTypes();
  ASSERT_TRUE(heap->RegisterType(MakeCode("HOLD"), 0, false, &HoldWhileRealTimeTries));
  Rendezvous meeting;
  rendezvous = &meeting;

  void* const hole = heap->NewObject(kPlainType, 100);
  heap->NewObject(MakeCode("HOLD"), 16);  // moves when the hole closes
  heap->FreeObject(hole);

  std::thread realTime([&heap, &meeting] {
    if (!test::SpinFor([&] { return meeting.guiInside.load(); })) return;  // never inside: the result says so
    void* const block = heap->NewObjectFor(kCallerRealTime, kPooledType, kPooledSize);
    meeting.realTimeResult.store(block != nullptr ? 1 : 0);
  });
  EXPECT_TRUE(heap->Reorganize());
  realTime.join();
  rendezvous = nullptr;

  EXPECT_EQ(meeting.realTimeResult.load(), 0);
  EXPECT_EQ(heap->LiveCount(kPooledType), 0u);
  // Outside an operation the same request is served.
  EXPECT_NE(heap->NewObjectFor(kCallerRealTime, kPooledType, kPooledSize), nullptr);
  EXPECT_TRUE(heap->CheckHeap());
}

bool AllBytesAre(const void* block, std::uint32_t bytes, unsigned char value) {
  const auto* const first = static_cast<const unsigned char*>(block);
  return std::all_of(first, first + bytes, [value](unsigned char byte) { return byte == value; });
}

// Both threads hammer the heap; every block a thread got is its own, the
// counts add up and the heap is sound afterwards.
TEST(ObjectMemoryThreads, GuiAndRealTimeShareTheHeap) {
  TestHeap heap(4'000'000, 256);
  heap.RegisterTestTypes();
  constexpr int kRounds = 20'000;
  std::atomic<bool> start{false};
  std::atomic<bool> guiDone{false};
  std::atomic<int> realTimeServed{0};
  std::atomic<int> overwritten{0};  // real-time blocks someone else wrote into
  std::atomic<int> realTimeFailedFrees{0};
  int failedFrees = 0;

  std::thread realTime([&] {
    std::vector<void*> mine;
    if (!test::SpinFor([&] { return start.load(); })) return;
    // Runs as long as the GUI thread does, and a little beyond.
    for (int extra = 0; extra < 1'000; extra += guiDone.load() ? 1 : 0) {
      if (void* const block = heap->NewObjectFor(kCallerRealTime, kPooledType, kPooledSize)) {
        std::memset(block, 0xAB, kPooledSize);
        mine.push_back(block);
        ++realTimeServed;
      }
      if (mine.size() > 32) {
        for (void* block : mine) {
          if (!AllBytesAre(block, kPooledSize, 0xAB)) overwritten.fetch_add(1);
          if (!FreeOnceLetIn(*heap, block)) realTimeFailedFrees.fetch_add(1);
        }
        mine.clear();
      }
    }
    for (void* block : mine) {
      if (!FreeOnceLetIn(*heap, block)) realTimeFailedFrees.fetch_add(1);
    }
  });

  std::vector<void*> gui;
  std::vector<Handle> handles;
  start.store(true);
  for (int i = 0; i < kRounds; ++i) {
    switch (i % 4) {
      case 0:
        gui.push_back(heap->NewObject(kPlainType, 24 + i % 200));
        break;
      case 1:
        gui.push_back(heap->NewObject(kPooledType, kPooledSize));
        break;
      case 2:
        if (handles.size() < 200) handles.push_back(heap->NewHandle(64));
        break;
      default:
        if (!gui.empty()) {
          failedFrees += heap->FreeObject(gui.front()) ? 0 : 1;
          gui.erase(gui.begin());
        }
        if (handles.size() > 100) {
          failedFrees += heap->FreeHandle(handles.front()) ? 0 : 1;
          handles.erase(handles.begin());
        }
    }
  }
  guiDone.store(true);
  realTime.join();

  // Checked only now: a failed ASSERT above would leave the other thread
  // running and end the whole test program.
  EXPECT_EQ(failedFrees, 0);
  EXPECT_EQ(realTimeFailedFrees.load(), 0);
  EXPECT_EQ(overwritten.load(), 0);
  EXPECT_GT(realTimeServed.load(), 0);
  for (void* block : gui) EXPECT_TRUE(heap->FreeObject(block));
  for (Handle handle : handles) EXPECT_TRUE(heap->FreeHandle(handle));
  EXPECT_EQ(heap->LiveCount(kPooledType), 0u);
  EXPECT_EQ(heap->LiveCount(kPlainType), 0u);
  EXPECT_FALSE(heap->HasUsedHandles());
  EXPECT_TRUE(heap->CheckHeap());
}

// Blocks change hands: the real-time side frees the GUI thread's blocks
// (many of them out of its own stock) and the GUI thread frees the real-time
// side's (into its stock). No block is ever in two hands at once and the
// live count adds up.
TEST(ObjectMemoryThreads, PooledBlocksFreedByTheOtherThread) {
  TestHeap heap(2'000'000, 16);
  heap.RegisterTestTypes();
  constexpr int kRounds = 20'000;
  constexpr unsigned char kGuiMark = 0x5A, kRealTimeMark = 0xA5;
  std::array<std::atomic<void*>, 32> toRealTime{}, toGui{};
  std::atomic<bool> guiDone{false};
  std::atomic<int> corrupted{0};
  std::atomic<int> realTimeFailedFrees{0};

  std::thread realTime([&] {
    const auto drain = [&] {
      bool any = false;
      for (auto& slot : toRealTime) {
        if (void* const block = slot.exchange(nullptr)) {
          any = true;
          if (!AllBytesAre(block, kPooledSize, kGuiMark)) corrupted.fetch_add(1);
          if (!FreeOnceLetIn(*heap, block)) realTimeFailedFrees.fetch_add(1);
        }
      }
      return any;
    };
    while (!guiDone.load() || drain()) {
      drain();
      void* const block = heap->NewObjectFor(kCallerRealTime, kPooledType, kPooledSize);
      if (block == nullptr) continue;
      std::memset(block, kRealTimeMark, kPooledSize);
      bool handed = false;
      for (auto& slot : toGui) {
        void* empty = nullptr;
        if (slot.compare_exchange_strong(empty, block)) {
          handed = true;
          break;
        }
      }
      if (!handed && !FreeOnceLetIn(*heap, block)) realTimeFailedFrees.fetch_add(1);
    }
  });

  int guiFailures = 0;
  std::vector<void*> mine;
  const auto freeFromRealTime = [&] {
    for (auto& slot : toGui) {
      if (void* const block = slot.exchange(nullptr)) {
        if (!AllBytesAre(block, kPooledSize, kRealTimeMark)) corrupted.fetch_add(1);
        guiFailures += heap->FreeObject(block) ? 0 : 1;
      }
    }
  };
  for (int i = 0; i < kRounds; ++i) {
    void* const block = heap->NewObject(kPooledType, kPooledSize);
    if (block == nullptr) {
      ++guiFailures;
      continue;
    }
    std::memset(block, kGuiMark, kPooledSize);
    if (i % 2 == 0) {
      auto& slot = toRealTime[static_cast<std::size_t>(i / 2) % toRealTime.size()];
      if (!test::SpinFor([&] { return slot.load() == nullptr; })) {
        ++guiFailures;  // the real-time side stopped taking blocks
        mine.push_back(block);
        continue;
      }
      slot.store(block);
    } else {
      mine.push_back(block);
    }
    if (mine.size() > 100) {
      for (void* own : mine) {
        if (!AllBytesAre(own, kPooledSize, kGuiMark)) corrupted.fetch_add(1);
        guiFailures += heap->FreeObject(own) ? 0 : 1;
      }
      mine.clear();
    }
    freeFromRealTime();
  }
  guiDone.store(true);
  realTime.join();
  freeFromRealTime();
  for (void* own : mine) guiFailures += heap->FreeObject(own) ? 0 : 1;

  EXPECT_EQ(guiFailures, 0);
  EXPECT_EQ(realTimeFailedFrees.load(), 0);
  EXPECT_EQ(corrupted.load(), 0);
  EXPECT_EQ(heap->LiveCount(kPooledType), 0u);
  EXPECT_TRUE(heap->CheckHeap());
}

// The soundness check walks every block header and the pools; the real-time
// side, which takes blocks from the top of the heap and from the pools at any
// moment, must not make a sound heap look damaged half-way through a walk.
TEST(ObjectMemoryThreads, TheHeapCheckHoldsOffTheRealTimeSide) {
  TestHeap heap(4'000'000, 256);
  heap.RegisterTestTypes();
  constexpr int kChecks = 2'000;
  std::atomic<bool> checksDone{false};
  std::atomic<int> realTimeFailedFrees{0};

  std::thread realTime([&] {
    std::vector<void*> mine;
    while (!checksDone.load()) {
      if (void* const block = heap->NewObjectFor(kCallerRealTime, kPooledType, kPooledSize)) mine.push_back(block);
      // Every other round the blocks go back to the pool, so that both the
      // top of the heap and the pool keep changing.
      if (mine.size() > 64) {
        for (void* block : mine) {
          if (!FreeOnceLetIn(*heap, block)) realTimeFailedFrees.fetch_add(1);
        }
        mine.clear();
      }
    }
    for (void* block : mine) {
      if (!FreeOnceLetIn(*heap, block)) realTimeFailedFrees.fetch_add(1);
    }
  });

  int damaged = 0;
  for (int i = 0; i < kChecks; ++i) damaged += heap->CheckHeap() ? 0 : 1;
  checksDone.store(true);
  realTime.join();

  EXPECT_EQ(damaged, 0);
  EXPECT_EQ(realTimeFailedFrees.load(), 0);
  EXPECT_TRUE(heap->CheckHeap());
}

}  // namespace
}  // namespace velto
