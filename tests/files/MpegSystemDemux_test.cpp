// The MPEG-1 system stream demultiplexer: packets of the wanted stream
// joined into one payload, everything else dropped; and MP3 import of a
// system stream.
#include <gtest/gtest.h>

#include "files/Mp3Oracle.h"
#include "files/mp3/MpegSystemDemux.h"
#include "files/streams/StreamMemory.h"
#include "support/TempFolder.h"

namespace velto::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Append(Bytes& out, std::initializer_list<std::uint8_t> bytes) { out.insert(out.end(), bytes); }
void Append(Bytes& out, const Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

// Twelve bytes in the MPEG-1 pack layout: the start code ending in 0xBA, a clock reference of zero
// with its marker bits set, then three bytes of rate.
Bytes PackHeader() { return {0x00, 0x00, 0x01, 0xBA, 0x21, 0, 1, 0, 1, 0x80, 0x1B, 0x91}; }

// Six fixed bytes come first, then three per listed stream, so two streams give a length of 12.
// The high length byte is a constant 0, so the fields must stay below 256 bytes.
Bytes SystemHeader(std::initializer_list<std::uint8_t> streams) {
  Bytes fields = {0x80, 0x1B, 0x91, 0x04, 0xE1, 0xFF};
  for (std::uint8_t id : streams) Append(fields, {id, 0xE0, 0x20});
  Bytes out = {0x00, 0x00, 0x01, 0xBB, 0, static_cast<std::uint8_t>(fields.size())};
  Append(out, fields);
  return out;
}

// A packet of the stream with the given fields before its payload.
Bytes Packet(std::uint8_t id, const Bytes& prefix, const Bytes& payload) {
  // The length counts what follows the six header bytes, high byte first. A one-byte prefix with
  // 100 payload bytes gives 101, stored as 0x00 0x65. The sum must fit in 16 bits.
  const std::size_t length = prefix.size() + payload.size();
  Bytes out = {0x00, 0x00, 0x01, id, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
  Append(out, prefix);
  Append(out, payload);
  return out;
}

// Steps of three from the seed, wrapping at 256: seed 1 gives 1, 4, 7. Different seeds make a
// lost, doubled or swapped packet show up in a compare.
Bytes Payload(std::size_t size, std::uint8_t seed) {
  Bytes out(size);
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(seed + i * 3);
  return out;
}

// Stops at the first result of zero or less, so a failed read looks like the end and shows up as
// missing bytes in the caller's compare.
Bytes ReadAll(SystemStreamDemux& demux) {
  Bytes out;
  // 37 divides none of the packet sizes used here, so reads run across packet borders. With a
  // first packet of 100 bytes, the third read covers bytes 74 to 110.
  std::uint8_t piece[37];
  for (std::int32_t got; (got = demux.Read(piece, sizeof piece)) > 0;) out.insert(out.end(), piece, piece + got);
  return out;
}

TEST(SystemStreamDemux, JoinsTheAudioPacketsAndDropsTheRest) {
  const Bytes a = Payload(100, 1), b = Payload(50, 7), c = Payload(70, 9);
  Bytes stream = PackHeader();
  Append(stream, SystemHeader({0xE0, 0xC0}));
  Append(stream, Packet(0xC0, {0x0F}, a));                                         // no time stamps
  Append(stream, Packet(0xE0, {0x0F}, Payload(64, 5)));                            // video
  // Nine bytes must be skipped before the payload: two of stuffing, two of buffer size, five of
  // time stamp. One left over would appear in front of the 7 that begins b.
  Append(stream, Packet(0xC0, {0xFF, 0xFF, 0x40, 0x20, 0x21, 0, 1, 0, 1}, b));    // stuffing, buffer, PTS
  // These bytes form no start code, so the demultiplexer has to search on to the next 00 00 01
  // instead of giving up.
  Append(stream, {0x12, 0x34});                                                    // stray bytes
  Append(stream, PackHeader());
  Append(stream, Packet(0xC0, {0x31, 0, 1, 0, 1, 0x11, 0, 1, 0, 1}, c));          // PTS and DTS
  Append(stream, {0x00, 0x00, 0x01, 0xB9, 0x00});
  Append(stream, Packet(0xC0, {0x0F}, Payload(30, 3)));                            // after the end code
  MemoryStream source;
  EXPECT_EQ(source.Open(stream.data(), stream.size(), false), Outcome::Done);
  SystemStreamDemux demux;
  ASSERT_EQ(demux.Open(&source, 0xC0, 0), Outcome::Done);
  // The joined stream reports no length and does not seek. The full payload read below shows that
  // neither call moved the read position.
  EXPECT_EQ(demux.Ctrl(StreamCtrl::kLength), 0);
  EXPECT_EQ(demux.Seek(10), 0);
  Bytes expected = a;
  Append(expected, b);
  Append(expected, c);
  EXPECT_EQ(ReadAll(demux), expected);
}

TEST(SystemStreamDemux, PeekStaysInsideThePacket) {
  Bytes stream = PackHeader();
  Append(stream, Packet(0xC0, {0x0F}, Payload(10, 1)));
  Append(stream, Packet(0xC0, {0x0F}, Payload(10, 2)));
  MemoryStream source;
  EXPECT_EQ(source.Open(stream.data(), stream.size(), false), Outcome::Done);
  SystemStreamDemux demux;
  ASSERT_EQ(demux.Open(&source, 0xC0, 0), Outcome::Done);
  std::uint8_t bytes[20] = {};
  // Twenty bytes are asked for, but the current packet holds ten and Peek does not go on to the
  // next one.
  EXPECT_EQ(demux.Peek(bytes, 20), 10);
  // Twenty bytes still come back, so Peek used nothing up and Read goes on from the first packet
  // into the second.
  EXPECT_EQ(demux.Read(bytes, 20), 20);
}

TEST(SystemStreamDemux, RefusesStreamsWithoutTheAudio) {
  struct Case {
    const char* name;
    Bytes stream;
  };
  // The audio packet is there, but the system header lists only 0xE0, which is enough for a
  // refusal while the third argument of Open is 0.
  Bytes unlisted = PackHeader();
  Append(unlisted, SystemHeader({0xE0}));
  Append(unlisted, Packet(0xC0, {0x0F}, Payload(10, 1)));
  Bytes videoOnly = PackHeader();
  Append(videoOnly, Packet(0xE0, {0x0F}, Payload(10, 1)));
  Bytes badMarker = PackHeader();
  // 0x80 is neither stuffing, buffer size, time stamp nor the 0x0F that stands for no stamps, so
  // the packet's payload cannot be found.
  Append(badMarker, Packet(0xC0, {0x80}, Payload(10, 1)));
  Bytes ended = PackHeader();
  // The end code comes before the first audio packet, so the packet behind it must not count.
  Append(ended, {0x00, 0x00, 0x01, 0xB9, 0x00});
  Append(ended, Packet(0xC0, {0x0F}, Payload(10, 1)));
  for (const Case& c : {Case{"unlisted", unlisted}, Case{"video only", videoOnly}, Case{"bad marker", badMarker},
                        Case{"ended", ended}, Case{"empty", {}}}) {
    MemoryStream source;
    // Opening the source succeeds even for the empty case, so the failure checked below comes from
    // the demultiplexer.
    EXPECT_EQ(source.Open(c.stream.data(), c.stream.size(), true), Outcome::Done);
    SystemStreamDemux demux;
    EXPECT_EQ(demux.Open(&source, 0xC0, 0), Outcome::Failed) << c.name;
  }
}

TEST(SystemStreamDemux, ListCheckCanBeSkipped) {
  Bytes stream = PackHeader();
  Append(stream, SystemHeader({0xE0}));
  Append(stream, Packet(0xC0, {0x0F}, Payload(10, 1)));
  MemoryStream source;
  EXPECT_EQ(source.Open(stream.data(), stream.size(), true), Outcome::Done);
  SystemStreamDemux demux;
  // The same bytes as the "unlisted" case above; the 1 as third argument is what lets them
  // through.
  ASSERT_EQ(demux.Open(&source, 0xC0, 1), Outcome::Done);
  EXPECT_EQ(ReadAll(demux), Payload(10, 1));
}

TEST(SystemStreamDemux, Mp3ImportDecodesTheAudioOfASystemStream) {
  if (!HaveTool("twolame") || !HaveTool("sox")) GTEST_SKIP() << "encoder tools missing";
  TempFolder folder;
  const auto wav = folder.path() / "in.wav";
  const auto mp2 = folder.path() / "in.mp2";
  ASSERT_TRUE(RunTool("sox -R -n -r 48000 -c 2 -b 16 '" + wav.string() + "' synth 1 sine 500 vol 0.5 2>/dev/null"));
  ASSERT_TRUE(RunTool("twolame --quiet -b 192 '" + wav.string() + "' '" + mp2.string() + "'"));
  const Bytes audio = ReadBytes(mp2);
  Bytes stream = PackHeader();
  Append(stream, SystemHeader({0xC0, 0xE0}));
  // A Layer II frame at 192 kbit/s and 48000 Hz has 144 × 192000 / 48000 = 576 bytes. Cuts every
  // 2000 bytes therefore fall inside frames, and decoding works only if the pieces are joined
  // without a gap.
  for (std::size_t at = 0; at < audio.size(); at += 2000) {
    const Bytes piece(audio.begin() + static_cast<std::ptrdiff_t>(at),
                      audio.begin() + static_cast<std::ptrdiff_t>(std::min(audio.size(), at + 2000)));
    Append(stream, Packet(0xC0, {0x21, 0, 1, 0, 1}, piece));
    Append(stream, Packet(0xE0, {0x0F}, Payload(500, 4)));
    Append(stream, PackHeader());
  }
  const auto mpg = folder.path() / "in.mpg";
  WriteBytes(mpg, stream);
  int channels = 0, rate = 0;
  const std::vector<std::int16_t> fromSystem = DecodeOurs(mpg, &channels, &rate);
  EXPECT_EQ(rate, 48000);
  EXPECT_EQ(channels, 2);
  // The plain MP2 file goes through the same decoder, so the samples must match exactly, whatever
  // the encoder lost.
  EXPECT_EQ(fromSystem, DecodeOurs(mp2));
}

}  // namespace
}  // namespace velto::test
