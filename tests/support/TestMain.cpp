// The main function of every test program: GoogleTest with each test in
// folders of its own, and with --velto_fork_each each in a process of its
// own (support/ForkEachTest.h).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#if defined(VELTO_TEST_COVERAGE)
#include "support/CoverageRecorder.h"
#endif
#include "support/ForkEachTest.h"
#include "support/IsolatedFolders.h"
#include "support/TestCpuTimes.h"

int main(int argc, char** argv) {
  // Tests never touch a real screen or sound card, however they are started;
  // a test that wants another driver sets it itself.
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  // Nor a session bus: the user's, or one the D-Bus library would have
  // dbus-launch start on a test's own X server where that program is
  // installed (left running until the server ends). The tests of the
  // program's own look for a bus set the address themselves.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  const bool fork_each = velto::test::TakeForkEachFlags(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // GoogleTest owns its listeners and deletes them at the end.
  ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
#if defined(VELTO_TEST_COVERAGE)
  listeners.Append(std::make_unique<velto::test::CoverageRecorder>().release());
#endif
  listeners.Append(std::make_unique<velto::test::IsolatedFolders>().release());
  if (velto::test::TestCpuTimesAsked() && !fork_each) {
    listeners.Append(std::make_unique<velto::test::TestCpuTimes>().release());
  }
  if (fork_each) {
    velto::test::RunEachTestInAChild();
  }
  return RUN_ALL_TESTS();
}
