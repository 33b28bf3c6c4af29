#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/HostAnyCase.h"
#include "support/TempFolder.h"

namespace velto::platform {
namespace {

namespace fs = std::filesystem;

// A file found under a name in another case is the file on the disk: its
// entry names it as the disk does, and opening it reads its bytes; a name
// that is nowhere, in no case, is missing for both.
TEST(AnyCaseFiles, FindAndOpenTheFileWhateverTheCaseAsked) {
  test::TempFolder temp;
  fs::create_directories(temp.path() / "Skins" / "Default");
  std::ofstream(temp.path() / "Skins" / "Default" / "Knob12.Bmp") << "knob";
  const std::string root = temp.path().string();
  const struct {
    const char* asked;
    const char* name;  // null: missing
  } cases[] = {
      {"/Skins/Default/Knob12.Bmp", "Knob12.Bmp"},  // as written
      {"/Skins/Default/KNOB12.bmp", "Knob12.Bmp"},  // the file's case
      {"/skins/default/knob12.bmp", "Knob12.Bmp"},  // every step's case
      {"/Skins/Default/Knob24.Bmp", nullptr},       // in no case
      {"/Skins/Missing/Knob12.Bmp", nullptr},       // a folder on the way missing
      {"", nullptr},                                // no path
  };
  for (const auto& c : cases) {
    const std::string asked = c.asked[0] == '\0' ? std::string() : root + c.asked;
    const std::optional<HostEntry> entry = HostLookUpAnyCase(asked);
    int error = 0;
    const HostFile file = HostOpenFileAnyCase(asked, HostAccess::kReadWrite, error).file;
    if (c.name == nullptr) {
      EXPECT_FALSE(entry) << c.asked;
      EXPECT_EQ(file, kNoHostFile) << c.asked;
      EXPECT_NE(error, 0) << c.asked;
      continue;
    }
    ASSERT_TRUE(entry) << c.asked;
    EXPECT_EQ(entry->name, c.name);
    EXPECT_EQ(entry->size, 4u);
    ASSERT_NE(file, kNoHostFile) << c.asked;
    char bytes[8] = {};
    EXPECT_EQ(HostRead(file, bytes, sizeof bytes, error), 4);
    EXPECT_EQ(std::string(bytes), "knob");
    EXPECT_TRUE(HostCloseFile(file, error));
  }
}

// A folder is found, but never opened as a file, in any case.
TEST(AnyCaseFiles, AFolderIsNoFileToOpen) {
  test::TempFolder temp;
  fs::create_directories(temp.path() / "Skins");
  const std::string asked = temp.path().string() + "/SKINS";
  const std::optional<HostEntry> entry = HostLookUpAnyCase(asked);
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->folder);
  int error = 0;
  EXPECT_EQ(HostOpenFileAnyCase(asked, HostAccess::kRead, error).file, kNoHostFile);
  EXPECT_NE(error, 0);
}

}  // namespace
}  // namespace velto::platform
