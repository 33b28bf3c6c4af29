// Which project file this instance holds, step by step through opens and
// saves; "another instance" is a lock of the test's own on the same file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "kernel/files/PathHost.h"
#include "kernel/system/ProjectFileLocks.h"
#include "platform/system/InstanceLock.h"
#include "support/TempFolder.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

class ProjectFileLocksTest : public ::testing::Test {
 protected:
  void TearDown() override { LetGoOfProjectFile(); }

  // A song file of the test's folder, made, and its program path.
  std::string Song(const char* name, const char* bytes = "VLT!SONG") {
    const fs::path path = folder_.path() / name;
    if (!fs::exists(path)) std::ofstream(path) << bytes;
    char programPath[256];
    HostToProgramPath(path.c_str(), programPath);
    return programPath;
  }
  std::string LockOf(const char* name) const {
    return platform::InstanceLock::ProjectFilePath((folder_.path() / name).string());
  }
  bool HeldByUs(const char* name) const {
    platform::InstanceLock other;
    return !platform::InstanceLock::IsFree(LockOf(name)) && !other.Acquire(LockOf(name));
  }

  test::TempFolder folder_;
};

TEST_F(ProjectFileLocksTest, TheOpenedFileIsHeldUntilASaveElsewhereOrANewProject) {
  EXPECT_EQ(HoldOpenedProjectFile(Song("A.Vlt").c_str()), ProjectFileUse::Ours);
  EXPECT_TRUE(HeldByUs("A.Vlt"));
  // Saving to its own file keeps it; a refused save keeps it too.
  EXPECT_EQ(ReserveProjectFileForSave(Song("A.Vlt").c_str()), ProjectFileUse::Ours);
  EndProjectFileSave(true);
  EXPECT_TRUE(HeldByUs("A.Vlt"));
  EXPECT_EQ(ReserveProjectFileForSave(Song("B.Vlt").c_str()), ProjectFileUse::Ours);
  EXPECT_TRUE(HeldByUs("B.Vlt"));  // no one can take it while the save runs
  EndProjectFileSave(false);
  EXPECT_TRUE(HeldByUs("A.Vlt"));
  EXPECT_TRUE(platform::InstanceLock::IsFree(LockOf("B.Vlt")));
  // Saved as B: A is free for others.
  EXPECT_EQ(ReserveProjectFileForSave(Song("B.Vlt").c_str()), ProjectFileUse::Ours);
  EndProjectFileSave(true);
  EXPECT_TRUE(platform::InstanceLock::IsFree(LockOf("A.Vlt")));
  EXPECT_TRUE(HeldByUs("B.Vlt"));
  LetGoOfProjectFile();
  EXPECT_TRUE(platform::InstanceLock::IsFree(LockOf("B.Vlt")));
}

TEST_F(ProjectFileLocksTest, AFileAnotherInstanceHoldsIsOnlyReadAndSavedOverOnlyWhileUnchanged) {
  const std::string song = Song("Song.Vlt");
  platform::InstanceLock other;
  ASSERT_TRUE(other.Acquire(LockOf("Song.Vlt")));
  EXPECT_EQ(HoldOpenedProjectFile(song.c_str()), ProjectFileUse::OpenElsewhere);
  EXPECT_EQ(ReserveProjectFileForSave(song.c_str()), ProjectFileUse::OpenElsewhere);
  EXPECT_EQ(ReserveProjectFileForSave(Song("Mine.Vlt").c_str()), ProjectFileUse::Ours);  // Save As elsewhere
  EndProjectFileSave(false);

  // The other lets go without a save: the file is as it was opened here.
  ASSERT_TRUE(other.Release());
  EXPECT_EQ(ReserveProjectFileForSave(song.c_str()), ProjectFileUse::Ours);
  EndProjectFileSave(false);

  // The other opens it again and saves it (a new file in its place) before
  // it lets go: this instance's older work must not replace that.
  ASSERT_TRUE(other.Acquire(LockOf("Song.Vlt")));
  const fs::path file = folder_.path() / "Song.Vlt";
  fs::remove(file);
  std::ofstream(file) << "VLT!SONG saved by the other";
  fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(1));
  ASSERT_TRUE(other.Release());
  EXPECT_EQ(ReserveProjectFileForSave(song.c_str()), ProjectFileUse::SavedElsewhere);
  EXPECT_TRUE(platform::InstanceLock::IsFree(LockOf("Song.Vlt")));
  // Opened again, it is this instance's to save.
  EXPECT_EQ(HoldOpenedProjectFile(song.c_str()), ProjectFileUse::Ours);
  EXPECT_EQ(ReserveProjectFileForSave(song.c_str()), ProjectFileUse::Ours);
}

}  // namespace
}  // namespace velto
