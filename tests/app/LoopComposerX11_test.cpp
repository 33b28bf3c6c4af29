// The Loop Composer as a user meets it, on a virtual X server of the
// test's own: the program starts with a loop of two tracks, the user clicks
// the Structure Frame's Composer button, turns the transpose knob of the
// second track up, walks to the first track with the Up key, deletes its
// part with Delete and undoes that. Pictures of the screen go to the
// build's pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "app/ProgramSeams.h"
#include "arrange/loopcomposer/LoopComposer.h"
#include "editing/session/EditSession.h"
#include "gui/events/InputOutlets.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/base/OsClock.h"
#include "model/base/UserFuncCodes.h"
#include "shell/panel/ControlPanel.h"
#include "shell/frames/MainFrames.h"
#include "shell/UserFunctions.h"
// Last: the X headers it brings define names the program uses.
#include "DialogLookup.h"
#include "XView.h"
#include "HandOnX11.h"
#include "PartEditorUser.h"

namespace velto::loop_composer_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

constexpr std::int32_t kKnobLift = 60;  // pixels up: a good part of the knob's sweep

using Hand = test::XView;

// A loop of two tracks, "Beat" on the first and "Bass" on the second.
bool WriteTwoTrackLoop(const fs::path& path) {
  NewProject(kLoopComposition);
  Project* project = CurrentProject();
  Composition* loop = CurrentComposition();
  if (project == nullptr || loop == nullptr) return false;
  int track = 0;
  for (const auto& [name, key] : {std::pair{"Beat", 36}, std::pair{"Bass", 40}}) {
    Sequence* sequence = NewSequence(project, name);
    Event* note = NewEventWith(kNoteEvent, 0, 0, MidiWord(0x90, key, 100), 240);
    Part* part = NewPart();
    if (sequence == nullptr || note == nullptr || part == nullptr) return false;
    sequence->length = 3840;
    InsertEvent(sequence, note, nullptr);
    part->sequence = sequence;
    part->track = static_cast<std::uint8_t>(track);
    part->start = 0;
    part->end = kEndless;
    loop->trackPlayers[track] = 0;
    InsertPart(loop, part, nullptr);
    ++track;
  }
  const bool saved = Succeeded(SaveProject(test::ProgramPathOf(path).c_str()));
  DeleteProject(project);
  SetCurrentProjectPointer(nullptr);
  SetLastProjectFile(nullptr);
  return saved;
}

const Part* PartOnTrack(int track) {
  const Composition* loop = CurrentComposition();
  for (const Part* p = loop != nullptr ? loop->parts : nullptr; p != nullptr; p = p->Next()) {
    if (p->track == track) return p;
  }
  return nullptr;
}

enum Step { WaitForScreen, WaitForComposer, KnobPress, KnobLift, WaitForKnob,
            WaitForUp, WaitForDelete, WaitForUndo, Quit, Done };

class LoopUser final : public test::PacedUser<Step> {
 public:
  explicit LoopUser(const Hand& hand) : PacedUser(WaitForScreen, Quit, Done), hand_(hand) {}
  int transpose = 0;
  bool deleted = false;
  bool undone = false;

 private:
  void Act(std::uint32_t now) override {
    LoopComposer& composer = TheLoopComposer();
    switch (step) {
      case WaitForScreen:
        // The screen up and quiet, the composer's frame button is clicked.
        if (!Settled(test::MainScreenIsUp())) break;
        if (!test::ClickFrameButton(hand_, kArrangeEditorCode)) break;
        Advance(WaitForComposer, now);
        break;
      case WaitForComposer:
        if (StructureFrameHost().editorCode != kArrangeEditorCode || !composer.IsShown() || Waited(now) < 500) break;
        test::SavePictureOfScreen(hand_, "LoopComposer-Opened");
        Advance(KnobPress, now);
        break;
      case KnobPress: {
        const Rect w = composer.Bounds();
        const Rect knob = LoopComposerCellRect(1, kTransposeCell, kKnobPiece);
        hand_.MoveTo(w.top + knob.top + knob.height / 2, w.left + knob.left + knob.width / 2);
        hand_.Button(true);
        Advance(KnobLift, now);
        break;
      }
      case KnobLift: {
        const Rect w = composer.Bounds();
        const Rect knob = LoopComposerCellRect(1, kTransposeCell, kKnobPiece);
        if (!PacedDragEnd(hand_, w.top + knob.top + knob.height / 2 - kKnobLift, w.left + knob.left + knob.width / 2,
                          now)) {
          break;
        }
        Advance(WaitForKnob, now);
        break;
      }
      case WaitForKnob: {
        const Part* part = PartOnTrack(1);
        if (part == nullptr || PartTranspose(part) <= 0 || Waited(now) < 500) break;
        transpose = PartTranspose(part);
        test::SavePictureOfScreen(hand_, "LoopComposer-Transposed");
        hand_.Key(XK_Up);
        Advance(WaitForUp, now);
        break;
      }
      case WaitForUp:
        if (composer.currentTrack != 0) break;
        hand_.Key(XK_Delete);  // at once, before the rows the Up key asked for may have been drawn
        Advance(WaitForDelete, now);
        break;
      case WaitForDelete:
        if (PartOnTrack(0) != nullptr || Waited(now) < 300) break;
        deleted = true;
        test::SavePictureOfScreen(hand_, "LoopComposer-Deleted");
        EXPECT_EQ(DoUserFunc(kUndoLastEditCode), Outcome::Done);  // Undo Last Edit, as the Edit menu runs it
        Advance(WaitForUndo, now);
        break;
      case WaitForUndo:
        if (PartOnTrack(0) == nullptr || Waited(now) < 300) break;
        undone = true;
        Advance(Quit, now);
        break;
      default: break;
    }
  }

  const Hand& hand_;
};

#endif

class LoopComposerOnX11 : public test::HandOnX11 {};

TEST_F(LoopComposerOnX11, TheComposerButtonOpensTheLoopComposerWhereAKnobTransposesAndDeleteClearsATrack) {
#if VELTO_HAVE_XTEST
  const Hand& hand = TheHand();
  const fs::path songs = fs::path(std::getenv("HOME")) / "Songs";
  LoopUser user(hand);
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramWithUser(user, songs / "Loops.Vlt", WriteTwoTrackLoop), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt;
  EXPECT_EQ(user.step, Done);
  EXPECT_GT(user.transpose, 0) << "the knob turned up transposes the second track";
  EXPECT_LE(user.transpose, 24);
  EXPECT_TRUE(user.deleted) << "Delete clears the current track";
  EXPECT_TRUE(user.undone) << "Undo brings its part back";
#endif
}

}  // namespace
}  // namespace velto::loop_composer_x11
