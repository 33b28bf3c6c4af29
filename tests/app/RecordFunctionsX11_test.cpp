// Recording in the running program, on a virtual X server of the test's
// own. Cycled Record: the user opens the control panel's record pop-up with
// the right button, chooses "Cycle Record", sees the record-function window
// over a playing, cycling song and closes it with OK; then quits.
// Auto-Quantize: the user opens the Song Composer, switches Auto-Quantize
// on at the control panel, records a note played off the grid and finds it
// on the grid in the new part; Undo from the Structure Frame's Edit menu
// takes the take's part away and a second Undo brings it back.
// Pictures of the screen go to the pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/updaters/FramedUpdate.h"
#include "editing/record/RecordFunctionWindow.h"
#include "gui/screen/Frame.h"
#include "kernel/messages/MessageBox.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "realtime/player/Player.h"
#include "realtime/recording/Recording.h"
#include "realtime/player/Transport.h"
#include "editing/session/EditSession.h"
#include "shell/frames/MainFrames.h"
#include "shell/MainWindowParts.h"
#include "shell/UserFuncMenus.h"
#include "shell/UserFunctions.h"

#include "XHand.h"

namespace velto::record_functions_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

enum class Step { WaitForScreen, OpenRecordMenu, ChooseCycled, InWindow, AfterWindow, Quit, Done };

// The user at the X server: looks whenever the program reads its input.
class RecordingUser final : public test::PacedUser<Step> {
 public:
  explicit RecordingUser(const std::string& display)
      : PacedUser(Step::WaitForScreen, Step::Quit, Step::Done), hand_(display) {}

  std::string title;
  bool playedWhileOpen = false;
  bool armedWhileOpen = false;
  bool cycledWhileOpen = false;
  bool temporaryPartWhileOpen = false;
  bool putBackAfter = false;

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case Step::WaitForScreen:
        if (!hand_.SeesProgram(Waited(now))) break;
        Advance(Step::OpenRecordMenu, now);
        break;
      case Step::OpenRecordMenu:
        hand_.ClickPanel(kPanelRecord, test::XHand::kRight);
        Advance(Step::ChooseCycled, now);
        break;
      case Step::ChooseCycled: {
        const Chooser* list = test::OpenPopUpList();
        if (list == nullptr) break;
        hand_.ClickRow(*list, 1);  // "Cycle Record"
        Advance(Step::InWindow, now);
        break;
      }
      case Step::InWindow: {
        RecordFunctionWindow* window = CurrentRecordFunctionWindow();
        if (window == nullptr || !window->IsOpen() || Waited(now) < 500) break;
        title = window->frameTitle.data();
        playedWhileOpen = IsPlaying();
        armedWhileOpen = RecordMode.load() == kRecordArmed;
        cycledWhileOpen = CurrentComposition()->cycle != 0;
        temporaryPartWhileOpen = CurrentPart() != nullptr && CurrentPart()->track == kRecordFunctionTrack;
        hand_.Picture("RecordFunctions-CycledRecord");
        hand_.ClickButton(*window, kOkButtonCode);
        Advance(Step::AfterWindow, now);
        break;
      }
      case Step::AfterWindow:
        if (CurrentRecordFunctionWindow() != nullptr) break;
        putBackAfter = RecordMode.load() == kRecordOff && !OnRecordTrack();
        Advance(Step::Quit, now);
        break;
      default: break;
    }
  }

  static bool OnRecordTrack() {
    for (const Part* p = CurrentComposition()->parts; p != nullptr; p = p->Next()) {
      if (p->track == kRecordFunctionTrack) return true;
    }
    return false;
  }
  test::XHand hand_;
};

enum class QuantizeStep { WaitForScreen, OpenComposer, WaitForComposer, SwitchOn, WaitForSwitch, StartRecording,
                          Play, StopRecording, NameSequence, WaitForTake, OpenEditMenu, ChooseUndo, WaitForUndo,
                          WaitForRedo, Quit, Done };

// Switches Auto-Quantize on at the panel and records one note through the
// program's own record switch; the note is played 130 ticks into the take,
// which goes into a new part whose sequence the "New Sequence" dialog makes.
class QuantizingUser final : public test::PacedUser<QuantizeStep> {
 public:
  static constexpr Ticks kPlayedAt = 130;

