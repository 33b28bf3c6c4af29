// The Song Composer as a user meets it, on a virtual X server of the
// test's own: the program starts with a one-part song, the user clicks the
// Structure Frame's Composer button, clicks the part to make it current,
// takes the pencil from the Mouse Tool Box and draws, with Control held, a
// part on the third track from bar 3 to bar 5 that plays the same sequence,
// drags it with the cross to the fifth track and undoes the move.
// Pictures of the screen go to the build's pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "app/ProgramSeams.h"
#include "arrange/SongComposer.h"
#include "editing/CoordinateMaps.h"
#include "editing/EditSession.h"
#include "editing/MouseToolBox.h"
#include "gui/BmpFile.h"
#include "gui/Canvas.h"
#include "gui/InputSeams.h"
#include "kernel/MessageBox.h"
#include "kernel/OsClock.h"
#include "kernel/Path.h"
#include "platform/Display.h"
#include "platform/MainWindow.h"
#include "shell/ControlPanel.h"
#include "shell/MainFrames.h"
#include "shell/Skins.h"
#include "shell/UserFunctions.h"
// Last: the X headers it brings define names the program uses.
#include "XView.h"


namespace velto {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

constexpr std::uint32_t kPatienceMs = 30000;

using Hand = test::XView;

using test::SavePicture;

// A point of the composer's lanes in window coordinates: the track's middle, a little after the tick.
struct Point {
  std::int32_t y, x;
};
Point LanePoint(int track, Ticks at) {
  const Rect w = TheSongComposer().Bounds();
  return {w.top + LaneToY(track) + TheEditSession().laneHeight / 2, w.left + TimeToX(at) + 3};
}

class ComposerUser final {
 public:
  enum Step { WaitForScreen, OpenComposer, WaitForComposer, WaitForCurrent, WaitForPencil, PressAt, DragTo,
              Release, WaitForPart, WaitForCross, MovePress, MoveDrag, MoveRelease, WaitForMove, WaitForUndo, Quit,
              Done };
  bool moved = false;
  bool undone = false;
  explicit ComposerUser(const Hand& hand) : hand_(hand) {}
  Step step = WaitForScreen;
  bool gaveUp = false;
  int stuckAt = -1;

  void Look() {
    if (step == Done || busy_) return;
    const std::uint32_t now = TickCount();
    if (now - lastLook_ < 60) return;
    lastLook_ = now;
    busy_ = true;
    Act(now);
    busy_ = false;
  }

 private:
  void Act(std::uint32_t now) {
    if (since_ == 0) since_ = now;
    if (now - since_ > kPatienceMs && step != Quit) {
      gaveUp = true;
      stuckAt = step;
      Advance(Quit, now);
    }
    SongComposer& composer = TheSongComposer();
    switch (step) {
      case WaitForScreen:
        if (CurrentProject() == nullptr || !TheControlPanel().built || now - since_ < 500) break;
        Advance(OpenComposer, now);
        break;
      case OpenComposer: {
        const Button* button = FindBarButton(StructureFrame().windowBar, static_cast<std::int32_t>(kArrangeEditorCode));
        if (button == nullptr) break;
        const Rect b = button->Bounds();
        hand_.Click(b.top + b.height / 2, b.left + b.width / 2);
        Advance(WaitForComposer, now);
        break;
      }
      case WaitForComposer: {
        if (StructureFrameHost().editorCode != kArrangeEditorCode || !composer.IsShown() || now - since_ < 500) break;
        SavePictureOfScreen("SongComposer-Opened");
        const Point part = LanePoint(0, 1920);
        hand_.Click(part.y, part.x);
        Advance(WaitForCurrent, now);
        break;
      }
      case WaitForCurrent: {
        if (CurrentPart() == nullptr) break;
        if (!TheMouseToolBox().IsShown()) break;
        ClickTool(1);  // the pencil
        Advance(WaitForPencil, now);
        break;
      }
      case WaitForPencil:
        if (composer.Tool() != kToolPencil) break;
        Advance(PressAt, now);
        break;
      case PressAt: {
        const Point from = LanePoint(2, 2 * 3840);
        hand_.Control(true);
        hand_.MoveTo(from.y, from.x);
        hand_.Button(true);
        Advance(DragTo, now);
        break;
      }
      case DragTo: {
        if (now - since_ < 200) break;
        const Point to = LanePoint(2, 4 * 3840);
        hand_.MoveTo(to.y, to.x);
        Advance(Release, now);
        break;
      }
      case Release:
        if (now - since_ < 200) break;
        hand_.Button(false);
        hand_.Control(false);
        Advance(WaitForPart, now);
        break;
      case WaitForPart: {
        const Composition* song = CurrentComposition();
        if (song == nullptr || song->parts == nullptr || song->parts->Next() == nullptr || now - since_ < 500) break;
        SavePictureOfScreen("SongComposer-Drawn");
        ClickTool(0);  // back to the cross, which selects and drags
        Advance(WaitForCross, now);
        break;
      }
      case WaitForCross:
        if (composer.Tool() != kToolCross) break;
        Advance(MovePress, now);
        break;
      case MovePress: {
        const Point from = LanePoint(2, 3 * 3840);
        hand_.MoveTo(from.y, from.x);
        hand_.Button(true);
        Advance(MoveDrag, now);
        break;
      }
      case MoveDrag: {
        if (now - since_ < 200) break;
        const Point to = LanePoint(4, 3 * 3840);
        hand_.MoveTo(to.y, to.x);
        Advance(MoveRelease, now);
        break;
      }
      case MoveRelease:
        if (now - since_ < 200) break;
        hand_.Button(false);
        Advance(WaitForMove, now);
        break;
      case WaitForMove: {
        if (SecondTrack() != 4 || now - since_ < 500) break;
        moved = true;
        SavePictureOfScreen("SongComposer-Moved");
        DoUserFunc(MakeCode("EDUL"));  // Undo Last Edit, as the Edit menu runs it
        Advance(WaitForUndo, now);
        break;
      }
      case WaitForUndo:
        if (SecondTrack() != 2 || now - since_ < 300) break;
        undone = true;
        Advance(Quit, now);
        break;
      case Quit:
        step = Done;
        ScriptAnswers({1});  // "Quitting ..." -> Quit without Save
        DoUserFunc(MakeCode("YSQT"));
        break;
      default: break;
    }
  }
  // The track of the part that starts at bar 3, or -1.
  static int SecondTrack() {
    const Composition* song = CurrentComposition();
    for (const Part* p = song != nullptr ? song->parts : nullptr; p != nullptr; p = p->Next()) {
      if (p->start == 2 * 3840) return p->track;
    }
    return -1;
  }
  void ClickTool(int index) const {
    const MouseToolBox& box = TheMouseToolBox();
    const Rect b = box.Bounds();
    hand_.Click(b.top + box.ClientOffsetY() + kToolCell / 2,
                b.left + box.ClientOffsetX() + index * kToolCell + kToolCell / 2);
  }
  void Advance(Step next, std::uint32_t now) {
    step = next;
    since_ = now;
  }
  void SavePictureOfScreen(const std::string& name) const {
    if (auto shown = hand_.Grab(); shown != nullptr) SavePicture(*shown, name);
  }

