#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "kernel/system/OsPriority.h"
#include "kernel/OsTestSupport.h"
#include "platform/system/HostPriority.h"
#include "platform/system/UnprivilegedThread.h"
#include "support/WaitFor.h"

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
    // Bounded: a thread that never starts fails the test that made it.
    EXPECT_TRUE(test::SpinFor([this] { return registered_.load(); })) << "the engine thread never registered";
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

constexpr const char* kRefusal = "Error : KRNL-1427 : Couldn't set high priority";

// The refusal as first shown: the error, then what to do about it, whole
// (the box holds 255 characters).
bool IsToldWithAdvice(const std::string& shown) {
  const std::string ending = "and log in again.";
  return shown.rfind(kRefusal, 0) == 0 && shown.find("group 'audio'") != std::string::npos &&
         shown.find("rtprio") != std::string::npos && shown.size() >= ending.size() &&
         shown.compare(shown.size() - ending.size(), ending.size(), ending) == 0;
}

// Every test starts as a user who was never told about a refusal.
class RealTimePriority : public ::testing::Test {
 protected:
  void SetUp() override { HighPriorityRefusalTold = 0; }
  void TearDown() override { HighPriorityRefusalTold = 0; }
};

TEST_F(RealTimePriority, GoesToEngineThreadsOnly) {
  {
    const RegisteredEngineThread engine;
    EXPECT_EQ(platform::RegisteredEngineThreadCount(), 1);
    Outcome result = Outcome::Failed;
    const std::string shown = test::BoxShownBy([&] { result = SetRealTimePriority(true); });
    // An ordinary user without a real-time allowance is refused (the next test);
    // either way the wish stands for the engine's threads.
    EXPECT_TRUE(!Succeeded(result) ? IsToldWithAdvice(shown) : shown.empty()) << shown;
    EXPECT_TRUE(platform::EngineThreadsRealTimeWanted());
    EXPECT_TRUE(RunsAtNormalPriority());  // the calling (GUI) thread is never raised

    EXPECT_EQ(test::BoxShownBy([&] { EXPECT_EQ(SetRealTimePriority(false), Outcome::Done); }), "");
    EXPECT_FALSE(platform::EngineThreadsRealTimeWanted());
  }
  EXPECT_EQ(platform::RegisteredEngineThreadCount(), 0);
}

// Threads end in any order: the one that registered first leaves the
// others registered.
TEST_F(RealTimePriority, AnEngineThreadThatEndsLeavesTheOthersRegistered) {
  auto first = std::make_unique<RegisteredEngineThread>();
  auto second = std::make_unique<RegisteredEngineThread>();
  const RegisteredEngineThread third;
  EXPECT_EQ(platform::RegisteredEngineThreadCount(), 3);
  first.reset();
  EXPECT_EQ(platform::RegisteredEngineThreadCount(), 2);
  second.reset();
  EXPECT_EQ(platform::RegisteredEngineThreadCount(), 1);
}

// Told once with what to do, and only logged at every later refusal: a user
// without real-time rights is not stopped by the same box at every start.
TEST_F(RealTimePriority, ARefusalIsToldOnceWithAdviceAndTheEngineGoesOn) {
  const RegisteredEngineThread engine;
  Outcome result = Outcome::Done;
  std::string shown;
  ASSERT_TRUE(platform::RunUnprivileged([&] { shown = test::BoxShownBy([&] { result = SetRealTimePriority(true); }); }));
  EXPECT_EQ(result, Outcome::Failed);
  EXPECT_TRUE(IsToldWithAdvice(shown)) << shown;
  EXPECT_NE(HighPriorityRefusalTold, 0);
  ASSERT_TRUE(platform::RunUnprivileged([&] { shown = test::BoxShownBy([&] { result = SetRealTimePriority(true); }); }));
  EXPECT_EQ(result, Outcome::Failed);
  EXPECT_EQ(shown, "");
  EXPECT_TRUE(platform::EngineThreadsRealTimeWanted());
  EXPECT_EQ(test::BoxShownBy([&] { EXPECT_EQ(SetRealTimePriority(false), Outcome::Done); }), "");
  EXPECT_FALSE(platform::EngineThreadsRealTimeWanted());
}

}  // namespace
}  // namespace velto
