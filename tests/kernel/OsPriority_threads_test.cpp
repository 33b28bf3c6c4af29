#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "kernel/OsPriority.h"
#include "kernel/OsTestSupport.h"
#include "platform/HostPriority.h"
#include "platform/UnprivilegedThread.h"

namespace velto {
namespace {

// One engine thread registered for as long as the object lives.
class RegisteredEngineThread {
 public:
  RegisteredEngineThread()
      : thread_([this] {
          const platform::EngineThreadRegistration registration;
          registered_ = true;
          // Sleeps rather than spins: it may run under real-time scheduling.
          while (!done_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }) {
    while (!registered_) std::this_thread::yield();
  }
  ~RegisteredEngineThread() {
    done_ = true;
    thread_.join();
  }
  RegisteredEngineThread(const RegisteredEngineThread&) = delete;
  RegisteredEngineThread& operator=(const RegisteredEngineThread&) = delete;

 private:
  std::atomic<bool> registered_{false};
  std::atomic<bool> done_{false};
  std::thread thread_;
};

TEST(RealTimePriority, GoesToEngineThreadsOnly) {
  {
    const RegisteredEngineThread engine;
    EXPECT_EQ(platform::RegisteredEngineThreadCount(), 1);
    std::int32_t result = 0;
    const std::string shown = test::BoxShownBy([&] { result = SetRealTimePriority(true); });
    // An ordinary user without a real-time allowance is refused (the next test);
    // either way the wish stands for the engine's threads.
    EXPECT_EQ(shown, result == 0 ? "Error : KRNL-1427 : Couldn't set high priority" : "");
    EXPECT_TRUE(platform::EngineThreadsRealTimeWanted());
    EXPECT_TRUE(RunsAtNormalPriority());  // the calling (GUI) thread is never raised

    EXPECT_EQ(test::BoxShownBy([&] { EXPECT_EQ(SetRealTimePriority(false), -1); }), "");
    EXPECT_FALSE(platform::EngineThreadsRealTimeWanted());
  }
  EXPECT_EQ(platform::RegisteredEngineThreadCount(), 0);
}

TEST(RealTimePriority, ARefusalIsReportedAndTheEngineGoesOn) {
  const RegisteredEngineThread engine;
  std::int32_t result = -1;
  std::string shown;
  ASSERT_TRUE(platform::RunUnprivileged([&] { shown = test::BoxShownBy([&] { result = SetRealTimePriority(true); }); }));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(shown, "Error : KRNL-1427 : Couldn't set high priority");
  EXPECT_TRUE(platform::EngineThreadsRealTimeWanted());
  EXPECT_EQ(test::BoxShownBy([&] { EXPECT_EQ(SetRealTimePriority(false), -1); }), "");
  EXPECT_FALSE(platform::EngineThreadsRealTimeWanted());
}

}  // namespace
}  // namespace velto
