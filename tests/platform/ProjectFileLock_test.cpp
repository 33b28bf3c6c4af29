// The lock of a project file is found by every name that leads to the file,
// and by no other file's name; it is a lock like the instance lock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/InstanceLock.h"
#include "support/TempFolder.h"

namespace velto::platform {
namespace {

namespace fs = std::filesystem;

TEST(ProjectFileLock, EveryNameOfTheFileFindsTheSameLockAndNoOtherFileDoes) {
  test::TempFolder folder;
  fs::create_directories(folder.path() / "Songs" / "Old");
  const fs::path song = folder.path() / "Songs" / "Song.Vlt";
  std::ofstream(song) << "VLT!SONG";
  fs::create_directory_symlink(folder.path() / "Songs", folder.path() / "Linked");
  const std::string lock = InstanceLock::ProjectFilePath(song.string());
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // lock's path begins with the folder of the default instance lock.
  EXPECT_EQ(lock.rfind(fs::path(InstanceLock::DefaultPath()).parent_path().string(), 0), 0u) << lock;

  const fs::path sameFile[] = {folder.path() / "Songs" / "Old" / ".." / "Song.Vlt", folder.path() / "Linked" / "Song.Vlt",
                               folder.path() / "Songs" / "." / "Song.Vlt"};
  for (const fs::path& name : sameFile) EXPECT_EQ(InstanceLock::ProjectFilePath(name.string()), lock) << name;
  const fs::path current = fs::current_path();
  // A relative name depends on the current folder, which belongs to the whole process; it is put
  // back right after the check.
  fs::current_path(folder.path() / "Songs");
  EXPECT_EQ(InstanceLock::ProjectFilePath("Song.Vlt"), lock);
  fs::current_path(current);

  // None of these files exists, and a path is still given for each. The last differs from the song
  // only in case, which counts as another file.
  const fs::path otherFiles[] = {folder.path() / "Songs" / "Song2.Vlt", folder.path() / "Songs" / "Old" / "Song.Vlt",
                                 folder.path() / "Songs" / "song.vlt"};
  for (const fs::path& name : otherFiles) EXPECT_NE(InstanceLock::ProjectFilePath(name.string()), lock) << name;

  InstanceLock held;
  ASSERT_TRUE(held.Acquire(lock));
  // Asked through the link while another object of this same process holds the lock: a lock owned
  // by the process as a whole would not show the conflict.
  EXPECT_FALSE(InstanceLock::IsFree(InstanceLock::ProjectFilePath((folder.path() / "Linked" / "Song.Vlt").string())));
  InstanceLock second;
  EXPECT_FALSE(second.Acquire(lock));
  EXPECT_TRUE(held.Release());
  // The object whose attempt failed can try again once the holder has released.
  EXPECT_TRUE(second.Acquire(lock));
}

}  // namespace
}  // namespace velto::platform
