/*
 * Exercises the file object against real files in a temporary folder and against memory images:
 * numbers, lines, settings, chunks and sound headers, then creating, replacing, abandoning and
 * failing. Many tests run once per medium, where the fixture sets up the object and the test body
 * sees the same calls whatever lies beneath. A name, type and buffer are set before opening, and
 * what was written is checked after Close, since a created file takes its place on disk only then.
 * The disk-backed objects share two buffers, which the fixture makes anew before each test.
 */
#include "kernel/files/FileObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kernel/OsTestSupport.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/memory/OsMemory.h"
#include "platform/system/UnprivilegedThread.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

namespace velto {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Points VELTO_HOME at a temporary folder, so that "@AF\x" in the program and Host("x") here mean
// the same file. gtest builds a new fixture for each test, so a test that counts the folder's
// entries sees none but its own.
class FileObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("VELTO_HOME", folder_.path().c_str(), 1);
    // Making the buffers anew also frees both of them, whatever an earlier test left taken.
    ASSERT_EQ(InitFileBuffers(), Outcome::Done);
  }
  void TearDown() override { ::unsetenv("VELTO_HOME"); }

  std::filesystem::path Host(const char* name) const { return folder_.path() / name; }

  void Put(const char* name, const Bytes& bytes) const {
    std::ofstream out(Host(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  void PutText(const char* name, const std::string& text) const { Put(name, Bytes(text.begin(), text.end())); }

  // A file that is not there reads as empty bytes, so a comparison with expected contents fails
  // rather than stops the test.
  Bytes Get(const char* name) const {
    std::ifstream in(Host(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  // A file object on "@AF\<name>", optionally buffered.
  void Name(FileObject& file, const char* name, bool buffered = false) const {
    // Has to run before Open or Create: an open file refuses a buffer. The ASSERT inside leaves
    // this helper alone, not the test that called it.
    file.SetName((std::string("@AF\\") + name).c_str());
    if (buffered) {
      ASSERT_EQ(file.UseBuffer(-1), Outcome::Done);
    }
  }

  test::TempFolder folder_;
};

// How a test reaches its bytes: a disk file with or without a shared buffer,
// or a memory image.
enum class Medium { Unbuffered, Buffered, Image };

// Gives one test body three kinds of storage. The image lives in the fixture and the file objects
// in the test bodies, so the bytes outlast the object that works on them.
class FileObjectMediumTest : public FileObjectTest, public ::testing::WithParamInterface<Medium> {
 protected:
  // Opens `file` for reading over `bytes`.
  void OpenOver(FileObject& file, const Bytes& bytes) {
    image_ = bytes;
    if (GetParam() == Medium::Image) {
      // Used size and capacity are the same here, so the image holds exactly the given bytes and
      // has no room to grow.
      ASSERT_EQ(file.UseMemoryImage(image_.data(), std::uint32_t(image_.size()), std::uint32_t(image_.size())), Outcome::Done);
    } else {
      Put("data.bin", bytes);
      Name(file, "data.bin", GetParam() == Medium::Buffered);
    }
    ASSERT_EQ(file.Open(), Outcome::Done);
  }
  // Creates `file` for writing; Written() gives what it holds after Close.
  void CreateFor(FileObject& file) {
    if (GetParam() == Medium::Image) {
      image_.assign(200000, 0);
      // The image starts with 0 bytes used out of 200000, and writing moves the used size up. The
      // vector must not be resized while the file works on its data.
      ASSERT_EQ(file.UseMemoryImage(image_.data(), 0, std::uint32_t(image_.size())), Outcome::Done);
      ASSERT_EQ(file.Open(), Outcome::Done);
      return;
    }
    Name(file, "out.bin", GetParam() == Medium::Buffered);
    // Create fails without a type. The type also decides the ending of the new file: "out.bin"
    // with BIN becomes "out.Bin", the name Written() reads.
    EXPECT_EQ(file.SetType(MakeCode("BIN")), Outcome::Done);
    ASSERT_EQ(file.Create(-1), Outcome::Done);
  }
  // The vector keeps its 200000 bytes however few were written, so for an image the caller passes
  // the size it asked for before Close. Disk files bring their own size, and `imageSize` is
  // ignored.
  Bytes Written(const FileObject& file, std::uint32_t imageSize) {
    if (GetParam() == Medium::Image) return Bytes(image_.begin(), image_.begin() + imageSize);
    (void)file;
    return Get("out.Bin");
  }

  Bytes image_;
};

INSTANTIATE_TEST_SUITE_P(Media, FileObjectMediumTest,
                         ::testing::Values(Medium::Unbuffered, Medium::Buffered, Medium::Image));

// The same six bytes are read as a word and a long: 12 34 gives 0x1234 with the high byte first
// and 0x3412 with the low byte first.
TEST_P(FileObjectMediumTest, ReadsNumbersInEachByteOrder) {
  struct Case {
    ByteOrder order;
    std::uint16_t word;
    std::uint32_t longValue;
  };
  const Case cases[] = {
      {ByteOrder::Big, 0x1234, 0x12345678},
      {ByteOrder::Little, 0x3412, 0x78563412},
      {ByteOrder::Native, 0x3412, 0x78563412},  // this host is little-endian
  };
  for (const Case& c : cases) {
    FileObject file;
    OpenOver(file, {0x12, 0x34, 0x12, 0x34, 0x56, 0x78});
    file.SetByteOrder(c.order);
    std::uint16_t word = 0;
    std::uint32_t longValue = 0;
    EXPECT_EQ(file.ReadWord(word), Outcome::Done);
    EXPECT_EQ(file.ReadLong(longValue), Outcome::Done);
    EXPECT_EQ(word, c.word) << char(c.order);
    EXPECT_EQ(longValue, c.longValue) << char(c.order);
    // The word and the long used up all 2 + 4 bytes, so a seventh cannot be had. `word` was
    // checked above and merely lends its storage.
    EXPECT_EQ(file.ReadByte(*reinterpret_cast<std::uint8_t*>(&word)), Outcome::Failed) << "past the end";
    EXPECT_EQ(file.Close(), Outcome::Done);
  }
}

// Writes 4 + 2 * 40000 = 80004 bytes in small pieces, then goes back twice to overwrite some of
// them, as a writer does that learns a size at the end.
TEST_P(FileObjectMediumTest, WritesAndPatchesAcrossBufferBoundaries) {
  FileObject file;
  CreateFor(file);
  file.SetByteOrder(ByteOrder::Big);
  ASSERT_EQ(file.WriteLong(0), Outcome::Done);  // size field patched below
  for (std::uint32_t i = 0; i < 40000; ++i) ASSERT_EQ(file.WriteWord(std::int32_t(i)), Outcome::Done);
  ASSERT_EQ(file.Seek(0), Outcome::Done);
  // The order named here holds for this one number: the word written after it still comes out high
  // byte first, as BE EF.
  ASSERT_EQ(file.WriteLongAs(80000, ByteOrder::Little), Outcome::Done);
  ASSERT_EQ(file.Seek(4 + 2 * 20000), Outcome::Done);
  ASSERT_EQ(file.WriteWord(0xBEEF), Outcome::Done);
  // The position is now 40006, behind the patched word, yet an image must still report 80004:
  // seeking back and overwriting does not shorten it.
  const std::uint32_t size = file.ImageSize();
  ASSERT_EQ(file.Close(), Outcome::Done);

  const Bytes bytes = Written(file, size);
  ASSERT_EQ(bytes.size(), 80004u);
  EXPECT_EQ(bytes[0], 0x80);  // 80000 little-endian: 80 38 01 00
  EXPECT_EQ(bytes[2], 0x01);
  EXPECT_EQ(bytes[4 + 2 * 39999], 0x9C);  // 39999 = 0x9C3F big-endian
  EXPECT_EQ(bytes[5 + 2 * 39999], 0x3F);
  EXPECT_EQ(bytes[4 + 2 * 20000], 0xBE);
  EXPECT_EQ(bytes[5 + 2 * 20000], 0xEF);
  // Closing a file that is already closed does nothing and counts as done.
  EXPECT_EQ(file.Close(), Outcome::Done);
}

// Disk files, with and without a shared buffer.
using FileObjectDiskTest = FileObjectMediumTest;
// The alias is enough for a suite of its own, because gtest registers parameterised tests under
// the name written in the macro. Tests under this name therefore skip the memory image, which
// treats short reads differently and has no file to append to.
INSTANTIATE_TEST_SUITE_P(Media, FileObjectDiskTest, ::testing::Values(Medium::Unbuffered, Medium::Buffered));

TEST_P(FileObjectDiskTest, ShortReadDeliversWhatThereIsAndStopsAtTheEnd) {
  FileObject file;
  OpenOver(file, {1, 2, 3});
  std::uint8_t out[8] = {};
  // Failed does not mean that nothing came: three of the five bytes are in `out` and the position
  // has moved to the end.
  EXPECT_EQ(file.Read(5, out), Outcome::Failed);
  EXPECT_EQ(out[2], 3);
  EXPECT_EQ(file.Tell(), 3);
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(file.Close(), Outcome::Done);
}

// Reads longer than the buffer, between small ones and after seeks back into
// what was read, give the file's bytes in order and keep the position; one
// running past the end delivers what there is and stops there.
TEST_P(FileObjectDiskTest, LongReadsBetweenSmallOnesKeepTheirPlace) {
  // The five reads below take 2 * capacity + 11 bytes together, which leaves more than a whole
  // buffer for the read past the end.
  Bytes bytes(3 * FileObject::kBufferCapacity + 100);
  // i * 7 alone repeats after 256 bytes, and data taken from 256 bytes too far would look right.
  // The second term makes such stretches differ.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 7 + i / 251);
  FileObject file;
  OpenOver(file, bytes);
  Bytes got(bytes.size());
  const std::uint32_t lengths[] = {3, FileObject::kBufferCapacity + 5, 1, FileObject::kBufferCapacity, 2};
  std::uint32_t at = 0;
  for (const std::uint32_t length : lengths) {
    ASSERT_EQ(file.Read(length, got.data() + at), Outcome::Done) << at;
    at += length;
    EXPECT_EQ(file.Tell(), std::int32_t(at));
  }
  EXPECT_TRUE(std::equal(got.begin(), got.begin() + at, bytes.begin()));
  // The target lies well behind the position, in bytes that were read before, so whatever the
  // buffer still holds must not be taken for the bytes at 10.
  ASSERT_EQ(file.Seek(10), Outcome::Done);
  ASSERT_EQ(file.Read(FileObject::kBufferCapacity * 2, got.data()), Outcome::Done);
  EXPECT_TRUE(std::equal(got.begin(), got.begin() + FileObject::kBufferCapacity * 2, bytes.begin() + 10));
  std::uint8_t next = 0;
  ASSERT_EQ(file.ReadByte(next), Outcome::Done);
  EXPECT_EQ(next, bytes[10 + FileObject::kBufferCapacity * 2]);

  // The position is 10 + 2 * capacity + 1, so capacity + 89 bytes are left. The read asks for one
  // capacity more than that.
  const std::uint32_t rest = std::uint32_t(bytes.size()) - std::uint32_t(file.Tell());
  Bytes tail(rest + FileObject::kBufferCapacity);
  EXPECT_EQ(file.Read(std::uint32_t(tail.size()), tail.data()), Outcome::Failed) << "past the end";
  EXPECT_TRUE(std::equal(tail.begin(), tail.begin() + rest, bytes.end() - rest));
  EXPECT_EQ(file.Tell(), std::int32_t(bytes.size()));
  EXPECT_EQ(file.Close(), Outcome::Done);
}

// The block behind the buffers may be given back by the memory layer itself;
// the buffers then end with it instead of handing out freed memory.
TEST_F(FileObjectTest, FreeingTheBlockEndsTheBuffersUntilTheyAreMadeAgain) {
  // One buffer is still taken when the block goes, so the test also covers a block freed under a
  // user.
  ASSERT_NE(TakeFileBuffer(), nullptr);
  FreeFileBufferBlock();
  EXPECT_EQ(TakeFileBuffer(), nullptr);
  FileObject file;
  EXPECT_EQ(file.UseBuffer(-1), Outcome::Failed);

  ASSERT_EQ(InitFileBuffers(), Outcome::Done);  // a new block: both buffers free again
  // Buffers are handed out from the start of the block, the second directly behind the first, and
  // a third request gets null.
  std::uint8_t* const first = TakeFileBuffer();
  std::uint8_t* const second = TakeFileBuffer();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first, FileBufferBlock());
  EXPECT_EQ(second, FileBufferBlock() + kFileBufferSize);
  second[kFileBufferSize - 1] = 1;  // the whole buffer is inside the live block
  EXPECT_EQ(TakeFileBuffer(), nullptr);
  EXPECT_EQ(GiveBackFileBuffer(first), Outcome::Done);
  EXPECT_EQ(GiveBackFileBuffer(second), Outcome::Done);

  ReleaseFileBuffers();
  EXPECT_EQ(FileBufferBlock(), nullptr);
  EXPECT_EQ(TakeFileBuffer(), nullptr);
  // `first` points into a block that is gone, and giving it back is refused.
  EXPECT_EQ(GiveBackFileBuffer(first), Outcome::Failed);
}

// Unlike a disk file, an image that cannot serve the whole request copies nothing and leaves the
// position alone, so the caller can ask again for less.
TEST_F(FileObjectTest, AMemoryImageRefusesAShortReadWhole) {
  Bytes image = {1, 2, 3};
  FileObject file;
  ASSERT_EQ(file.UseMemoryImage(image.data(), 3, 3), Outcome::Done);
  ASSERT_EQ(file.Open(), Outcome::Done);
  std::uint8_t out[8] = {};
  EXPECT_EQ(file.Read(4, out), Outcome::Failed);
  EXPECT_EQ(out[0], 0) << "nothing copied";
  EXPECT_EQ(file.Tell(), 0);
  EXPECT_EQ(file.Read(3, out), Outcome::Done) << "exactly what there is";
  EXPECT_EQ(out[2], 3);
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(file.Close(), Outcome::Done);
}

TEST_P(FileObjectMediumTest, ReadsLinesWithEveryLineEnd) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // A carriage return and a line feed next to each other, in either order, end one line, while two
  // of the same kind end two and leave an empty line between them. A line end at the very end of
  // the text starts no further line, and a last line without one is still delivered.
  const Case cases[] = {
      {"x\r\ny\n\rz", {"x", "y", "z"}},
      {"x\r\ry", {"x", "", "y"}},
      {"x\n\ny\n", {"x", "", "y"}},
      {"a\tb\x01" "c\r", {"abc"}},  // control characters are dropped
      {"\xE9t\xE9", {"\xE9t\xE9"}},  // bytes above 127 are text
  };
  for (const Case& c : cases) {
    FileObject file;
    OpenOver(file, Bytes(c.text.begin(), c.text.end()));
    std::vector<std::string> lines;
    char line[256];
    while (file.ReadLine(line, 255)) lines.emplace_back(line);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(file.Close(), Outcome::Done);
  }
}

// The limit counts characters without the terminator, hence 11 bytes for a limit of 10. The other
// 990 letters are passed over up to the line end, or the second call would return more of them
// instead of "next".
TEST_P(FileObjectMediumTest, OverLongLineKeepsItsStartAndTheNextLineStaysWhole) {
  const std::string text = std::string(1000, 'a') + "\r\nnext";
  FileObject file;
  OpenOver(file, Bytes(text.begin(), text.end()));
  char line[11];
  ASSERT_TRUE(file.ReadLine(line, 10));
  EXPECT_STREQ(line, "aaaaaaaaaa");
  ASSERT_TRUE(file.ReadLine(line, 10));
  EXPECT_STREQ(line, "next");
  EXPECT_EQ(file.Close(), Outcome::Done);
}

TEST_P(FileObjectMediumTest, ReadsSettingLines) {
  // Covers what a settings file may hold: blanks around a name, an empty line, a value with a
  // backslash, a name and value of 300 characters, and a line without an equals sign. The long
  // value ends in "GrafXFolder=x", which would pass for a setting if reading went on after the
  // cut.
  const std::string text = "  Volume = 5\r\n\r\nName=Skins\\Dark\r\n" + std::string(300, 'v') +
                           "=" + std::string(300, 'w') + "GrafXFolder=x\r\nabc\r\nLater=1\r\n";
  FileObject file;
  OpenOver(file, Bytes(text.begin(), text.end()));
  char name[256], value[256];
  ASSERT_TRUE(file.ReadSettingLine(name, value));
  // The name loses its blanks and its capitals, but the value is kept as it stands, with its
  // leading blank.
  EXPECT_STREQ(name, "volume");
  EXPECT_STREQ(value, " 5");
  ASSERT_TRUE(file.ReadSettingLine(name, value));
  EXPECT_STREQ(name, "name");
  EXPECT_STREQ(value, "Skins\\Dark");
  ASSERT_TRUE(file.ReadSettingLine(name, value));  // over-long name and value are cut
  EXPECT_EQ(std::string(name), std::string(255, 'v'));
  EXPECT_EQ(std::string(value), std::string(255, 'w'));
  ASSERT_TRUE(file.ReadSettingLine(name, value)) << "the value's tail is no line of its own; abc is passed over";
  EXPECT_STREQ(name, "later");
  EXPECT_STREQ(value, "1");
  EXPECT_FALSE(file.ReadSettingLine(name, value));
  EXPECT_EQ(file.Close(), Outcome::Done);
}

// Nothing follows the equals sign, not even a line end, and such a line is not delivered as a
// setting.
TEST_P(FileObjectMediumTest, SettingLineFailsAtEqualsAtTheEnd) {
  const std::string text = "key=";
  FileObject file;
  OpenOver(file, Bytes(text.begin(), text.end()));
  char name[256], value[256];
  EXPECT_FALSE(file.ReadSettingLine(name, value));
  EXPECT_EQ(file.Close(), Outcome::Done);
}

TEST_P(FileObjectMediumTest, FindsSettingsByKeyWithoutCase) {
  // The first line has no equals sign and must be passed over. The last has two: the first one
  // ends the key and the rest, "3=4", is the value.
  const std::string text = "junk line\r\nSplashX = 1\r\nsplashy=20\r\nSPLASHZ=3=4\r\n";
  FileObject file;
  OpenOver(file, Bytes(text.begin(), text.end()));
  char value[256];
  EXPECT_TRUE(file.FindSetting("SplashY", value));
  EXPECT_STREQ(value, "20");
  EXPECT_TRUE(file.FindSetting("splashz", value));
  EXPECT_STREQ(value, "3=4");
  EXPECT_FALSE(file.FindSetting("SplashX", value)) << "keys are not trimmed";
  // This key stands before the ones already found, so a search starts at the top of the file and
  // not where the last one stopped. The blank before the equals sign is part of the key.
  EXPECT_TRUE(file.FindSetting("SplashX ", value));
  EXPECT_EQ(file.Close(), Outcome::Done);
}

// Builds a chunk of a four-letter code, a size with the low byte first, and filler. The announced
// size and the real number of data bytes are separate, so a test can add a pad byte or make the
// size lie. `code` must have at least four characters.
Bytes Chunk(const char* code, std::uint32_t size, std::size_t dataBytes) {
  Bytes out(code, code + 4);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(std::uint8_t(size >> shift));
  out.insert(out.end(), dataBytes, 0xAA);
  return out;
}

// The size in the form header stays 0. The chunk searches below work without it.
Bytes Wave(const std::vector<Bytes>& chunks) {
  Bytes out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  for (const Bytes& c : chunks) out.insert(out.end(), c.begin(), c.end());
  return out;
}

TEST_P(FileObjectMediumTest, FindsChunksBehindOddSizedOnes) {
  FileObject file;
  // LIST announces 3 bytes but carries 4, because chunks in this format are padded to an even
  // length. A walk that forgot the pad byte would look for the next header one byte too early.
  OpenOver(file, Wave({Chunk("fmt ", 16, 16), Chunk("LIST", 3, 4), Chunk("data", 2, 2)}));
  file.SetByteOrder(ByteOrder::Little);
  std::uint32_t size = 0;
  EXPECT_EQ(file.ReadFormHeader(MakeCode("RIFF"), MakeCode("WAVE"), &size), Outcome::Done);
  ASSERT_TRUE(file.FindChunk(MakeCode("data"), &size));
  EXPECT_EQ(size, 2u);
  // The file is left at the first data byte: 12 for the form header, 8 + 16 for "fmt ", 8 + 3 + 1
  // for LIST and 8 for the header of "data", 56 in all.
  EXPECT_EQ(file.Tell(), 12 + 24 + 12 + 8);
  EXPECT_FALSE(file.FindChunk(MakeCode("smpl"), &size));
  EXPECT_EQ(file.ReadFormHeader(MakeCode("FORM"), MakeCode("AIFF"), &size), Outcome::Failed);
  EXPECT_EQ(file.Close(), Outcome::Done);
}

TEST_P(FileObjectMediumTest, ChunkSizesThatLieFail) {
  // The first size would wrap to 0 in 32 bits once padded to even. The second, added to the data
  // position 20, gives 0x80000004, more than a signed position can hold. The third points behind
  // the end of the file, and the last file ends inside its form header. Each search must end in a
  // plain failure.
  const std::vector<Bytes> files = {
      Wave({Chunk("LIST", 0xFFFFFFFF, 4), Chunk("data", 2, 2)}),
      Wave({Chunk("LIST", 0x7FFFFFF0, 4), Chunk("data", 2, 2)}),
      Wave({Chunk("LIST", 40, 4)}),
      Bytes{'R', 'I', 'F', 'F', 0, 0},
  };
  for (const Bytes& bytes : files) {
    FileObject file;
    OpenOver(file, bytes);
    file.SetByteOrder(ByteOrder::Little);
    std::uint32_t size = 0;
    EXPECT_FALSE(file.FindChunk(MakeCode("data"), &size));
    EXPECT_EQ(file.Close(), Outcome::Done);
  }
}

// The chunk walk stops where no further chunk header fits in the file, but
// only after asking the file's size again: a chunk that another program
// appended since the file was opened is found behind a long data chunk.
TEST_P(FileObjectDiskTest, FindsAChunkAppendedAfterOpening) {
  FileObject file;
  OpenOver(file, Wave({Chunk("fmt ", 16, 16), Chunk("data", 40000, 40000)}));
  file.SetByteOrder(ByteOrder::Little);
  std::uint32_t size = 0;
  EXPECT_FALSE(file.FindChunk(MakeCode("smpl"), &size));
  {
    // The inner block closes this second stream, so its bytes have reached the file before the
    // search is repeated.
    std::ofstream out(Host("data.bin"), std::ios::binary | std::ios::app);
    const Bytes smpl = Chunk("smpl", 4, 4);
    out.write(reinterpret_cast<const char*>(smpl.data()), std::streamsize(smpl.size()));
  }
  // The failed search above left the position wherever it ended. This one is not preceded by a
  // seek, so the walk itself goes back to the first chunk.
  ASSERT_TRUE(file.FindChunk(MakeCode("smpl"), &size));
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(file.Tell(), 12 + 24 + 8 + 40000 + 8);
  EXPECT_EQ(file.Close(), Outcome::Done);
}

TEST_P(FileObjectMediumTest, ReadsTextsAndCharacters) {
  // The length is given because the text contains zero bytes, at which a plain literal would end:
  // 3 + 1 + 7 + 1 + 2 = 14.
  const std::string text = std::string("abc\0defghij\0xy", 14);
  FileObject file;
  OpenOver(file, Bytes(text.begin(), text.end()));
  char out[16];
  EXPECT_EQ(file.ReadText(out, 10), Outcome::Done);
  EXPECT_STREQ(out, "abc");
  // Three characters are kept, but the whole text is consumed: "ghij" and its terminator are
  // skipped, and so the next read starts at "xy".
  EXPECT_EQ(file.ReadText(out, 3), Outcome::Done);
  EXPECT_STREQ(out, "def");
  EXPECT_EQ(file.ReadChars(out, 2), Outcome::Done);
  EXPECT_STREQ(out, "xy");
  EXPECT_EQ(file.ReadText(out, 3), Outcome::Failed) << "no terminator before the end";
  EXPECT_EQ(file.Close(), Outcome::Done);
}

TEST_F(FileObjectTest, WritesTheCanonicalWaveHeader) {
  FileObject file;
  Name(file, "h.wav");
  EXPECT_EQ(file.SetType(MakeCode("WAV")), Outcome::Done);
  file.SetByteOrder(ByteOrder::Little);
  ASSERT_EQ(file.Create(-1), Outcome::Done);
  // 1000 frames of 2 channels with 2 bytes each make 4000 bytes of data, and the RIFF size adds 36
  // for the rest of the header. The sizes are announced ahead of the sound; the file here holds
  // the 44 header bytes alone.
  ASSERT_EQ(file.WriteWaveHeader(44100, 2, 16, 1000), Outcome::Done);
  ASSERT_EQ(file.Close(), Outcome::Done);
  const Bytes expected = {'R', 'I', 'F', 'F', 0xC4, 0x0F, 0, 0,  // 4036
                          'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                          1, 0, 2, 0, 0x44, 0xAC, 0, 0,         // PCM, 2 channels, 44100
                          0x10, 0xB1, 2, 0, 4, 0, 16, 0,        // 176400, 4, 16
                          'd', 'a', 't', 'a', 0xA0, 0x0F, 0, 0};  // 4000
  EXPECT_EQ(Get("h.Wav"), expected);
}

TEST_F(FileObjectTest, WritesTheAiffHeader) {
  FileObject file;
  Name(file, "h.aif");
  EXPECT_EQ(file.SetType(MakeCode("AIF")), Outcome::Done);
  ASSERT_EQ(file.Create(-1), Outcome::Done);
  // 10 frames of one byte make 10 bytes of sound. SSND counts 8 more for its two leading fields,
  // giving 18, and FORM counts 46 more, giving 56. The rate is an 80-bit float: 44100 is 0xAC44,
  // its top bit stands for 2^15, and the exponent is therefore 16383 + 15 = 0x400E.
  ASSERT_EQ(file.WriteAiffHeader(44100, 1, 8, 10), Outcome::Done);
  ASSERT_EQ(file.Close(), Outcome::Done);
  const Bytes expected = {'F', 'O', 'R', 'M', 0, 0, 0, 56,  // 10 + 46
                          'A', 'I', 'F', 'F', 'C', 'O', 'M', 'M', 0, 0, 0, 18,
                          0, 1, 0, 0, 0, 10, 0, 8,  // 1 channel, 10 frames, 8 bits
                          0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0,  // 44100 as extended
                          'S', 'S', 'N', 'D', 0, 0, 0, 18, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Get("h.Aif"), expected);
}

// The argument of UseBuffer switches: -1 takes one of the two shared buffers and 0 gives it back.
// Close gives it back too, even for an object that was never opened.
TEST_F(FileObjectTest, TwoSharedBuffersOnly) {
  FileObject a, b, c;
  ASSERT_EQ(a.UseBuffer(-1), Outcome::Done);
  ASSERT_EQ(b.UseBuffer(-1), Outcome::Done);
  EXPECT_EQ(c.UseBuffer(-1), Outcome::Failed);
  EXPECT_EQ(b.Close(), Outcome::Done) << "closing gives the buffer back";
  EXPECT_EQ(c.UseBuffer(-1), Outcome::Done);
  EXPECT_EQ(a.UseBuffer(0), Outcome::Done);
  EXPECT_EQ(b.UseBuffer(-1), Outcome::Done);
}

// The type belongs to the name of the open file, and a buffer taken in mid-file would not match
// what was already read, so both requests are refused and change nothing.
TEST_F(FileObjectTest, TypeAndBufferStayWhileOpen) {
  PutText("a.txt", "x");
  FileObject file;
  Name(file, "a.txt");
  EXPECT_EQ(file.SetType(MakeCode("TXT")), Outcome::Done);
  ASSERT_EQ(file.Open(), Outcome::Done);
  EXPECT_EQ(file.SetType(MakeCode("BIN")), Outcome::Failed);
  EXPECT_EQ(file.Type(), MakeCode("TXT"));
  EXPECT_EQ(file.UseBuffer(-1), Outcome::Failed);
  EXPECT_FALSE(file.HasBuffer());
  EXPECT_EQ(file.Close(), Outcome::Done);
}

TEST_F(FileObjectTest, MemoryImageBounds) {
  std::uint8_t bytes[16] = {};
  FileObject file;
  // 10 bytes are used and 12 may be. Reading is held to the first number, seeking and writing to
  // the second.
  ASSERT_EQ(file.UseMemoryImage(bytes, 10, 12), Outcome::Done);
  std::uint8_t out[16];
  EXPECT_EQ(file.Read(11, out), Outcome::Failed);
  EXPECT_EQ(file.Tell(), 0);
  // A position may lie behind the used bytes, up to and including the capacity, which is where a
  // full image ends.
  EXPECT_EQ(file.Seek(12), Outcome::Done);
  EXPECT_EQ(file.Seek(13), Outcome::Failed);
  EXPECT_EQ(file.Seek(8), Outcome::Done);
  ASSERT_EQ(file.Seek(10), Outcome::Done);
  // 10 + 4 = 14 exceeds the capacity of 12 and is refused. From 8 the same write ends exactly at
  // 12 and raises the used size from 10 to 12.
  EXPECT_EQ(file.Write(4, out), Outcome::Failed) << "writes stay inside the capacity";
  ASSERT_EQ(file.Seek(8), Outcome::Done);
  EXPECT_EQ(file.Write(4, out), Outcome::Done);
  EXPECT_EQ(file.ImageSize(), 12u);
  EXPECT_TRUE(file.Exists());
  EXPECT_FALSE(file.IsFolder());
  EXPECT_EQ(file.Close(), Outcome::Done);
}

// Without a type there is no ending to give the file, and the refusal leaves nothing on disk.
TEST_F(FileObjectTest, CreateNeedsAType) {
  FileObject file;
  Name(file, "x.bin");
  EXPECT_EQ(file.Create(-1), Outcome::Failed);
  EXPECT_FALSE(std::filesystem::exists(Host("x.bin")));
}

// The object goes out of scope without Close. Its destructor has to write out the buffered line,
// put the file in place and hand back the buffer.
TEST_F(FileObjectTest, DestroyedOpenObjectWritesItsBuffer) {
  {
    FileObject file;
    Name(file, "left.txt", true);
    EXPECT_EQ(file.SetType(MakeCode("TXT")), Outcome::Done);
    ASSERT_EQ(file.Create(-1), Outcome::Done);
    ASSERT_EQ(file.WriteLine("hello"), Outcome::Done);
  }
  EXPECT_EQ(Get("left.Txt"), (Bytes{'h', 'e', 'l', 'l', 'o', '\r', '\n'}));
  FileObject again;
  EXPECT_EQ(again.UseBuffer(-1), Outcome::Done) << "the buffer came back";
}

TEST_F(FileObjectTest, CreateRefusesOrReplaces) {
  PutText("keep.txt", "old");
  FileObject file;
  Name(file, "keep.txt");
  EXPECT_EQ(file.SetType(MakeCode("TXT")), Outcome::Done);
  // With 0 an existing file is left alone; with -1 it is replaced, though not before Close.
  EXPECT_EQ(file.Create(0), Outcome::Failed);
  EXPECT_EQ(Get("keep.txt"), (Bytes{'o', 'l', 'd'}));
  ASSERT_EQ(file.Create(-1), Outcome::Done);
  ASSERT_EQ(file.WriteChars("new", -1), Outcome::Done);
  EXPECT_EQ(Get("keep.txt"), (Bytes{'o', 'l', 'd'})) << "the old file stays until Close";
  ASSERT_EQ(file.Close(), Outcome::Done);
  EXPECT_EQ(Get("keep.txt"), (Bytes{'n', 'e', 'w'})) << "the existing name (other case) is replaced";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 1);
}

TEST_F(FileObjectTest, FailedWritingLeavesTheOldFileWhole) {
  PutText("song.Vlt", "old project");
  FileObject file;
  Name(file, "song.Vlt", true);
  EXPECT_EQ(file.SetType(MakeCode("VLT")), Outcome::Done);
  file.SetMessages(0);
  {
    // 20000 longs make 80000 bytes, far more than the 16384 allowed, so writing out the buffer
    // must fail partway.
    const test::FileSizeLimit diskFull(16 * 1024);
    ASSERT_EQ(file.Create(-1), Outcome::Done);
    int refused = 0;
    for (int i = 0; i < 20000; ++i) refused += Failed(file.WriteLong(std::uint32_t(i))) ? 1 : 0;
    EXPECT_GT(refused, 0) << "the full disk shows in the writes";
    // Close has to report the failure as well, since a caller may check nothing but this result
    // before believing the file was saved.
    EXPECT_EQ(file.Close(), Outcome::Failed);
  }
  EXPECT_EQ(Get("song.Vlt"), (Bytes{'o', 'l', 'd', ' ', 'p', 'r', 'o', 'j', 'e', 'c', 't'}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 1);
}

// Run as an ordinary user would: a folder the user may not write to and a
// full one (here a file size limit: "File too large") name the system's
// reason in words behind the program's own text, and the failing file
// keeps it for the caller's message.
TEST_F(FileObjectTest, FullAndReadOnlyFoldersSayWhy) {
  namespace fs = std::filesystem;
  fs::create_directory(Host("Shut"));
  fs::permissions(Host("Shut"), fs::perms::owner_read | fs::perms::owner_exec);
  // The superuser is not held back by permission bits, so the part that expects a refusal runs
  // without those rights.
  ASSERT_TRUE(platform::RunUnprivileged([this] {
    FileObject file;
    Name(file, "Shut\\song.Vlt");
    EXPECT_EQ(file.SetType(MakeCode("VLT")), Outcome::Done);
    EXPECT_EQ(test::BoxShownBy([&] { EXPECT_EQ(file.Create(-1), Outcome::Failed); }),
              "Couldn't create song.Vlt (Permission denied)");
    EXPECT_EQ(file.FailureNote(), " (Permission denied)");
  }));
  fs::permissions(Host("Shut"), fs::perms::owner_all);

  FileObject file;
  Name(file, "song.Vlt");
  EXPECT_EQ(file.SetType(MakeCode("VLT")), Outcome::Done);
  ASSERT_EQ(file.Create(-1), Outcome::Done);
  EXPECT_EQ(file.FailureNote(), "");
  // The limit is set after Create, so creating succeeds and the 64-byte write is the first thing
  // to fail. The file has no buffer, and the write itself reports it.
  const test::FileSizeLimit diskFull(16);
  const std::string text(64, 'x');
  EXPECT_EQ(file.Write(std::uint32_t(text.size()), text.data()), Outcome::Failed);
  EXPECT_EQ(file.FailureNote(), " (File too large)");
  // The reason noted by the failed write is kept until Close, whose message would otherwise have
  // none to name.
  EXPECT_EQ(test::BoxShownBy([&] { EXPECT_EQ(file.Close(), Outcome::Failed); }),
            "Couldn't close song.Vlt (File too large)");
}

TEST_F(FileObjectTest, AbandonKeepsTheOldFile) {
  PutText("a.Set", "Volume=1\r\n");
  FileObject file;
  Name(file, "a.Set");
  EXPECT_EQ(file.SetType(MakeCode("SET")), Outcome::Done);
  ASSERT_EQ(file.Create(-1), Outcome::Done);
  ASSERT_EQ(file.WriteLine("Vol"), Outcome::Done);
  // Abandon is the other way to end a created file: the half-written line is thrown away, the old
  // file stays, and this counts as done.
  EXPECT_EQ(file.Abandon(), Outcome::Done);
  EXPECT_EQ(Get("a.Set"), (Bytes{'V', 'o', 'l', 'u', 'm', 'e', '=', '1', '\r', '\n'}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 1);
}

TEST_F(FileObjectTest, SkipAndSeekByOnABufferedFile) {
  Bytes bytes(100000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 7);
  Put("big.bin", bytes);
  FileObject file;
  Name(file, "big.bin", true);
  std::uint8_t b = 0;
  // The position runs 0, 1 after the byte, 50001 after the skip, 50002 after the next byte, 50000
  // after stepping back 2, 50001 after reading there, and 50101 after the last skip. The buffer
  // reads ahead, so these moves must count from the reader's position and not from that of the
  // file beneath.
  ASSERT_EQ(file.ReadByte(b), Outcome::Done);
  ASSERT_EQ(file.Skip(50000), Outcome::Done);
  ASSERT_EQ(file.ReadByte(b), Outcome::Done);
  EXPECT_EQ(b, std::uint8_t(50001 * 7));
  ASSERT_EQ(file.SeekBy(-2), Outcome::Done);
  ASSERT_EQ(file.ReadByte(b), Outcome::Done);
  EXPECT_EQ(b, std::uint8_t(50000 * 7));
  ASSERT_EQ(file.Skip(100), Outcome::Done);
  EXPECT_EQ(file.Tell(), 50101);
  EXPECT_EQ(file.Size(), 100000);
  EXPECT_EQ(file.Close(), Outcome::Done);
}

// Either way of opening answers for itself whether the file is there: a
// missing one fails without a word and says it found nothing, one that is
// there but no file to read says why, a name in another case finds the
// file, and the size is the file's.
TEST_F(FileObjectTest, OpeningTellsAMissingFileFromOneThatCannotBeOpened) {
  PutText("Song.Vlt", "12345");
  // A folder with the ending of a project is there but cannot be opened as a file, so it must not
  // count as missing.
  std::filesystem::create_directory(Host("Folder.Vlt"));
  const struct {
    const char* name;
    Outcome opened;
    bool foundNoFile;
    const char* message;
  } cases[] = {
      {"Song.Vlt", Outcome::Done, false, ""},
      {"SONG.vlt", Outcome::Done, false, ""},
      {"Gone.Vlt", Outcome::Failed, true, ""},
      {"Gone\\Song.Vlt", Outcome::Failed, true, ""},
      {"Song.Vlt\\Inside.Vlt", Outcome::Failed, true, ""},
      {"Folder.Vlt", Outcome::Failed, false, "Couldn't open Folder.Vlt (Is a directory)"},
  };
  for (const auto& c : cases) {
    for (const bool forReading : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (forReading ? " for reading" : " for reading and writing"));
      FileObject file;
      Name(file, c.name);
      // An empty string stands for no message box. Missing files must stay silent so that the
      // caller can decide whether that matters.
      const std::string message = test::BoxShownBy([&] {
        EXPECT_EQ(forReading ? file.OpenForReading() : file.Open(), c.opened);
      });
      EXPECT_EQ(message, c.message);
      EXPECT_EQ(file.OpeningFoundNoFile(), c.foundNoFile);
      if (c.opened == Outcome::Failed) continue;
      EXPECT_EQ(file.Size(), 5);
      char text[6] = {};
      EXPECT_EQ(file.ReadChars(text, 5), Outcome::Done);
      EXPECT_STREQ(text, "12345");
      EXPECT_EQ(file.Close(), Outcome::Done);
    }
  }
}

// A file the user may only read opens for reading at once; nothing written
// through it reaches the file.
TEST_F(FileObjectTest, AReadOnlyFileOpensForReadingAndStaysWhole) {
  PutText("Locked.Set", "a=1");
  // Opening for reading and writing would need a right that is taken away here, so OpenForReading
  // must ask for reading alone.
  std::filesystem::permissions(Host("Locked.Set"), std::filesystem::perms::owner_read);
  ASSERT_TRUE(platform::RunUnprivileged([this] {
    FileObject file;
    Name(file, "Locked.Set", true);
    file.SetMessages(0);
    ASSERT_EQ(file.OpenForReading(), Outcome::Done);
    char name[256] = {}, value[256] = {};
    EXPECT_TRUE(file.ReadSettingLine(name, value));
    EXPECT_STREQ(value, "1");
    IgnoreOutcome(file.Write(1, "x"), "the buffer takes it; the file never does");
    // The byte is still in the buffer, and Close is where writing it out fails.
    EXPECT_EQ(file.Close(), Outcome::Failed);
  }));
  EXPECT_EQ(Get("Locked.Set"), (Bytes{'a', '=', '1'}));
}

// Run as an ordinary user would: a file that may not be read is there and
// says why; one behind a folder that may not be searched cannot be seen, and
// is missing as it always was.
TEST_F(FileObjectTest, AFileThatMayNotBeReadSaysWhyAndOneBehindALockedFolderIsMissing) {
  namespace fs = std::filesystem;
  PutText("Secret.Vlt", "x");
  fs::permissions(Host("Secret.Vlt"), fs::perms::none);
  fs::create_directory(Host("Locked"));
  PutText("Locked/Song.Vlt", "x");
  // The folder is locked after the file was put inside, as an ordinary user could not do so
  // afterwards.
  fs::permissions(Host("Locked"), fs::perms::none);
  ASSERT_TRUE(platform::RunUnprivileged([this] {
    const struct {
      const char* name;
      bool foundNoFile;
      const char* message;
    } cases[] = {
        {"Secret.Vlt", false, "Couldn't open Secret.Vlt (Permission denied)"},
        {"Locked\\Song.Vlt", true, ""},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      FileObject file;
      Name(file, c.name);
      EXPECT_EQ(test::BoxShownBy([&] { EXPECT_EQ(file.OpenForReading(), Outcome::Failed); }), c.message);
      EXPECT_EQ(file.OpeningFoundNoFile(), c.foundNoFile);
    }
  }));
  // Without its rights back, a folder with a file inside could not be cleared by an ordinary user.
  fs::permissions(Host("Locked"), fs::perms::owner_all);
}

// A buffered read near the largest position the file's numbers can express
// stops there, as an unbuffered one does: the rest lies beyond reach, and
// the position stays where it was.
TEST_F(FileObjectTest, ABufferedReadStopsBeforeTheLargestPosition) {
  { std::ofstream create(Host("Huge.Bin")); }
  // 3,000,000,000 is more than 0x7FFFFFFF (2,147,483,647), so Size() reports that largest value
  // instead. The added bytes read as zero.
  std::filesystem::resize_file(Host("Huge.Bin"), 3'000'000'000ull);
  FileObject file;
  Name(file, "Huge.Bin", true);
  ASSERT_EQ(file.OpenForReading(), Outcome::Done);
  EXPECT_EQ(file.Size(), 0x7FFFFFFF);
  // Starts at 1 so that the 0 checked below must have come from the file.
  std::uint8_t byte = 1;
  ASSERT_EQ(file.ReadByte(byte), Outcome::Done);
  EXPECT_EQ(byte, 0);
  // Just 15 positions remain up to 0x7FFFFFFF. The file goes on behind them, so this failure comes
  // from the range of positions and not from the file's end.
  ASSERT_EQ(file.Seek(0x7FFFFFF0), Outcome::Done);
  EXPECT_EQ(file.ReadByte(byte), Outcome::Failed);
  EXPECT_EQ(file.Tell(), 0x7FFFFFF0);
  EXPECT_EQ(file.Close(), Outcome::Done);
}

}  // namespace
}  // namespace velto
