// The settings folder is asked for on every "@U" path; remembering it must
// never hand out a folder that is gone or one the environment no longer names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/files/UserFolders.h"
#include "support/IsolatedFolders.h"

namespace velto::platform {
namespace {

namespace fs = std::filesystem;

TEST(UserConfigFolder, IsMadeAgainWhenRemovedOrReplacedByAFile) {
  const fs::path user = test::UserSettingsFolder();
  ASSERT_EQ(UserConfigFolder(), user.string());
  ASSERT_TRUE(fs::is_directory(user));

  fs::remove_all(user);
  EXPECT_EQ(UserConfigFolder(), user.string());
  EXPECT_TRUE(fs::is_directory(user));

  fs::remove_all(user);
  std::ofstream(user) << "not a folder";
  EXPECT_EQ(UserConfigFolder(), "");
  fs::remove(user);
  EXPECT_EQ(UserConfigFolder(), user.string()) << "a failure is not remembered";
  EXPECT_TRUE(fs::is_directory(user));
}

TEST(UserConfigFolder, FollowsTheEnvironment) {
  const fs::path first = test::UserSettingsFolder();
  ASSERT_EQ(UserConfigFolder(), first.string());
  const fs::path other = first.parent_path().parent_path() / "other";
  ::setenv("XDG_CONFIG_HOME", other.c_str(), 1);
  EXPECT_EQ(UserConfigFolder(), (other / "Velto").string());
  EXPECT_TRUE(fs::is_directory(other / "Velto"));
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(UserConfigFolder(), (fs::path(std::getenv("HOME")) / ".config" / "Velto").string());
}

}  // namespace
}  // namespace velto::platform
