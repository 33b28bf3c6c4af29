/*
 * Exercises the host layer against the real file system and real child processes: files, folder
 * searches, mounted media and the starting of programs. Each test that needs files builds them in
 * its own temporary folder, so the tests share no state and can run in any order. Failures are
 * checked by their errno value where the caller is told one, either through the error argument or
 * as the returned number.
 */
#include <gtest/gtest.h>

#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/files/HostDrives.h"
#include "platform/files/HostFiles.h"
#include "platform/files/HostFolderSearch.h"
#include "platform/system/HostProcess.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

namespace velto::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(HostFiles, SeekAndSizeAreSixtyFourBit) {
  test::TempFolder folder;
  const std::string path = (folder.path() / "big").string();
  int error = 0;
  const HostFile file = HostCreateFile(path, error);
  ASSERT_NE(file, kNoHostFile) << error;
  // Beyond 32 bits: cut to 32 bits, 5,000,000,000 would become 705,032,704, and the checks below
  // would see it.
  const std::int64_t far = 5'000'000'000;
  EXPECT_EQ(HostSeek(file, far, SeekFrom::kStart, error), far);
  // The seek alone does not lengthen the file; the byte written at 5,000,000,000 does, leaving a
  // hole before it. The size is then 5,000,000,001, and one back from the end is the offset of
  // that byte.
  EXPECT_EQ(HostWrite(file, "x", 1, error), 1);
  EXPECT_EQ(HostFileSize(file), far + 1);
  EXPECT_EQ(HostSeek(file, -1, SeekFrom::kEnd, error), far);
  EXPECT_TRUE(HostCloseFile(file, error));
  EXPECT_EQ(HostLookUp(path)->size, static_cast<std::uint64_t>(far + 1));
}

// Opened without waiting (a FIFO would hold the open), a regular file is
// then read and written as usual: a read brings all its data, never returns
// early for want of it, and the access is the one asked for.
TEST(HostFiles, AnOpenedFileWaitsForItsReadsAndWrites) {
  test::TempFolder folder;
  const std::string path = (folder.path() / "song").string();
  const std::string data(300'000, 'd');
  int error = 0;
  // The writable round has to come first: the stream below rewrites the file at the start of each
  // round, which it could not do once only reading is permitted. Rewriting also drops the "tail"
  // of the first round.
  for (const bool readOnly : {false, true}) {
    std::ofstream(path) << data;
    if (readOnly) fs::permissions(path, fs::perms::owner_read, fs::perm_options::replace);
    const HostFile file = readOnly ? HostOpenRegularFile(path, O_RDONLY, error) : HostOpenFile(path, error);
    ASSERT_NE(file, kNoHostFile) << error;
    // F_GETFL answers other status flags as well, so the mask leaves just the access mode to
    // compare.
    EXPECT_EQ(::fcntl(file, F_GETFL) & O_ACCMODE, readOnly ? O_RDONLY : O_RDWR);
    // Room for one byte more than the file holds, so the read has to meet the end of the file and
    // answer 300,000, not the size asked for. It also leaves the position at the end, where the
    // write below adds its 4 bytes.
    std::string read(data.size() + 1, '\0');
    EXPECT_EQ(HostRead(file, read.data(), read.size(), error), static_cast<std::int64_t>(data.size())) << error;
    EXPECT_EQ(read.substr(0, data.size()), data);
    if (!readOnly) {
      EXPECT_EQ(HostWrite(file, "tail", 4, error), 4) << error;
      EXPECT_EQ(HostFileSize(file), static_cast<std::int64_t>(data.size() + 4));
    }
    EXPECT_TRUE(HostCloseFile(file, error));
  }
}

TEST(HostFiles, CreateFolderTakesOneLevelAndAcceptsAnExistingOne) {
  test::TempFolder folder;
  int error = 0;
  EXPECT_TRUE(HostCreateFolder((folder.path() / "A").string(), error));
  EXPECT_TRUE(HostCreateFolder((folder.path() / "A").string(), error));
  // Fails because "B" does not exist: parents are not made on the way.
  EXPECT_FALSE(HostCreateFolder((folder.path() / "B" / "C").string(), error));
  EXPECT_EQ(error, ENOENT);
  std::ofstream(folder.path() / "F") << "file";
  // An existing entry is accepted only if it is a folder; here a plain file has the name.
  EXPECT_FALSE(HostCreateFolder((folder.path() / "F").string(), error));
  EXPECT_FALSE(HostOpenFile((folder.path() / "A").string(), error) != kNoHostFile);
}

TEST(HostFolderSearch, RestartsAndEnds) {
  test::TempFolder folder;
  std::ofstream(folder.path() / "one.txt") << "1";
  HostFolderSearch search;
  EXPECT_FALSE(search.Begin((folder.path() / "missing").string()));
  // The second round begins again on a search that has run to its end, and must find the same
  // entry. The pattern is in capitals and the file is not, so matching ignores case.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(search.Begin(folder.path().string(), "*.TXT"));
    const auto entry = search.Next();
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->name, "one.txt");
    EXPECT_EQ(entry->size, 1u);
    EXPECT_FALSE(search.Next().has_value());
  }
  search.End();
  EXPECT_FALSE(search.Active());
  EXPECT_FALSE(search.Next().has_value());
}

