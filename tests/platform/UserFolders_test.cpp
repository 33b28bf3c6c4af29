// The settings folder is asked for on every "@U" path; remembering it must
// never hand out a folder that is gone or one the environment no longer names.
// The Music folder is where the user's sound files are found.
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

// The user-dirs settings name the Music folder (with $HOME in it); without
// a line for it, ~/Music; only a folder that is there counts.
TEST(MusicFolder, IsTheOneTheUserDirsNameElseMusicInTheHome) {
  const fs::path home = std::getenv("HOME");
  const fs::path config = std::getenv("XDG_CONFIG_HOME");
  fs::create_directories(config);
  EXPECT_EQ(MusicFolder(), "") << "no Music folder yet";
  EXPECT_EQ(HomeFolder(), home.string());
  fs::create_directories(home / "Music");
  EXPECT_EQ(MusicFolder(), (home / "Music").string());
  std::ofstream(config / "user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_MUSIC_DIR=\"$HOME/Tunes\"\n";
  EXPECT_EQ(MusicFolder(), "") << "the folder named is not there";
  fs::create_directories(home / "Tunes");
  EXPECT_EQ(MusicFolder(), (home / "Tunes").string());
}

}  // namespace
}  // namespace velto::platform
