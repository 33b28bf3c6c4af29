// The Plugin Manager as a user meets it, on a virtual X server of the
// test's own: the program starts with two plug-ins in its database, the
// user opens the control panel's Tools menu, chooses "Plugin Manager",
// clicks the Enabled mark of the first row and closes the window with OK;
// the database file then keeps that plug-in switched off. Pictures of the
// screen go to the build's pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/ControlBasics.h"
#include "controls/choosers/Chooser.h"
#include "gui/events/InputOutlets.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/base/OsClock.h"
#include "model/base/UserFuncCodes.h"
#include "plugins/vst/PlugInDatabase.h"
#include "plugins/manager/PluginManager.h"
#include "shell/panel/ControlPanel.h"
#include "shell/UserFuncMenus.h"
#include "shell/UserFunctions.h"
#include "support/FileText.h"
#include "support/IsolatedFolders.h"
#include "PacedUser.h"
// Last: the X headers it brings define names the program uses.
#include "DialogLookup.h"
#include "XView.h"
#include "HandOnX11.h"
#include "ToolsMenuWalk.h"

namespace velto::plugin_manager_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

using Hand = test::XView;

// The database as a scan of the system's plug-in folder would have left it
// with two of its plug-ins. The window only shows the entries, so the
// libraries need not be there, and the picture is the same on every run.
void WriteDatabase() {
  struct Listed {
    const char* path;
    const char* group;
    const char* properties;
  };
  const Listed listed[] = {
      {"/usr/lib/vst/ZamComp-vst.so", "Dynamics",
       "numprograms=1\r\nnumparams=7\r\nnuminputs=2\r\nnumoutputs=2\r\nflags=49\r\nuniqueid=1516069232\r\n"
       "version=1\r\n#ClearBeforeProcessReplacing\r\n"},
      {"/usr/lib/vst/Kars-vst.so", "Synths",
       "numprograms=1\r\nnumparams=3\r\nnuminputs=0\r\nnumoutputs=2\r\nflags=305\r\nuniqueid=1145450099\r\n"
       "version=1\r\n#ClearBeforeProcessReplacing\r\n"},
  };
  std::string text;
  for (const Listed& plugIn : listed) {
    text += std::string("pluginfile=") + plugIn.path + "\r\nenabled=-1\r\ngroup=" + plugIn.group +
            "\r\ntype=5657428\r\n" + plugIn.properties;
  }
  fs::create_directories(test::UserSettingsFolder());
  test::WriteFileText(test::UserSettingsFolder() / "Plugins.Set", text);
}

enum ManagerStep { ChooseManager, WaitForManager, WaitForToggle, WaitForClose, Quit, Done };

class ManagerUser final : public test::PacedUser<ManagerStep> {
 public:
  explicit ManagerUser(const Hand& hand) : PacedUser(ChooseManager, Quit, Done), hand_(hand) {}
  bool sawManager = false;
  ColourWord emptyRow = kWhite;
  ColourWord listBack = 0;
  bool toggled = false;

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case ChooseManager:
        if (Walked(way_.Go(hand_, now), now)) Advance(WaitForManager, now);
        break;
      case WaitForManager: {
        PluginManagerWindow* window = OpenPluginManager();
        if (window == nullptr || !window->IsShown() || Waited(now) < 500) break;
        sawManager = true;
        const Rect b = window->Bounds();
        const PluginManagerLayout& layout = window->layout;
        // An empty row, as the X server shows it, in the dark skin's list
        // colour rather than glaring white. On a busy machine the server may
        // show the window's pixels some time after the program drew them:
        // look again until it does (the patience judges one that never does).
        if (auto shown = hand_.Grab(); shown != nullptr) {
          emptyRow = shown->ColourAt(b.top + window->clientOffsetY + layout.listTop +
                                         (layout.visibleRows - 1) * layout.rowHeight + layout.rowHeight / 2,
                                     b.left + window->clientOffsetX + layout.left[kPathColumn] + 4);
          listBack = GetLayout(LayoutSetting(kChooserEntryLayout)).backColours[0];
        }
        if (emptyRow != listBack) break;
        test::SavePictureOfScreen(hand_, "PluginManager-Opened");
        hand_.Click(b.top + window->clientOffsetY + layout.listTop + layout.rowHeight / 2,
                    b.left + window->clientOffsetX + layout.left[kEnabledColumn] + layout.width[kEnabledColumn] / 2);
        Advance(WaitForToggle, now);
        break;
      }
      case WaitForToggle: {
        const PlugInEntry* first = GetPlugInEntry(0);
        if (first == nullptr || first->enabled != 0 || Waited(now) < 300) break;
        toggled = true;
        test::SavePictureOfScreen(hand_, "PluginManager-Disabled");
        const Rect ok = OpenPluginManager()->buttons[1].Bounds();
        hand_.Click(ok.top + ok.height / 2, ok.left + ok.width / 2);
        Advance(WaitForClose, now);
        break;
      }
      case WaitForClose:
        if (OpenPluginManager() != nullptr) break;
        Advance(Quit, now);
        break;
      default: break;
    }
  }
  // The manager goes before the program quits.
  bool ReadyToQuit() const override { return OpenPluginManager() == nullptr; }

  const Hand& hand_;
  test::WayToToolsCommand way_{kPluginManagerCode};
};

#endif

class PluginManagerOnX11 : public test::HandOnX11 {};

TEST_F(PluginManagerOnX11, TheToolsMenuOpensTheManagerWhoseEnabledMarkIsSavedOnClosing) {
#if VELTO_HAVE_XTEST
  const Hand& hand = TheHand();
  test::WriteUserSettings("GrafXFolder=Skins\\Default\r\n");
  WriteDatabase();

  const fs::path songs = fs::path(std::getenv("HOME")) / "Songs";
  fs::create_directories(songs);
  const fs::path song = songs / "Plugins.Vlt";
  test::WriteSongAtStart(song);
  ManagerUser user(hand);
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramLookedAt(user, song), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt;
  EXPECT_EQ(user.step, Done);
  EXPECT_TRUE(user.sawManager);
  EXPECT_EQ(user.emptyRow, user.listBack);
  EXPECT_NE(user.emptyRow, kWhite);
  EXPECT_TRUE(user.toggled);
  const std::string file = test::ReadFileText(test::UserSettingsFolder() / "Plugins.Set");
  EXPECT_NE(file.find("ZamComp-vst.so\r\nenabled=0\r\ngroup=Dynamics\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("Kars-vst.so\r\nenabled=-1\r\ngroup=Synths\r\n"), std::string::npos) << file;
#endif
}

}  // namespace
}  // namespace velto::plugin_manager_x11
