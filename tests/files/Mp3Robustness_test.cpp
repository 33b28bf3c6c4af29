// Damaged and hostile MP3 files: each ends cleanly (refused, or decoded as
// far as it goes) without reading out of bounds or hanging; tags are cut off.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "files/mp3/Mp3Decode.h"
#include "files/Mp3Oracle.h"
#include "support/TempFolder.h"

namespace velto::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

class Mp3Damage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTool("lame") || !HaveTool("sox")) GTEST_SKIP() << "encoder tools missing";
    const auto wav = folder_.path() / "in.wav";
    const auto mp3 = folder_.path() / "clean.mp3";
    ASSERT_TRUE(RunTool("sox -R -n -r 44100 -c 2 -b 16 '" + wav.string() + "' synth 1 sine 500 sine 700 vol 0.5 2>/dev/null"));
    ASSERT_TRUE(RunTool("lame --quiet -t -b 128 -m j '" + wav.string() + "' '" + mp3.string() + "'"));
    clean_ = ReadBytes(mp3);
    ASSERT_GT(clean_.size(), 4000u);
    reference_ = DecodeOurs(mp3);
  }
  std::vector<std::int16_t> DecodeBytes(const Bytes& bytes, Outcome* info = nullptr) {
    WriteBytes(DamagedPath(), bytes);
    std::int32_t rate = 0, channels = 0, bits = 0;
    const Outcome known = Mp3GetInfo(DamagedProgramPath().c_str(), &rate, &channels, &bits);
    if (info != nullptr) *info = known;
    return DecodeOurs(DamagedPath());
  }
  std::filesystem::path DamagedPath() const { return folder_.path() / "damaged.mp3"; }
  std::string DamagedProgramPath() const {
    char programPath[1024];
    HostToProgramPath(DamagedPath().string().c_str(), programPath);
    return programPath;
  }
  // Offsets of the frame headers of the clean file (all 417 or 418 bytes long).
  std::vector<std::size_t> FrameStarts() const { return Mpeg1FrameStarts(clean_, 128, 44100); }
  TempFolder folder_;
  Bytes clean_;
  std::vector<std::int16_t> reference_;
};

TEST_F(Mp3Damage, TruncatedFilesDecodeWhatTheyHold) {
  for (std::size_t cut : {clean_.size() - 1, clean_.size() / 2 + 33, std::size_t{419}, std::size_t{40}}) {
    const Bytes bytes(clean_.begin(), clean_.begin() + static_cast<std::ptrdiff_t>(cut));
    const std::vector<std::int16_t> samples = DecodeBytes(bytes);
    EXPECT_LE(samples.size(), reference_.size() + 2304) << cut;
  }
}

TEST_F(Mp3Damage, GarbageBetweenFramesIsSkipped) {
  const std::vector<std::size_t> starts = FrameStarts();
  Bytes bytes(clean_.begin(), clean_.begin() + static_cast<std::ptrdiff_t>(starts[20]));
  const Bytes garbage = {0x12, 0xFF, 0x00, 0xFF, 0xFF, 0x13, 0xFF, 0xE0, 0x00, 0x00, 0x55};
  bytes.insert(bytes.end(), garbage.begin(), garbage.end());
  bytes.insert(bytes.end(), clean_.begin() + static_cast<std::ptrdiff_t>(starts[20]), clean_.end());
  const std::vector<std::int16_t> samples = DecodeBytes(bytes);
  EXPECT_EQ(samples.size(), reference_.size());
  // Up to the garbage the samples are those of the clean file.
  EXPECT_LT(RmsDifferenceDb(samples, reference_, 2304 * 18), -120.0);
}

TEST_F(Mp3Damage, FramesWhoseReservoirLiesBeforeTheFileAreSilent) {
  const std::vector<std::size_t> starts = FrameStarts();
  // The first frame from which the cut file starts must borrow from the reservoir.
  std::size_t first = 5;
  auto mainDataBegin = [&](std::size_t at) { return (clean_[at + 4] << 1) | (clean_[at + 5] >> 7); };
  while (first + 1 < starts.size() && mainDataBegin(starts[first]) == 0) ++first;
  ASSERT_GT(mainDataBegin(starts[first]), 0);
  const Bytes bytes(clean_.begin() + static_cast<std::ptrdiff_t>(starts[first]), clean_.end());
  Outcome known = Outcome::Failed;
  const std::vector<std::int16_t> samples = DecodeBytes(bytes, &known);
  EXPECT_EQ(known, Outcome::Done);
  EXPECT_EQ(samples.size() + first * 2304, reference_.size());
  // Silence where the data is missing, not noise.
  ASSERT_GE(samples.size(), 2304u);
  EXPECT_TRUE(std::all_of(samples.begin(), samples.begin() + 2304, [](std::int16_t v) { return v == 0; }));
}

