#pragma once
// The Sequence-menu functions run through their commands on the big screen,
// as a user reaches them: a song with one selected part playing a sequence,
// the function commands installed and their options at the start values,
// dialogs answered by steps that run when the program waits for input.
#include <filesystem>
#include <functional>
#include <string>

#include "FunctionFixture.h"
#include "controls/updaters/FramedUpdate.h"
#include "editing/session/EditSession.h"
#include "gui/events/EventQueue.h"
#include "shell/PlayerWindowsTestSupport.h"

namespace velto::test {

class FunctionDialogTest : public PlayerWindowsTest {
 protected:
  void SetUp() override {
    PlayerWindowsTest::SetUp();
    if (HasFatalFailure()) return;
    SetTestTickStep(1);  // the progress frame waits a moment before it closes
    ResetEditSession();
    ResetUserFuncActions();
    InstallSequenceFunctionActions();
    ResetSequenceFunctionOptions();
    song_ = NewComposition(project_, 'A', "Song");
    ASSERT_NE(song_, nullptr);
    SetCurrentComposition(song_);
    sequence_ = NewSequence(project_, "Seq");
    sequence_->length = 3840;
    part_ = NewPart();
    part_->sequence = sequence_;
    part_->end = 3840;
    InsertPart(song_, part_, nullptr);
    part_->flags |= kSelected;
  }
  void TearDown() override {
    Idle().clear();
    FunctionComposition = nullptr;
    ResetUserFuncActions();
    ResetSequenceFunctionOptions();
    ResetEditSession();
    SetTestTickStep(0);
    PlayerWindowsTest::TearDown();
  }

  Event* AddEvent(int type, Ticks position, std::uint32_t data) {
    Event* event = NewEventWith(type, 0, position, data, type == kNoteEvent ? kDefaultNoteLength : 0);
    InsertEvent(sequence_, event, nullptr);
    return event;
  }
  Event* AddNote(Ticks position, int key) { return AddEvent(kNoteEvent, position, MidiWord(0x90, static_cast<std::uint8_t>(key), 100)); }

  static void SaveEditingPicture(const std::string& name, const Iactor& frame) {
    const Rect area = frame.Bounds();
    std::filesystem::create_directories(VELTO_TEST_PICTURE_DIR);
    WriteBmp32(std::string(VELTO_TEST_PICTURE_DIR) + "/editing-" + name + ".bmp", area, WindowPixels(area));
  }
  // Adds a step that runs once the option dialog is ready.
  static void WhenDialog(std::function<void(FramedUpdate&)> step) {
    Idle().push_back([step] {
      auto* dialog = dynamic_cast<FramedUpdate*>(ReadyFrontFrame());
      if (dialog == nullptr) return;
      step(*dialog);
    });
  }
  // Adds a step that runs once no option dialog is open any more.
  static void WhenNoDialog(std::function<void()> step) {
    Idle().push_back([step] {
      if (dynamic_cast<FramedUpdate*>(FrontFrame()) != nullptr) {
        RetryLater() = true;
        return;
      }
      step();
    });
  }

  Composition* song_ = nullptr;
  Sequence* sequence_ = nullptr;
  Part* part_ = nullptr;
};

}  // namespace velto::test
