// A lock file or a user configuration file that another local user (or an
// accident) turned into a FIFO must not block start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "platform/system/InstanceLock.h"
#include "platform/files/UserFolders.h"
#include "support/TempFolder.h"

namespace velto::platform {
namespace {

namespace fs = std::filesystem;

// A plain open of a FIFO waits for the other end, and nobody opens it here, so a blocking open
// would hang the test. No one holds the lock, hence free, yet a FIFO cannot be taken as a lock
// either.
TEST(HostileLock, AFifoAtTheLockPathNeitherBlocksNorCountsAsHeld) {
  test::TempFolder folder;
  const fs::path path = folder.path() / "velto.lock";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  EXPECT_TRUE(InstanceLock::IsFree(path.string()));
  InstanceLock lock;
  EXPECT_FALSE(lock.Acquire(path.string()));
}

// The target is an ordinary file that could be opened, so only refusing the link itself makes
// Acquire fail.
TEST(HostileLock, ALinkAtTheLockPathIsNotFollowed) {
  test::TempFolder folder;
  const fs::path target = folder.path() / "target";
  std::ofstream(target) << "keep";
  fs::create_symlink(target, folder.path() / "velto.lock");
  InstanceLock lock;
  EXPECT_FALSE(lock.Acquire((folder.path() / "velto.lock").string()));
  EXPECT_TRUE(fs::exists(target));
}

TEST(HostileUserDirs, AFifoAsUserDirsFallsBackToTheDesktopFolder) {
  test::TempFolder home;
  fs::create_directories(home.path() / "Desktop");
  fs::create_directories(home.path() / "config");
  ASSERT_EQ(::mkfifo((home.path() / "config/user-dirs.dirs").c_str(), 0600), 0);
  const char* savedHome = std::getenv("HOME");
  // Copied before setenv below, which may invalidate the pointer getenv gave.
  const std::string restoreHome = savedHome != nullptr ? savedHome : "";
  ::setenv("HOME", home.path().c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
  // The FIFO stands where the configuration is looked for, so the answer has to come from HOME
  // instead.
  EXPECT_EQ(DesktopFolder(), (home.path() / "Desktop").string());
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", restoreHome.c_str(), 1);
}

}  // namespace
}  // namespace velto::platform