TEST_F(Mp3Damage, SideInformationOutOfRangeStaysInBounds) {
  const std::vector<std::size_t> starts = FrameStarts();
  // Side information starts 4 bytes into a frame: part2_3_length and
  // big_values of the first granule are bits 20..40 of it.
  const std::vector<std::function<void(Bytes&, std::size_t)>> damages = {
      [](Bytes& b, std::size_t at) { b[at + 6] = 0xFF; b[at + 7] = 0xFF; },                   // part2_3_length 4095
      [](Bytes& b, std::size_t at) { b[at + 7] |= 0x0F; b[at + 8] = 0xFF; },                  // big_values 511
      [](Bytes& b, std::size_t at) { b[at + 4] = 0xFF; b[at + 5] |= 0x80; },                  // main_data_begin 511
      [](Bytes& b, std::size_t at) { for (int i = 4; i < 36; ++i) b[at + static_cast<std::size_t>(i)] = 0xFF; },
  };
  for (std::size_t d = 0; d < damages.size(); ++d) {
    Bytes bytes = clean_;
    for (std::size_t f = 3; f < starts.size(); f += 4) damages[d](bytes, starts[f]);
    const std::vector<std::int16_t> samples = DecodeBytes(bytes);
    EXPECT_EQ(samples.size(), reference_.size()) << d;
  }
}

// Writes `value` into `count` bits of a frame's side information (which
// starts 4 bytes into the frame), most significant bit first.
void SetSideInfoBits(Bytes& bytes, std::size_t frame, int bit, int count, std::uint32_t value) {
  for (int i = 0; i < count; ++i) {
    const std::size_t at = frame + 4 + static_cast<std::size_t>((bit + i) / 8);
    const auto mask = static_cast<std::uint8_t>(0x80 >> ((bit + i) % 8));
    bytes[at] = static_cast<std::uint8_t>(((value >> (count - 1 - i)) & 1) != 0 ? bytes[at] | mask : bytes[at] & ~mask);
  }
}

// Side information that breaks the standard: more than 288 big-value pairs,
// granules longer than the frame and its reservoir hold, a switched window
// of the normal block type, Huffman data running past its granule's end.
// Such a frame cannot be trusted: it is silent, as if its granules held
// nothing (the same frame with its gains at their lowest), instead of the
// noise its misread data makes; the frames around it decode as before.
TEST_F(Mp3Damage, FramesThatBreakTheStandardAreSilent) {
  // Bit offsets in the side information of an MPEG-1 stereo frame: the four
  // records of granule and channel, 59 bits each, follow 20 bits of
  // main_data_begin, private bits and scale factor selection.
  constexpr int kRecords[4] = {20, 79, 138, 197};
  constexpr int kLength = 0, kBigValues = 12, kGlobalGain = 21, kWindowSwitching = 33;
  struct Damage {
    const char* what;
    int field;
    int bits;
    std::uint32_t value;
  };
  const Damage damages[] = {
      {"big_values of 400 pairs", kBigValues, 9, 400},
      {"part2_3_length past the frame's data", kLength, 12, 4095},
      {"a switched window of block type 0", kWindowSwitching, 3, 0b100},
      {"Huffman data past its granule's end", kBigValues, 9, 288},
  };
  const std::vector<std::size_t> starts = FrameStarts();
  ASSERT_GT(starts.size(), 30u);
  const std::size_t damaged[] = {starts[12], starts[25]};
  Bytes quiet = clean_;
  for (const std::size_t frame : damaged)
    for (const int record : kRecords) SetSideInfoBits(quiet, frame, record + kGlobalGain, 8, 0);
  const std::vector<std::int16_t> expected = DecodeBytes(quiet);
  ASSERT_EQ(expected.size(), reference_.size());
  for (const Damage& d : damages) {
    Bytes bytes = clean_;
    for (const std::size_t frame : damaged)
      for (const int record : kRecords) SetSideInfoBits(bytes, frame, record + d.field, d.bits, d.value);
    WriteBytes(DamagedPath(), bytes);
    std::vector<std::int16_t> samples;
    Mp3DecodeNotes notes;
    EXPECT_EQ(Mp3Decode(DamagedProgramPath().c_str(), CollectSamples, &samples, &notes), Outcome::Done) << d.what;
    EXPECT_EQ(notes.silenced, 2) << d.what;
    EXPECT_EQ(notes.passedOver, 0) << d.what;
    ASSERT_EQ(samples.size(), expected.size()) << d.what;
    int largest = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) largest = std::max(largest, std::abs(samples[i] - expected[i]));
    EXPECT_LE(largest, 1) << d.what;
  }
}

