// Desktop shortcuts: the Exec argument quoted as desktop entries require,
// and the entries written to the desktop and the applications folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "kernel/files/PathHost.h"
#include "kernel/system/Shortcut.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, so a missing entry shows up as a failed
// text check in the calling test.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The raw strings show the exact characters of the file, where two rules stack. Quoting puts a
// backslash before a dollar sign, backtick, double quote or backslash, and the entry's own string
// escaping then doubles every backslash. One backslash in the path thus becomes two, then four. A
// percent sign is doubled because Exec reads a single one as the start of a field code.
TEST(Shortcut, TheProgramPathIsOneQuotedArgumentThatNoShellReads) {
  struct Case {
    const char* path;
    const char* written;  // the text of the Exec value in the file
  };
  const Case cases[] = {
      {"/opt/velto/velto", R"("/opt/velto/velto")"},
      {"/home/me/My Music/velto", R"("/home/me/My Music/velto")"},
      {"/x/$HOME/velto", R"("/x/\\$HOME/velto")"},
      {"/x/`id`/velto", R"("/x/\\`id\\`/velto")"},
      {"/x/say \"hi\"/velto", R"("/x/say \\"hi\\"/velto")"},
      {"/x/back\\slash", R"("/x/back\\\\slash")"},
      {"/x/100%/velto", R"("/x/100%%/velto")"},
      {"/x/a;b&c|d>e/velto", R"("/x/a;b&c|d>e/velto")"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExecArgument(c.path), c.written) << c.path;
}

// Refusal is an empty string, for the argument and for the whole entry alike. A raw line break
// would end the Exec line early and let the rest of the path be read as another line of the entry.
TEST(Shortcut, APathWithAControlCharacterMakesNoEntry) {
  EXPECT_EQ(ExecArgument("/x/line\nbreak"), "");
  EXPECT_EQ(ExecArgument(""), "");
  EXPECT_EQ(DesktopEntryText("Velto", "/x/tab\there"), "");
}

TEST(Shortcut, TheEntryStartsTheProgramInItsFolder) {
  const std::string text = DesktopEntryText("Velto", "/opt/My Apps/velto");
  // Searching backwards from position 0 can match only at the very start, so this checks a prefix.
  EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
  EXPECT_NE(text.find("\nName=Velto\n"), std::string::npos);
  EXPECT_NE(text.find("\nExec=\"/opt/My Apps/velto\"\n"), std::string::npos);
  // Unlike Exec, the Path value stands without quotes even though it holds a blank.
  EXPECT_NE(text.find("\nPath=/opt/My Apps\n"), std::string::npos);
  EXPECT_NE(text.find("\nIcon=/opt/My Apps/Velto.png\n"), std::string::npos) << "the launchers show the program's icon";
  // A program directly in the root folder must give one slash before the icon's name, not two.
  EXPECT_NE(DesktopEntryText("Velto", "/velto").find("\nIcon=/Velto.png\n"), std::string::npos);
}

class ShortcutFiles : public ::testing::Test {
 protected:
  // HOME is read and not redirected, so these tests write to, and in one case remove, the Desktop
  // folder below whatever HOME names. It must be set before they run.
  void SetUp() override {
    home_ = std::getenv("HOME");
    // Succeeds when the folder already exists, and brings it back after the test that removes it.
    fs::create_directories(home_ / "Desktop");
    ::setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
    HostToProgramPath("/opt/My Music/velto", program_);
  }
  void TearDown() override { ::unsetenv("XDG_DATA_HOME"); }

  fs::path home_;
  char program_[256] = {};
};

TEST_F(ShortcutFiles, TheDesktopGetsVeltoDotDesktop) {
  EXPECT_EQ(CreateShortcut(program_, kShortcutDesktop), Outcome::Done);
  const std::string text = ReadFile(home_ / "Desktop" / "Velto.desktop");
  EXPECT_NE(text.find("\nExec=\"/opt/My Music/velto\"\n"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(home_ / "Desktop" / "Velto.desktop.new"));
}

// SetUp creates only the Desktop folder, so in a fresh home the data/applications folder has to
// come from CreateShortcut itself.
TEST_F(ShortcutFiles, TheStartMenuIsTheUsersApplicationsFolder) {
  EXPECT_EQ(CreateShortcut(program_, kShortcutStartMenu), Outcome::Done);
  EXPECT_TRUE(fs::exists(home_ / "data" / "applications" / "Velto.desktop"));
}

TEST_F(ShortcutFiles, ASecondShortcutReplacesTheFirstWhole) {
  // The old file is far longer than an entry, so writing over it without cutting it would leave a
  // tail of x. The temporary stream closes at the end of this statement, before the shortcut is
  // made.
  std::ofstream(home_ / "Desktop" / "Velto.desktop") << std::string(5000, 'x');
  EXPECT_EQ(CreateShortcut(program_, kShortcutDesktop), Outcome::Done);
  const std::string text = ReadFile(home_ / "Desktop" / "Velto.desktop");
  EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u) << text;
  EXPECT_EQ(text.find("xxx"), std::string::npos);
}

TEST_F(ShortcutFiles, WithoutADesktopFolderThereIsNoShortcut) {
  fs::remove_all(home_ / "Desktop");
  EXPECT_EQ(CreateShortcut(program_, kShortcutDesktop), Outcome::Failed);
  EXPECT_EQ(CreateShortcut("", kShortcutDesktop), Outcome::Failed);
}

}  // namespace
}  // namespace velto
