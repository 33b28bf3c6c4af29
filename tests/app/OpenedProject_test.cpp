// A project opened from its file: the position texts take its composition's
// beats per bar, and the mixing desk and the composition's editor are asked
// for, in that order, and reach the display together.
#include <cstdint>
#include <string>
#include <vector>

#include "app/ProgramSeams.h"
#include "files/FilesSeams.h"
#include "files/projects/ProjectFiles.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Composition.h"
#include "platform/window/MainWindow.h"
#include "shell/PlayerWindowsTestSupport.h"
#include "shell/UserFunctions.h"
#include "shell/fields/PositionText.h"

namespace velto {
namespace {

struct Opened {
  static inline std::vector<FourCC> windows;
  // How many times the display was updated when the first window came.
  static inline std::uint64_t updatesAtFirst = 0;
};

class OpenedProjectTest : public test::PlayerWindowsTest {
 protected:
  void SetUp() override {
    // The files' members are taken from the program's wiring.
    InstallProgramSeams();
    const FilesSeams wired = TheFilesSeams();
    ResetProgramSeams();
    PlayerWindowsTest::SetUp();
    if (HasFatalFailure()) return;
    TheFilesSeams().showOpenedProject = wired.showOpenedProject;
    TheFilesSeams().fetchBeatsPerBar = wired.fetchBeatsPerBar;
    Opened::windows.clear();
    for (const FourCC code : {kAudioMixingDeskCode, kArrangeEditorCode}) {
      saved_.push_back(UserFuncActionOf(code));
      SetUserFuncAction(code, [](FourCC code) {
        if (Opened::windows.empty()) Opened::updatesAtFirst = platform::WindowDisplayUpdates();
        Opened::windows.push_back(code);
        // Each window shows itself at once, as the real ones do.
        platform::ShowWindowPixels(0, 0, 10, 10);
      });
    }
  }
  void TearDown() override {
    platform::CloseMainWindow();
    if (saved_.size() == 2) {
      SetUserFuncAction(kAudioMixingDeskCode, saved_[0]);
      SetUserFuncAction(kArrangeEditorCode, saved_[1]);
    }
    PositionBeatsPerBar = 4;
    ResetFilesSeams();
    PlayerWindowsTest::TearDown();
  }

  std::vector<UserFuncAction> saved_;
};

TEST_F(OpenedProjectTest, TheOpenedProjectsBarsAndWindowsFollow) {
  Composition* waltz = NewComposition(project_, kSongComposition, "Waltz");
  ASSERT_NE(waltz, nullptr);
  waltz->beatsPerBar = 3;
  project_->currentComposition = waltz;
  ASSERT_EQ(SaveProject("@AF\\Waltz.Vlt"), Outcome::Done);
  PositionBeatsPerBar = 4;

  ASSERT_EQ(OpenProject("@AF\\Waltz.Vlt"), Outcome::Done);
  EXPECT_EQ(PositionBeatsPerBar, 3);
  EXPECT_EQ(Opened::windows, (std::vector<FourCC>{kAudioMixingDeskCode, kArrangeEditorCode}));
}

// Each piece of the opened project shown on its own would wait for the
// display once; they reach it in one update instead.
TEST_F(OpenedProjectTest, TheOpenedProjectsWindowsReachTheDisplayInOneUpdate) {
  ASSERT_TRUE(platform::OpenMainWindow("Velto", platform::WindowPlacement{})) << platform::LastWindowError();
  ASSERT_EQ(SaveProject("@AF\\Together.Vlt"), Outcome::Done);
  ASSERT_EQ(OpenProject("@AF\\Together.Vlt"), Outcome::Done);
  ASSERT_EQ(Opened::windows.size(), 2u);
  EXPECT_EQ(platform::WindowDisplayUpdates(), Opened::updatesAtFirst + 1);
}

}  // namespace
}  // namespace velto
