#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kernel/messages/Log.h"
#include "kernel/messages/Message.h"

namespace velto {
namespace {

// The GUI, timer and audio threads append at once: every line arrives whole,
// each thread's lines stay in their order, and the block never overflows.
TEST(LogThreads, ThreeThreadsAppendWithoutLosingOrMixingLines) {
  GuiIsUp = -1;
  LogFileModus = 0;
  LogFileSize = 64;
  StartLog();
  RestartLogClock();

  constexpr int kLinesPerThread = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([t] {
      RealTimeLogScope callback;
      for (int i = 0; i < kLinesPerThread; ++i) Log(0, 0, "thread %i line %i", t, i);
    });
  }
  // The GUI thread reads the log meanwhile.
  for (int i = 0; i < 50; ++i) EXPECT_LE(LogContents().size(), 64u * 1024);
  for (std::thread& thread : threads) thread.join();

  const std::string log = LogContents();
  int next[3] = {0, 0, 0};
  for (std::size_t at = 0; at < log.size();) {
    const std::size_t end = log.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    const std::string text = log.substr(at + 12, end - at - 12);
    int thread = -1;
    int line = -1;
    ASSERT_EQ(std::sscanf(text.c_str(), "thread %d line %d", &thread, &line), 2) << text;
    ASSERT_GE(thread, 0);
    ASSERT_LT(thread, 3);
    EXPECT_EQ(line, next[thread]++);
    at = end + 2;
  }
  EXPECT_EQ(next[0] + next[1] + next[2], 3 * kLinesPerThread);

  LogFileSize = 0;
  StartLog();
  GuiIsUp = 0;
}

// Lines that no longer fit are dropped by every thread alike.
TEST(LogThreads, AFullLogDropsLinesFromEveryThread) {
  GuiIsUp = -1;
  LogFileSize = 1;
  StartLog();
  RestartLogClock();
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 200; ++i) LogLine("0123456789");
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(LogContents().size(), 1024u / 24 * 24);
  LogFileSize = 0;
  StartLog();
  GuiIsUp = 0;
}

}  // namespace
}  // namespace velto