  explicit QuantizingUser(const std::string& display)
      : PacedUser(QuantizeStep::WaitForScreen, QuantizeStep::Quit, QuantizeStep::Done), hand_(display) {}

  bool switchShownOn = false;
  bool askedForSequence = false;
  std::string undoText;
  bool undone = false;
  bool redone = false;
  Ticks expected = -1;  // where the grid puts the played note
  Ticks recordedAt = -1;
  std::int32_t keptShift = 0;
  std::string seen;  // what the user saw while waiting for the take

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case QuantizeStep::WaitForScreen:
        if (!hand_.SeesProgram(Waited(now))) break;
        Advance(QuantizeStep::OpenComposer, now);
        break;
      case QuantizeStep::OpenComposer:
        if (!hand_.ClickBarButton(StructureFrame().windowBar, kArrangeEditorCode)) break;
        Advance(QuantizeStep::WaitForComposer, now);
        break;
      case QuantizeStep::WaitForComposer:
        if (StructureFrameHost().editorCode != kArrangeEditorCode || Waited(now) < 300) break;
        Advance(QuantizeStep::SwitchOn, now);
        break;
      case QuantizeStep::SwitchOn:
        hand_.ClickPanel(kPanelAutoQuantize);
        Advance(QuantizeStep::WaitForSwitch, now);
        break;
      case QuantizeStep::WaitForSwitch:
        if (!RecordQuantiseOn() || Waited(now) < 300) break;
        switchShownOn = TheControlPanel().shown.autoQuantize == 1;
        hand_.Picture("RecordFunctions-AutoQuantizeOn");
        Advance(QuantizeStep::StartRecording, now);
        break;
      case QuantizeStep::StartRecording:
        parts_ = PartCount();
        hand_.ClickPanel(kPanelRecord);
        Advance(QuantizeStep::Play, now);
        break;
      case QuantizeStep::Play: {
        if (!IsRecording() || Waited(now) < 300) break;
        const Ticks start = RecordStart();
        RecordUserEvent(kNoteEvent, 0, start + kPlayedAt, MidiWord(0x90, 64, 100), 0xFFFFFFFFu);
        RecordUserEvent(kNoteEvent, 0, start + kPlayedAt + 300, MidiWord(0x90, 64, 0), 0xFFFFFFFFu);
        expected = kPlayedAt;
        SnapToGrid(&expected, CurrentProject()->grid, kSnapNearest);
        // The take goes into a new part; a cycle is not rotated into.
        if (CurrentPart() != nullptr && CurrentPart()->sequence != nullptr) ScriptAnswers({2});
        if (CurrentComposition()->cycle != 0) ScriptAnswers({1});
        Advance(QuantizeStep::StopRecording, now);
        break;
      }
      case QuantizeStep::StopRecording:
        if (Waited(now) < 800) break;  // not a double click with the one that started it
        hand_.ClickPanel(kPanelRecord);
        Advance(QuantizeStep::NameSequence, now);
        break;
      case QuantizeStep::NameSequence: {
        const auto* dialog = dynamic_cast<const FramedUpdate*>(AsFrame(TopLevelList));
        if (dialog == nullptr || Waited(now) < 300) break;
        askedForSequence = true;
        hand_.Picture("RecordFunctions-NewSequence");
        hand_.ClickButton(*dialog, kOkButtonCode);
        Advance(QuantizeStep::WaitForTake, now);
        break;
      }
      case QuantizeStep::WaitForTake: {
        seen = std::string(IsRecording() ? "recording" : "stopped") + ", parts " + std::to_string(PartCount()) +
               " (" + std::to_string(parts_) + "), box: " + LastShownBox().text;
        if (IsRecording() || PartCount() <= parts_) break;
        const Part* last = LastPart();
        if (last->sequence != nullptr && last->sequence->events != nullptr) {
          recordedAt = last->sequence->events->position;
          keptShift = last->sequence->events->quantizeShift;
        }
        take_ = last->sequence;
        undoText = CurrentProject()->undo.text;
        Advance(QuantizeStep::OpenEditMenu, now);
        break;
      }
      case QuantizeStep::OpenEditMenu:
        if (Waited(now) < 300 || !hand_.ClickBarButton(StructureFrame().menuBar, MakeCode("EDMN"))) break;
        Advance(QuantizeStep::ChooseUndo, now);
        break;
      case QuantizeStep::ChooseUndo: {
        const Chooser* list = test::OpenPopUpList();
        if (list == nullptr) break;
        const std::int32_t row = test::MenuRowOf(kEditGroup, kUndoLastEditCode) - list->firstRow;
        if (row < 0 || row >= list->visibleRows) break;
        hand_.ClickRow(*list, row);
        Advance(undone ? QuantizeStep::WaitForRedo : QuantizeStep::WaitForUndo, now);
        break;
      }
      case QuantizeStep::WaitForUndo:
        if (PartCount() != parts_) break;
        undone = true;
        hand_.Picture("RecordFunctions-TakeUndone");
        Advance(QuantizeStep::OpenEditMenu, now);  // the second Undo redoes
        break;
      case QuantizeStep::WaitForRedo:
        if (PartCount() != parts_ + 1) break;
        redone = LastPart()->sequence == take_ && take_->events != nullptr;
        SetRecordQuantise(false);
        Advance(QuantizeStep::Quit, now);
        break;
      default: break;
    }
  }

  static int PartCount() {
    int count = 0;
    for (const Part* p = CurrentComposition()->parts; p != nullptr; p = p->Next()) ++count;
    return count;
  }
  static const Part* LastPart() {
    const Part* last = CurrentComposition()->parts;
    while (last != nullptr && last->Next() != nullptr) last = last->Next();
    return last;
  }
  test::XHand hand_;
  int parts_ = 0;
  const Sequence* take_ = nullptr;
};

