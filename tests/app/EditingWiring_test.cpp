// The edit session is wired into the program: the EBSX module starts it,
// and the object model's undo, redraw requests and part repairs reach it.
#include <gtest/gtest.h>

#include "app/ProgramSeams.h"
#include "editing/EditSession.h"
#include "editing/EditingModule.h"
#include "model/ModelSeams.h"
#include "model/SoundObjectSeams.h"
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
  EXPECT_EQ(InitEditSessionModule(MakeCode("HOT!")), -1);
  TheEditSession().followPosition = 0;
  EXPECT_EQ(DoUserFunc(MakeCode("EDFP")), -1) << "Follow Position";
  EXPECT_EQ(TheEditSession().followPosition, -1);
}

TEST_F(EditingWiringTest, TheModelReachesTheSession) {
  ModelGuiSeams& gui = TheModelSeams().gui;
  EXPECT_EQ(gui.editSessionPart(), &TheEditModule().editedPart);
  TheEditModule().visibilityReset = false;
  gui.recomputeEventFlags();  // what Undo and Full Undo ask after a length change
  EXPECT_TRUE(TheEditModule().visibilityReset);
  gui.redrawLanes('*', 3);
  EXPECT_EQ(TheEditModule().redrawWord, 0x1000u);
  gui.setOnlySelected(true);
  EXPECT_TRUE(TheEditModule().filter.onlySelected);
  EXPECT_NE(TheSoundObjectSeams().shell.markInserted, nullptr);
}

}  // namespace
}  // namespace velto
