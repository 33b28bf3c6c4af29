#pragma once
// The composers on a screen large enough for their pop-ups and dialogs: the
// shell's player-window bench with the arrangement's commands, the built-in
// layouts and a fresh undo, and small makers of sequences and parts.
#include <cstdint>
#include <string>

#include "arrange/ArrangeCommands.h"
#include "arrange/ArrangeState.h"
#include "gui/events/EventQueue.h"
#include "gui/skin/Layout.h"
#include "model/objects/Composition.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "model/objects/Undo.h"
#include "ArrangeWindowSettings.h"
#include "shell/PlayerWindowsTestSupport.h"
#include "shell/ShellSettings.h"
#include "shell/UserFunctions.h"
#include "arrange/base/ArrangeSettings.h"
#include "editing/session/EditingSettings.h"

namespace velto::test {

class ComposerWindowTest : public PlayerWindowsTest {
 protected:
  void SetUp() override {
    PlayerWindowsTest::SetUp();
    if (HasFatalFailure()) return;
    FreshArrangeWindowSettings();
    ForgetArrangeState();
    EXPECT_EQ(LoadLayouts(), Outcome::Done);  // the built-in ones: the skin has none here
    ClearUndo(project_);
  }
  void TearDown() override {
    ClearEventQueue();
    ScriptedInput::steps.clear();
    FreeLayouts();
    ForgetArrangeWindowSettings();
    ForgetArrangeState();
    PlayerWindowsTest::TearDown();
  }

  Sequence* NewLoop(const char* name, Ticks length) {
    Sequence* sequence = NewSequence(project_, name);
    sequence->length = length;
    return sequence;
  }
  // A part of the composition on the track (which gets player 0).
  static Part* AddPartTo(Composition* composition, int track, Ticks start, Ticks end, Sequence* sequence) {
    Part* part = NewPart();
    InitPart(part);
    part->track = static_cast<std::uint8_t>(track);
    part->start = start;
    part->end = end;
    part->sequence = sequence;
    composition->trackPlayers[track] = 0;
    InsertPart(composition, part, nullptr);
    return part;
  }
  static void RemoveAllParts(Composition* composition) {
    while (Part* p = composition->parts) {
      RemovePart(p);
      FreePart(p);
    }
  }
  static std::string UndoText() { return CurrentProject()->undo.text; }
};

}  // namespace velto::test
