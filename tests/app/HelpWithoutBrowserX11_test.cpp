// Help on a machine without a browser, as a user meets it on a virtual X
// server of the test's own: the desktop's opener is there but finds nothing
// to open with and ends at once with a failing status. The user opens the
// control panel's Help menu and chooses "Help !"; the program says that no
// browser could be launched and where the documentation is, instead of doing
// nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/choosers/Chooser.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/system/Browser.h"
#include "model/CurrentObjects.h"
#include "shell/panel/ControlPanel.h"
#include "support/IsolatedFolders.h"
#include "PacedUser.h"
// Last: the X headers it brings define names the program uses.
#include "DialogLookup.h"
#include "XView.h"

namespace velto::help_without_browser_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

using Hand = test::XView;

enum HelpStep { WaitForScreen, OpenHelp, ChooseHelp, WaitForWord, Quit, Done };

class HelpUser final : public test::PacedUser<HelpStep> {
 public:
  explicit HelpUser(const Hand& hand) : PacedUser(WaitForScreen, Quit, Done), hand_(hand) {}
  std::string told;

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case WaitForScreen:
        if (CurrentProject() == nullptr || !TheControlPanel().built || Waited(now) < 500) break;
        Advance(OpenHelp, now);
        break;
      case OpenHelp: {
        const Rect panel = TheControlPanel().Bounds();
        const Rect r = ControlPanelElementRect(kPanelHelpMenu);
        hand_.Click(panel.top + r.top + r.height / 2, panel.left + r.left + r.width / 2);
        Advance(ChooseHelp, now);
        break;
      }
      case ChooseHelp: {
        const Chooser* list = test::OpenPopUpList();
        if (list == nullptr) {
          if (Waited(now) > 2000) Advance(OpenHelp, now);  // the click came before the panel took it
          break;
        }
        if (Waited(now) < 300) break;
        test::ClickListRow(hand_, *list, 0);  // "Help !"
        Advance(WaitForWord, now);
        break;
      }
      case WaitForWord:
        if (LastShownBox().text.find("browser couldn't be launched") == std::string::npos) break;
        told = LastShownBox().text;
        Advance(Quit, now);
        break;
      default: break;
    }
  }

  const Hand& hand_;
};

#endif

class HelpWithoutBrowserOnX11 : public test::ProgramOnX11 {};

TEST_F(HelpWithoutBrowserOnX11, HelpSaysThatNoBrowserCouldBeLaunchedAndWhereTheDocumentationIs) {
#if !VELTO_HAVE_XTEST
  GTEST_SKIP() << "built without the X11 client library and its test extension";
#else
  if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  const Hand hand(server_->Display());
  ASSERT_TRUE(hand.Open());
  // The opener as it behaves where no browser is installed.
  const fs::path opener = fs::path(std::getenv("HOME")) / "opener-without-browser";
  std::ofstream(opener) << "#!/bin/sh\nexit 3\n";
  fs::permissions(opener, fs::perms::owner_all);
  test::WriteUserSettings("GrafXFolder=Skins\\Default\r\nHtmlBrowser=" + test::ProgramPathOf(opener) + "\r\n");

  const fs::path songs = fs::path(std::getenv("HOME")) / "Songs";
  fs::create_directories(songs);
  const fs::path song = songs / "Help.Vlt";
  test::WriteSongAtStart(song);
  HelpUser user(hand);
  ScriptAnswers({0, 0, 0, 0});  // notices about MIDI ports and the help's word: their first answer
  EXPECT_EQ(test::RunProgramLookedAt(user, song), 0);
  ClearScriptedAnswers();
  std::strcpy(HtmlBrowser, "Lookup");  // the setting outlives the run in this process
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt;
  EXPECT_EQ(user.step, Done);
  EXPECT_NE(user.told.find("'Docs' folder"), std::string::npos) << user.told;
#endif
}

}  // namespace
}  // namespace velto::help_without_browser_x11
