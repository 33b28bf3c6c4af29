// The scripted user of the whole-program tests when the program never gets
// where the user waits: giving up ends the program's run, even at a start
// question no quit command can close, and the failure says what the
// screen showed.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/dialogs/MessageQuestion.h"
#include "gui/objects/Iactor.h"

namespace velto::paced_user_x11 {
namespace {

enum Step { WaitForQuestion, WaitForSong, Quit, Done };

constexpr std::uint32_t kShortPatienceMs = 2000;

// Waits for a song that never comes: the program starts without one and
// asks for it. However long the start takes, only the wait at the question
// counts against the patience.
class WaitingUser final : public test::PacedUser<Step> {
 public:
  WaitingUser() : PacedUser(WaitForQuestion, Quit, Done, kShortPatienceMs) {}

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case WaitForQuestion:
        Advance(dynamic_cast<const MessageQuestion*>(TopLevelList) != nullptr ? WaitForSong : WaitForQuestion, now);
        break;
      default: break;
    }
  }
};

class PacedUserOnX11 : public test::ProgramOnX11 {};

TEST_F(PacedUserOnX11, AUserWhoGivesUpAtAStartQuestionEndsTheRunAndSaysWhatTheScreenShowed) {
  if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  // No song and no last project: the start asks "Project to start with ?".
  test::WriteUserSettings("GrafXFolder=Skins\\Default\r\n");
  WaitingUser user;
  ::testing::TestPartResultArray failures;
  int result = 0;
  {
    const ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    result = test::RunProgramLookedAt(user, std::filesystem::path());
  }
  EXPECT_TRUE(user.gaveUp);
  EXPECT_EQ(user.stuckAt, WaitForSong);
  EXPECT_EQ(result, 128 + SIGTERM) << "the run ends as a stop signal ends it";
  ASSERT_EQ(failures.size(), 1);
  EXPECT_THAT(failures.GetTestPartResult(0).message(),
              ::testing::AllOf(::testing::HasSubstr("stuck at step 1"), ::testing::HasSubstr("Project to start with ?")));
}

}  // namespace
}  // namespace velto::paced_user_x11
