// The system's own message box, shown while the program has no window of
// its own: a stop signal that came before it opens no box, and one that
// comes while a box waits ends the process at once (no loop of the program
// runs to read the flag then).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "platform/system/StopSignals.h"
#include "platform/window/SystemBox.h"
#include "support/WaitFor.h"

namespace velto::platform {
namespace {

constexpr const char* kButtons[] = {"Yes", "No"};

TEST(SystemBox, AStopThatCameBeforeTheBoxAnswersItsEscapeButton) {
  const StopSignalScope scope;
  NoteStop(SIGTERM);
  SystemBoxRequest request;
  request.text = "Continue Logging ?";
  request.buttons = kButtons;
  request.buttonCount = 2;
  request.defaultButton = 0;
  request.escapeButton = 1;
  EXPECT_EQ(ShowSystemBox(request), 1);
}

TEST(SystemBox, AStopSignalWhileABoxWaitsEndsTheProcessAtOnce) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const StopSignalScope scope;
    const EndAtOnceOnStopSignal waiting;
    const char byte = 1;
    (void)!::write(ready[1], &byte, 1);
    for (;;) ::pause();  // as a box's own event loop waits
  }
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ::kill(child, SIGTERM);
  int status = 0;
  const bool ended = test::WaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; });
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  ASSERT_TRUE(ended) << "the wait held the process after SIGTERM";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
}

}  // namespace
}  // namespace velto::platform
