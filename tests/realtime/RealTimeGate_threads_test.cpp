// The gate between the GUI thread and a real-time pass: what a hold keeps
// out, how holds nest, and (under ThreadSanitizer) that plain data written by
// the holder and by the passes is never touched by both at once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "realtime/core/RealTimeGate.h"
#include "support/WaitFor.h"

namespace velto {
namespace {

TEST(RealTimeGateTest, AHoldKeepsTryingPassesOutAndNestsAndEnterStillGoesIn) {
  RealTimeGate gate;
  EXPECT_TRUE(gate.TryEnter());
  EXPECT_FALSE(gate.Enter()) << "a second pass while one is inside";
  gate.Leave();
  EXPECT_FALSE(gate.IsIdle());
  gate.Leave();
  EXPECT_TRUE(gate.IsIdle());

  gate.Hold();
  gate.Hold();
  EXPECT_FALSE(gate.TryEnter());
  EXPECT_FALSE(static_cast<bool>(GatePass{gate}));
  EXPECT_TRUE(gate.IsIdle()) << "a refused pass leaves at once";
  gate.Release();
  EXPECT_TRUE(gate.IsHeld()) << "holds nest";
  EXPECT_TRUE(gate.Enter()) << "Enter goes in held or not";
  EXPECT_FALSE(gate.WaitIdleFor(1));
  gate.Leave();
  gate.Release();
  gate.Release();  // never below 0
  EXPECT_EQ(gate.Holds(), 0);
  EXPECT_TRUE(static_cast<bool>(GatePass{gate}));
  EXPECT_TRUE(gate.IsIdle());
}

TEST(RealTimeGateTest, TheHolderAndThePassesNeverTouchTheDataTogether) {
  RealTimeGate gate;
  int shared = 0;  // plain: ThreadSanitizer reports any unguarded pair
  std::atomic<bool> done{false};
  std::atomic<int> passes{0};
  std::thread realTime([&] {
    while (!done.load()) {
      if (const GatePass pass{gate}) {
        shared += 1;
        passes.fetch_add(1);
      }
      std::this_thread::yield();
    }
  });
  // Each round the holder changes the data under its hold, then lets at
  // least one pass in before it holds again, so the two interleave however
  // busy the machine is.
  constexpr int kRounds = 200;
  bool passesCame = true;
  for (int round = 0; round < kRounds && passesCame; ++round) {
    gate.Hold();
    shared += 1000;
    gate.Release();
    const int seen = passes.load();
    passesCame = test::SpinFor([&] { return passes.load() != seen; });
  }
  done.store(true);
  realTime.join();
  ASSERT_TRUE(passesCame) << "the real-time thread stopped passing the released gate";
  EXPECT_GE(passes.load(), kRounds);
  EXPECT_EQ(shared, kRounds * 1000 + passes.load());
}

}  // namespace
}  // namespace velto
