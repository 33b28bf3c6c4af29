// The developer's global tools in the running program, on a virtual X
// server of the test's own: the user opens the Info Desk from the control
// panel's System menu, switches the developer menu on with Control+Alt+S
// and leaves with another key; opens MIDI In Channel Routing from the same
// menu and confirms it with OK; starts the MIDI Monitor with a developer's
// FastKey (F9), passes its info page and leaves with Escape; then quits.
// Pictures of the screen as the X server shows it go to the pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "app/ProgramSeams.h"
#include "controls/Chooser.h"
#include "controls/FramedUpdate.h"
#include "gui/Frame.h"
#include "gui/InputSeams.h"
#include "kernel/MessageBox.h"
#include "kernel/OsClock.h"
#include "kernel/Path.h"
#include "platform/Display.h"
#include "platform/MainWindow.h"
#include "shell/ControlPanel.h"
#include "shell/FullScreenTool.h"
#include "shell/MainWindowParts.h"
#include "shell/SystemFunx.h"
#include "shell/UserFuncMenus.h"
#include "shell/UserFunctions.h"

#if VELTO_HAVE_XTEST
#include "support/XUser.h"
// The requests of the X server's test extension the user's hand needs.
extern "C" int XTestFakeMotionEvent(Display* display, int screen, int x, int y, unsigned long delay);
extern "C" int XTestFakeButtonEvent(Display* display, unsigned int button, int press, unsigned long delay);
#endif

namespace velto {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

constexpr std::uint32_t kPatienceMs = 30000;
constexpr std::int32_t kF9 = 308;

// The user at the X server: looks whenever the program reads its input.
class ToolsUser final {
 public:
  enum Step {
    WaitForScreen,
    MenuForDesk,
    ChooseDesk,
    OnDesk,
    DeveloperSwitch,
    LeaveDesk,
    MenuForRouting,
    ChooseRouting,
    OnRouting,
    StartMonitor,
    MonitorInfo,
    OnMonitor,
    Quit,
    Done
  };

  explicit ToolsUser(const std::string& display) : user_(display), hand_(XOpenDisplay(display.c_str())) {}
  ~ToolsUser() {
    if (hand_ != nullptr) XCloseDisplay(hand_);
  }

