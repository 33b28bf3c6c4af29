// Saving under conditions a user's machine really has: links, read-only
// files, folders that refuse new files, and program folders whose names do
// not fit the program's own path notation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "kernel/files/FileBuffers.h"
#include "kernel/files/FileTypes.h"
#include "kernel/bytes/FourCC.h"
#include "kernel/files/OsFiles.h"
#include "kernel/files/OsFind.h"
#include "kernel/files/WholeFile.h"
#include "support/TempFolder.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

// Each test saves through the program's path notation and then inspects the result with host
// paths, so an error in the path code cannot hide one in the save.
class SafeSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseProgramFolder(folder_.path());
    EXPECT_EQ(InitFileBuffers(), Outcome::Done);
  }
  void TearDown() override { ::unsetenv("VELTO_HOME"); }

  // Setting the variable is enough to move the program folder, even in the middle of a test.
  static void UseProgramFolder(const fs::path& folder) { ::setenv("VELTO_HOME", folder.c_str(), 1); }
  fs::path Host(const char* name) const { return folder_.path() / name; }
  static void PutText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string GetText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static Outcome Save(const char* path, const std::string& text) {
    // The "SET" code yields the extension "Set", and -1 allows an existing file to be replaced.
    return SaveFile(path, MakeCode("SET"), text.data(), text.data() + text.size(), -1, 0);
  }
  // Hidden entries count as well, so the expected number also proves that no temporary file stayed
  // behind.
  static std::size_t EntriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
  }

  test::TempFolder folder_;
};

TEST_F(SafeSaveTest, ASymbolicLinkStaysALinkAndItsTargetGetsTheText) {
  PutText(Host("elsewhere/real.Set"), "old");
  fs::create_directories(Host("Data"));
  fs::create_symlink(Host("elsewhere/real.Set"), Host("Data/Velto.Set"));
  ASSERT_EQ(Save("@AF\\Data\\Velto.Set", "new"), Outcome::Done);
  // symlink_status looks at the link itself; status would follow it and report the target.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Host("Data/Velto.Set"))));
  EXPECT_EQ(GetText(Host("elsewhere/real.Set")), "new");
  // Both folders are counted, since a temporary file could have been left beside the link or
  // beside its target.
  EXPECT_EQ(EntriesIn(Host("Data")), 1u);
  EXPECT_EQ(EntriesIn(Host("elsewhere")), 1u);
}

TEST_F(SafeSaveTest, ALinkPlantedAtTheOldTemporaryNameIsNeverFollowed) {
  PutText(Host("Data/Velto.Set"), "old");
  PutText(Host("victim.txt"), "precious");
  // If the save opened this fixed name for writing, it would go through the link and overwrite
  // victim.txt.
  fs::create_symlink(Host("victim.txt"), Host("Data/.Velto.Set.saving"));
  ASSERT_EQ(Save("@AF\\Data\\Velto.Set", "new"), Outcome::Done);
  EXPECT_EQ(GetText(Host("Data/Velto.Set")), "new");
  EXPECT_EQ(GetText(Host("victim.txt")), "precious");
}

TEST_F(SafeSaveTest, TheOldFilesPermissionsAreKept) {
  PutText(Host("Data/Velto.Set"), "old");
  // A file made anew gets default permissions, so the save has to carry over the narrower ones of
  // the file it replaces.
  fs::permissions(Host("Data/Velto.Set"), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(Save("@AF\\Data\\Velto.Set", "new"), Outcome::Done);
  EXPECT_EQ(fs::status(Host("Data/Velto.Set")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SafeSaveTest, AReadOnlyFileIsRefusedAndKept) {
  PutText(Host("Data/Velto.Set"), "old");
  // Replacing a file by renaming needs write permission on the folder alone, so the missing write
  // permission on the file itself must be checked separately.
  fs::permissions(Host("Data/Velto.Set"), fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(Save("@AF\\Data\\Velto.Set", "new"), Outcome::Failed);
  EXPECT_EQ(GetText(Host("Data/Velto.Set")), "old");
  EXPECT_EQ(EntriesIn(Host("Data")), 1u);
}

TEST_F(SafeSaveTest, WhenNoNewFileCanBeMadeTheSaveFailsAndWritesNothingInPlace) {
  // A folder at the final name cannot be replaced by a file.
  fs::create_directories(Host("Data/Velto.Set"));
  EXPECT_EQ(Save("@AF\\Data\\Velto.Set", "new"), Outcome::Failed);
  EXPECT_TRUE(fs::is_directory(Host("Data/Velto.Set")));
  // A missing folder refuses the temporary file as a full or read-only one would.
  EXPECT_EQ(Save("@AF\\Missing\\Velto.Set", "new"), Outcome::Failed);
  // A save does not create missing folders; the caller makes them first.
  EXPECT_FALSE(fs::exists(Host("Missing")));
}

TEST_F(SafeSaveTest, AProgramFolderOfAnyNameTheSystemAllowsWorks) {
  // Over 300 bytes, with CJK characters and a space: neither fits program notation.
  fs::path folder = folder_.path();
  while (folder.string().size() < 300) folder /= "音楽 フォルダ";
  fs::create_directories(folder);
  // From here "@AF" means the long folder, although SetUp had chosen the short one.
  UseProgramFolder(folder);
  // Data does not exist yet, so this must create the parent as well as Sub.
  ASSERT_EQ(CreateFolder("@AF\\Data\\Sub", false), Outcome::Done);
  EXPECT_TRUE(fs::is_directory(folder / "Data/Sub"));
  ASSERT_EQ(Save("@AF\\Data\\Velto.Set", "Volume=3\r\n"), Outcome::Done);
  EXPECT_EQ(GetText(folder / "Data/Velto.Set"), "Volume=3\r\n");
  // Filled with zeros so that the ten loaded bytes can be read as a terminated text below.
  char loaded[32] = {};
  std::int32_t size = 0;
  // The small letters must still find Data/Velto.Set below a folder that program notation cannot
  // express.
  EXPECT_EQ(LoadFile("@AF\\data\\velto.set", loaded, loaded + sizeof loaded, size, 0), Outcome::Done);
  EXPECT_EQ(size, 10);
  EXPECT_EQ(std::string(loaded), "Volume=3\r\n");
  EXPECT_TRUE(FileExists("@AF\\Data\\Velto.Set"));
  // Sub and Velto.Set are the two entries.
  EXPECT_EQ(EntriesIn(folder / "Data"), 2u);
}

}  // namespace
}  // namespace velto
