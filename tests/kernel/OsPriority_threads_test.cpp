#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "kernel/OsPriority.h"
#include "kernel/OsTestSupport.h"
#include "platform/HostPriority.h"

namespace velto {
namespace {

TEST(RealTimePriority, GoesToEngineThreadsOnlyAndGoesOnWhenRefused) {
  std::atomic<bool> registered{false};
  std::atomic<bool> done{false};
  std::thread engine([&] {
    const platform::EngineThreadRegistration registration;
    registered = true;
    while (!done) std::this_thread::yield();
  });
  while (!registered) std::this_thread::yield();
  EXPECT_EQ(platform::RegisteredEngineThreadCount(), 1);

  std::int32_t result = 0;
  const std::string shown = test::BoxShownBy([&] { result = SetRealTimePriority(true); });
  if (result == 0) {
    EXPECT_EQ(shown, "Error : KRNL-1427 : Couldn't set high priority");  // no real-time allowance here
  } else {
    EXPECT_EQ(shown, "");
  }
  EXPECT_TRUE(platform::EngineThreadsRealTimeWanted());
  EXPECT_TRUE(RunsAtNormalPriority());  // the calling (GUI) thread is never raised

  EXPECT_EQ(test::BoxShownBy([&] { EXPECT_EQ(SetRealTimePriority(false), -1); }), "");
  EXPECT_FALSE(platform::EngineThreadsRealTimeWanted());
  done = true;
  engine.join();
  EXPECT_EQ(platform::RegisteredEngineThreadCount(), 0);
}

}  // namespace
}  // namespace velto
