/*
 * Tests folder searches and the mapping between file extensions and type codes. A search starts
 * with '1', a folder and a pattern, and goes on with 'N' until the call returns 0. Each hit is
 * left in the global FoundFile, so it has to be copied before the next call. The search position
 * is kept between calls, so the fixture ends the search after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "kernel/files/FileTypes.h"
#include "kernel/files/OsFind.h"
#include "kernel/OsTestSupport.h"
#include "support/TempFolder.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

// The set orders entries by name alone, while comparing two sets uses every field, so a wrong type
// or folder flag is noticed too.
struct Found {
  std::string name;
  FileTypeCode type;
  bool folder;
  bool operator<(const Found& other) const { return name < other.name; }
  bool operator==(const Found& other) const = default;
};

class OsFindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"Song.Vlt", "song2.VLTB", "Beat.wav", "Notes.txt", "README"}) {
      // Each file holds its own name, which gives it a known size: 8 bytes for "Beat.wav".
      std::ofstream(folder_.path() / name) << name;
    }
    fs::create_directory(folder_.path() / "Sub.Folder");
  }
  void TearDown() override { OsFindFiles(0); }

  // Every entry a search delivers, "." and ".." left out.
  std::set<Found> Search(const char* pattern) {
    std::set<Found> found;
    const std::string folder = test::ProgramPath(folder_.path());
    for (std::int32_t more = OsFindFiles('1', folder.c_str(), pattern); more != 0; more = OsFindFiles('N')) {
      // A name starting with a dot is skipped, so the fixture's own files must not start with one.
      if (FoundFile.name[0] != '.') found.insert({FoundFile.name, FoundFile.type, FoundFile.folder != 0});
    }
    return found;
  }

  test::TempFolder folder_;
};

TEST_F(OsFindTest, AllEntriesWithTypesAndFolderFlags) {
  // "VLTB" counts as the same type as "VLT". The folder has type 0 although its name contains a
  // dot.
  const std::set<Found> expected = {
      {"Song.Vlt", MakeCode("VLT"), false},  {"song2.VLTB", MakeCode("VLT"), false},
      {"Beat.wav", MakeCode("WAV"), false},  {"Notes.txt", MakeCode("TXT"), false},
      {"README", 0, false},                  {"Sub.Folder", 0, true},
  };
  // As under DOS, "*.*" matches every name, even README, which has no dot.
  EXPECT_EQ(Search("*.*"), expected);
}

TEST_F(OsFindTest, DotEntriesAreDeliveredToo) {
  const std::string folder = test::ProgramPath(folder_.path());
  std::set<std::string> names;
  // The loop is written out here because Search drops the entries this test looks for.
  for (std::int32_t more = OsFindFiles('1', folder.c_str()); more != 0; more = OsFindFiles('N')) {
    names.insert(FoundFile.name);
  }
  EXPECT_TRUE(names.count(".") == 1 && names.count("..") == 1);
}

TEST_F(OsFindTest, WildcardsMatchWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    std::set<std::string> names;
  };
  // The whole name has to match, so "*.vlt" leaves out "song2.VLTB". The "?" takes exactly one
  // character: in "Song.Vlt" it would use up the dot and leave none for the dot in the pattern.
  const Case cases[] = {
      {"*.vlt", {"Song.Vlt"}},
      {"S*", {"Song.Vlt", "song2.VLTB", "Sub.Folder"}},
      {"song?.*", {"song2.VLTB"}},
      {"*", {"Song.Vlt", "song2.VLTB", "Beat.wav", "Notes.txt", "README", "Sub.Folder"}},
      {"[a]*", {}},  // brackets are no wildcards
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::set<std::string> names;
    for (const Found& found : Search(c.pattern)) names.insert(found.name);
    EXPECT_EQ(names, c.names);
  }
}

TEST_F(OsFindTest, SearchEndsAndMissingFoldersFindNothing) {
  const std::string folder = test::ProgramPath(folder_.path());
  // A hit is reported as -1, not 1, so loops compare the result with 0.
  ASSERT_EQ(OsFindFiles('1', folder.c_str()), -1);
  EXPECT_EQ(OsFindFiles('E'), 0);
  EXPECT_EQ(OsFindFiles('N'), 0);  // nothing after the end
  const std::string missing = test::ProgramPath(folder_.path() / "Missing");
  // A missing folder looks the same as one without a match: there is no separate error.
  EXPECT_EQ(OsFindFiles('1', missing.c_str()), 0);
}

TEST_F(OsFindTest, FileExistsFillsTheRecord) {
  ASSERT_TRUE(FileExists(test::ProgramPath(folder_.path() / "Beat.wav").c_str()));
  EXPECT_STREQ(FoundFile.name, "Beat.wav");
  EXPECT_EQ(FoundFile.type, MakeCode("WAV"));
  EXPECT_EQ(FoundFile.folder, 0);
  EXPECT_EQ(FoundFile.sizeLow, 8u);
  ASSERT_TRUE(FileExists(test::ProgramPath(folder_.path() / "Sub.Folder").c_str()));
  // The folder flag is -1 or 0, which is why Search tests it against 0.
  EXPECT_EQ(FoundFile.folder, -1);
  EXPECT_EQ(FoundFile.type, 0u);
  EXPECT_FALSE(FileExists(test::ProgramPath(folder_.path() / "Nothing.Vlt").c_str()));
  // An empty path counts as not found.
  EXPECT_FALSE(FileExists(""));
}

TEST(FileTypes, ExtensionsAndCodes) {
  struct Case {
    const char* extension;
    FileTypeCode code;
  };
  // Known extensions are matched without regard to case, and longer forms such as "Midi" share the
  // short code. Others keep their letters as written, so "DOC" and "doc" give different codes. The
  // first letter ends up highest: "Vl" is 0x56 and 0x6C, giving 0x566C.
  const Case recognised[] = {
      {"Vlt", MakeCode("VLT")}, {"Vltb", MakeCode("VLT")}, {"vpg", MakeCode("VPG")}, {"VPA", MakeCode("VPA")},
      {"Midi", MakeCode("MID")}, {"prt", MakeCode("PRT")}, {"AIFF", MakeCode("AIF")}, {"wav", MakeCode("WAV")},
      {"Fky", MakeCode("FKY")}, {"xpl", MakeCode("XPL")}, {"bin", MakeCode("BIN")}, {"bmp", MakeCode("BMP")},
      {"Set", MakeCode("SET")}, {"TXT", MakeCode("TXT")}, {"EXE", MakeCode("PRG")}, {"mp3", MakeCode("MP3")},
      {"DOC", MakeCode("DOC")}, {"doc", MakeCode("doc")}, {"Lsn", MakeCode("Lsn")}, {"JPEG", MakeCode("JPEG")},
      {"Vl", 0x566C}, {"", 0},
  };
  for (const Case& c : recognised) {
    SCOPED_TRACE(c.extension);
    EXPECT_EQ(TypeOfExtension(c.extension), c.code);
  }
  struct Written {
    FileTypeCode code;
    const char* extension;
  };
  // The way back is not an exact reverse: "Vltb" became VLT and is written as "Vlt". PRG is
  // written as "Exe", and codes without an entry of their own are spelled with their letters
  // unchanged.
  const Written written[] = {
      {MakeCode("VLT"), "Vlt"}, {MakeCode("VPG"), "Vpg"}, {MakeCode("VPA"), "Vpa"}, {MakeCode("MID"), "Mid"},
      {MakeCode("PRT"), "Prt"}, {MakeCode("AIF"), "Aif"}, {MakeCode("WAV"), "Wav"}, {MakeCode("FKY"), "Fky"},
      {MakeCode("XPL"), "Xpl"}, {MakeCode("BIN"), "Bin"}, {MakeCode("BMP"), "Bmp"}, {MakeCode("SET"), "Set"},
      {MakeCode("TXT"), "Txt"}, {MakeCode("PRG"), "Exe"}, {MakeCode("MP3"), "Mp3"}, {MakeCode("VFT"), "VFT"},
      {MakeCode("LSN"), "LSN"}, {0, ""},
  };
  for (const Written& w : written) {
    SCOPED_TRACE(w.extension);
    char out[8];
    ExtensionOfType(w.code, out);
    EXPECT_STREQ(out, w.extension);
  }
}

TEST(FileTypes, OfPathsUseTheLastDotOfTheName) {
  EXPECT_EQ(FileTypeOfPath("C:\\A.B\\Song.Take2.vlt"), MakeCode("VLT"));
  // The dot in the folder name "A.B" must not count, so a name without a dot has type 0.
  EXPECT_EQ(FileTypeOfPath("C:\\A.B\\Song"), 0u);
  EXPECT_EQ(FileTypeOfPath("Backup.vltb"), MakeCode("VLT"));
  EXPECT_EQ(FileTypeOfPath("Picture.jpeg"), MakeCode("JPEG"));
}

}  // namespace
}  // namespace velto
