// The Structure Frame emptied ("_DST", no window hosted) as a user meets it,
// on a virtual X server of the test's own: its window buttons (Play Room,
// Composer, Keys, Grafix, List) and menu buttons (Arrange, Sequence, Edit)
// stay on the screen, so the user can open a window again; also after the
// Sound Frame took the screen and gave it back. Pictures of the screen go to
// the build's pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "kernel/messages/MessageBox.h"
#include "model/base/UserFuncCodes.h"
#include "shell/panel/ControlPanel.h"
#include "shell/frames/MainFrames.h"
#include "shell/UserFunctions.h"
// Last: the X headers it brings define names the program uses.
#include "DialogLookup.h"
#include "XView.h"
#include "HandOnX11.h"

namespace velto::empty_structure_frame_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

// What the user could see of the frame's buttons at one moment.
struct ButtonsSeen {
  std::string when;
  FourCC hosted = 0;
  int windowButtons = 0;  // shown, and wholly inside the shown frame
  int menuButtons = 0;
};

// Drawn: more than one colour where the button is (its face, outline and
// name), not the plain row the frame paints behind its buttons.
bool DrawnOnScreen(const Canvas& screen, const Rect& b) {
  const ColourWord first = screen.ColourAt(b.top, b.left);
  for (std::int32_t y = b.top; y < b.top + b.height; ++y) {
    for (std::int32_t x = b.left; x < b.left + b.width; ++x) {
      if (screen.ColourAt(y, x) != first) return true;
    }
  }
  return false;
}

int ButtonsOnScreen(const Canvas& screen, const MainFrame& frame, const ButtonBar& bar) {
  if (!frame.IsShown() || !bar.IsOpen() || !bar.IsShown()) return 0;
  const Rect f = frame.Bounds();
  int seen = 0;
  for (std::int32_t i = 0; i < bar.barButtonCount; ++i) {
    const Button& button = bar.buttons[static_cast<std::size_t>(i)];
    const Rect b = button.Bounds();
    const bool inside = b.height > 0 && b.width > 0 && b.top >= f.top && b.left >= f.left &&
                        b.top + b.height <= f.top + f.height && b.left + b.width <= f.left + f.width &&
                        b.top + b.height <= screen.Height() && b.left + b.width <= screen.Width();
    if (button.IsOpen() && button.IsShown() && inside && DrawnOnScreen(screen, b)) ++seen;
  }
  return seen;
}

ButtonsSeen LookAtStructureFrame(const Canvas& screen, const char* when) {
  const MainFrame& frame = StructureFrame();
  return {when, StructureFrameHost().editorCode, ButtonsOnScreen(screen, frame, frame.windowBar),
          ButtonsOnScreen(screen, frame, frame.menuBar)};
}

enum Step { WaitForScreen, Empty, LookEmpty, LookSoundLarge, LookEqualAgain, Quit, Done };

// Empties the Structure Frame by its user function, lets the Sound Frame
// take the screen and give it back, and looks at the buttons each time.
class EmptyingUser final : public test::PacedUser<Step> {
 public:
  explicit EmptyingUser(const test::XView& view) : PacedUser(WaitForScreen, Quit, Done), view_(view) {}
  std::vector<ButtonsSeen> seen;

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case WaitForScreen:
        if (!test::MainScreenIsUp() || Waited(now) < 500) break;
        Advance(Empty, now);
        break;
      case Empty:
        EXPECT_EQ(DoUserFunc(kEmptyStructureFrame), Outcome::Done);
        Advance(LookEmpty, now);
        break;
      case LookEmpty:
        if (!Noted(now, "emptied", "EmptyStructureFrame")) break;
        EXPECT_EQ(DoUserFunc(kToggleSoundWindowCode), Outcome::Done);
        Advance(LookSoundLarge, now);
        break;
      case LookSoundLarge:
        if (!Noted(now, "beside the large Sound Frame", "EmptyStructureFrame-Small")) break;
        EXPECT_EQ(DoUserFunc(kToggleSoundWindowCode), Outcome::Done);
        Advance(LookEqualAgain, now);
        break;
      case LookEqualAgain:
        if (!Noted(now, "the frames equal again", "EmptyStructureFrame-Again")) break;
        Advance(Quit, now);
        break;
      default: break;
    }
  }

  // Notes what the screen shows once every button is drawn, or what it
  // still shows after a generous wait (the screen may come late under load).
  bool Noted(std::uint32_t now, const char* when, const char* picture) {
    const auto shown = view_.Grab();
    if (shown == nullptr) return false;
    const ButtonsSeen look = LookAtStructureFrame(*shown, when);
    const bool whole = look.windowButtons == 5 && look.menuButtons == 3;
    if (!whole && Waited(now) < kLongestScreenWaitMs) return false;
    seen.push_back(look);
    test::SavePicture(*shown, picture);
    return true;
  }

  static constexpr std::uint32_t kLongestScreenWaitMs = 5000;

  const test::XView& view_;
};

#endif

class EmptyStructureFrameOnX11 : public test::HandOnX11 {};

TEST_F(EmptyStructureFrameOnX11, TheEmptiedFrameKeepsItsWindowAndMenuButtonsOnTheScreen) {
#if VELTO_HAVE_XTEST
  const test::XView& view = TheHand();
  EmptyingUser user(view);
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramWithUser(user, fs::path(std::getenv("HOME")) / "Songs" / "Tune.Vlt"), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt;
  ASSERT_EQ(user.seen.size(), 3u);
  for (const ButtonsSeen& look : user.seen) {
    SCOPED_TRACE(look.when);
    EXPECT_EQ(look.hosted, kEmptyStructureFrame);
    EXPECT_EQ(look.windowButtons, 5) << "Play Room, Composer, Keys, Grafix, List";
    EXPECT_EQ(look.menuButtons, 3) << "Arrange, Sequence, Edit";
  }
#endif
}

}  // namespace
}  // namespace velto::empty_structure_frame_x11
