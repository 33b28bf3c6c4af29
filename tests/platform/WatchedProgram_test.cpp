// A program started and watched for a while (the browser's opener): one
// that ends failing within the watch says so at once; one still running
// when the watch ends is followed, and its later end is told too.
#include <gtest/gtest.h>

#include "platform/system/HostProcess.h"
#include "support/WaitFor.h"

namespace velto::platform {
namespace {

TEST(WatchedProgram, AnEndWithinTheWatchIsItsAnswerAndALaterEndIsFollowed) {
  LaterEnd later;
  EXPECT_EQ(StartProgramWatched("/bin/sh", {"-c", "exit 3"}, "", 5000, later), 3);
  EXPECT_EQ(later, nullptr) << "nothing is left to follow";

  EXPECT_EQ(StartProgramWatched("/bin/sh", {"-c", "sleep 0.5; exit 4"}, "", 20, later), 0);
  ASSERT_NE(later, nullptr);
  ASSERT_TRUE(test::WaitFor([&] { return later->load() != kStillRunning; }));
  EXPECT_EQ(later->load(), 4);

  EXPECT_EQ(StartProgramWatched("/bin/sh", {"-c", "sleep 0.5"}, "", 20, later), 0);
  ASSERT_NE(later, nullptr);
  ASSERT_TRUE(test::WaitFor([&] { return later->load() != kStillRunning; }));
  EXPECT_EQ(later->load(), 0) << "a program that ends well is no failure";
}

}  // namespace
}  // namespace velto::platform
