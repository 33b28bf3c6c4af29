#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/HostCaseLookup.h"
#include "support/TempFolder.h"

namespace velto::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

// A folder last changed long ago, as installed skins are: its names are kept.
void Age(const fs::path& folder, std::chrono::hours age) {
  fs::last_write_time(folder, fs::file_time_type::clock::now() - age);
}

TEST(CaseBlindLookUp, FindsEachStepInAnyCase) {
  test::TempFolder temp;
  const std::string root = temp.path().string();
  fs::create_directories(temp.path() / "Skins" / "Default");
  Touch(temp.path() / "Skins" / "Default" / "Knob12.Bmp");
  const struct {
    const char* asked;
    const char* found;
  } cases[] = {
      {"/Skins/Default/Knob12.Bmp", "/Skins/Default/Knob12.Bmp"},  // as it is
      {"/Skins/Default/KNOB12.bmp", "/Skins/Default/Knob12.Bmp"},  // the file's case
      {"/skins/default/knob12.bmp", "/Skins/Default/Knob12.Bmp"},  // every step's case
      {"/Skins/Default/Knob24.Bmp", "/Skins/Default/Knob24.Bmp"},  // missing: as asked
      {"/skins/Missing/Knob12.Bmp", "/Skins/Missing/Knob12.Bmp"},  // found as far as it goes
      {"/Skins//Default/KNOB12.BMP", "/Skins/Default/Knob12.Bmp"},  // a doubled slash
      {"/SKINS/DEFAULT/", "/Skins/Default/"},                       // a folder
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveCaseInsensitive(root + c.asked), root + c.found) << c.asked;
    // Asked by an opening that just found nothing as written: the same answer.
    EXPECT_EQ(ResolveCaseInsensitiveAfterMiss(root + c.asked), root + c.found) << c.asked;
  }
}

// A link to nothing cannot be opened, yet its name is there as written: it is
// the entry meant, not a file whose name differs only in case.
TEST(CaseBlindLookUp, ALinkToNothingIsTheNameAsWritten) {
  test::TempFolder temp;
  const fs::path folder = temp.path() / "Skin";
  fs::create_directories(folder);
  fs::create_symlink(folder / "Gone.Bmp", folder / "Knob.Bmp");
  Touch(folder / "KNOB.BMP");
  Touch(folder / "knob.bmp");
  for (const auto age : {0h, 5h}) {  // names read anew, then kept
    Age(folder, age);
    const std::string asked = (folder / "Knob.Bmp").string();
    EXPECT_EQ(ResolveCaseInsensitive(asked), asked) << age.count();
    EXPECT_EQ(ResolveCaseInsensitiveAfterMiss(asked), asked) << age.count();
  }
}

TEST(CaseBlindLookUp, AKeptFolderIsReadAgainOnceItChanged) {
  test::TempFolder temp;
  const fs::path folder = temp.path() / "Skin";
  fs::create_directories(folder);
  Touch(folder / "Alpha.Bmp");
  Age(folder, 5h);
  const std::string base = folder.string() + "/";
  EXPECT_EQ(ResolveCaseInsensitive(base + "ALPHA.BMP"), base + "Alpha.Bmp");
  EXPECT_EQ(ResolveCaseInsensitive(base + "BETA.BMP"), base + "BETA.BMP");

  Touch(folder / "Beta.Bmp");  // the folder changes now
  EXPECT_EQ(ResolveCaseInsensitive(base + "BETA.BMP"), base + "Beta.Bmp");

  fs::rename(folder / "Alpha.Bmp", folder / "Gamma.Bmp");
  Age(folder, 3h);  // changed, and old again
  EXPECT_EQ(ResolveCaseInsensitive(base + "ALPHA.BMP"), base + "ALPHA.BMP");
  EXPECT_EQ(ResolveCaseInsensitive(base + "GAMMA.BMP"), base + "Gamma.Bmp");
}

}  // namespace
}  // namespace velto::platform
