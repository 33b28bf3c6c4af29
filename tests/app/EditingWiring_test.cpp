// The edit session is wired into the program: the EBSX module starts it,
// the object model's undo, redraw requests and part repairs reach it, and a
// recording starts on the arrangement's own snap points while it is shown.
#include <gtest/gtest.h>

#include "app/ProgramSeams.h"
#include "editing/session/EditSession.h"
#include "editing/EditingModule.h"
#include "editing/session/Snapping.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Grids.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/SoundObjectSeams.h"
#include "model/objects/Project.h"
#include "realtime/core/RecordingNotices.h"
#include "shell/MainWindowParts.h"
#include "shell/Modules.h"
#include "shell/UserFunctions.h"

namespace velto {
namespace {

class EditingWiringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEditSession();  // a whole-program run before may have left requests behind
    InstallProgramSeams();
  }
  void TearDown() override {
    ResetProgramSeams();
    ResetEditSession();
    ResetUserFuncActions();
  }
};

TEST_F(EditingWiringTest, TheEditSessionModuleIsRegisteredAndInstallsItsCommandsWhenItStarts) {
  bool registered = false;
  for (const Module& module : Modules()) {
    registered = registered || (module.code == MakeCode("EBSX") && module.init == InitEditSessionModule);
  }
  EXPECT_TRUE(registered);
  EXPECT_EQ(InitEditSessionModule(MakeCode("HOT!")), Outcome::Done);
  TheEditSession().followPosition = 0;
  EXPECT_EQ(DoUserFunc(kFollowPositionCode), Outcome::Done) << "Follow Position";
  EXPECT_EQ(TheEditSession().followPosition, -1);
}

TEST_F(EditingWiringTest, TheModelReachesTheSession) {
  ModelGuiSeams& gui = TheModelSeams().gui;
  EXPECT_EQ(gui.editSessionPart(), &TheEditModule().editedPart);
  TheEditModule().visibilityReset = false;
  gui.recomputeEventFlags();  // what Undo and Full Undo ask after a length change
  EXPECT_TRUE(TheEditModule().visibilityReset);
  gui.redrawLanes(RedrawWhile::kAlways, 3);
  EXPECT_EQ(TheEditModule().redrawWord, 0x1000u);
  gui.setOnlySelected(true);
  EXPECT_TRUE(TheEditModule().filter.onlySelected);
  EXPECT_NE(TheSoundObjectSeams().shell.markInserted, nullptr);
}

TEST_F(EditingWiringTest, ARecordingSnapsWithTheArrangementOnlyWhileItIsShown) {
  // The engine's tick counter stands at 1000 as recording starts; there is
  // no project, so no project grid.
  const struct {
    FourCC hosted;
    char mode;
    Ticks start;
  } cases[] = {
      {kArrangeEditorCode, kSnapBars, 0},
      {kArrangeEditorCode, kSnapBeats, 960},  // the one-beat grid
      {kArrangeEditorCode, kSnapGrid, 1000},  // the project's grid
      {kKeyEditorCode, kSnapBeats, 1000},
      {0, kSnapBars, 1000},
  };
  ASSERT_EQ(CurrentProject(), nullptr);
  const FourCC hosted = StructureFrameHost().editorCode;
  for (const auto& c : cases) {
    StructureFrameHost().editorCode = c.hosted;
    TheEditModule().arrangeSnapMode = c.mode;
    EXPECT_EQ(TheRecordingNotices().takeStart(1000), c.start) << c.mode;
  }
  StructureFrameHost().editorCode = hosted;
}

}  // namespace
}  // namespace velto
