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
#include "controls/Button.h"
#include "controls/Chooser.h"
#include "editing/RecordFunctionWindow.h"
#include "gui/Frame.h"
#include "gui/InputSeams.h"
#include "kernel/MessageBox.h"
#include "kernel/OsClock.h"
#include "model/Composition.h"
#include "model/CurrentObjects.h"
#include "model/Part.h"
#include "platform/MainWindow.h"
#include "realtime/Player.h"
#include "realtime/Recording.h"
#include "shell/ControlPanel.h"
#include "shell/UserFunctions.h"

#if VELTO_HAVE_XTEST
#include "support/XUser.h"
extern "C" int XTestFakeMotionEvent(Display* display, int screen, int x, int y, unsigned long delay);
extern "C" int XTestFakeButtonEvent(Display* display, unsigned int button, int press, unsigned long delay);
#endif

namespace velto {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

constexpr std::uint32_t kPatienceMs = 30000;
constexpr unsigned kLeftButton = 1;
constexpr unsigned kRightButton = 3;

// The user at the X server: looks whenever the program reads its input.
class RecordingUser final {
 public:
  enum Step { WaitForScreen, OpenRecordMenu, ChooseCycled, InWindow, AfterWindow, Quit, Done };

  explicit RecordingUser(const std::string& display) : user_(display), hand_(XOpenDisplay(display.c_str())) {}
  ~RecordingUser() {
    if (hand_ != nullptr) XCloseDisplay(hand_);
  }

  Step step = WaitForScreen;
  bool gaveUp = false;
  Step stuckAt = Done;
  std::string title;
  bool playedWhileOpen = false;
  bool armedWhileOpen = false;
  bool cycledWhileOpen = false;
  bool temporaryPartWhileOpen = false;
  bool putBackAfter = false;

  void Look() {
    if (step == Done || busy_) return;
    const std::uint32_t now = TickCount();
    if (now - lastLook_ < 50) return;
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
        if (CurrentComposition() == nullptr || !TheControlPanel().built || now - since_ < 500) break;
        if (!user_.FindWindow()) break;
        Advance(OpenRecordMenu, now);
        break;
      case OpenRecordMenu:
        ClickPanel(kPanelRecord, kRightButton);
        Advance(ChooseCycled, now);
        break;
      case ChooseCycled: {
        auto* list = dynamic_cast<Chooser*>(FocusIactor);
        if (list == nullptr || list->rowHeight <= 0) break;
        ClickRow(*list, 1);  // "Cycle Record"
        Advance(InWindow, now);
        break;
      }
      case InWindow: {
        RecordFunctionWindow* window = CurrentRecordFunctionWindow();
        if (window == nullptr || !window->IsOpen() || now - since_ < 500) break;
        title = window->frameTitle.data();
        playedWhileOpen = IsPlaying();
        armedWhileOpen = RecordMode.load() == kRecordArmed;
        cycledWhileOpen = CurrentComposition()->cycle != 0;
        temporaryPartWhileOpen = CurrentPart() != nullptr && CurrentPart()->track == kRecordFunctionTrack;
        Picture("RecordFunctions-CycledRecord");
        ClickButton(*window, kOkButtonCode);
        Advance(AfterWindow, now);
        break;
      }
      case AfterWindow:
        if (CurrentRecordFunctionWindow() != nullptr) break;
        putBackAfter = RecordMode.load() == kRecordOff && !OnRecordTrack();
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

  static bool OnRecordTrack() {
    for (const Part* p = CurrentComposition()->parts; p != nullptr; p = p->Next()) {
      if (p->track == kRecordFunctionTrack) return true;
    }
    return false;
  }
  void Advance(Step next, std::uint32_t now) {
    step = next;
    since_ = now;
  }
  void Picture(const std::string& name) {
    int height = 0, width = 0;
    const std::vector<std::uint32_t> pixels = user_.Pixels(height, width);
    fs::create_directories(VELTO_TEST_PICTURE_DIR);
    test::XUser::SaveBmp(pixels, height, width, std::string(VELTO_TEST_PICTURE_DIR) + "/" + name + ".Bmp");
  }
  void Click(std::int32_t y, std::int32_t x, unsigned button = kLeftButton) const {
    const platform::ClientArea area = platform::MainWindowClientArea();
    XTestFakeMotionEvent(hand_, -1, area.x + x, area.y + y, 0);
    XTestFakeButtonEvent(hand_, button, True, 0);
    XTestFakeButtonEvent(hand_, button, False, 0);
    XFlush(hand_);
  }
  void ClickPanel(int element, unsigned button) const {
    const Rect panel = TheControlPanel().Bounds();
    const Rect r = ControlPanelElementRect(element);
    Click(panel.top + r.top + r.height / 2, panel.left + r.left + r.width / 2, button);
  }
  void ClickRow(const Chooser& list, std::int32_t row) const {
    const Rect r = list.Bounds();
    Click(r.top + 2 + row * list.rowHeight + list.rowHeight / 2, r.left + r.width / 2);
  }
  void ClickButton(const Iactor& root, FourCC code) const {
    if (const Iactor* button = FindButton(&root, static_cast<std::int32_t>(code))) {
      const Rect b = button->Bounds();
      Click(b.top + b.height / 2, b.left + b.width / 2);
    }
  }
  static const Iactor* FindButton(const Iactor* root, std::int32_t code) {
    for (const Iactor* child = root->firstChild; child != nullptr; child = child->nextSibling) {
      if (const auto* button = dynamic_cast<const Button*>(child); button != nullptr && button->code == code) {
        return button;
      }
      if (const Iactor* inner = FindButton(child, code)) return inner;
    }
    return nullptr;
  }

  test::XUser user_;
  Display* hand_;
  std::uint32_t since_ = 0;
  std::uint32_t lastLook_ = 0;
  bool busy_ = false;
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
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt;
  EXPECT_EQ(user.step, RecordingUser::Done);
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
