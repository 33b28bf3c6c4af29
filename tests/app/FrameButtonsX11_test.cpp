// The main frames' window buttons as a user meets them, on a virtual X
// server of the test's own: the button of the window a frame hosts is lit
// and the frame is titled after that window; when the window closes (the
// Key Editor left by Return, the Add-A-Sound box by Escape) or does not
// open (the Key Editor without a composition says so in a box) the frame's
// buttons and title follow the window the frame shows then, on the screen
// as well. Pictures of the screen go to the build's pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/dialogs/MessageQuestion.h"
#include "editing/session/EditSession.h"
#include "kernel/messages/MessageBox.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/CurrentObjects.h"
#include "shell/frames/MainFrames.h"
#include "shell/panel/ControlPanel.h"
// Last: the X headers it brings define names the program uses.
#include "DialogLookup.h"
#include "XView.h"
#include "HandOnX11.h"

namespace velto::frame_buttons_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

std::string CodeText(FourCC code) {
  return {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
          static_cast<char>(code)};
}

const Button* WindowButton(const MainFrame& frame, FourCC code) {
  return FindBarButton(const_cast<MainFrame&>(frame).windowBar, static_cast<std::int32_t>(code));
}

// What the user saw of one frame at one moment.
struct FrameSeen {
  std::string when;
  std::string title;
  std::string lit;        // the lit window buttons by their codes
  std::string litOnScreen;  // those whose face on the screen differs from the first unlit button's
};

// A button's face inside its top edge, above its name.
ColourWord FaceOf(const Canvas& screen, const Button& b) {
  const Rect r = b.Bounds();
  return screen.ColourAt(r.top + 3, r.left + r.width / 2);
}

FrameSeen LookAt(const Canvas& screen, const MainFrame& frame, const char* when) {
  FrameSeen seen{when, frame.frameTitle.data(), "", ""};
  const ButtonBar& bar = frame.windowBar;
  const Button* unlit = nullptr;
  for (std::int32_t i = 0; i < bar.barButtonCount; ++i) {
    const Button& b = bar.buttons[static_cast<std::size_t>(i)];
    if (b.state == 0 && unlit == nullptr) unlit = &b;
    if (b.state != 0) seen.lit += CodeText(static_cast<FourCC>(b.code)) + " ";
  }
  for (std::int32_t i = 0; unlit != nullptr && i < bar.barButtonCount; ++i) {
    const Button& b = bar.buttons[static_cast<std::size_t>(i)];
    if (FaceOf(screen, b) != FaceOf(screen, *unlit)) seen.litOnScreen += CodeText(static_cast<FourCC>(b.code)) + " ";
  }
  return seen;
}

enum Step { WaitForScreen, SelectPart, OpenKeys, SeeKeys, SeeComposer, OpenAddASound, SeeBox, SeeSoundFrame,
            LoseComposition, KeysWithoutComposition, SeeRefusal, SeeRefused, Quit, Done };

