// The Sequence menu as a user meets it, on a virtual X server of the test's
// own: the program starts with a song of eighth notes, the user opens the
// Song Composer from its frame button, clicks the part, opens the Structure
// Frame's Sequence menu, chooses "Legato Length", confirms its dialog with
// OK and sees every note last until the next one starts.
// Pictures of the screen go to the build's pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "arrange/SongComposer.h"
#include "controls/Chooser.h"
#include "controls/FramedUpdate.h"
#include "editing/CoordinateMaps.h"
#include "editing/EditSession.h"
#include "gui/InputSeams.h"
#include "kernel/MessageBox.h"
#include "kernel/OsClock.h"
#include "shell/ControlPanel.h"
#include "shell/MainFrames.h"
#include "shell/UserFuncMenus.h"
#include "shell/UserFunctions.h"
// Last: the X headers it brings define names the program uses.
#include "XView.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

constexpr std::uint32_t kPatienceMs = 30000;
constexpr std::uint32_t kClickAgainMs = 3000;

using Hand = test::XView;

// The length of the first note the song's first part plays, read while the
// program still holds the song.
std::int32_t& FirstNoteLength() {
  static std::int32_t length = -1;
  return length;
}

class MenuUser final {
 public:
  enum Step { WaitForScreen, OpenComposer, WaitForComposer, WaitForSelected, OpenMenu, ChooseRow, WaitForDialog,
              WaitForLegato, Quit, Done };
  explicit MenuUser(const Hand& hand) : hand_(hand) {}
  Step step = WaitForScreen;
  bool gaveUp = false;
  int stuckAt = -1;
  bool sawDialog = false;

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
    switch (step) {
      case WaitForScreen:
        if (CurrentProject() == nullptr || !TheControlPanel().built || now - since_ < 500) break;
        Advance(OpenComposer, now);
        break;
      case OpenComposer:
        if (!ClickBarButton(StructureFrame().windowBar, kArrangeEditorCode)) break;
        Advance(WaitForComposer, now);
        break;
      case WaitForComposer: {
        if (StructureFrameHost().editorCode != kArrangeEditorCode || !TheSongComposer().IsShown() ||
            now - since_ < 500) {
          break;
        }
        const Rect w = TheSongComposer().Bounds();
        hand_.Click(w.top + LaneToY(0) + TheEditSession().laneHeight / 2, w.left + TimeToX(1920) + 3);
        Advance(WaitForSelected, now);
        break;
      }
      case WaitForSelected: {
        const Part* part = CurrentPart();
        if (part == nullptr || !part->IsSelected()) break;
        Advance(OpenMenu, now);
        break;
      }
      case OpenMenu:
        if (!ClickBarButton(StructureFrame().menuBar, MakeCode("SQMN"))) break;
        Advance(ChooseRow, now);
        break;
      case ChooseRow: {
        auto* list = dynamic_cast<Chooser*>(FocusIactor);
        if (list == nullptr || list->rowHeight <= 0) {
          if (now - since_ > kClickAgainMs) Advance(OpenMenu, now);
          break;
        }
        SavePictureOfScreen("SequenceMenu-Open");
        const Rect r = list->Bounds();
        const std::int32_t row = RowOf(MakeCode("SQLL"));
        hand_.Click(r.top + 2 + row * list->rowHeight + list->rowHeight / 2, r.left + r.width / 2);
        Advance(WaitForDialog, now);
        break;
      }
      case WaitForDialog: {
        auto* dialog = dynamic_cast<FramedUpdate*>(AsFrame(TopLevelList));
        if (dialog == nullptr || std::string(dialog->frameTitle.data()) != "Legato Length" || now - since_ < 300) {
          break;
        }
        sawDialog = true;
        SavePictureOfScreen("SequenceMenu-LegatoLength");
        for (const Iactor* child = dialog->firstChild; child != nullptr; child = child->nextSibling) {
          const auto* button = dynamic_cast<const Button*>(child);
          if (button == nullptr || button->code != static_cast<std::int32_t>(kOkButtonCode)) continue;
          const Rect b = button->Bounds();
          hand_.Click(b.top + b.height / 2, b.left + b.width / 2);
        }
        Advance(WaitForLegato, now);
        break;
      }
      case WaitForLegato:
        if (FirstNoteLength() != 479 || now - since_ < 500) break;
        SavePictureOfScreen("SequenceMenu-AfterLegato");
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
  bool ClickBarButton(ButtonBar& bar, FourCC code) const {
    const Button* button = FindBarButton(bar, static_cast<std::int32_t>(code));
    if (button == nullptr) return false;
    const Rect b = button->Bounds();
    hand_.Click(b.top + b.height / 2, b.left + b.width / 2);
    return true;
  }
  static std::int32_t RowOf(FourCC code) {
    const auto rows = UserFuncGroups()[static_cast<std::size_t>(kSequenceMenuGroup)].rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].code == code) return static_cast<std::int32_t>(i);
    }
    return -1;
  }
  void Advance(Step next, std::uint32_t now) {
    step = next;
    since_ = now;
  }
  void SavePictureOfScreen(const std::string& name) const {
    if (auto shown = hand_.Grab(); shown != nullptr) test::SavePicture(*shown, name);
  }

  const Hand& hand_;
  std::uint32_t since_ = 0;
  std::uint32_t lastLook_ = 0;
  bool busy_ = false;
};

MenuUser*& TheUser() {
  static MenuUser* user = nullptr;
  return user;
}

#endif

class SequenceMenuOnX11 : public test::ProgramOnX11 {};

TEST_F(SequenceMenuOnX11, LegatoLengthRunsFromTheStructureFramesSequenceMenu) {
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
  song = songs / "Eighths.Vlt";
  MenuUser user(hand);
  TheUser() = &user;
  FirstNoteLength() = -1;
  SetModuleHooks(MakeCode("WLAB"), [](FourCC phase) -> std::int32_t {
    return phase != kPhaseHot || test::WriteEighthsSong(song) ? -1 : 0;
  }, nullptr);
  static void (*programPump)() = nullptr;
  programPump = TheInputSeams().pumpMessages;
  TheInputSeams().pumpMessages = [] {
    programPump();
    if (TheUser() == nullptr) return;
    TheUser()->Look();
    const Composition* c = CurrentComposition();
    if (c != nullptr && c->parts != nullptr && c->parts->sequence != nullptr && c->parts->sequence->events != nullptr) {
      FirstNoteLength() = static_cast<std::int32_t>(c->parts->sequence->events->length);
    }
  };
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramWith(song), 0);
  TheUser() = nullptr;
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt;
  EXPECT_EQ(user.step, MenuUser::Done);
  EXPECT_TRUE(user.sawDialog) << "the menu's row opened the function's dialog";
  EXPECT_EQ(FirstNoteLength(), 479) << "the eighths last until the next one starts, less the overlap of 1";
#endif
}

}  // namespace
}  // namespace velto
