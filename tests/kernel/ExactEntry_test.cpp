/*
 * Checks which names count as plain names inside a folder, and that looking up a path on disk
 * matches case exactly and reports a link as a link.
 */
#include "kernel/files/ExactEntry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kernel/files/PathHost.h"
#include "support/TempFolder.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

TEST(PlainFileNames, OnlyANameInsideTheFolderPasses) {
  // The last literal is split because "de" would otherwise be read as further hex digits of \xF6.
  for (const char* name : {"Take.wav", "My Song.Vlt", ".hidden", "a..b", "\xDCnic\xF6" "de"}) {
    EXPECT_TRUE(IsPlainFileName(name)) << name;
  }
  for (const char* name : {"", ".", "..", "a/b", "..\\up", "C:name", "tab\there", "blank "}) {
    EXPECT_FALSE(IsPlainFileName(name)) << name;
  }
}

TEST(ExactEntries, CaseIsNeverForgivenAndLinksAreNotFollowed) {
  test::TempFolder folder;
  std::ofstream(folder.path() / "Take.wav") << "x";
  fs::create_directory(folder.path() / "Sub");
  fs::create_symlink(folder.path() / "Sub", folder.path() / "link");
  // The lookup takes paths in the program's form, with backslashes, so the host folder is
  // converted before names are added to it.
  char base[256];
  HostToProgramPath(folder.path().c_str(), base);
  auto at = [&](const char* name) { return ExactEntryOf((std::string(base) + "\\" + name).c_str()); };
  EXPECT_EQ(at("Take.wav"), ExactEntry::kFile);
  EXPECT_EQ(at("take.wav"), ExactEntry::kMissing);
  EXPECT_EQ(at("Sub"), ExactEntry::kFolder);
  EXPECT_EQ(at("link"), ExactEntry::kLink);
  EXPECT_EQ(ExactEntryOf(""), ExactEntry::kMissing);
}

}  // namespace
}  // namespace velto
