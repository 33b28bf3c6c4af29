// The focus player's sound made current through the program's wiring: its
// editor opens in the Sound Frame, unless the frame is minimised.
#include <gtest/gtest.h>

#include "app/ProgramSeams.h"
#include "model/ModelFixture.h"
#include "model/base/ModelSettings.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Patch.h"
#include "shell/frames/MainFrames.h"
#include "shell/UserFunctions.h"

namespace velto {
namespace {

// Checks how making a patch current reaches the patch editor's action through the installed seams,
// with a counter standing in for the editor. The frame states, the follow setting and the action
// table outlive a test, so TearDown puts them back before the model goes.
class SoundFocusWiringTest : public test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    if (HasFatalFailure()) return;
    InstallProgramSeams();
    savedFollows_ = SoundFrameFollowsFocusPlayer;
    SoundFrameFollowsFocusPlayer = -1;
  }
  void TearDown() override {
    SoundFrameFollowsFocusPlayer = savedFollows_;
    // The last row leaves this frame maximised and the other minimised.
    SoundFrame().state = kFrameEqual;
    StructureFrame().state = kFrameEqual;
    ResetUserFuncActions();
    ResetProgramSeams();
    ModelTest::TearDown();
  }
  // Static, so that the action's lambda can count without capturing the fixture.
  static inline int editorsOpened = 0;
  std::int32_t savedFollows_ = 0;
};

TEST_F(SoundFocusWiringTest, AMinimisedSoundFrameOpensNoEditorForTheFocusPlayer) {
  ASSERT_TRUE(SetUserFuncAction(kPatchEditorCode, [](FourCC) { ++editorsOpened; }));
  Patch* patch = NewPatch(project(), true);
  ASSERT_NE(patch, nullptr);
  const struct {
    const char* layout;
    FourCC sound, structure;
    int opened;
  } cases[] = {
      {"minimised", kFrameMinimised, kFrameMaximised, 0},
      {"equal", kFrameEqual, kFrameEqual, 1},
      {"maximised", kFrameMaximised, kFrameMinimised, 1},
  };
  for (const auto& c : cases) {
    SoundFrame().state = c.sound;
    StructureFrame().state = c.structure;
    // Each row counts from zero, so 1 means exactly one opening in that layout.
    editorsOpened = 0;
    // The patch is the same in every row: the later rows expect an opening even though it is
    // already current.
    SetEditedPatch(patch);
    EXPECT_EQ(editorsOpened, c.opened) << "Sound Frame " << c.layout;
    EXPECT_EQ(EditedPatch(), patch) << "the sound is made current all the same";
  }
}

}  // namespace
}  // namespace velto
