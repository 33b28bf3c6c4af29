// Files that are not what they claim to be never make the program wait or
// read for ever: FIFOs, devices behind links, oversized settings files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "kernel/files/FileBuffers.h"
#include "kernel/files/FileObject.h"
#include "kernel/settings/Settings.h"
#include "kernel/files/WholeFile.h"
#include "support/TempFolder.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

enum class Hostile { Fifo, DevZeroLink, Folder };

// Puts one hostile object where the settings file is expected, so that each TEST_P below runs once
// for every kind.
class HostileFilesTest : public ::testing::TestWithParam<Hostile> {
 protected:
  void SetUp() override {
    ::setenv("VELTO_HOME", folder_.path().c_str(), 1);
    EXPECT_EQ(InitFileBuffers(), Outcome::Done);
    fs::create_directories(folder_.path() / "Data");
    const fs::path at = folder_.path() / "Data/Velto.Set";
    switch (GetParam()) {
      // Nobody opens the other end of this FIFO, so an ordinary blocking open for reading would
      // wait for ever.
      case Hostile::Fifo: ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); break;
      // The device behind the link never reports an end of file; a loop reading up to the end
      // would not finish.
      case Hostile::DevZeroLink: fs::create_symlink("/dev/zero", at); break;
      case Hostile::Folder: fs::create_directories(at); break;
    }
  }
  // The environment belongs to the whole process, so the variable would otherwise reach later
  // tests.
  void TearDown() override { ::unsetenv("VELTO_HOME"); }

  test::TempFolder folder_;
};

TEST_P(HostileFilesTest, OpeningAndReadingAreRefusedAtOnce) {
  FileObject file;
  file.SetName("@AF\\Data\\Velto.Set");
  file.SetMessages(0);
  EXPECT_EQ(file.Open(), Outcome::Failed);
  char bytes[64];
  // Starts at -1 so that the 0 checked below proves LoadFile sets the size even when it fails.
  std::int32_t size = -1;
  EXPECT_EQ(LoadFile("@AF\\Data\\Velto.Set", bytes, bytes + sizeof bytes, size, 0), Outcome::Failed);
  EXPECT_EQ(size, 0);
}

TEST_P(HostileFilesTest, ASettingsTableRefusesToReadIt) {
  SettingsTable table;
  table.SetFileName("@AF\\Data\\Velto.Set");
  EXPECT_EQ(table.Read(), Outcome::Failed);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileFilesTest,
                         ::testing::Values(Hostile::Fifo, Hostile::DevZeroLink, Hostile::Folder));

TEST(HostileSettings, AnOversizedSettingsFileIsRefusedAndKept) {
  test::TempFolder folder;
  ::setenv("VELTO_HOME", folder.path().c_str(), 1);
  EXPECT_EQ(InitFileBuffers(), Outcome::Done);
  // An ordinary file of 2,097,152 bytes: it does have an end, so a check on the kind of file alone
  // would let it through.
  const std::string huge(2 * 1024 * 1024, 'x');
  // The stream is a temporary, closed at the end of this statement, so all bytes are in the file
  // before Read looks at it.
  std::ofstream(folder.path() / "Big.Set", std::ios::binary) << huge;
  SettingsTable table;
  table.SetFileName("@AF\\Big.Set");
  EXPECT_EQ(table.Read(), Outcome::Failed);
  // The unchanged length shows that a refused Read neither empties nor shortens the user's file.
  EXPECT_EQ(fs::file_size(folder.path() / "Big.Set"), huge.size());
  ::unsetenv("VELTO_HOME");
}

}  // namespace
}  // namespace velto