TEST(HostDrives, MediaFromTheMountTable) {
  // Three of these lines count as media. The root, the tmpfs on /run, the mount on /media itself
  // and the line without fields are passed over. The table writes a space as the octal escape
  // \040, which has to be decoded in both the path and the volume name.
  const std::string table =
      "/dev/sda1 / ext4 rw 0 0\n"
      "tmpfs /run tmpfs rw 0 0\n"
      "/dev/sdb1 /media/u/My\\040Stick vfat rw 0 0\n"
      "/dev/sr0 /run/media/u/DISC iso9660 ro 0 0\n"
      "/dev/sdc1 /mnt/backup ext4 rw 0 0\n"
      "/dev/sdd1 /media ext4 rw 0 0\n"
      "broken line\n";
  const auto media = MediaInMountTable(table);
  ASSERT_EQ(media.size(), 3u);
  EXPECT_EQ(media[0].path, "/media/u/My Stick");
  EXPECT_EQ(media[0].kind, DriveKind::kRemovable);
  EXPECT_EQ(media[0].volume, "My Stick");
  EXPECT_EQ(media[1].kind, DriveKind::kOptical);
  EXPECT_EQ(media[2].path, "/mnt/backup");
  EXPECT_EQ(HostDrives().front().path, "/");
}

TEST(HostProcess, FindsProgramsOnlyInAbsoluteFolders) {
  test::TempFolder folder;
  const fs::path program = folder.path() / "opener";
  std::ofstream(program) << "#!/bin/sh\n";
  fs::permissions(program, fs::perms::owner_all);
  std::ofstream(folder.path() / "plain") << "text";
  // Four entries: a relative folder, one that does not exist, an empty one, which a shell would
  // take as the current folder, and the one that holds the program. The first three must be passed
  // over without ending the search.
  const std::string list = "relative:" + (folder.path() / "none").string() + "::" + folder.path().string();
  EXPECT_EQ(FindProgramOnPath("opener", list), program.string());
  // The file is there but has no execute permission, so it is no program.
  EXPECT_FALSE(FindProgramOnPath("plain", list).has_value());
  EXPECT_FALSE(FindProgramOnPath("opener", "relative:.").has_value());
}

TEST(HostProcess, ArgumentsArriveAsGivenWithoutAShell) {
  test::TempFolder folder;
  const fs::path record = folder.path() / "record";
  const fs::path program = folder.path() / "echo args";
  // The script writes the argument count, its working folder and each argument in brackets to a
  // ".part" file, then renames it. The record thus appears complete, and waiting for its existence
  // is enough before reading it.
  std::ofstream(program) << "#!/bin/sh\n{ printf '%s\\n' \"$#\"; pwd; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > '"
                         << record.string() << ".part'\nmv '" << record.string() << ".part' '" << record.string() << "'\n";
  fs::permissions(program, fs::perms::owner_all);
  fs::create_directory(folder.path() / "work dir");
  const std::vector<std::string> arguments = {"a b", "\"quoted\"", "x;touch injected", "$(touch injected)", ""};
  ASSERT_EQ(StartProgram(program.string(), arguments, (folder.path() / "work dir").string()), 0);
  EXPECT_TRUE(test::WaitFor([&] { return fs::exists(record); }));
  std::ifstream in(record);
  const std::string got{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(got, "5\n" + (folder.path() / "work dir").string() +
                     "\n[a b]\n[\"quoted\"]\n[x;touch injected]\n[$(touch injected)]\n[]\n");
  // Looked for in the child's working folder, since that is where a shell would have run the touch
  // commands.
  EXPECT_FALSE(fs::exists(folder.path() / "work dir" / "injected"));
  EXPECT_EQ(StartProgram((folder.path() / "missing").string(), {}, {}), ENOENT);
}

}  // namespace
}  // namespace velto::platform