TEST_F(Mp3Damage, RandomlyDamagedFilesEndCleanly) {
  std::mt19937 random(99);
  for (int round = 0; round < 40; ++round) {
    Bytes bytes = clean_;
    const int hits = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < hits; ++i) bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
    const std::vector<std::int16_t> samples = DecodeBytes(bytes);
    EXPECT_LE(samples.size(), reference_.size() * 2) << round;
  }
}

TEST_F(Mp3Damage, ZerosAndEmptyFilesAreRefused) {
  for (std::size_t size : {std::size_t{0}, std::size_t{3}, std::size_t{100000}}) {
    Outcome known = Outcome::Done;
    EXPECT_TRUE(DecodeBytes(Bytes(size, 0), &known).empty());
    EXPECT_EQ(known, Outcome::Failed) << size;
    std::vector<std::int16_t> delivered;
    EXPECT_EQ(Mp3Decode(DamagedProgramPath().c_str(), CollectSamples, &delivered), Outcome::Failed) << size;
    EXPECT_TRUE(delivered.empty()) << size;
  }
}

TEST_F(Mp3Damage, FreeFormatAndOffsetStartsDecode) {
  // Free format: the frame length comes from the distance between headers.
  Bytes freeFormat = clean_;
  for (std::size_t at : FrameStarts()) freeFormat[at + 2] &= 0x0F;
  Outcome known = Outcome::Failed;
  EXPECT_EQ(DecodeBytes(freeFormat, &known), reference_);
  EXPECT_EQ(known, Outcome::Done);
  // Bytes before the first frame, one of them a false sync, are passed over.
  for (const Bytes& lead : {Bytes{0x00}, Bytes{0x00, 0x01}, Bytes{0xFF, 0xFB, 0x90, 0x00, 0x12}}) {
    Bytes shifted = clean_;
    shifted.insert(shifted.begin(), lead.begin(), lead.end());
    known = Outcome::Failed;
    EXPECT_EQ(DecodeBytes(shifted, &known), reference_) << lead.size();
    EXPECT_EQ(known, Outcome::Done);
  }
}

// Free-format files of two rates one after the other: the second file's
// frames are measured again where the first's length no longer leads to a
// header, instead of being read at that length (which makes noise of them).
TEST_F(Mp3Damage, FreeFormatFilesOfTwoRatesJoinedBothDecode) {
  const auto wav = folder_.path() / "second.wav";
  const auto faster = folder_.path() / "faster.mp3";
  ASSERT_TRUE(RunTool("sox -R -n -r 44100 -c 2 -b 16 '" + wav.string() + "' synth 1 sine 300 sine 900 vol 0.5 2>/dev/null"));
  ASSERT_TRUE(RunTool("lame --quiet -t -b 192 -m j '" + wav.string() + "' '" + faster.string() + "'"));
  const Bytes second = AsFreeFormat(ReadBytes(faster), 192, 44100);
  Bytes both = AsFreeFormat(clean_, 128, 44100);
  both.insert(both.end(), second.begin(), second.end());
  const std::vector<std::int16_t> alone = DecodeOurs(faster);
  const std::vector<std::int16_t> joined = DecodeBytes(both);
  ASSERT_EQ(joined.size(), reference_.size() + alone.size());
  EXPECT_TRUE(std::equal(reference_.begin(), reference_.end(), joined.begin()));
  // After its first unit (the filterbanks still ring with the first file).
  const auto secondStart = static_cast<std::ptrdiff_t>(reference_.size() + 2304);
  const std::vector<std::int16_t> rest(joined.begin() + secondStart, joined.end());
  const std::vector<std::int16_t> expected(alone.begin() + 2304, alone.end());
  EXPECT_LT(RmsDifferenceDb(rest, expected, expected.size()), -90.0);
}