  const Hand& hand_;
  std::uint32_t since_ = 0;
  std::uint32_t lastLook_ = 0;
  bool busy_ = false;
};

ComposerUser*& TheUser() {
  static ComposerUser* user = nullptr;
  return user;
}

// What the song held when the user quit.
struct Drawn {
  int parts = 0;
  int track = -1;
  Ticks start = -1, end = -1;
  bool sameSequence = false;
};
Drawn& TheDrawn() {
  static Drawn drawn;
  return drawn;
}

#endif

class SongComposerOnX11 : public test::ProgramOnX11 {};

TEST_F(SongComposerOnX11, TheComposerOpensFromItsFrameButtonAndThePencilDrawsAPart) {
#if !VELTO_HAVE_XTEST
  GTEST_SKIP() << "built without the X11 client library and its test extension";
#else
  if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  const Hand hand(server_->Display());
  ASSERT_TRUE(hand.Open());
  test::WriteUserSettings("GrafXFolder=Skins\\Default\r\n");

  const fs::path songs = fs::path(std::getenv("HOME")) / "Songs";
  fs::create_directories(songs);
  static fs::path song;
  song = songs / "Composed.Vlt";
  ComposerUser user(hand);
  TheUser() = &user;
  TheDrawn() = {};
  SetModuleHooks(MakeCode("WLAB"), [](FourCC phase) -> std::int32_t {
    return phase != kPhaseHot || test::WriteEighthsSong(song) ? -1 : 0;
  }, nullptr);
  static void (*programPump)() = nullptr;
  programPump = TheInputSeams().pumpMessages;
  TheInputSeams().pumpMessages = [] {
    programPump();
    if (TheUser() == nullptr) return;
    TheUser()->Look();
    // Read the song while the program still holds it.
    if (const Composition* c = CurrentComposition(); c != nullptr && c->parts != nullptr) {
      Drawn& d = TheDrawn();
      d.parts = 0;
      for (const Part* p = c->parts; p != nullptr; p = p->Next()) ++d.parts;
      if (const Part* second = c->parts->Next(); second != nullptr && d.track == -1) {
        d = {d.parts, second->track, second->start, second->end, second->sequence == c->parts->sequence};
      }
    }
  };
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramWith(song), 0);
  TheUser() = nullptr;
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt;
  EXPECT_EQ(user.step, ComposerUser::Done);
  const Drawn& drawn = TheDrawn();
  EXPECT_EQ(drawn.parts, 2);
  EXPECT_EQ(drawn.track, 2);
  EXPECT_EQ(drawn.start, 2 * 3840);
  EXPECT_EQ(drawn.end, 4 * 3840);
  EXPECT_TRUE(drawn.sameSequence) << "Control draws a part of the current part's sequence";
  EXPECT_TRUE(user.moved) << "the cross drags the part to the fifth track";
  EXPECT_TRUE(user.undone) << "Undo puts it back";
#endif
}

}  // namespace
}  // namespace velto
