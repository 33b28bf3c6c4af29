// The stream library: file streams, windows, reads with fill bytes, skips,
// control codes, bits in both orders and typed values.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "files/streams/StreamFile.h"
#include "files/streams/StreamWindow.h"
#include "support/TempFolder.h"

namespace velto::test {
namespace {

// A stream over bytes in memory; random access or sequential.
class TestMemoryStream : public Stream {
 public:
  // Init needs bytes_ already filled, because the length comes from its size. A writable stream is
  // marked extendable only when it also has random access.
  TestMemoryStream(std::vector<std::uint8_t> bytes, bool randomAccess, bool writable = false)
      : bytes_(std::move(bytes)) {
    std::int32_t flags = kStreamReadable | (randomAccess ? kStreamRandomAccess : 0);
    if (writable) flags |= kStreamWritable | (randomAccess ? kStreamExtendable : 0);
    Init(flags, 0, static_cast<std::int32_t>(bytes_.size()));
  }
  // Close has to run here: once the base destructor is reached, virtual calls no longer arrive at
  // the Raw overrides below.
  ~TestMemoryStream() override { Close(); }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 protected:
  // Gives what is left when less remains than was asked, and 0 at the end. A null buffer skips:
  // the position moves but nothing is copied.
  std::int32_t RawRead(void* buffer, std::int32_t count) override {
    const auto n = static_cast<std::int32_t>(std::min<std::size_t>(count, bytes_.size() - at_));
    if (buffer != nullptr) std::memcpy(buffer, bytes_.data() + at_, static_cast<std::size_t>(n));
    at_ += static_cast<std::size_t>(n);
    return n;
  }
  // Like RawRead but leaves at_ alone, and it needs a real buffer.
  std::int32_t RawPeek(void* buffer, std::int32_t count) override {
    const auto n = static_cast<std::int32_t>(std::min<std::size_t>(count, bytes_.size() - at_));
    std::memcpy(buffer, bytes_.data() + at_, static_cast<std::size_t>(n));
    return n;
  }
  // Overwrites from the current position and grows the vector when the write passes its end, so it
  // never comes up short.
  std::int32_t RawWrite(const void* buffer, std::int32_t count) override {
    if (at_ + static_cast<std::size_t>(count) > bytes_.size()) bytes_.resize(at_ + static_cast<std::size_t>(count));
    std::memcpy(bytes_.data() + at_, buffer, static_cast<std::size_t>(count));
    at_ += static_cast<std::size_t>(count);
    return count;
  }
  // Stops at the end of the bytes and returns the position reached. This keeps at_ within the
  // vector, which the subtraction in RawRead and RawPeek relies on, since it is unsigned and would
  // wrap.
  std::int32_t RawSeek(std::int32_t position) override {
    at_ = std::min<std::size_t>(static_cast<std::size_t>(position), bytes_.size());
    return static_cast<std::int32_t>(at_);
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// Each byte holds the low eight bits of its offset, so a value read tells where it came from. The
// output stream closes on return, which puts all bytes in the file before a test opens it.
std::filesystem::path MakeFile(const TempFolder& folder, std::size_t size) {
  const auto path = folder.path() / "data.bin";
  std::ofstream out(path, std::ios::binary);
  for (std::size_t i = 0; i < size; ++i) out.put(static_cast<char>(i & 0xFF));
  return path;
}

TEST(FileStream, RefusesModesWithoutAFileMode) {
  TempFolder folder;
  const auto path = MakeFile(folder, 10);
  for (int mode : {1, 7, 12, 15}) {
    FileStream file;
    EXPECT_EQ(file.Open(path.c_str(), mode), Outcome::Failed) << mode;
    // A refused open leaves the mode at 0.
    EXPECT_EQ(file.Mode(), 0);
  }
}

TEST(FileStream, AppendModeStartsEmpty) {
  TempFolder folder;
  const auto path = MakeFile(folder, 10);
  FileStream file;
  ASSERT_EQ(file.Open(path.c_str(), 5), Outcome::Done);
  // The ten bytes already in the file do not count: length and position both start at 0.
  EXPECT_EQ(file.Ctrl(StreamCtrl::kLength), 0);
  EXPECT_EQ(file.Ctrl(StreamCtrl::kPosition), 0);
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(file.Close(), 0);  // closing a closed stream
}

TEST(FileStream, ShortReadFillsTheTailAndSetsTheError) {
  TempFolder folder;
  const auto path = MakeFile(folder, 10);
  FileStream file;
  ASSERT_EQ(file.Open(path.c_str(), 2), Outcome::Done);
  file.Seek(6);
  // The fill byte has to be set before the read that runs short. From position 6 the file has four
  // bytes left, so the other six places get 0xFF; the buffer starts as zeros, which makes the fill
  // visible.
  file.Ctrl(StreamCtrl::kSetFillByte, nullptr, 0xFF);
  std::uint8_t buffer[10] = {};
  EXPECT_EQ(file.Read(buffer, 10), 4);
  for (int i = 4; i < 10; ++i) EXPECT_EQ(buffer[i], 0xFF);
  // kReadError looks at the error without clearing it; kTakeReadError returns it and clears it, so
  // the third query gives 0.
  EXPECT_EQ(file.Ctrl(StreamCtrl::kReadError), 1);
  EXPECT_EQ(file.Ctrl(StreamCtrl::kTakeReadError), 1);
  EXPECT_EQ(file.Ctrl(StreamCtrl::kReadError), 0);
  EXPECT_EQ(file.Ctrl(StreamCtrl::kInputExhausted), 1);
}

TEST(FileStream, SkippingAdvancesThroughPieces) {
  TempFolder folder;
  const auto path = MakeFile(folder, 1000);
  FileStream file;
  ASSERT_EQ(file.Open(path.c_str(), 2), Outcome::Done);
  // A null buffer means skip, and the count returned is the bytes passed over. The next byte is
  // the one at offset 600, with value 88.
  EXPECT_EQ(file.Read(nullptr, 600), 600);
  EXPECT_EQ(file.Ctrl(StreamCtrl::kPosition), 600);
  EXPECT_EQ(file.ReadU8(), 600 & 0xFF);
}

// A small file is served from memory, a large one through the file handle;
// both answer seeks, peeks, skips and reads past the end alike.
TEST(FileStream, SmallAndLargeFilesReadAlike) {
  for (const std::size_t size : {std::size_t{1000}, std::size_t{200000}}) {
    SCOPED_TRACE(size);
    TempFolder folder;
    const auto path = MakeFile(folder, size);
    FileStream file;
    ASSERT_EQ(file.Open(path.c_str(), 2), Outcome::Done);
    const auto length = static_cast<std::int32_t>(size);
    EXPECT_EQ(file.Ctrl(StreamCtrl::kLength), length);
    // Seeks return the new position counted from the start, here 997 or 199997.
    EXPECT_EQ(file.SeekFromEnd(-3), length - 3);
    // The peek must not move the stream, or the read of three bytes below would come up one short.
    EXPECT_EQ(file.PeekU8(), (size - 3) & 0xFF);
    std::uint8_t tail[3] = {};
    EXPECT_EQ(file.Read(tail, 3), 3);
    EXPECT_EQ(tail[2], (size - 1) & 0xFF);
    EXPECT_EQ(file.Read(tail, 1), 0);
    // A position before the start becomes 0.
    EXPECT_EQ(file.Seek(-5), 0);
    EXPECT_EQ(file.Seek(500), 500);
    EXPECT_EQ(file.Read(nullptr, 20), 20);
    // 500 plus the 20 skipped is offset 520, where the bytes are 8 and 9, so the value is 0x0809.
    EXPECT_EQ(file.ReadU16BE(), ((520 & 0xFF) << 8) | (521 & 0xFF));
    EXPECT_EQ(file.Seek(0), 0);
    EXPECT_EQ(file.ReadU8(), 0);
    EXPECT_EQ(file.Close(), 0);
  }
}

TEST(FileStream, WriteOnlyStreamIsExhaustedForInput) {
  TempFolder folder;
  FileStream file;
  ASSERT_EQ(file.Open((folder.path() / "out.bin").c_str(), 9), Outcome::Done);
  EXPECT_EQ(file.Ctrl(StreamCtrl::kInputExhausted), 1);
  EXPECT_EQ(file.WriteU32BE(0x01020304), 1);
}

TEST(FileStream, ReadWriteFileAtItsEndHasRoom) {
  TempFolder folder;
  FileStream file;
  ASSERT_EQ(file.Open((folder.path() / "rw.bin").c_str(), 11), Outcome::Done);
  // Position and length are both 0, yet there is room because this file can grow. A window at its
  // end answers otherwise, as WritableWindowAtItsEndHasNoRoom shows.
  EXPECT_EQ(file.Ctrl(StreamCtrl::kNoRoomForOutput), 0);
}

TEST(SubStream, ClampsToItsRandomAccessParent) {
  TempFolder folder;
  const auto path = MakeFile(folder, 1000);
  FileStream file;
  ASSERT_EQ(file.Open(path.c_str(), 2), Outcome::Done);
  struct Case {
    std::int32_t offset, length, expectLength, firstByte;
  };
  // In a parent of 1000 bytes, an offset of 1200 gives an empty window instead of a failure, 5000
  // bytes from offset 100 are cut to 900, and five bytes from 10 fit as asked. A firstByte of -1
  // marks the window with nothing to read.
  for (const Case c : {Case{1200, 10, 0, -1}, Case{100, 5000, 900, 100}, Case{10, 5, 5, 10}}) {
    SubStream window;
    ASSERT_EQ(window.Open(&file, c.offset, c.length), Outcome::Done);
    EXPECT_EQ(window.Ctrl(StreamCtrl::kLength), c.expectLength);
    if (c.firstByte >= 0) {
      EXPECT_EQ(window.ReadU8(), c.firstByte);
    }
  }
}

TEST(SubStream, SequentialParentMustStandAtTheOffset) {
  TestMemoryStream parent({1, 2, 3, 4}, false);
  SubStream window;
  // The parent stands at 0 and cannot seek to 2, so the open fails. The same window object can be
  // opened again afterwards.
  EXPECT_EQ(window.Open(&parent, 2, 2), Outcome::Failed);
  EXPECT_EQ(window.Open(&parent, 0, 2), Outcome::Done);
  EXPECT_EQ(window.Mode() & kStreamWritable, 0);
}

TEST(SubStream, WritableWindowAtItsEndHasNoRoom) {
  TestMemoryStream parent(std::vector<std::uint8_t>(8, 0), true, true);
  SubStream window;
  ASSERT_EQ(window.Open(&parent, 2, 4), Outcome::Done);
  // Positions count from the window's start, so 4 is its end although the parent has two more
  // bytes behind it. The window may not spread into them.
  window.Seek(4);
  EXPECT_EQ(window.Ctrl(StreamCtrl::kNoRoomForOutput), 1);
}

TEST(Stream, SeekOnASequentialStreamStays) {
  TestMemoryStream stream({1, 2, 3, 4}, false);
  stream.ReadU8();
  // The seek is ignored and returns the position where the stream stands, 1, so the next read
  // gives the second byte.
  EXPECT_EQ(stream.Seek(3), 1);
  EXPECT_EQ(stream.ReadU8(), 2);
}

TEST(Stream, BufferedReadsMatchUnbufferedOnes) {
  std::vector<std::uint8_t> bytes(300);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  for (bool randomAccess : {true, false}) {
    // Size 0 is the unbuffered case. The others are smaller and larger than various pieces below,
    // so reads fall inside the buffer, across its edge and beyond its size.
    for (int size : {0, 4, 16, 64}) {
      TestMemoryStream stream(bytes, randomAccess);
      ASSERT_EQ(stream.SetReadBufferSize(size), 1);
      std::vector<std::uint8_t> got;
      // The pieces add up to 364 for 300 bytes, so the last read asks for 200 and gets 136.
      for (int piece : {1, 3, 10, 50, 100, 200}) {
        std::vector<std::uint8_t> part(static_cast<std::size_t>(piece));
        std::uint8_t peeked = 0;
        // Peeking before each read checks that a peek neither loses a byte nor returns one that
        // differs from the following read.
        stream.Peek(&peeked, 1);
        const std::int32_t n = stream.Read(part.data(), piece);
        if (n > 0) {
          EXPECT_EQ(peeked, part[0]);
        }
        got.insert(got.end(), part.begin(), part.begin() + n);
      }
      EXPECT_EQ(got, bytes) << randomAccess << " " << size;
    }
  }
}

TEST(StreamBits, ReadsInBothOrders) {
  struct Case {
    int order;
    std::uint32_t first, second, third;
  };
  // Order 1 takes the top bits first: 0xB4 0x0F gives B, then 4 and 0, then F. Order 0 takes the
  // low bits first and puts earlier bits lower in the result: 4, then B below F as 0xFB, then 0.
  for (const Case c : {Case{1, 0xB, 0x40, 0xF}, Case{0, 0x4, 0xFB, 0x0}}) {
    for (bool randomAccess : {true, false}) {
      TestMemoryStream stream({0xB4, 0x0F}, randomAccess);
      stream.Ctrl(StreamCtrl::kSetReadBitOrder, nullptr, c.order);
      EXPECT_EQ(stream.PeekBits(4), c.first);
      EXPECT_EQ(stream.ReadBits(4), c.first);
      EXPECT_EQ(stream.ReadBits(8), c.second);
      EXPECT_EQ(stream.ReadBits(4), c.third);
    }
  }
}

TEST(StreamBits, CacheHoldsTheRestOfAByte) {
  TestMemoryStream stream({0x12, 0x34, 0x56}, false);
  stream.Ctrl(StreamCtrl::kSetReadBitOrder, nullptr, 1);
  // Twelve bits use 0x12 and the top half of 0x34. A sequential stream cannot go back for the
  // other half, so it has to be kept for the next read, which returns 4 before 0x56 is fetched.
  EXPECT_EQ(stream.ReadBits(12), 0x123u);
  EXPECT_EQ(stream.ReadBits(4), 0x4u);
  EXPECT_EQ(stream.ReadBits(8), 0x56u);
}

TEST(StreamBits, SkipAndAlign) {
  for (bool randomAccess : {true, false}) {
    TestMemoryStream stream({0xFF, 0x00, 0xA5, 0x3C}, randomAccess);
    stream.Ctrl(StreamCtrl::kSetReadBitOrder, nullptr, 1);
    stream.SkipBits(3);
    // 3 and 13 bits make 16, so the two skips together pass exactly two bytes, the first stopping
    // inside a byte.
    stream.SkipBits(13);
    EXPECT_EQ(stream.ReadBits(3), 0x5u);  // the top bits of 0xA5
    // Drops the five bits of 0xA5 still unread; the byte read after it then starts at 0x3C.
    stream.AlignRead();
    EXPECT_EQ(stream.ReadU8(), 0x3C);
  }
}

TEST(StreamBits, FlushPadsTheLastByte) {
  struct Case {
    std::int32_t pad;
    std::uint8_t expect;
  };
  // The bits 1, 0, 1 fill the top of the byte and five pad bits follow: 10111111 is 0xBF, 10100000
  // is 0xA0.
  for (const Case c : {Case{1, 0xBF}, Case{0, 0xA0}}) {
    TestMemoryStream stream({}, false, true);
    stream.Ctrl(StreamCtrl::kSetWriteBitOrder, nullptr, 1);
    stream.Ctrl(StreamCtrl::kSetPadBit, nullptr, c.pad);
    stream.WriteBit(1);
    stream.WriteBit(0);
    stream.WriteBit(1);
    EXPECT_EQ(stream.FlushBits(), 1);
    ASSERT_EQ(stream.Bytes().size(), 1u);
    EXPECT_EQ(stream.Bytes()[0], c.expect);
  }
}

TEST(StreamBits, RandomAccessWritesChangeBytesInPlace) {
  TestMemoryStream stream({0x00, 0x00}, true, true);
  stream.Ctrl(StreamCtrl::kSetWriteBitOrder, nullptr, 1);
  // Skipping moves the place of the next bit write as well, so 0xAB is split: A goes into the low
  // half of the first byte and B into the high half of the second. The bytes are checked without a
  // FlushBits call.
  stream.SkipBits(4);
  EXPECT_EQ(stream.WriteBits(0xAB, 8), 1);
  EXPECT_EQ(stream.Bytes()[0], 0x0A);
  EXPECT_EQ(stream.Bytes()[1], 0xB0);
}

TEST(StreamTyped, ByteOrdersAndShortValues) {
  TestMemoryStream stream({0x12, 0x34, 0x12, 0x34, 0xFF, 0xFE, 0xAA, 0xBB}, true);
  EXPECT_EQ(stream.ReadU16BE(), 0x1234);
  EXPECT_EQ(stream.ReadU16LE(), 0x3412);
  // 0xFFFE as a signed 16-bit value is -2.
  EXPECT_EQ(stream.ReadS16BE(), -2);
  EXPECT_EQ(stream.ReadU32BE(), 0xAABB0000u);  // two bytes left: they fill the high half
}

TEST(StreamTyped, WritesInBothOrders) {
  TestMemoryStream stream({}, false, true);
  EXPECT_EQ(stream.WriteU32BE(0x01020304), 1);
  EXPECT_EQ(stream.WriteU16LE(0x0506), 1);
  EXPECT_EQ(stream.WriteCString("ab"), 1);
  // The 16-bit value 0x0506 is stored low byte first, as 6 and 5, and the string is written with
  // its closing zero.
  EXPECT_EQ(stream.Bytes(), (std::vector<std::uint8_t>{1, 2, 3, 4, 6, 5, 'a', 'b', 0}));
}

TEST(StreamTyped, CStringTooLongIsCutAndSkipped) {
  TestMemoryStream stream({'a', 'b', 'c', 'd', 'e', 'f', 0, 'x'}, false);
  char text[4] = {};
  // The size of 4 includes the closing zero, so three characters fit. The result 0 reports the
  // cut, and the rest is consumed up to and including the zero, which leaves the stream at x.
  EXPECT_EQ(stream.ReadCString(text, 4), 0);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(stream.ReadChar(), 'x');
}

TEST(StreamTyped, UntilDelimiter) {
  TestMemoryStream stream({'h', 'i', '\n', 'z'}, false);
  char text[16] = {};
  // The delimiter is consumed but not stored; if it stayed in the stream, the second call would
  // stop at once with empty text. When the stream ends first, the result is 0 but the characters
  // read so far are still delivered.
  EXPECT_EQ(stream.ReadUntil(text, 16, '\n'), 1);
  EXPECT_STREQ(text, "hi");
  EXPECT_EQ(stream.ReadUntil(text, 16, '\n'), 0);  // the stream ends first
  EXPECT_STREQ(text, "z");
}

TEST(Stream, ChildTakesEveryOperation) {
  auto child = std::make_unique<TestMemoryStream>(std::vector<std::uint8_t>{9, 8, 7}, true);
  TestMemoryStream front({}, false);
  // The front stream has no bytes of its own, so the 9 and the length 3 must come from the child.
  // After release() the test's unique_ptr no longer owns it.
  front.AttachChild(child.release(), true, -1, -1, -1, 0);
  EXPECT_EQ(front.ReadU8(), 9);
  EXPECT_EQ(front.Ctrl(StreamCtrl::kLength), 3);
  EXPECT_EQ(front.Close(), 0);
}

}  // namespace
}  // namespace velto::test