#endif

class RecordFunctionsOnX11 : public test::ProgramOnX11 {
 protected:
#if VELTO_HAVE_XTEST
  // Runs the program on a song of eighths named `songName` while `user`
  // looks whenever the program reads its input.
  template <class User>
  void RunWithUser(User& user, const char* songName) {
    const fs::path song = fs::path(std::getenv("HOME")) / "Songs" / songName;
    EXPECT_EQ(test::RunProgramWithUser(user, song), 0);
    EXPECT_FALSE(user.gaveUp) << "stuck at step " << static_cast<int>(user.stuckAt);
  }
#endif
};

TEST_F(RecordFunctionsOnX11, CycledRecordStartsFromTheControlPanelsRecordPopUp) {
#if !VELTO_HAVE_XTEST
  GTEST_SKIP() << "built without the X11 client library and its test extension";
#else
  if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  RecordingUser user(server_->Display());
  RunWithUser(user, "Record.Vlt");
  EXPECT_EQ(user.step, Step::Done);
  EXPECT_EQ(user.title, "Cycled Record");
  EXPECT_TRUE(user.playedWhileOpen) << "playback starts";
  EXPECT_TRUE(user.armedWhileOpen) << "the engine records in its armed mode";
  EXPECT_TRUE(user.cycledWhileOpen) << "the composition cycles";
  EXPECT_TRUE(user.temporaryPartWhileOpen) << "the temporary part on track 127 is the current part";
  EXPECT_TRUE(user.putBackAfter) << "after OK the recording is off and the temporary part gone";
#endif
}

TEST_F(RecordFunctionsOnX11, AutoQuantizedTakeLandsOnTheGridAndUndoesFromTheEditMenu) {
#if !VELTO_HAVE_XTEST
  GTEST_SKIP() << "built without the X11 client library and its test extension";
#else
  if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  SetRecordQuantise(false);
  QuantizingUser user(server_->Display());
  RunWithUser(user, "Quantize.Vlt");
  SetRecordQuantise(false);
  EXPECT_EQ(user.step, QuantizeStep::Done) << user.seen;
  EXPECT_TRUE(user.switchShownOn) << "the panel shows the switch on";
  EXPECT_TRUE(user.askedForSequence) << "the new part's sequence comes from the New Sequence dialog";
  ASSERT_NE(user.expected, QuantizingUser::kPlayedAt) << "the grid must move the note for this test to mean anything";
  EXPECT_EQ(user.recordedAt, user.expected) << "the recorded note lies on the grid; " << user.seen;
  EXPECT_EQ(user.keptShift, QuantizingUser::kPlayedAt - user.expected) << "Undo Quantize can take it back";
  EXPECT_EQ(user.undoText, "New Recording");
  EXPECT_TRUE(user.undone) << "Edit > Undo takes the take's part away";
  EXPECT_TRUE(user.redone) << "a second Undo brings the part and its recording back";
#endif
}

}  // namespace
}  // namespace velto::record_functions_x11
