// The splash's placement by its type and the version box, the keys of
// "Splash.Set" with their defaults, and the skin folders the chooser offers:
// only folders with an "Interface.Set", no dot folders, at most 32, found by
// their exact name and shown capitalised and shortened; the version the
// splash shows reads as words in the shipped small font.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "gui/DefaultSkinTestSupport.h"
#include "gui/InkGaps.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/files/Path.h"
#include "shell/RunProgram.h"
#include "shell/run/Skins.h"
#include "shell/Splash.h"
#include "support/FileText.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::getenv("VELTO_HOME");
    fs::create_directories(home_ / "Skins");
    ASSERT_NE(InitFileBuffers(), Outcome::Failed);
    std::strcpy(saved_, GrafXFolder);
  }
  void TearDown() override { std::strcpy(GrafXFolder, saved_); }

  void MakeSkin(const std::string& folder, bool withSettings = true) const {
    fs::create_directories(home_ / "Skins" / folder);
    if (withSettings) test::WriteFileText(home_ / "Skins" / folder / "Interface.Set", "MainAreaColor=1,2,3\r\n");
  }

  fs::path home_;
  char saved_[256] = {};
};

TEST(SplashPlacement, EachTypeDrawsItsBandCentred) {
  const struct {
    std::int32_t type, height, width;
    std::int32_t sourceY, shown, maskOffset, top, left;
  } cases[] = {
      {1, 240, 400, 0, 240, 0, 264, 312},
      {2, 240, 400, 120, 120, 0, 324, 312},
      {3, 200, 400, 100, 100, -100, 334, 312},  // through the mask in rows 0 to 99
      {3, 201, 400, 100, 100, -100, 334, 312},  // an odd height drops the last row
      {4, 300, 400, 200, 100, -200, 334, 312},
      {4, 300, 1100, 200, 100, -200, 334, -38},  // wider than the screen
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const SplashPlacement placed = PlaceSplash(c.type, c.height, c.width, 768, 1024);
    EXPECT_EQ(placed.sourceY, c.sourceY);
    EXPECT_EQ(placed.height, c.shown);
    EXPECT_EQ(placed.maskOffset, c.maskOffset);
    EXPECT_EQ(placed.top, c.top);
    EXPECT_EQ(placed.left, c.left);
  }
  for (const std::int32_t other : {0, 5, -1}) EXPECT_EQ(PlaceSplash(other, 240, 400, 768, 1024).height, 0);
}

TEST(SplashPlacement, TheVersionBoxIsTheLastLineOrTheGivenOne) {
  SplashPlacement placed;
  placed.top = 300;
  placed.left = 100;
  placed.height = 200;
  SplashSettings settings;
  const Rect line = SplashVersionBox(settings, placed, 400, 11);
  EXPECT_EQ(line.top, 300 + 200 - 11 - 2);
  EXPECT_EQ(line.left, 102);
  EXPECT_EQ(line.height, 11);
  EXPECT_EQ(line.width, 396);
  settings.versionY = 196, settings.versionX = 24, settings.versionHeight = 16, settings.versionWidth = 352;
  const Rect given = SplashVersionBox(settings, placed, 400, 11);
  EXPECT_EQ(given.top, 496);
  EXPECT_EQ(given.left, 124);
  EXPECT_EQ(given.height, 16);
  EXPECT_EQ(given.width, 352);
}

using SplashVersion = test::DefaultSkinFontsTest;

TEST_F(SplashVersion, TheVersionReadsAsItsWords) {
  // Up to the build date, whose day may be padded with a second blank.
  const std::string version = VersionText();
  const auto linux = version.find(" Linux");
  ASSERT_NE(linux, std::string::npos) << version;
  const std::string words = version.substr(0, linux + 6);
  EXPECT_TRUE(test::BlanksStandOut(kSmallFont, words.c_str()));
}

TEST_F(ProgramFolderTest, SplashSettingsKeepTheirDefaultsWhereTheFileIsSilent) {
  SplashSettings settings = ReadSplashSettings();
  EXPECT_EQ(settings.type, 1);
  EXPECT_EQ(settings.versionHeight, 0);
  EXPECT_EQ(settings.textColour, kRed);
  test::WriteFileText(home_ / "Skins" / "Splash.Set", "SplashType=3\r\nVersionH=-1\r\nVersionX=24px\r\nTextColor=1,2,3\r\n");
  settings = ReadSplashSettings();
  EXPECT_EQ(settings.type, 3);
  EXPECT_EQ(settings.versionHeight, -1);  // no version text
  EXPECT_EQ(settings.versionX, 24);       // the leading digits
  EXPECT_EQ(settings.versionY, 0);
  EXPECT_EQ(settings.textColour, MakeColour(1, 2, 3));
}

TEST_F(ProgramFolderTest, TheChooserOffersQualifyingFoldersByTheirOwnNames) {
  MakeSkin("Default");
  MakeSkin("night blue");
  MakeSkin(".hidden");
  MakeSkin("NoSettings", false);
  MakeSkin("a very long skin folder name indeed");
  std::strcpy(GrafXFolder, "Skins\\NIGHT BLUE");  // other letter case still preselects
  std::int32_t current = -1;
  const std::vector<SkinEntry> skins = ListSkins(&current);
  ASSERT_EQ(skins.size(), 3u);
  bool sawLong = false, sawNight = false;
  for (std::size_t i = 0; i < skins.size(); ++i) {
    const SkinEntry& skin = skins[i];
    EXPECT_TRUE(fs::exists(home_ / "Skins" / skin.folder / "Interface.Set")) << skin.folder;
    if (skin.folder == "night blue") {
      sawNight = true;
      EXPECT_STREQ(skin.shown.data(), "Night Blue");
      EXPECT_EQ(current, static_cast<std::int32_t>(i));
    }
    if (skin.folder == "a very long skin folder name indeed") {
      sawLong = true;
      EXPECT_STREQ(skin.shown.data(), "A Very Long Skin Folder");  // 23 characters shown
    }
  }
  EXPECT_TRUE(sawLong);
  EXPECT_TRUE(sawNight);
}

TEST_F(ProgramFolderTest, AtMostThirtyTwoSkinsAreOffered) {
  for (int i = 0; i < 40; ++i) MakeSkin("Skin" + std::to_string(i));
  EXPECT_EQ(ListSkins(nullptr).size(), 32u);
}

}  // namespace
}  // namespace velto