// A free-format frame whose length cannot be measured (no header within
// reach after it) is left out and counted; the frames after it that need its
// data are silent, not noise, and the rest decodes.
// A lost frame: one whose header is damaged, and in free format one whose
// length cannot be measured (no header within reach after it; such a frame
// is counted). The frames after it whose data lay in the lost frame are
// silent, not noise, and the rest decodes.
TEST_F(Mp3Damage, AFrameLostInTheStreamLeavesNoNoise) {
  const std::vector<std::size_t> starts = FrameStarts();
  Bytes damagedHeader = clean_;
  damagedHeader[starts[20] + 1] = 0x00;
  Bytes unmeasurable = AsFreeFormat(clean_, 128, 44100);
  unmeasurable.insert(unmeasurable.begin() + static_cast<std::ptrdiff_t>(starts[21]), 5000, 0x11);
  const auto loudest = [](const std::vector<std::int16_t>& samples) {
    int peak = 0;
    for (const std::int16_t v : samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
  };
  for (const auto& [bytes, counted] : {std::pair{damagedHeader, 0}, std::pair{unmeasurable, 1}}) {
    WriteBytes(DamagedPath(), bytes);
    std::vector<std::int16_t> samples;
    Mp3DecodeNotes notes{-1, -1};
    EXPECT_EQ(Mp3Decode(DamagedProgramPath().c_str(), CollectSamples, &samples, &notes), Outcome::Done);
    EXPECT_EQ(notes.passedOver, counted);
    EXPECT_EQ(notes.silenced, 0);
    ASSERT_EQ(samples.size(), reference_.size() - 2304) << counted;
    EXPECT_TRUE(std::equal(reference_.begin(), reference_.begin() + 2304 * 20, samples.begin()));
    // The gap a lost frame leaves makes the filterbanks ring, up to about an
    // eighth above the loudest clean sample; misread data reaches full scale.
    EXPECT_LE(loudest(samples), loudest(reference_) * 5 / 4) << counted;
    const std::vector<std::int16_t> tail(samples.end() - 2304 * 10, samples.end());
    const std::vector<std::int16_t> expected(reference_.end() - 2304 * 10, reference_.end());
    EXPECT_LT(RmsDifferenceDb(tail, expected, expected.size()), -90.0) << counted;
  }
}

TEST_F(Mp3Damage, ASingleFrameBeforeATagDecodes) {
  const std::vector<std::size_t> starts = FrameStarts();
  Bytes single(clean_.begin(), clean_.begin() + static_cast<std::ptrdiff_t>(starts[1]));
  const std::string ape = "APETAGEX";
  single.insert(single.end(), ape.begin(), ape.end());
  single.resize(single.size() + 24, 0);
  Outcome known = Outcome::Failed;
  EXPECT_FALSE(DecodeBytes(single, &known).empty());
  EXPECT_EQ(known, Outcome::Done);
}

// Two files one after the other, the first single channel and the second
// joint stereo, each with the Info frame lame writes first: the import keeps
// the first file's one channel and brings the second one as the mean of its
// channels, in its place and complete.
TEST_F(Mp3Damage, TwoFilesOfDifferentModesOneAfterTheOtherBothDecode) {
  const auto wav = folder_.path() / "second.wav";
  const auto mono = folder_.path() / "mono.mp3";
  const auto stereo = folder_.path() / "stereo.mp3";
  ASSERT_TRUE(RunTool("sox -R -n -r 44100 -c 2 -b 16 '" + wav.string() + "' synth 1 sine 300 sine 900 vol 0.5 2>/dev/null"));
  ASSERT_TRUE(RunTool("lame --quiet -b 128 -m m '" + wav.string() + "' '" + mono.string() + "'"));
  ASSERT_TRUE(RunTool("lame --quiet -b 128 -m j '" + wav.string() + "' '" + stereo.string() + "'"));
  Bytes both = ReadBytes(mono);
  const std::size_t firstBytes = both.size();
  const Bytes second = ReadBytes(stereo);
  both.insert(both.end(), second.begin(), second.end());

  int monoChannels = 0, stereoChannels = 0;
  const std::vector<std::int16_t> first = DecodeOurs(mono, &monoChannels);
  const std::vector<std::int16_t> alone = DecodeOurs(stereo, &stereoChannels);
  ASSERT_EQ(monoChannels, 1);
  ASSERT_EQ(stereoChannels, 2);
  Outcome known = Outcome::Failed;
  const std::vector<std::int16_t> joined = DecodeBytes(both, &known);
  EXPECT_EQ(known, Outcome::Done);
  ASSERT_GT(firstBytes, 0u);
  // Every frame of both files; the second file's Info frame in between
  // plays as one frame of silence, as the reference decoder plays it.
  ASSERT_EQ(joined.size(), first.size() + 1152 + alone.size() / 2);
  const std::size_t offset = first.size() + 1152;
  EXPECT_TRUE(std::equal(first.begin(), first.end(), joined.begin())) << "the first file decodes as it does alone";
  int largest = 0;
  std::size_t worst = 0;
  // After its first unit (the filterbank still rings with the first file) the
  // second file is the mean of its channels.
  for (std::size_t i = 1152; i + 1152 < alone.size() / 2; ++i) {
    const int mean = (alone[2 * i] + alone[2 * i + 1]) / 2;
    const int d = std::abs(joined[offset + i] - mean);
    if (d > largest) {
      largest = d;
      worst = i;
    }
  }
  EXPECT_LE(largest, 2) << "at sample " << worst << " of the second file";

  // The second file's Info frame is silent whatever its side information
  // says: damaged, it would send the first file's reservoir through as noise.
  ASSERT_EQ(std::string(both.begin() + static_cast<std::ptrdiff_t>(firstBytes + 36),
                        both.begin() + static_cast<std::ptrdiff_t>(firstBytes + 40)),
            "Info");
  for (std::size_t at = firstBytes + 4; at < firstBytes + 36; ++at) both[at] = 0x5A;
  EXPECT_EQ(DecodeBytes(both), joined);
}

Bytes Id3v2(std::uint32_t size) {
  Bytes tag = {'I', 'D', '3', 4, 0, 0};
  for (int shift : {21, 14, 7, 0}) tag.push_back(static_cast<std::uint8_t>((size >> shift) & 0x7F));
  return tag;
}

TEST_F(Mp3Damage, TagsAtBothEndsAreCutOff) {
  Bytes tagged = Id3v2(20);
  tagged.resize(tagged.size() + 20, 'x');
  tagged.insert(tagged.end(), clean_.begin(), clean_.end());
  Bytes trailer(128, ' ');
  trailer[0] = 'T';
  trailer[1] = 'A';
  trailer[2] = 'G';
  tagged.insert(tagged.end(), trailer.begin(), trailer.end());
  Outcome known = Outcome::Failed;
  EXPECT_EQ(DecodeBytes(tagged, &known), reference_);
  EXPECT_EQ(known, Outcome::Done);
}

TEST_F(Mp3Damage, TagsWithFalseSizes) {
  // A tag said to run past the file leaves nothing to decode.
  Bytes tagged = Id3v2(0x0FFFFFFFu);
  tagged.insert(tagged.end(), clean_.begin(), clean_.end());
  Outcome known = Outcome::Done;
  EXPECT_TRUE(DecodeBytes(tagged, &known).empty());
  EXPECT_EQ(known, Outcome::Failed);
  // One that ends inside the audio: decoding starts at the next whole frame.
  for (std::uint32_t size : {7u, 1000u}) {
    tagged = Id3v2(size);
    tagged.insert(tagged.end(), clean_.begin(), clean_.end());
    known = Outcome::Failed;
    const std::vector<std::int16_t> samples = DecodeBytes(tagged, &known);
    EXPECT_EQ(known, Outcome::Done) << size;
    EXPECT_LT(samples.size(), reference_.size()) << size;
    EXPECT_GE(samples.size() + 4 * 2304, reference_.size()) << size;
  }
}

TEST_F(Mp3Damage, TwoLookAlikeHeadersBeforeTheStreamDoNotTakeItsPlace) {
  // Two mono MPEG-2 "frames" of 104 bytes, one after the other, as audio
  // bytes after a cut can happen to be: the real stream behind them is found.
  Bytes bytes;
  for (int i = 0; i < 2; ++i) {
    const Bytes header = {0xFF, 0xF3, 0x40, 0xC0};
    bytes.insert(bytes.end(), header.begin(), header.end());
    bytes.resize(bytes.size() + 100, 0);
  }
  bytes.insert(bytes.end(), clean_.begin(), clean_.end());
  Outcome known = Outcome::Failed;
  EXPECT_EQ(DecodeBytes(bytes, &known), reference_);
  EXPECT_EQ(known, Outcome::Done);
}

}  // namespace
}  // namespace velto::test
