/*
 * Checks the drive list: the root first, then the home folder, written as text into the caller's
 * fixed-width rows. HOME points to a temporary folder during each test, so the second entry is
 * known.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kernel/files/OsDrives.h"
#include "kernel/OsTestSupport.h"
#include "support/TempFolder.h"

namespace velto {
namespace {

class DrivesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* home = std::getenv("HOME")) savedHome_ = home;
    setenv("HOME", folder_.path().c_str(), 1);
  }
  void TearDown() override { setenv("HOME", savedHome_.c_str(), 1); }

  test::TempFolder folder_;
  std::string savedHome_;
};

TEST_F(DrivesTest, RootAndHomeComeFirst) {
  char names[2][64] = {};
  char kinds[2][64] = {};
  // The rows lie back to back; the last argument is the row width, terminator included.
  ASSERT_EQ(ListDrives(names[0], kinds[0], 2, 64), 2);
  EXPECT_STREQ(names[0], "\\");
  EXPECT_STREQ(kinds[0], "Fixed Disk");
  EXPECT_EQ(names[1], test::ProgramPath(folder_.path()));
  EXPECT_STREQ(kinds[1], "Fixed Disk \"Home\"");
}

TEST_F(DrivesTest, KindTextsAreShortenedToTheWidthAndLongNamesLeftOut) {
  char names[4][16] = {};
  char kinds[4][16] = {};
  // The home folder's path is longer than 15 characters: it is left out, not cut.
  const std::string home = test::ProgramPath(folder_.path());
  const std::int32_t listed = ListDrives(names[0], kinds[0], 4, 16);
  ASSERT_GE(listed, 1);
  EXPECT_STREQ(names[0], "\\");
  // This is a prefix test: a listed name must not be a cut-off start of the home path.
  for (std::int32_t i = 1; i < listed; ++i) EXPECT_NE(home.rfind(names[i], 0), 0u) << names[i];
  setenv("HOME", "/h", 1);
  ASSERT_GE(ListDrives(names[0], kinds[0], 2, 16), 2);
  EXPECT_STREQ(names[1], "\\h");
  // Exactly 15 characters: the label inside is shortened so that the closing quote still fits.
  EXPECT_STREQ(kinds[1], "Fixed Disk \"Ho\"");
  EXPECT_EQ(ListDrives(names[0], kinds[0], 0, 16), 0);
}

}  // namespace
}  // namespace velto
