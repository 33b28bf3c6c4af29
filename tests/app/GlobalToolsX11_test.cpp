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
#include "controls/choosers/Chooser.h"
#include "controls/updaters/FramedUpdate.h"
#include "gui/screen/Frame.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/files/Path.h"
#include "model/base/UserFuncCodes.h"
#include "shell/panel/ControlPanel.h"
#include "shell/developer/FullScreenTool.h"
#include "shell/MainWindowParts.h"
#include "shell/developer/SystemFunx.h"
#include "shell/UserFuncMenus.h"
#include "shell/UserFunctions.h"

#include "PacedUser.h"
#include "XHand.h"

namespace velto::global_tools_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

constexpr std::int32_t kF9 = 308;

enum class Step {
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

// The user at the X server: looks whenever the program reads its input.
class ToolsUser final : public test::PacedUser<Step> {
 public:
  explicit ToolsUser(const std::string& display)
      : PacedUser(Step::WaitForScreen, Step::Quit, Step::Done), hand_(display) {}

  bool sawDesk = false;
  bool developerMenuOn = false;
  bool sawRouting = false;
  bool sawMonitor = false;

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case Step::WaitForScreen:
        if (!hand_.SeesProgram(Waited(now))) break;
        hand_.Picture("GlobalTools-MainScreen");
        Advance(Step::MenuForDesk, now);
        break;
      case Step::MenuForDesk:
      case Step::MenuForRouting:
        hand_.ClickPanel(kPanelSystemMenu);
        Advance(step == Step::MenuForDesk ? Step::ChooseDesk : Step::ChooseRouting, now);
        break;
      case Step::ChooseDesk:
      case Step::ChooseRouting: {
        const Chooser* list = test::OpenPopUpList();
        if (list == nullptr) break;
        hand_.ClickRow(*list, test::MenuRowOf(kSystemGroup, MakeCode(step == Step::ChooseDesk ? "YSID" : "YSCR")));
        Advance(step == Step::ChooseDesk ? Step::OnDesk : Step::OnRouting, now);
        break;
      }
      case Step::OnDesk:
        if (FullScreenFront() == nullptr || Waited(now) < 300) break;
        sawDesk = true;
        hand_.Picture("GlobalTools-InfoDesk");
        hand_.Press(XK_s, ControlMask | Mod1Mask);
        Advance(Step::DeveloperSwitch, now);
        break;
      case Step::DeveloperSwitch:
        if (!SystemFunxEnabled) break;
        developerMenuOn = true;
        hand_.Press(XK_q);
        Advance(Step::LeaveDesk, now);
        break;
      case Step::LeaveDesk:
        if (FullScreenFront() != nullptr || !TheControlPanel().IsShown() || Waited(now) < 500) break;
        hand_.Picture("GlobalTools-AfterDesk");
        Advance(Step::MenuForRouting, now);
        break;
      case Step::OnRouting: {
        auto* dialog = dynamic_cast<FramedUpdate*>(AsFrame(TopLevelList));
        if (dialog == nullptr || Waited(now) < 300) break;
        sawRouting = true;
        hand_.Picture("GlobalTools-MidiInChannelRouting");
        hand_.ClickButton(*dialog, kOkButtonCode);
        Advance(Step::StartMonitor, now);
        break;
      }
      case Step::StartMonitor:
        if (AsFrame(TopLevelList) != nullptr && dynamic_cast<FramedUpdate*>(AsFrame(TopLevelList)) != nullptr) break;
        hand_.Press(XK_F9);
        Advance(Step::MonitorInfo, now);
        break;
      case Step::MonitorInfo:
        if (FullScreenFront() == nullptr || Waited(now) < 300) break;
        hand_.Picture("GlobalTools-MidiMonitorInfo");
        hand_.Press(XK_space);
        Advance(Step::OnMonitor, now);
        break;
      case Step::OnMonitor:
        if (Waited(now) < 300) break;
        sawMonitor = FullScreenFront() != nullptr;
        hand_.Picture("GlobalTools-MidiMonitor");
        hand_.Press(XK_Escape);
        Advance(Step::Quit, now);
        break;
      default: break;
    }
  }
  // The monitor the user escaped from goes before the program quits.
  bool ReadyToQuit() const override { return FullScreenFront() == nullptr; }

  static FullScreenFrame* FullScreenFront() { return dynamic_cast<FullScreenFrame*>(AsFrame(TopLevelList)); }

  test::XHand hand_;
};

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
  const fs::path song = fs::path(std::getenv("HOME")) / "Songs" / "Tools.Vlt";
  // The last module to start writes the song and gives the developer's
  // FastKey F9 to the MIDI Monitor.
  ToolsUser user(server_->Display());
  EXPECT_EQ(test::RunProgramWithUser(user, song, [](const fs::path& path) {
    if (FourCC* keys = FastKeyCodes()) keys[kF9] = kMidiMonitorCode;
    return test::WriteEighthsSong(path);
  }), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << static_cast<int>(user.stuckAt);
  EXPECT_EQ(user.step, Step::Done);
  EXPECT_TRUE(user.sawDesk);
  EXPECT_TRUE(user.developerMenuOn);
  EXPECT_TRUE(user.sawRouting);
  EXPECT_TRUE(user.sawMonitor);
#endif
}

}  // namespace
}  // namespace velto::global_tools_x11
