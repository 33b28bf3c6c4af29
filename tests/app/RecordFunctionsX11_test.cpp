// Cycled Record in the running program, on a virtual X server of the test's
// own: the user opens the control panel's record pop-up with the right
// button, chooses "Cycle Record", sees the record-function window over a
// playing, cycling song and closes it with OK; then quits. A picture of the
// screen with the window goes to the pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "editing/RecordFunctionWindow.h"
#include "gui/Frame.h"
#include "gui/InputSeams.h"
#include "kernel/MessageBox.h"
#include "model/Composition.h"
#include "model/CurrentObjects.h"
#include "model/Part.h"
#include "realtime/Player.h"
#include "realtime/Recording.h"
#include "shell/UserFunctions.h"

#include "XHand.h"

namespace velto {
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
        if (CurrentComposition() == nullptr || !TheControlPanel().built || Waited(now) < 500) break;
        if (!hand_.SeesWindow()) break;
        Advance(Step::OpenRecordMenu, now);
        break;
      case Step::OpenRecordMenu:
        hand_.ClickPanel(kPanelRecord, test::XHand::kRight);
        Advance(Step::ChooseCycled, now);
        break;
      case Step::ChooseCycled: {
        auto* list = dynamic_cast<Chooser*>(FocusIactor);
        if (list == nullptr || list->rowHeight <= 0) break;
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
      case Step::Quit:
        step = Step::Done;
        ScriptAnswers({1});  // "Quitting ..." -> Quit without Save
        DoUserFunc(MakeCode("YSQT"));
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

RecordingUser*& TheUser() {
  static RecordingUser* user = nullptr;
  return user;
}

#endif

class RecordFunctionsOnX11 : public test::ProgramOnX11 {};

TEST_F(RecordFunctionsOnX11, CycledRecordStartsFromTheControlPanelsRecordPopUp) {
#if !VELTO_HAVE_XTEST
  GTEST_SKIP() << "built without the X11 client library and its test extension";
#else
  if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  test::WriteUserSettings("GrafXFolder=Skins\\Default\r\n");

  static fs::path song;
  song = fs::path(std::getenv("HOME")) / "Songs" / "Record.Vlt";
  fs::create_directories(song.parent_path());
  SetModuleHooks(MakeCode("WLAB"), [](FourCC phase) -> std::int32_t {
    if (phase != kPhaseHot) return -1;
    return test::WriteEighthsSong(song) ? -1 : 0;
  }, nullptr);
  RecordingUser user(server_->Display());
  TheUser() = &user;
  static void (*programPump)() = nullptr;
  programPump = TheInputSeams().pumpMessages;
  TheInputSeams().pumpMessages = [] {
    programPump();
    if (TheUser() != nullptr) TheUser()->Look();
  };

  EXPECT_EQ(test::RunProgramWith(song), 0);
  TheUser() = nullptr;
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << static_cast<int>(user.stuckAt);
  EXPECT_EQ(user.step, Step::Done);
  EXPECT_EQ(user.title, "Cycled Record");
  EXPECT_TRUE(user.playedWhileOpen) << "playback starts";
  EXPECT_TRUE(user.armedWhileOpen) << "the engine records in its armed mode";
  EXPECT_TRUE(user.cycledWhileOpen) << "the composition cycles";
  EXPECT_TRUE(user.temporaryPartWhileOpen) << "the temporary part on track 127 is the current part";
  EXPECT_TRUE(user.putBackAfter) << "after OK the recording is off and the temporary part gone";
#endif
}

}  // namespace
}  // namespace velto
