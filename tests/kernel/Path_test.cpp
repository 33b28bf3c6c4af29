/*
 * Exercises path handling on three levels: expanding "@" prefixes into backslash paths, turning
 * those into host paths, and loading, saving and finding files by them. The fixture points
 * VELTO_HOME at a temporary folder, so a test can put a file there by its host path and reach it
 * by its program path, or the reverse. The skin folder and the environment are process-wide state
 * that steers the expansion, which is why they are set before each fixture test. The tests of
 * splitting and joining work on text alone and need no fixture.
 */
#include "kernel/files/Path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "kernel/files/FileBuffers.h"
#include "kernel/files/FolderReferences.h"
#include "kernel/files/OsFind.h"
#include "kernel/files/PathHost.h"
#include "kernel/files/WholeFile.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

namespace velto {
namespace {

class PathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("VELTO_HOME", folder_.path().c_str(), 1);
    // The "@GF" prefix reads this global, so a skin left by one test would redirect the paths of
    // the next.
    GrafXFolder[0] = '\0';
    EXPECT_EQ(InitFileBuffers(), Outcome::Done);
  }
  void TearDown() override {
    ::unsetenv("VELTO_HOME");
    GrafXFolder[0] = '\0';
  }

  // The program folder in program notation.
  std::string Program() const {
    std::string text = folder_.path().string();
    // Swapping separators gives the program form only while the temporary path is plain ASCII;
    // other characters differ in bytes between the two notations.
    for (char& c : text) c = c == '/' ? '\\' : c;
    return text;
  }
  std::filesystem::path Host(const char* name) const { return folder_.path() / name; }
  void PutText(const char* name, const std::string& text) const {
    std::filesystem::create_directories(Host(name).parent_path());
    std::ofstream(Host(name), std::ios::binary) << text;
  }
  std::string GetText(const char* name) const {
    std::ifstream in(Host(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  test::TempFolder folder_;
};

std::string Expanded(const char* path) {
  // Room for the longest program path, 255 characters, and its terminator.
  char out[256];
  ExpandPath(path, out);
  return out;
}

TEST_F(PathTest, ExpandsProgramAndSkinPrefixes) {
  EXPECT_EQ(Expanded("@AF\\Debug.Txt"), Program() + "\\Debug.Txt");
  EXPECT_EQ(Expanded("@GF\\Interface.Set"), Program() + "\\Interface.Set");
  // An unknown prefix letter gives an empty text, not the path as written.
  EXPECT_EQ(Expanded("@XF\\Debug.Txt"), "");
  // The prefix without its "F" part still names the folder, here with a closing backslash.
  EXPECT_EQ(Expanded("@A"), Program() + "\\");
  EXPECT_EQ(Expanded("\\tmp\\x.Vlt"), "\\tmp\\x.Vlt");
  // The same "@GF" path that led to the program folder above now leads into the skin.
  std::strcpy(GrafXFolder, "Skins\\Dark");
  EXPECT_EQ(Expanded("@GF\\Interface.Set"), Program() + "\\Skins\\Dark\\Interface.Set");
  char out[256];
  GrafPath("Knob", 1, out);
  EXPECT_EQ(std::string(out), Program() + "\\Skins\\Dark\\Knob.Bmp");
}

// The user's files live in the XDG config folder, made on first use; a user
// without a home keeps them in the program folder.
TEST_F(PathTest, TheUsersPrefixNamesTheConfigFolder) {
  // The variable must already be set here, because a path cannot be built from the null pointer
  // getenv would return.
  const std::filesystem::path user = std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "Velto";
  EXPECT_EQ(ToOsPath("@UF\\Velto.Set"), (user / "Velto.Set").string());
  EXPECT_TRUE(std::filesystem::is_directory(user));
  char folder[256];
  // FolderOf cuts the text at the last backslash and leaves the prefix unexpanded.
  FolderOf("@UF\\Skins\\Dark\\Interface.Set", folder);
  EXPECT_STREQ(folder, "@UF\\Skins\\Dark");
  char hostForm[256];
  HostToProgramPath(user.c_str(), hostForm);
  EXPECT_EQ(Expanded("@UF\\Midiplayers.Set"), std::string(hostForm) + "\\Midiplayers.Set");

  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("HOME");
  // With both variables gone, "@UF" means the same folder as "@AF", in program and host form
  // alike.
  EXPECT_EQ(Expanded("@UF\\Velto.Set"), Program() + "\\Velto.Set");
  EXPECT_EQ(ToOsPath("@UF\\Velto.Set"), (folder_.path() / "Velto.Set").string());
}

TEST_F(PathTest, WithoutVeltoHomeTheProgramFileNamesTheFolder) {
  ::unsetenv("VELTO_HOME");
  char saved[256];
  // The buffer is process-wide, so it is copied whole and put back for later tests.
  std::memcpy(saved, ProgramFilePath, sizeof saved);
  std::strcpy(ProgramFilePath, "\\opt\\velto\\velto");
  // The last part of the program file's path is dropped and the rest serves as the program folder.
  EXPECT_EQ(Expanded("@AF\\Debug.Txt"), "\\opt\\velto\\Debug.Txt");
  std::memcpy(ProgramFilePath, saved, sizeof saved);
}

TEST_F(PathTest, SkinFolderCannotClimbOutOfTheProgramFolder) {
  // A skin must be exactly one plain name below Skins. These break that by climbing, starting at a
  // root, drive or prefix, going one level too deep, hiding behind a dot, having another parent or
  // no name, or carrying "/" or "@". Each is treated as if no skin were set.
  for (const char* folder : {"..\\..\\etc", "Skins\\..\\..", "\\etc", "C:\\Windows", "@AF\\x",
                             "Skins\\Dark\\Inner", "Skins\\..", "Skins\\.hidden", "Other\\Dark",
                             "Skins\\", "Skins\\a/b", "Skins\\@A"}) {
    std::strcpy(GrafXFolder, folder);
    EXPECT_EQ(Expanded("@GF\\Interface.Set"), Program() + "\\Interface.Set") << folder;
  }
}

TEST(PathParts, SplitAndJoin) {
  char out[256];
  // With 0 the name ends at its first dot, so "Song.Take2.Vlt" gives "Song"; with -1 it stays
  // whole.
  NameOf("C:\\A\\Song.Take2.Vlt", out, 255, 0);
  EXPECT_STREQ(out, "Song");
  NameOf("C:\\A\\Song.Take2.Vlt", out, 255, -1);
  EXPECT_STREQ(out, "Song.Take2.Vlt");
  // The third argument limits the characters copied, terminator not counted: 3 gives "Son".
  NameOf("C:\\A\\Song.Take2.Vlt", out, 3, -1);
  EXPECT_STREQ(out, "Son");
  // The extension starts after the last dot, unlike the name above, which ends at the first; -1
  // turns it into capitals.
  ExtensionOf("C:\\A\\Song.Take2.Vlt", out, 0);
  EXPECT_STREQ(out, "Vlt");
  ExtensionOf("C:\\A\\Song.Take2.Vlt", out, -1);
  EXPECT_STREQ(out, "VLT");
  // A dot in a folder name does not start an extension.
  ExtensionOf("C:\\A.B\\Song", out, 0);
  EXPECT_STREQ(out, "");
  // An extension is cut to four characters.
  ExtensionOf("x.Vltbackup", out, 0);
  EXPECT_STREQ(out, "Vltb");
  // A folder that already ends in a backslash gets no second one.
  JoinPath("C:\\", "X", out);
  EXPECT_STREQ(out, "C:\\X");
  JoinPath("C:\\A", "X", out);
  EXPECT_STREQ(out, "C:\\A\\X");
  FolderOf("C:\\A\\B.Txt", out);
  EXPECT_STREQ(out, "C:\\A");
  FolderOf("B.Txt", out);
  EXPECT_STREQ(out, "");
  DriveOf("C:\\A\\B.Txt", out);
  EXPECT_STREQ(out, "C:");

  // The dot of "A.B" belongs to the folder, so the extension is appended instead of replacing
  // "B\Song".
  char path[256] = "C:\\A.B\\Song";
  SetExtension(path, "Vlt");
  EXPECT_STREQ(path, "C:\\A.B\\Song.Vlt");
  std::strcpy(path, "Song.Wav");
  SetExtension(path, "Aif");
  EXPECT_STREQ(path, "Song.Aif");
}

TEST(PathParts, CutAt255Characters) {
  const std::string longName(300, 'n');
  char out[256];
  // Uncut this would be 7 + 1 + 300 = 308 characters, more than the buffer holds.
  JoinPath("\\folder", longName.c_str(), out);
  EXPECT_EQ(std::strlen(out), 255u);
  char path[256];
  std::memset(path, 'p', 255);
  path[255] = '\0';
  // The path is already full, so adding an extension must not push the text past 255.
  SetExtension(path, "Vlt");
  EXPECT_EQ(std::strlen(path), 255u);
}

TEST(PathParts, NamesFromDataStayInTheirFolder) {
  struct Case {
    const char* name;
    bool contained;
  };
  // ".." counts only as a whole part between separators, so "a..b.Bmp" passes. Both slashes
  // separate parts, since "/" would also climb once the name reaches the host.
  const Case cases[] = {
      {"Knob.Bmp", true},       {"Sub\\Knob.Bmp", true}, {"a..b.Bmp", true},   {"..\\x", false},
      {"Sub\\..\\..\\x", false},  {"..", false},             {"\\etc\\passwd", false}, {"/etc/passwd", false},
      {"C:\\x", false},           {"@AF\\x", false},         {"a/../../x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsContainedName(c.name), c.contained) << c.name;
  char out[256];
  EXPECT_EQ(JoinDataPath("\\skin", "..\\x", out), Outcome::Failed);
  // A refusal empties the output, so a caller that ignores the outcome does not go on with an old
  // path.
  EXPECT_STREQ(out, "");
  EXPECT_EQ(JoinDataPath("\\skin", "x", out), Outcome::Done);
  EXPECT_STREQ(out, "\\skin\\x");
}

TEST_F(PathTest, HostPathsFindNamesOfAnotherCase) {
  PutText("Data/Velto.Set", "x");
  // Parts that exist take their spelling from the disk; the first missing part and those after it
  // stay as given, so "DATA\Sub\New.Set" becomes "Data/Sub/New.Set".
  EXPECT_EQ(ToOsPath("@AF\\data\\velto.set"), (folder_.path() / "Data/Velto.Set").string());
  EXPECT_EQ(ToOsPath("@AF\\Data\\New.Set"), (folder_.path() / "Data/New.Set").string());
  EXPECT_EQ(ToOsPath("@AF\\DATA\\Sub\\New.Set"), (folder_.path() / "Data/Sub/New.Set").string());
}

TEST_F(PathTest, HostPathsAreUtf8) {
  // Program text is Windows-1252: byte E9 is é and 80 is the euro sign, which take two and three
  // bytes in UTF-8.
  EXPECT_EQ(ToOsPath("@AF\\Caf\xE9 \x80.Vlt"), (folder_.path() / "Caf\xC3\xA9 \xE2\x82\xAC.Vlt").string());
  char back[256];
  HostToProgramPath("/x/Caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD", back);
  // A character outside Windows-1252 becomes a single "?", however many UTF-8 bytes it had.
  EXPECT_STREQ(back, "\\x\\Caf\xE9 \x80 ?");
}

TEST_F(PathTest, LoadFileChecksTheRange) {
  PutText("hundred.bin", std::string(100, 'h'));
  char buffer[100];
  std::int32_t size = -1;
  // The end pointer is exclusive, so this leaves 99 bytes for a file of 100. The file is refused
  // rather than cut, and size is set to 0 instead of keeping its earlier -1.
  EXPECT_EQ(LoadFile("@AF\\hundred.bin", buffer, buffer + 99, size, -1), Outcome::Failed);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(LoadFile("@AF\\hundred.bin", buffer, buffer + 100, size, -1), Outcome::Done);
  EXPECT_EQ(size, 100);
  EXPECT_EQ(buffer[99], 'h');
  EXPECT_EQ(LoadFile("@AF\\missing.bin", buffer, buffer + 100, size, 0), Outcome::Failed);
  EXPECT_EQ(size, 0);
}

TEST_F(PathTest, SaveFileWritesAndReplaces) {
  const std::string text = "saved";
  ASSERT_EQ(SaveFile("@AF\\out.txt", MakeCode("TXT"), text.data(), text.data() + text.size(), -1, -1), Outcome::Done);
  // The type code decides the extension and its spelling, so "out.txt" is stored as "out.Txt".
  EXPECT_EQ(GetText("out.Txt"), "saved");
  // A 0 as fifth argument forbids replacing an existing file; the old text must survive the
  // refusal.
  EXPECT_EQ(SaveFile("@AF\\out.txt", MakeCode("TXT"), text.data(), text.data() + 2, 0, 0), Outcome::Failed);
  EXPECT_EQ(GetText("out.Txt"), "saved");
  // A type code of 0 leaves the extension of the path as it is.
  ASSERT_EQ(SaveFile("@AF\\out.Txt", 0, text.data(), text.data() + 2, -1, -1), Outcome::Done);
  EXPECT_EQ(GetText("out.Txt"), "sa");
}

TEST_F(PathTest, FailedSaveLeavesTheOldFile) {
  PutText("Data/Velto.Set", "Volume=1\r\n");
  const std::string text(100000, 'x');
  {
    // The text of 100000 bytes passes the limit of 16384, so writing breaks off partway as on a
    // full disk.
    const test::FileSizeLimit diskFull(16 * 1024);
    EXPECT_EQ(SaveFile("@AF\\Data\\Velto.Set", MakeCode("SET"), text.data(), text.data() + text.size(), -1, -1), Outcome::Failed);
  }
  EXPECT_EQ(GetText("Data/Velto.Set"), "Volume=1\r\n");
  // One entry means the failed save left no temporary file beside the old one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Host("Data")), {}), 1);
}

TEST_F(PathTest, FindFilesByPatternAndType) {
  PutText("Songs/a.Vlt", "");
  PutText("Songs/B.vlt", "");
  PutText("Songs/a.Txt", "");
  PutText("Songs/c.Mid", "");
  std::filesystem::create_directories(Host("Songs/Folder"));
  // The search is started by the caller, and its result enters as the first step. FoundFile is
  // overwritten by each further step, so the name is copied before the next; the call with 0 ends
  // the search.
  const auto found = [](int first) {
    std::set<std::string> names;
    for (int more = first; more != 0; more = FindFiles('N')) names.insert(FoundFile.name);
    FindFiles(0);
    names.erase(".");
    names.erase("..");
    return names;
  };
  // The type filter ignores case and applies to files; folders are listed regardless.
  EXPECT_EQ(found(FindFiles('1', "@AF\\Songs\\*.*", {MakeCode("VLT")})),
            (std::set<std::string>{"a.Vlt", "B.vlt", "Folder"}));
  // The pattern ignores case too, and "Folder" is listed although it does not match "A*".
  EXPECT_EQ(found(FindFiles('1', "@AF\\Songs\\A*")),
            (std::set<std::string>{"a.Vlt", "a.Txt", "Folder"}));
  EXPECT_EQ(found(FindFiles('1', "@AF\\Songs\\*.*")).size(), 5u);
}

}  // namespace
}  // namespace velto
