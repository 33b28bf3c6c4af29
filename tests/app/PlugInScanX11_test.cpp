// The plug-in scan as a new user meets it, on a virtual X server of the
// test's own: a new library in the plug-in folder is asked about in the
// program's own box at the start; the user clicks "No", and the next start
// asks nothing about it (the answer was once never kept, so the same
// libraries were asked about at every start).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/dialogs/MessageQuestion.h"
#include "model/objects/CurrentObjects.h"
#include "plugins/vst/PlugInDatabase.h"
#include "shell/panel/ControlPanel.h"
#include "support/FileText.h"
#include "support/IsolatedFolders.h"
#include "PacedUser.h"
// Last: the X headers it brings define names the program uses.
#include "DialogLookup.h"
#include "XView.h"
#include "HandOnX11.h"

namespace velto::plug_in_scan_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

using Hand = test::XView;

enum ScanStep { LookAround, Quit, Done };

// The scan's question when it is the front window, else null.
MessageQuestion* ScanQuestion() {
  auto* box = dynamic_cast<MessageQuestion*>(AsFrame(TopLevelList));
  if (box == nullptr || std::string(box->Line(0)).find("seems to be a new Vst plugin") == std::string::npos) {
    return nullptr;
  }
  return box;
}

// Answers every scan question with a click on "No" and counts them; quits
// once the main screen has shown the song for a while.
class ScanUser final : public test::PacedUser<ScanStep> {
 public:
  explicit ScanUser(const Hand& hand) : PacedUser(LookAround, Quit, Done), hand_(hand) {}
  int questions = 0;

 private:
  void Act(std::uint32_t now) override {
    if (MessageQuestion* box = ScanQuestion()) {
      if (!asking_) ++questions;
      asking_ = true;
      // A click at most every 500 ms: one that came before the box took
      // the pointer is given again.
      if (now - lastClick_ < 500) return;
      for (Button& button : box->buttons) {
        if (button.IsOpen() && button.face.text != nullptr && std::string(button.face.text) == "No") {
          test::ClickCentre(hand_, button);
          lastClick_ = now;
        }
      }
      return;
    }
    asking_ = false;
    if (!test::MainScreenIsUp()) return;
    if (shownSince_ == 0) shownSince_ = now;
    if (now - shownSince_ > 1500) Advance(Quit, now);
  }

  const Hand& hand_;
  bool asking_ = false;
  std::uint32_t lastClick_ = 0;
  std::uint32_t shownSince_ = 0;
};

#endif

class PlugInScanOnX11 : public test::HandOnX11 {
 protected:
  void TearDown() override {
    std::error_code gone;
    fs::remove(library_, gone);
    ClearPlugInDatabase();
    HandOnX11::TearDown();
  }
  fs::path library_;
};

TEST_F(PlugInScanOnX11, ANewPlugInIsAskedAboutOnceAndTheAnswerIsKeptForTheNextStart) {
#if VELTO_HAVE_XTEST
  const Hand& hand = TheHand();
  library_ = fs::path(std::getenv("VST_PATH")) / "TestGain.so";
  fs::create_directories(library_.parent_path());
  fs::copy_file(fs::path(VELTO_TEST_PLUGIN_DIR) / "TestGain.so", library_, fs::copy_options::overwrite_existing);
  test::WriteUserSettings("GrafXFolder=Skins\\Default\r\nDisableMidi=1\r\n");
  const fs::path song = fs::path(std::getenv("HOME")) / "Scan.Vlt";
  test::WriteSongAtStart(song);

  ScanUser first(hand);
  EXPECT_EQ(test::RunProgramLookedAt(first, song), 0);
  EXPECT_FALSE(first.gaveUp) << "stuck at step " << first.stuckAt << ": " << first.screenWhenGivingUp;
  EXPECT_EQ(first.questions, 1) << "the new library is asked about at the first start";
  const std::string database = test::ReadFileText(test::UserSettingsFolder() / "Plugins.Set");
  EXPECT_NE(database.find("TestGain"), std::string::npos) << "the answer is kept:\n" << database;

  ClearPlugInDatabase();  // the next start knows only what the file kept
  ClearScriptedAnswers();  // the quit's answer, left unused, would answer the scan
  const fs::path next = fs::path(std::getenv("HOME")) / "Scan2.Vlt";
  test::WriteSongAtStart(next);
  ScanUser second(hand);
  EXPECT_EQ(test::RunProgramLookedAt(second, next), 0);
  EXPECT_FALSE(second.gaveUp) << "stuck at step " << second.stuckAt << ": " << second.screenWhenGivingUp;
  EXPECT_EQ(second.questions, 0) << "the next start asks again";
#endif
}

}  // namespace
}  // namespace velto::plug_in_scan_x11
