// Work run in a child process: its answer comes back, and a child that
// crashes, gives nothing, hangs, or closes its answer pipe and goes on
// running never holds the program past the deadline. A stop signal ends
// the wait at once without blaming the child.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>
#include <vector>

#include "platform/system/PlugInLibrary.h"
#include "platform/system/StopSignals.h"

namespace velto::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

[[noreturn]] void SleepForever() {
  for (;;) pause();
}

TEST(IsolatedRun, EachWayAChildEndsGivesItsOwnAnswer) {
  struct Case {
    const char* what;
    Bytes (*work)();
    IsolatedRun expected;
    Bytes answer;
  };
  const Case cases[] = {
      {"answers", [] { return Bytes{1, 2, 3}; }, IsolatedRun::Done, {1, 2, 3}},
      {"gives nothing", [] { return Bytes{}; }, IsolatedRun::Failed, {}},
      {"dies", []() -> Bytes { std::_Exit(9); }, IsolatedRun::Crashed, {}},
      {"hangs", []() -> Bytes { SleepForever(); }, IsolatedRun::TimedOut, {}},
      // The pipe ends, but the child is still there: the wait for it has
      // the same deadline.
      {"closes its descriptors and hangs",
       []() -> Bytes {
         for (int fd = 3; fd < 1024; ++fd) close(fd);
         SleepForever();
       },
       IsolatedRun::TimedOut,
       {}},
  };
  for (const Case& c : cases) {
    Bytes answer{9};
    // Only a child that is to hang meets the short deadline: on a busy
    // machine the others may take longer than it just to start.
    const std::int32_t deadlineMs = c.expected == IsolatedRun::TimedOut ? 300 : 60000;
    EXPECT_EQ(RunIsolated(c.work, deadlineMs, 16, answer), c.expected) << c.what;
    EXPECT_EQ(answer, c.answer) << c.what;
  }
}

TEST(IsolatedRun, AStopSignalEndsTheWaitWithoutBlamingTheChild) {
  const StopSignalScope scope;
  NoteStop(SIGTERM);
  Bytes answer;
  EXPECT_EQ(RunIsolated([]() -> Bytes { SleepForever(); }, 60000, 16, answer), IsolatedRun::Stopped);
}

}  // namespace
}  // namespace velto::platform
