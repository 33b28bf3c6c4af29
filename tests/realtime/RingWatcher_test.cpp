// A watcher reads a ring beside its reader: only what arrives after it
// started, never taking anything, and skipping ahead when it fell behind.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "realtime/core/RingWatcher.h"

namespace velto {
namespace {

std::vector<int> Drain(RingWatcher<int>& watcher) {
  std::vector<int> seen;
  int value = 0;
  while (watcher.Next(value)) seen.push_back(value);
  return seen;
}

TEST(RingWatcherTest, SeesOnlyNewRecordsAndLeavesThemToTheReader) {
  std::array<int, 8> storage{};
  FixedRing<int> ring;
  ring.Attach(storage.data(), storage.size());
  ring.Push(1);
  RingWatcher<int> watcher(ring);
  EXPECT_TRUE(Drain(watcher).empty()) << "what was there before it started";
  ring.Push(2);
  ring.Push(3);
  EXPECT_EQ(Drain(watcher), (std::vector<int>{2, 3}));
  EXPECT_EQ(ring.Count(), 3u) << "the ring's own reader still has everything";
  int taken = 0;
  ASSERT_TRUE(ring.Pop(taken));
  EXPECT_EQ(taken, 1);
  // The reader and the writer move on round the ring; the watcher follows.
  for (int i = 4; i < 20; ++i) {
    ring.Pop(taken);
    ring.Push(i);
    EXPECT_EQ(Drain(watcher), (std::vector<int>{i}));
  }
}

TEST(RingWatcherTest, AWatcherFarBehindSkipsToThePresent) {
  std::array<int, 8> storage{};
  FixedRing<int> ring;
  ring.Attach(storage.data(), storage.size());
  RingWatcher<int> watcher(ring);
  int taken = 0;
  for (int i = 0; i < 5; ++i) {
    ring.Push(i);
    ring.Pop(taken);
  }
  EXPECT_TRUE(Drain(watcher).empty()) << "half the ring behind: the slots may be written again";
  ring.Push(42);
  EXPECT_EQ(Drain(watcher), (std::vector<int>{42}));

  FixedRing<int> detached;
  RingWatcher<int> none(detached);
  EXPECT_TRUE(Drain(none).empty());
}

}  // namespace
}  // namespace velto
