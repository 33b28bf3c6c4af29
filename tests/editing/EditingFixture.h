#pragma once
// A project in a fresh object memory (the model's fixture) with the edit
// session, the Structure Frame's client and the shell's values it reads put
// back before and after every test.
#include <gtest/gtest.h>

#include "../model/ModelFixture.h"
#include "editing/session/EditSession.h"
#include "editing/EditingModule.h"
#include "editing/session/EditorDrawing.h"
#include "gui/canvas/Canvas.h"
#include "gui/regions/Region.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/SoundObjectSeams.h"
#include "realtime/player/Player.h"
#include "shell/MainWindowParts.h"
#include "shell/fields/PositionText.h"
#include "shell/panel/TransportCommands.h"
#include "shell/UserFunctions.h"

namespace velto::test {

class EditingTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    InitRegionPool(8192);  // the widgets' shapes
    ResetAll();
    EditSessionForModel(TheModelSeams());
    EditSessionForSoundObjects(TheSoundObjectSeams());
  }
  void TearDown() override {
    ResetAll();
    ModelTest::TearDown();
  }

  static void Host(FourCC code) { StructureFrameHost().editorCode = code; }

  // A window of `beats` from `start` over lanes `width` pixels wide from x = `left`.
  static void UseWindow(Ticks start, std::int32_t beats, std::int32_t left, std::int32_t width) {
    SetTimeWindow(start, beats);
    TheEditSession().lanes = MakeRect(20, left, 200, width);
  }

  static void ResetAll() {
    ResetEditSession();
    TheEditModule().laneStrip.reset();
    ForgetMainWindowParts();
    PositionBeatsPerBar = 4;
    WindPosition = -1;
    PublishPositions(0, 0, 0);
    ResetUserFuncActions();
  }
};

}  // namespace velto::test