class FrameUser final : public test::PacedUser<Step> {
 public:
  explicit FrameUser(const test::XView& view) : PacedUser(WaitForScreen, Quit, Done), view_(view) {}
  std::vector<FrameSeen> seen;
  std::string soundTitleBefore;
  std::string refusal;

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case WaitForScreen:
        if (!test::MainScreenIsUp() || Waited(now) < 500) break;
        Advance(SelectPart, now);
        break;
      case SelectPart: {
        const Rect frame = StructureFrame().Bounds();
        // The song's one part starts at its first bar, in the first lane.
        view_.Click(frame.top + 91, frame.left + 700);
        Advance(OpenKeys, now);
        break;
      }
      case OpenKeys:
        if (Waited(now) < 300) break;
        ClickButton(StructureFrame(), kKeyEditorButtonCode);
        Advance(SeeKeys, now);
        break;
      case SeeKeys:
        if (!Noted(now, StructureFrame(), StructureFrameHost().editorCode == kKeyEditorCode, "the Key Editor",
                   "FrameButtons-KeyEditor")) {
          break;
        }
        view_.Key(XK_Return);  // leaves the editor, keeping the session
        Advance(SeeComposer, now);
        break;
      case SeeComposer:
        if (!Noted(now, StructureFrame(), StructureFrameHost().editorCode == kArrangeEditorCode,
                   "the Key Editor left", "FrameButtons-Composer")) {
          break;
        }
        Advance(OpenAddASound, now);
        break;
      case OpenAddASound:
        soundTitleBefore = SoundFrame().frameTitle.data();
        ClickButton(SoundFrame(), kAddASoundButtonCode);
        Advance(SeeBox, now);
        break;
      case SeeBox:
        if (!Noted(now, SoundFrame(), test::OpenPopUpList() != nullptr, "the Add-A-Sound box", "FrameButtons-Box")) {
          break;
        }
        view_.Key(XK_Escape);
        Advance(SeeSoundFrame, now);
        break;
      case SeeSoundFrame:
        if (!Noted(now, SoundFrame(), test::OpenPopUpList() == nullptr, "the box closed", "FrameButtons-BoxClosed")) {
          break;
        }
        Advance(LoseComposition, now);
        break;
      case LoseComposition:
        // As in a song whose compositions are gone: the composer leaves
        // the frame empty.
        SetCurrentComposition(nullptr);
        Advance(KeysWithoutComposition, now);
        break;
      case KeysWithoutComposition:
        if (StructureFrameHost().editorCode != kEmptyStructureFrame || Waited(now) < 300) break;
        ClearScriptedAnswers();  // the box waits for the user
        ClickButton(StructureFrame(), kKeyEditorButtonCode);
        Advance(SeeRefusal, now);
        break;
      case SeeRefusal:
        if (!ABoxIsUp()) break;
        refusal = LastShownBox().text;
        view_.Key(XK_Return);
        Advance(SeeRefused, now);
        break;
      case SeeRefused:
        if (!Noted(now, StructureFrame(), !ABoxIsUp(), "the Key Editor refused", "FrameButtons-Refused")) break;
        Advance(Quit, now);
        break;
      default: break;
    }
  }

  static bool ABoxIsUp() { return dynamic_cast<const MessageQuestion*>(AsFrame(TopLevelList)) != nullptr; }

  void ClickButton(const MainFrame& frame, FourCC code) {
    if (const Button* button = WindowButton(frame, code)) test::ClickCentre(view_, *button);
  }

  // Once the program is there (and the screen has had time to show it),
  // notes what the frame shows.
  bool Noted(std::uint32_t now, const MainFrame& frame, bool there, const char* when, const char* picture) {
    if (!there) {
      settled_ = now;
      return false;
    }
    if (now - settled_ < 600) return false;
    const auto shown = view_.Grab();
    if (shown == nullptr) return false;
    seen.push_back(LookAt(*shown, frame, when));
    test::SavePicture(*shown, picture);
    return true;
  }

  const test::XView& view_;
  std::uint32_t settled_ = 0;
};

#endif

class FrameButtonsOnX11 : public test::HandOnX11 {};

TEST_F(FrameButtonsOnX11, TheLitButtonAndTheTitleFollowTheWindowTheFrameShows) {
#if VELTO_HAVE_XTEST
  const test::XView& view = TheHand();
  FrameUser user(view);
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramWithUser(user, fs::path(std::getenv("HOME")) / "Songs" / "Tune.Vlt"), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt;
  ASSERT_EQ(user.seen.size(), 5u);
  EXPECT_FALSE(user.refusal.empty()) << "the Key Editor said why it did not open";
  struct Expected {
    const char* titleStart;
    const char* lit;
  };
  const Expected expected[] = {
      {"Key Editor : ", "KEDT "},
      {"Song Composer : ", "ARED "},
      {user.soundTitleBefore.c_str(), "ADAS MXDK "},  // the box open over the Audio Mixing Desk
      {user.soundTitleBefore.c_str(), "MXDK "},
      {"Structure Frame", ""},  // the pressed button goes out with the box
  };
  for (std::size_t i = 0; i < user.seen.size(); ++i) {
    const FrameSeen& look = user.seen[i];
    SCOPED_TRACE(look.when);
    EXPECT_EQ(look.title.rfind(expected[i].titleStart, 0), 0u) << look.title;
    EXPECT_EQ(look.lit, expected[i].lit);
    EXPECT_EQ(look.litOnScreen, expected[i].lit);
  }
#endif
}

}  // namespace
}  // namespace velto::frame_buttons_x11
