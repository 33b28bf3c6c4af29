// The watches of marked calls across threads: a thread that ended gives its
// watch back, every call is told apart by its number, and a reader sees a
// call's number and start as they were when it entered. Runs under
// ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include "platform/system/CrashJournal.h"
#include "support/WaitFor.h"

namespace velto::platform {
namespace {

// More threads than there are watches, one after the other.
constexpr int kThreadsInTurn = 150;

TEST(MarkedCallsThreads, ThreadsInTurnAreEachWatchedUnderANumberOfTheirOwn) {
  static const char kLibrary[] = "/plug-ins/InTurn.so";
  std::set<std::uint64_t> numbers;
  for (int i = 0; i < kThreadsInTurn; ++i) {
    std::atomic<bool> inside{false}, release{false};
    std::thread calling([&] {
      const CrashJournalMark calling(kLibrary);
      inside = true;
      while (!release.load()) std::this_thread::yield();
    });
    ASSERT_TRUE(test::WaitFor([&] { return inside.load(); }));
    const MarkedCall seen = MarkedCallRunningFor(0);
    release = true;
    calling.join();
    ASSERT_EQ(seen.what, kLibrary) << "thread " << i << " went unwatched: a watch was not given back";
    EXPECT_TRUE(numbers.insert(seen.call).second) << "thread " << i << " got a number given before";
  }
  EXPECT_EQ(MarkedCallRunningFor(0).what, nullptr);
}

TEST(MarkedCallsThreads, AReaderBesideThreadsMarkingAtFullSpeedSeesWholeCalls) {
  static const char kLibrary[] = "/plug-ins/Busy.so";
  constexpr int kCallers = 4;
  std::atomic<bool> stop{false};
  std::vector<std::thread> callers;
  for (int i = 0; i < kCallers; ++i) {
    callers.emplace_back([&] {
      while (!stop.load(std::memory_order_relaxed)) {
        const CrashJournalMark calling(kLibrary);
        const CrashJournalMark nested("inner");
      }
    });
  }
  for (int i = 0; i < 20000; ++i) {
    const MarkedCall call = MarkedCallRunningFor(0);
    if (call.what == nullptr) continue;
    EXPECT_EQ(call.what, kLibrary) << "only the outermost call is watched";
    EXPECT_NE(call.call, 0u);
    EXPECT_GT(call.startedMs, 0);
  }
  stop = true;
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(WaitForMarkedCalls(0).what, nullptr) << "every call returned";
}

}  // namespace
}  // namespace velto::platform
