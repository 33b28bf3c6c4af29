// Help on a machine without a browser, as a user meets it on a virtual X
// server of the test's own: the desktop's opener is there but finds nothing
// to open with and ends with a failing status, at once or seconds later. The user opens the
// control panel's Help menu and chooses "Help !"; the program shows its
// guide in a window of its own, at the section of the focused window (the
// control panel, whose menu it is), under a line that
// says why, instead of doing nothing; Escape closes it.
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
#include "controls/text/TextEditor.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/system/Browser.h"
#include "model/objects/CurrentObjects.h"
#include "shell/panel/ControlPanel.h"
#include "support/IsolatedFolders.h"
#include "PacedUser.h"
// Last: the X headers it brings define names the program uses.
#include "DialogLookup.h"
#include "XView.h"
#include "HandOnX11.h"

namespace velto::help_without_browser_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

using Hand = test::XView;

enum HelpStep { WaitForScreen, OpenHelp, ChooseHelp, WaitForGuide, CloseGuide, Quit, Done };

// The guide's window when it is the front window, else null.
const TextEditor* GuideView() {
  const Frame* front = AsFrame(TopLevelList);
  if (front == nullptr || std::string(front->frameTitle.data()) != "Velto guide") return nullptr;
  return dynamic_cast<const TextEditor*>(FocusIactor);
}

// The line at the top of the text's view.
std::string TopLine(const TextEditor& view) {
  std::int32_t y = 0;
  for (const TextLine* line = FirstTextLine(*view.document); line != nullptr; line = NextTextLine(*line)) {
    if (y >= view.scrollOffset) return line->Text();
    y += line->height;
  }
  return {};
}

class HelpUser final : public test::PacedUser<HelpStep> {
 public:
  explicit HelpUser(const Hand& hand) : PacedUser(WaitForScreen, Quit, Done), hand_(hand) {}
  std::string firstLine;
  std::string topLine;
  std::string boxBefore;

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case WaitForScreen:
        if (!test::MainScreenIsUp() || Waited(now) < 500) break;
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
        Advance(WaitForGuide, now);
        break;
      }
      case WaitForGuide: {
        const TextEditor* view = GuideView();
        if (view == nullptr || Waited(now) < 500) break;
        firstLine = FirstTextLine(*view->document)->Text();
        topLine = TopLine(*view);
        boxBefore = LastShownBox().text;
        test::SavePictureOfScreen(hand_, "HelpWithoutBrowser-Guide");
        hand_.Key(XK_Escape);
        Advance(CloseGuide, now);
        break;
      }
      case CloseGuide:
        if (GuideView() == nullptr) Advance(Quit, now);
        break;
      default: break;
    }
  }

  const Hand& hand_;
};

#endif

class HelpWithoutBrowserOnX11 : public test::HandOnX11 {};

TEST_F(HelpWithoutBrowserOnX11, HelpShowsTheGuideInTheProgramsOwnWindowAndSaysWhy) {
#if VELTO_HAVE_XTEST
  const Hand& hand = TheHand();
  const fs::path docs = fs::path(std::getenv("VELTO_HOME")) / "Docs";
  fs::create_directories(docs);
  fs::copy_file(fs::path(VELTO_APP_DIR) / "Docs" / "Guide.Txt", docs / "Guide.Txt");
  const fs::path songs = fs::path(std::getenv("HOME")) / "Songs";
  fs::create_directories(songs);
  // The opener as it behaves where no browser is installed: it ends failing
  // at once, or (a desktop's opener trying one way after another) seconds
  // after the launch stopped watching it.
  struct Case {
    const char* name;
    const char* script;
  };
  for (const Case& c : {Case{"at-once", "#!/bin/sh\nexit 3\n"}, Case{"late", "#!/bin/sh\nsleep 3\nexit 3\n"}}) {
    SCOPED_TRACE(c.name);
    const fs::path opener = fs::path(std::getenv("HOME")) / (std::string("opener-") + c.name);
    std::ofstream(opener) << c.script;
    fs::permissions(opener, fs::perms::owner_all);
    test::WriteUserSettings("GrafXFolder=Skins\\Default\r\nHtmlBrowser=" + test::ProgramPathOf(opener) + "\r\n");
    const fs::path song = songs / (std::string("Help-") + c.name + ".Vlt");
    test::WriteSongAtStart(song);
    HelpUser user(hand);
    ClearScriptedAnswers();
    ScriptAnswers({0, 0, 0});  // notices about MIDI ports: their first answer
    EXPECT_EQ(test::RunProgramLookedAt(user, song), 0);
    ClearScriptedAnswers();
    std::strcpy(HtmlBrowser, "Lookup");  // the setting outlives the run in this process
    EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt;
    EXPECT_EQ(user.step, Done);
    EXPECT_EQ(user.firstLine, "Your default browser couldn't be launched, so Velto shows its guide here.");
    EXPECT_EQ(user.topLine, "{Title=The Control Panel}") << "the guide opens at the focused window's section";
    EXPECT_EQ(user.boxBefore.find("browser"), std::string::npos) << "a box said it first: " << user.boxBefore;
  }
#endif
}

}  // namespace
}  // namespace velto::help_without_browser_x11
