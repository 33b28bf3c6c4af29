// The first session's shortcut offer: OK writes the two links the switches
// ask for, Cancel none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "controls/DialogTestSupport.h"
#include "kernel/files/FolderReferences.h"
#include "kernel/files/PathHost.h"
#include "shell/setup/ShortcutSettings.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

class ShortcutSettingsTest : public test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Both links are looked for under this folder: Desktop is created here, and the data folder is
    // redirected below it so that the applications link lands there too.
    home_ = std::getenv("HOME");
    fs::create_directories(home_ / "Desktop");
    ::setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
    // ShortcutSettings offers nothing while ProgramFilePath is empty, so the path is set for each
    // test and emptied again in TearDown.
    HostToProgramPath("/opt/velto/velto", ProgramFilePath);
  }
  void TearDown() override {
    ProgramFilePath[0] = '\0';
    ::unsetenv("XDG_DATA_HOME");
    DialogTest::TearDown();
  }
  bool DesktopLink() const { return fs::exists(home_ / "Desktop" / "Velto.desktop"); }
  bool ApplicationsLink() const { return fs::exists(home_ / "data" / "applications" / "Velto.desktop"); }

  fs::path home_;
};

TEST_F(ShortcutSettingsTest, OkWritesBothLinksAndCancelNone) {
  // The answer is queued before the call, because the dialog runs inside ShortcutSettings. Cancel
  // goes first: links written by OK would still be there and spoil the check for none.
  QueueKey(kKeyEscape);
  ShortcutSettings();
  EXPECT_FALSE(DesktopLink());
  EXPECT_FALSE(ApplicationsLink());
  QueueKey(kKeyEnter);
  ShortcutSettings();
  EXPECT_TRUE(DesktopLink());
  EXPECT_TRUE(ApplicationsLink());
}

TEST_F(ShortcutSettingsTest, AnUnknownProgramPathAsksNothing) {
  ProgramFilePath[0] = '\0';
  QueueKey(kKeyEnter);
  ShortcutSettings();
  // The queued Enter would have accepted the dialog, so finding it still in the queue shows that
  // none opened.
  EXPECT_EQ(QueuedEventCount(), 1);  // no dialog read the key
  EXPECT_FALSE(DesktopLink());
}

}  // namespace
}  // namespace velto
