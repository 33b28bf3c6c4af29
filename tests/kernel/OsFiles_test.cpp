/*
 * Exercises file calls on real files in a temporary folder: creating, opening, reading, writing,
 * seeking, renaming and deleting. Paths go in with backslashes and Windows-1252 names, while the
 * results are checked through the standard library, which sees the disk as the system does.
 * Handles are closed before the written content is read back. Calls with a message flag run under
 * BoxShownBy, which returns the text the user would see. FileExists leaves its details in the
 * global FoundFile, to be read before another lookup replaces them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/files/OsFilePieces.h"
#include "kernel/files/OsFiles.h"
#include "kernel/files/OsFind.h"
#include "kernel/OsTestSupport.h"
#include "platform/system/UnprivilegedThread.h"
#include "support/TempFolder.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

class OsFilesTest : public ::testing::Test {
 protected:
  // `name` is a Windows-1252 text, joined to the program path of the folder.
  std::string Path(const std::string& name) const { return test::ProgramPath(folder_.path()) + "\\" + name; }

  void WriteHostFile(const std::string& name, const std::string& content) const {
    std::ofstream(folder_.path() / name, std::ios::binary) << content;
  }
  std::string ReadHostFile(const std::string& name) const {
    std::ifstream in(folder_.path() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  test::TempFolder folder_;
};

TEST_F(OsFilesTest, CreateWriteSeekReadAndClose) {
  OsFileHandle handle = kNoFileHandle;
  // Type 0 leaves the name as given, and the 0 after the handle means that an existing file is not
  // overwritten.
  ASSERT_EQ(OsCreateFile(Path("Song.Vlt").c_str(), 0, handle, 0, true), Outcome::Done);
  ASSERT_NE(handle, kNoFileHandle);
  const char data[] = "0123456789";
  int error = -1;
  EXPECT_EQ(OsWriteFile(handle, 10, data, error), 10);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(OsTell(handle), 10);
  EXPECT_EQ(OsFileSize(handle), 10);
  EXPECT_EQ(OsSeek(handle, 'A', 3), 3);
  EXPECT_EQ(OsSeek(handle, 'C', 2), 5);   // any other letter: from the current position
  // 5 - 6 would be -1, before the start. The refused seek must not move the position, so the next
  // check still finds 5.
  EXPECT_EQ(OsSeek(handle, 'C', -6), -1);  // before the start
  EXPECT_EQ(OsTell(handle), 5);
  char read[16] = {};
  // Asking for 16 bytes with 5 left is no error: the count tells how many arrived. The buffer was
  // zeroed, so the text is terminated.
  EXPECT_EQ(OsReadFile(handle, 16, read), 5);
  EXPECT_STREQ(read, "56789");
  EXPECT_EQ(OsReadFile(handle, 16, read), 0);  // at the end
  EXPECT_EQ(OsCloseFile(handle, true), Outcome::Done);
  EXPECT_EQ(ReadHostFile("Song.Vlt"), "0123456789");
}

TEST_F(OsFilesTest, CreateGivesTheTypesExtension) {
  OsFileHandle handle = kNoFileHandle;
  // The type code wins over the given extension: ".Wav" is replaced by the one for PRG, ".Exe". A
  // name without an extension gets one added.
  ASSERT_EQ(OsCreateFile(Path("Take.Wav").c_str(), MakeCode("PRG"), handle, 0, true), Outcome::Done);
  EXPECT_EQ(OsCloseFile(handle, true), Outcome::Done);
  EXPECT_TRUE(fs::exists(folder_.path() / "Take.Exe"));
  ASSERT_EQ(OsCreateFile(Path("Plain").c_str(), MakeCode("LSN"), handle, 0, true), Outcome::Done);
  EXPECT_EQ(OsCloseFile(handle, true), Outcome::Done);
  EXPECT_TRUE(fs::exists(folder_.path() / "Plain.LSN"));
}

TEST_F(OsFilesTest, OverwriteModesOfAnExistingFile) {
  WriteHostFile("Old.Txt", "keep me");
  OsFileHandle handle = kNoFileHandle;
  const std::string path = Path("Old.Txt");

  // 0 refuses with the create message and the reason.
  EXPECT_EQ(test::BoxShownBy([&] { EXPECT_EQ(OsCreateFile(path.c_str(), 0, handle, 0, true), Outcome::Failed); }),
            "Couldn't create Old.Txt (File exists)");
  // A refused create leaves no handle behind that a caller might use or close.
  EXPECT_EQ(handle, kNoFileHandle);

  // '?' answered No fails without a further message and keeps the file.
  GuiIsUp = 0;
  ClearScriptedAnswers();
  // Answer 1 is No. Two answers are queued and one must be left over; a second box after the
  // refusal would have used it up.
  ScriptAnswers({1, 0});
  EXPECT_EQ(OsCreateFile(path.c_str(), 0, handle, '?', true), Outcome::Failed);
  EXPECT_EQ(ScriptedAnswersLeft(), 1);
  EXPECT_EQ(ReadHostFile("Old.Txt"), "keep me");

  // '?' answered Yes, and any other mode, overwrite.
  // The path asked about is the user's own, as the system writes it.
  const std::string host = (folder_.path() / "Old.Txt").string();
  // The length of the temporary folder's path varies by machine, so the expected text covers both
  // the whole path and the shortened one.
  EXPECT_EQ(test::BoxShownBy([&] { EXPECT_EQ(OsCreateFile(path.c_str(), 0, handle, '?', true), Outcome::Done); }),
            host.size() > 48 ? "..." + host.substr(host.size() - 48) + " already exists => Overwrite ?"
                             : host + " already exists => Overwrite ?");
  EXPECT_EQ(OsCloseFile(handle, true), Outcome::Done);
  EXPECT_EQ(ReadHostFile("Old.Txt"), "");
  // The file gets content again, so that the empty result below proves that mode 'Y' cleared it.
  WriteHostFile("Old.Txt", "again");
  EXPECT_EQ(OsCreateFile(path.c_str(), 0, handle, 'Y', true), Outcome::Done);
  EXPECT_EQ(OsCloseFile(handle, true), Outcome::Done);
  EXPECT_EQ(ReadHostFile("Old.Txt"), "");
}

TEST_F(OsFilesTest, LongPathsAreAskedAboutByTheirLast48Characters) {
  // The name has 64 characters, so the last 48 are 44 times "n" and ".Txt", whatever the folder
  // is.
  const std::string name = std::string(60, 'n') + ".Txt";
  WriteHostFile(name, "x");
  const std::string path = Path(name);
  OsFileHandle handle = kNoFileHandle;
  const std::string asked = test::BoxShownBy([&] { EXPECT_EQ(OsCreateFile(path.c_str(), 0, handle, '?', true), Outcome::Failed); }, 1);  // No
  EXPECT_EQ(asked, "..." + name.substr(name.size() - 48) + " already exists => Overwrite ?");

  // A name in the program's own folder is shown where it is on the system.
  EXPECT_EQ(ShownPath("@AF\\Projects\\Demo.Vlt").find('@'), std::string::npos);
  EXPECT_EQ(ShownPath("@AF\\Projects\\Demo.Vlt").find('\\'), std::string::npos);
  // Only the end is compared, because what replaces "@AF" depends on where the program's folder
  // is.
  EXPECT_TRUE(ShownPath("@AF\\Projects\\Demo.Vlt").ends_with("/Projects/Demo.Vlt"));
}

TEST_F(OsFilesTest, FailuresShowTheirTextsOnlyWithTheFlag) {
  OsFileHandle handle = kNoFileHandle;
  const std::string missing = Path("Missing.Vlt");
  const std::string inMissingFolder = Path("NoFolder\\New.Vlt");
  // Each call is wrapped so that it can run twice, with the message flag on and off. It has to
  // fail both times, so no call may leave something behind that lets the second run succeed.
  struct Case {
    const char* expected;
    std::function<Outcome(bool)> call;
  };
  const std::vector<Case> cases = {
      {"Couldn't open Missing.Vlt (No such file or directory)", [&](bool m) { return OsOpenFile(missing.c_str(), handle, m); }},
      {"Couldn't create New.Vlt (No such file or directory)",
       [&](bool m) { return OsCreateFile(inMissingFolder.c_str(), 0, handle, 0, m); }},
      {"Couldn't rename Missing.Vlt (No such file or directory)",
       [&](bool m) { return RenameFile(missing.c_str(), Path("Other.Vlt").c_str(), m); }},
      {"Couldn't delete Missing.Vlt (No such file or directory)", [&](bool m) { return RemoveFile(missing.c_str(), m); }},
      {"Couldn't close file", [&](bool m) { return OsCloseFile(kNoFileHandle, m); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(test::BoxShownBy([&] { EXPECT_EQ(c.call(true), Outcome::Failed); }), c.expected);
    EXPECT_EQ(test::BoxShownBy([&] { EXPECT_EQ(c.call(false), Outcome::Failed); }), "");
  }
}

// Run as an ordinary user would: root's rights pass over file permissions.
TEST_F(OsFilesTest, OpenFallsBackToReadOnly) {
  WriteHostFile("Locked.Bin", "abc");
  fs::permissions(folder_.path() / "Locked.Bin", fs::perms::owner_read);
  ASSERT_TRUE(platform::RunUnprivileged([this] {
    OsFileHandle handle = kNoFileHandle;
    // Opening for reading and writing is denied, so the call falls back to reading alone and still
    // reports Done. The caller learns of it only when a write fails.
    ASSERT_EQ(OsOpenFile(Path("Locked.Bin").c_str(), handle, false), Outcome::Done);
    char read[4] = {};
    EXPECT_EQ(OsReadFile(handle, 3, read), 3);
    EXPECT_STREQ(read, "abc");
    int error = 0;
    EXPECT_EQ(OsWriteFile(handle, 1, "x", error), -1);
    EXPECT_EQ(FailureNote(error), " (Bad file descriptor)") << "opened for reading only";
    EXPECT_EQ(OsCloseFile(handle, false), Outcome::Done);
  }));
  EXPECT_EQ(ReadHostFile("Locked.Bin"), "abc");
}

TEST_F(OsFilesTest, RenameNeverReplacesAndRemoveTakesOnlyFiles) {
  WriteHostFile("A.Txt", "a");
  WriteHostFile("B.Txt", "b");
  // A plain POSIX rename would silently replace B.Txt, so an existing target has to be refused.
  EXPECT_EQ(RenameFile(Path("A.Txt").c_str(), Path("B.Txt").c_str(), false), Outcome::Failed);
  EXPECT_EQ(ReadHostFile("B.Txt"), "b");
  EXPECT_EQ(RenameFile(Path("A.Txt").c_str(), Path("C.Txt").c_str(), false), Outcome::Done);
  EXPECT_EQ(ReadHostFile("C.Txt"), "a");
  EXPECT_FALSE(fs::exists(folder_.path() / "A.Txt"));

  EXPECT_EQ(RemoveFile(Path("C.Txt").c_str(), false), Outcome::Done);
  EXPECT_FALSE(fs::exists(folder_.path() / "C.Txt"));
  fs::create_directory(folder_.path() / "Folder");
  // The folder is empty, and the C library's remove() would delete it; RemoveFile must refuse it.
  EXPECT_EQ(RemoveFile(Path("Folder").c_str(), false), Outcome::Failed);
  EXPECT_TRUE(fs::is_directory(folder_.path() / "Folder"));
}

TEST_F(OsFilesTest, CreateFolderMakesEveryMissingLevel) {
  fs::create_directory(folder_.path() / "A");
  // Only A exists, so B and C are both made. The backslash at the end adds no further level.
  EXPECT_EQ(CreateFolder(Path("A\\B\\C\\").c_str(), true), Outcome::Done);
  EXPECT_TRUE(fs::is_directory(folder_.path() / "A" / "B" / "C"));
  EXPECT_EQ(CreateFolder(Path("A\\B\\C").c_str(), true), Outcome::Done);  // exists already

  WriteHostFile("File", "in the way");
  // A plain file stands where a folder is needed. This message shows the whole program path, not
  // just the last name as the file messages do.
  const std::string blocked = Path("File\\Sub");
  EXPECT_EQ(test::BoxShownBy([&] { EXPECT_EQ(CreateFolder(blocked.c_str(), true), Outcome::Failed); }),
            "Couldn't create folder " + blocked);
}

TEST_F(OsFilesTest, WindowsNamesReachTheFileSystemAsUtf8) {
  const std::string name = "Caf\xE9 \x80.Txt";  // Windows-1252
  OsFileHandle handle = kNoFileHandle;
  ASSERT_EQ(OsCreateFile(Path(name).c_str(), 0, handle, 0, false), Outcome::Done);
  EXPECT_EQ(OsCloseFile(handle, false), Outcome::Done);
  EXPECT_TRUE(fs::exists(folder_.path() / "Caf\xC3\xA9 \xE2\x82\xAC.Txt"));
  ASSERT_TRUE(FileExists(Path(name).c_str()));
  // The name comes back in Windows-1252, so the conversion to UTF-8 on disk is undone on the way
  // out.
  EXPECT_STREQ(FoundFile.name, name.c_str());
}

// A file of 3 GB without data: positions beyond 31 bits must be refused, not wrapped.
TEST_F(OsFilesTest, PositionsBeyond31BitsAreRefused) {
  const fs::path host = folder_.path() / "Huge.Bin";
  { std::ofstream create(host); }
  fs::resize_file(host, 3'000'000'000ull);
  OsFileHandle handle = kNoFileHandle;
  ASSERT_EQ(OsOpenFile(Path("Huge.Bin").c_str(), handle, false), Outcome::Done);
  // 3,000,000,000 is above 2,147,483,647, the largest signed 32-bit value, so the size is reported
  // as -1. FoundFile keeps the size in two unsigned halves, and the low one can hold it.
  EXPECT_EQ(OsFileSize(handle), -1);
  ASSERT_TRUE(FileExists(Path("Huge.Bin").c_str()));
  EXPECT_EQ(FoundFile.sizeHigh, 0u);
  EXPECT_EQ(FoundFile.sizeLow, 3'000'000'000u);

  EXPECT_EQ(OsSeek(handle, 'A', 0x7FFFFFF0), 0x7FFFFFF0);
  // 0x7FFFFFF0 + 0x20 is 0x80000010, which would turn negative in a signed 32-bit position.
  EXPECT_EQ(OsSeek(handle, 'C', 0x20), -1);
  EXPECT_EQ(OsTell(handle), 0x7FFFFFF0);
  char buffer[64];
  EXPECT_EQ(OsReadFile(handle, 8, buffer), 8);
  // From 0x7FFFFFF8, 64 bytes would end at 0x80000038. The read is refused as a whole, not
  // shortened as at the end of a file, and the position stays.
  EXPECT_EQ(OsReadFile(handle, 64, buffer), -1);  // the rest lies beyond reach
  EXPECT_EQ(OsTell(handle), 0x7FFFFFF8);
  int error = 0;
  EXPECT_EQ(OsWriteFile(handle, 64, buffer, error), -1);
  EXPECT_EQ(FailureNote(error), " (File too large)");
  // 0x7FFFFFF8 + 7 is exactly 0x7FFFFFFF; an eighth byte would go past the limit.
  EXPECT_EQ(OsWriteFile(handle, 7, buffer, error), 7);   // up to the last position
  EXPECT_EQ(OsTell(handle), 0x7FFFFFFF);
  EXPECT_EQ(OsCloseFile(handle, false), Outcome::Done);
}

TEST(OsFileWrites, LargeWritesGoInPiecesOf256Kb) {
  std::vector<std::byte> data(600000);
  std::vector<std::int32_t> pieces;
  // The callback returns how many bytes it took; returning the full count lets the writing go on.
  const auto record = [&](const std::byte*, std::int32_t bytes) {
    pieces.push_back(bytes);
    return bytes;
  };
  EXPECT_EQ(WriteInPieces(data.data(), 600000, record), 600000);
  // Two pieces of 262144 make 524288, which leaves 75712 for the last.
  EXPECT_EQ(pieces, (std::vector<std::int32_t>{262144, 262144, 75712}));

  int calls = 0;
  // The second piece reports one byte too few. That fails the whole write with -1, and the third
  // piece is not tried.
  const auto shortSecond = [&](const std::byte*, std::int32_t bytes) { return ++calls == 2 ? bytes - 1 : bytes; };
  EXPECT_EQ(WriteInPieces(data.data(), 600000, shortSecond), -1);
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace velto
