// Where the file dialogs open before the user went anywhere.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "controls/choosers/FileChooser.h"
#include "files/FileDialogs.h"
#include "files/FilesFixture.h"
#include "kernel/files/PathHost.h"
#include "model/ModelSettings.h"

namespace velto::test {
namespace {

class FileDialogStartTest : public FilesTest {
 protected:
  void TearDown() override {
    SetLastProjectFile("");
    FilesTest::TearDown();
  }
  static std::string Folder(const FileChooser& chooser) { return ToOsPath(chooser.folder.data()); }
  static std::filesystem::path Projects() { return std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Velto" / "Projects"; }
};

// The program folder may not be the user's to write to: a dialog starts at
// the last project's folder while it exists, else the user's projects
// folder, and stays wherever the user went.
TEST_F(FileDialogStartTest, ADialogStartsInTheUsersFoldersNeverTheProgramFolder) {
  std::filesystem::create_directories(HostPathOf("Songs"));
  const struct {
    const char* what;
    std::string lastProject;
    std::string startsIn;
  } cases[] = {
      {"no last project", "", Projects().string()},
      {"the last project's folder", PathOf("Songs/Tune.Vlt"), HostPathOf("Songs").string()},
      {"a last project whose folder went", PathOf("Gone/Tune.Vlt"), Projects().string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetLastProjectFile(c.lastProject.c_str());
    FileChooser chooser;
    ResetFileChooser(chooser);
    StartInTheUsersFolder(chooser);
    EXPECT_EQ(std::filesystem::path(Folder(chooser)).lexically_normal(),
              std::filesystem::path(c.startsIn).lexically_normal());
  }
  FileChooser chooser;
  ResetFileChooser(chooser);
  const std::string elsewhere = PathOf("Songs");
  std::snprintf(chooser.folder.data(), chooser.folder.size(), "%s", elsewhere.c_str());
  StartInTheUsersFolder(chooser);
  EXPECT_EQ(std::string(chooser.folder.data()), elsewhere);
}

}  // namespace
}  // namespace velto::test