  Step step = WaitForScreen;
  bool gaveUp = false;
  Step stuckAt = Done;
  bool sawDesk = false;
  bool developerMenuOn = false;
  bool sawRouting = false;
  bool sawMonitor = false;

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
        if (CurrentProject() == nullptr || !TheControlPanel().built || now - since_ < 500) break;
        if (!user_.FindWindow()) break;
        Picture("GlobalTools-MainScreen");
        Advance(MenuForDesk, now);
        break;
      case MenuForDesk:
      case MenuForRouting:
        ClickPanel(kPanelSystemMenu);
        Advance(step == MenuForDesk ? ChooseDesk : ChooseRouting, now);
        break;
      case ChooseDesk:
      case ChooseRouting: {
        auto* list = dynamic_cast<Chooser*>(FocusIactor);
        if (list == nullptr || list->rowHeight <= 0) break;
        ClickRow(*list, RowOf(kSystemGroup, MakeCode(step == ChooseDesk ? "YSID" : "YSCR")));
        Advance(step == ChooseDesk ? OnDesk : OnRouting, now);
        break;
      }
      case OnDesk:
        if (FullScreenFront() == nullptr || now - since_ < 300) break;
        sawDesk = true;
        Picture("GlobalTools-InfoDesk");
        user_.Press(XK_s, ControlMask | Mod1Mask);
        Advance(DeveloperSwitch, now);
        break;
      case DeveloperSwitch:
        if (!SystemFunxEnabled) break;
        developerMenuOn = true;
        user_.Press(XK_q);
        Advance(LeaveDesk, now);
        break;
      case LeaveDesk:
        if (FullScreenFront() != nullptr || !TheControlPanel().IsShown() || now - since_ < 500) break;
        Picture("GlobalTools-AfterDesk");
        Advance(MenuForRouting, now);
        break;
      case OnRouting: {
        auto* dialog = dynamic_cast<FramedUpdate*>(AsFrame(TopLevelList));
        if (dialog == nullptr || now - since_ < 300) break;
        sawRouting = true;
        Picture("GlobalTools-MidiInChannelRouting");
        ClickButton(*dialog, kOkButtonCode);
        Advance(StartMonitor, now);
        break;
      }
      case StartMonitor:
        if (AsFrame(TopLevelList) != nullptr && dynamic_cast<FramedUpdate*>(AsFrame(TopLevelList)) != nullptr) break;
        user_.Press(XK_F9);
        Advance(MonitorInfo, now);
        break;
      case MonitorInfo:
        if (FullScreenFront() == nullptr || now - since_ < 300) break;
        Picture("GlobalTools-MidiMonitorInfo");
        user_.Press(XK_space);
        Advance(OnMonitor, now);
        break;
      case OnMonitor:
        if (now - since_ < 300) break;
        sawMonitor = FullScreenFront() != nullptr;
        Picture("GlobalTools-MidiMonitor");
        user_.Press(XK_Escape);
        Advance(Quit, now);
        break;
      case Quit:
        if (FullScreenFront() != nullptr && !gaveUp) break;
        step = Done;
        ScriptAnswers({1});  // "Quitting ..." -> Quit without Save
        DoUserFunc(MakeCode("YSQT"));
        break;
      default: break;
    }
  }

  static FullScreenFrame* FullScreenFront() { return dynamic_cast<FullScreenFrame*>(AsFrame(TopLevelList)); }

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
  void Click(std::int32_t y, std::int32_t x) const {
    const platform::ClientArea area = platform::MainWindowClientArea();
    XTestFakeMotionEvent(hand_, -1, area.x + x, area.y + y, 0);
    XTestFakeButtonEvent(hand_, 1, True, 0);
    XTestFakeButtonEvent(hand_, 1, False, 0);
    XFlush(hand_);
  }
  void ClickPanel(int element) const {
    const Rect panel = TheControlPanel().Bounds();
    const Rect r = ControlPanelElementRect(element);
    Click(panel.top + r.top + r.height / 2, panel.left + r.left + r.width / 2);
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
  static std::int32_t RowOf(int group, FourCC code) {
    const auto rows = UserFuncGroups()[static_cast<std::size_t>(group)].rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].code == code) return static_cast<std::int32_t>(i);
    }
    return -1;
  }

  test::XUser user_;
  Display* hand_;
  std::uint32_t since_ = 0;
  std::uint32_t lastLook_ = 0;
  bool busy_ = false;
};

ToolsUser*& TheUser() {
  static ToolsUser* user = nullptr;
  return user;
}

#endif

class GlobalToolsOnX11 : public test::ProgramOnX11 {
 protected:
  void SetUp() override {
    ProgramOnX11::SetUp();
    SystemFunxEnabled = false;
  }
  void TearDown() override {
    SystemFunxEnabled = false;
    ProgramOnX11::TearDown();
  }
};

TEST_F(GlobalToolsOnX11, InfoDeskRoutingAndMonitorThroughTheXServer) {
#if !VELTO_HAVE_XTEST
  GTEST_SKIP() << "built without the X11 client library and its test extension";
#else
  if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  test::WriteUserSettings("GrafXFolder=Skins\\Default\r\n");

  static fs::path song;
  song = fs::path(std::getenv("HOME")) / "Songs" / "Tools.Vlt";
  fs::create_directories(song.parent_path());
  // The last module to start writes the song and gives the developer's
  // FastKey F9 to the MIDI Monitor.
  SetModuleHooks(MakeCode("WLAB"), [](FourCC phase) -> std::int32_t {
    if (phase != kPhaseHot) return -1;
    if (FourCC* keys = FastKeyCodes()) keys[kF9] = MakeCode("XTMM");
    return test::WriteEighthsSong(song) ? -1 : 0;
  }, nullptr);
  ToolsUser user(server_->Display());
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
  EXPECT_EQ(user.step, ToolsUser::Done);
  EXPECT_TRUE(user.sawDesk);
  EXPECT_TRUE(user.developerMenuOn);
  EXPECT_TRUE(user.sawRouting);
  EXPECT_TRUE(user.sawMonitor);
#endif
}

}  // namespace
}  // namespace velto
