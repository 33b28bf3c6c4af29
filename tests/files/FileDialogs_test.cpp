// Where the file dialogs open before the user went anywhere.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "controls/filechooser/FileChooser.h"
#include "files/FileDialogs.h"
#include "files/FilesFixture.h"
#include "files/projects/ProjectFiles.h"
#include "model/objects/Project.h"
#include "support/TempFolder.h"
#include "kernel/files/PathHost.h"
#include "model/base/ModelSettings.h"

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
// the last project's folder while it exists and is the user's, else the
// user's projects folder, and stays wherever the user went.
TEST_F(FileDialogStartTest, ADialogStartsInTheUsersFoldersNeverTheProgramFolder) {
  const TempFolder user;
  std::filesystem::create_directories(user.path() / "Songs");
  std::filesystem::create_directories(user.path() / "Locked");
  std::filesystem::create_directories(HostPathOf("Projects"));
  const auto program = [](const std::filesystem::path& host) {
    char path[256];
    HostToProgramPath(host.c_str(), path);
    return std::string(path);
  };
  std::filesystem::permissions(user.path() / "Locked", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  const bool rootWritesAnywhere = ::geteuid() == 0;
  const struct {
    const char* what;
    std::string lastProject;
    std::string startsIn;
  } cases[] = {
      {"no last project", "", Projects().string()},
      {"the last project's folder", program(user.path() / "Songs" / "Tune.Vlt"), (user.path() / "Songs").string()},
      {"a last project whose folder went", program(user.path() / "Gone" / "Tune.Vlt"), Projects().string()},
      {"the shipped demo in the program folder", "@AF\\Projects\\Startup.Vlt", Projects().string()},
      {"the program folder named in full", PathOf("Projects/Startup.Vlt"), Projects().string()},
      {"a folder the user cannot write", program(user.path() / "Locked" / "Tune.Vlt"),
       rootWritesAnywhere ? (user.path() / "Locked").string() : Projects().string()},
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
  std::filesystem::permissions(user.path() / "Locked", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  FileChooser chooser;
  ResetFileChooser(chooser);
  const std::string elsewhere = PathOf("Songs");
  std::snprintf(chooser.folder.data(), chooser.folder.size(), "%s", elsewhere.c_str());
  StartInTheUsersFolder(chooser);
  EXPECT_EQ(std::string(chooser.folder.data()), elsewhere);
}

// "Save Project" (and "Save before Quit") of the shipped demo writes a copy
// into the user's projects folder and leaves the program folder as it was;
// the copy is the project's file from then on.
TEST_F(FileDialogStartTest, SavingTheShippedDemoGoesToTheUsersProjectsFolder) {
  std::filesystem::create_directories(HostPathOf("Projects"));
  ASSERT_EQ(SaveProject("@AF\\Projects\\Demo.Vlt"), Outcome::Done);
  const std::vector<std::uint8_t> shipped = Bytes(HostPathOf("Projects/Demo.Vlt"));
  ASSERT_FALSE(shipped.empty());
  CurrentProject()->tempo += 1000;
  ASSERT_EQ(SaveProjectWhereTheUserKeepsIt(), Outcome::Done);
  EXPECT_EQ(Bytes(HostPathOf("Projects/Demo.Vlt")), shipped) << "the program folder's file stayed";
  EXPECT_TRUE(std::filesystem::is_regular_file(Projects() / "Demo.Vlt"));
  EXPECT_EQ(std::filesystem::path(ToOsPath(LastProjectFile)), Projects() / "Demo.Vlt");
  // Saved again: into the same file, the user's own.
  Answer({0});  // "... already exists => Overwrite ?" -> Yes
  EXPECT_EQ(SaveProjectWhereTheUserKeepsIt(), Outcome::Done);
  EXPECT_EQ(std::filesystem::path(ToOsPath(LastProjectFile)), Projects() / "Demo.Vlt");
}

// A name that fits the program folder's short notation may not fit the
// user's projects folder: the save refuses and says so instead of writing a
// file under a cut, other name.
TEST_F(FileDialogStartTest, ADemoWhoseNameDoesNotFitTheUsersFolderIsNotSavedUnderAnother) {
  std::filesystem::create_directories(HostPathOf("Projects"));
  // Two characters too many beside the user's projects folder.
  const std::string name = std::string(256 - Projects().string().size() - 4, 'n') + ".Vlt";
  ASSERT_EQ(SaveProject(("@AF\\Projects\\" + name).c_str()), Outcome::Done);
  CurrentProject()->tempo += 1000;
  EXPECT_EQ(SaveProjectWhereTheUserKeepsIt(), Outcome::Failed);
  EXPECT_TRUE(WasShown("'" + name + "': the path would be longer than 255 characters"));
  EXPECT_TRUE(!std::filesystem::exists(Projects()) || std::filesystem::is_empty(Projects()));
}

}  // namespace
}  // namespace velto::test
