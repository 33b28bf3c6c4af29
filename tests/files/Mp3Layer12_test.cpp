// Layers I and II against the reference decoder: files of random but valid
// frames (every allocation, scale factor and sample code the tables allow),
// and layer II files encoded by twolame.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>

#include "files/Mp3Oracle.h"
#include "support/TempFolder.h"

namespace velto::test {
namespace {

// Appends bit fields to a byte vector, most significant bit first, as MPEG frames are read. used_
// counts the bits taken in the last byte; 0 means the next bit opens a new byte.
class BitWriter {
 public:
  void Put(std::uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (used_ == 0) bytes_.push_back(0);
      if (((value >> i) & 1) != 0) bytes_.back() |= static_cast<std::uint8_t>(0x80 >> used_);
      used_ = (used_ + 1) & 7;
    }
  }
  // The free bits of an open last byte don't count: after an 11-bit field there are 2 bytes with
  // used_ 3, so 16 - 5 = 11.
  std::size_t Bits() const { return bytes_.size() * 8 - (used_ == 0 ? 0 : 8 - used_); }
  // Fills the rest of a frame with zero bits. The resize would also cut a longer vector, so the
  // frame writers must keep their fields within the frame's length.
  void PadTo(std::size_t bytes) {
    used_ = 0;
    bytes_.resize(bytes, 0);
  }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  int used_ = 0;
};

// Holds header codes next to what they mean. The indices go into the header, while bitRateKbps and
// sampleRate set the frame length and the allocation table, so they must agree or the next header
// would not lie where a decoder looks for it.
struct FrameFormat {
  const char* name;
  int layer;          // 1 or 2
  int versionBits;    // 3 MPEG-1, 2 MPEG-2
  int bitRateIndex;
  int rateIndex;      // 0 44.1/22.05, 1 48/24, 2 32/16 kHz
  int mode;
  int modeExtension;
  int bitRateKbps;
  int sampleRate;
};

void PutHeader(BitWriter& out, const FrameFormat& f) {
  out.Put(0x7FF, 11);
  out.Put(static_cast<std::uint32_t>(f.versionBits), 2);
  out.Put(static_cast<std::uint32_t>(4 - f.layer), 2);
  out.Put(1, 1);  // no CRC
  out.Put(static_cast<std::uint32_t>(f.bitRateIndex), 4);
  out.Put(static_cast<std::uint32_t>(f.rateIndex), 2);
  out.Put(0, 2);  // no padding, private
  out.Put(static_cast<std::uint32_t>(f.mode), 2);
  out.Put(static_cast<std::uint32_t>(f.modeExtension), 2);
  out.Put(0, 4);
}

int Bound(const FrameFormat& f, int all) {
  if (f.mode == 1) return 4 * (f.modeExtension + 1);
  return f.mode == 3 ? 0 : all;
}

// One layer I frame of random allocations (limited to what fits), scale
// factors and sample codes.
void PutLayer1Frame(BitWriter& out, const FrameFormat& f, std::mt19937& random) {
  const std::size_t start = out.Bits();
  const std::size_t frameBits = static_cast<std::size_t>(12 * f.bitRateKbps * 1000 / f.sampleRate) * 32;
  PutHeader(out, f);
  const int channels = f.mode == 3 ? 1 : 2;
  const int bound = f.mode == 3 ? 32 : Bound(f, 32);
  int alloc[2][32] = {};
  // What is left for samples after the header, all allocations and a scale factor for every
  // subband: 3328 - 32 - 256 - 384 = 2656 bits for 384 kbit/s stereo at 44.1 kHz. The frame must
  // be larger than those fields, as the unsigned result would wrap.
  std::size_t budget = frameBits - 32 - 32 * channels * 4 - 32 * channels * 6;
  for (int sb = 0; sb < 32; ++sb) {
    for (int ch = 0; ch < channels; ++ch) {
      if (sb >= bound && ch == 1) {
        // The copy is for the scale factors, which stay separate per channel above the bound; the
        // samples there are written once.
        alloc[1][sb] = alloc[0][sb];
        continue;
      }
      const int a = static_cast<int>(random() % 15);
      const std::size_t cost = static_cast<std::size_t>(12 * (a + 1) * (sb >= bound ? 1 : 1));
      if (a != 0 && cost <= budget) {
        alloc[ch][sb] = a;
        budget -= cost;
      }
    }
  }
  for (int sb = 0; sb < 32; ++sb) {
    if (sb < bound) for (int ch = 0; ch < channels; ++ch) out.Put(static_cast<std::uint32_t>(alloc[ch][sb]), 4);
    else out.Put(static_cast<std::uint32_t>(alloc[0][sb]), 4);
  }
  for (int sb = 0; sb < 32; ++sb)
    for (int ch = 0; ch < channels; ++ch)
      if (alloc[ch][sb] != 0) out.Put(random() % 63, 6);
  for (int slot = 0; slot < 12; ++slot)
    for (int sb = 0; sb < 32; ++sb)
      for (int ch = 0; ch < (sb < bound ? channels : 1); ++ch)
        if (alloc[ch][sb] != 0) {
          const int bits = alloc[ch][sb] + 1;
          // The code of all ones is not allowed, so 4-bit samples take 0 to 14.
          out.Put(random() % ((1u << bits) - 1), bits);
        }
  out.PadTo((start + frameBits) / 8);
}

// Layer II allocation tables as (subbands, bits, levels by value) runs.
struct Run {
  int count;
  int bits;
  // Holds 2^bits - 1 entries: allocation 0 means no samples, and value v stands for levels[v - 1].
  std::vector<int> levels;
};
using Table = std::vector<Run>;

// Picks by version, then by sample rate and bit rate per channel; the first match wins. 128 kbit/s
// stereo at 48 kHz has 64 per channel and gets 27 subbands; 256 at 44.1 kHz has 128 and gets 30;
// 64 has 32 and gets 12 subbands at 32 kHz, 8 at 48 kHz.
Table TableFor(const FrameFormat& f) {
  const std::vector<int> high = {3, 7, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767, 65535};
  const std::vector<int> middle = {3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 65535};
  const std::vector<int> low = {3, 5, 7, 9, 15, 31, 65535};
  const std::vector<int> narrowHigh = {3, 5, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767};
  const std::vector<int> narrowLow = {3, 5, 9, 15, 31, 63, 127};
  if (f.versionBits != 3)
    return {{4, 4, {3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383}},
            {7, 3, {3, 5, 9, 15, 31, 63, 127}},
            {19, 2, {3, 5, 9}}};
  const int perChannel = f.bitRateKbps / (f.mode == 3 ? 1 : 2);
  if ((f.sampleRate == 48000 && perChannel > 55) || (perChannel > 55 && perChannel <= 80))
    return {{3, 4, high}, {8, 4, middle}, {12, 3, low}, {4, 2, {3, 5, 65535}}};
  if (f.sampleRate != 48000 && perChannel >= 96)
    return {{3, 4, high}, {8, 4, middle}, {12, 3, low}, {7, 2, {3, 5, 65535}}};
  if (f.sampleRate == 32000 || perChannel > 48) return {{2, 4, narrowHigh}, {10, 3, narrowLow}};
  return {{2, 4, narrowHigh}, {6, 3, narrowLow}};
}

// Three samples of 3, 5 or 9 levels are packed into one code: 27, 125 or 729 combinations need 5,
// 7 or 10 bits. Other level counts are one below a power of two, so the trailing zeros of levels +
// 1 give the bits of one sample: 15 gives 4.
int CodeBits(int levels) {
  switch (levels) {
    case 3: return 5;
    case 5: return 7;
    case 9: return 10;
    default: return std::countr_zero(static_cast<unsigned>(levels + 1));
  }
}

// Stays below the number of valid codes: 0 to 26 for a packed code of 3 levels, 0 to 6 for a
// single 7-level sample, which keeps the all-ones code out.
std::uint32_t RandomCode(int levels, std::mt19937& random) {
  if (levels == 3 || levels == 5 || levels == 9) return random() % static_cast<unsigned>(levels * levels * levels);
  return random() % static_cast<unsigned>(levels);
}

void PutLayer2Frame(BitWriter& out, const FrameFormat& f, std::mt19937& random) {
  const std::size_t start = out.Bits();
  const std::size_t frameBits = static_cast<std::size_t>(144 * f.bitRateKbps * 1000 / f.sampleRate) * 8;
  PutHeader(out, f);
  const Table table = TableFor(f);
  // The pointers lead into table, which must stay unchanged as long as bands is used.
  std::vector<std::pair<int, const std::vector<int>*>> bands;  // bits, levels
  for (const Run& run : table)
    for (int i = 0; i < run.count; ++i) bands.emplace_back(run.bits, &run.levels);
  const int coded = static_cast<int>(bands.size());
  const int channels = f.mode == 3 ? 1 : 2;
  const int bound = std::min(Bound(f, coded), coded);
  std::size_t budget = frameBits - 32;
  for (const auto& band : bands) budget -= static_cast<std::size_t>(band.first * (channels));
  int alloc[2][32] = {};
  for (int sb = 0; sb < coded; ++sb) {
    for (int ch = 0; ch < channels; ++ch) {
      if (sb >= bound && ch == 1) {
        alloc[1][sb] = alloc[0][sb];
        continue;
      }
      const auto& levels = *bands[static_cast<std::size_t>(sb)].second;
      const int value = 1 + static_cast<int>(random() % levels.size());
      const int shared = sb >= bound ? channels : 1;
      // An upper limit: 2 bits of selection and three 6-bit scale factors per channel, then 36
      // samples. For 15 levels in one channel that is 20 + 36 * 4 = 164 bits. Packed codes are
      // counted three times over, so 3 levels count 200 bits and use at most 80.
      const std::size_t cost = static_cast<std::size_t>(shared * (2 + 18) + 12 * 3 * CodeBits(levels[static_cast<std::size_t>(value - 1)]));
      if (random() % 3 != 0 && cost <= budget) {
        alloc[ch][sb] = value;
        budget -= cost;
      }
    }
  }
  // Allocations, selections, scale factors and samples are four passes over the subbands, because
  // a decoder needs each group to know which fields the next one holds.
  for (int sb = 0; sb < coded; ++sb) {
    const int bits = bands[static_cast<std::size_t>(sb)].first;
    if (sb < bound) for (int ch = 0; ch < channels; ++ch) out.Put(static_cast<std::uint32_t>(alloc[ch][sb]), bits);
    else out.Put(static_cast<std::uint32_t>(alloc[0][sb]), bits);
  }
  int select[2][32] = {};
  for (int sb = 0; sb < coded; ++sb)
    for (int ch = 0; ch < channels; ++ch)
      if (alloc[ch][sb] != 0) {
        select[ch][sb] = static_cast<int>(random() % 4);
        out.Put(static_cast<std::uint32_t>(select[ch][sb]), 2);
      }
  for (int sb = 0; sb < coded; ++sb)
    for (int ch = 0; ch < channels; ++ch)
      if (alloc[ch][sb] != 0) {
        // Selection 0 sends a scale factor for each third of the frame, 2 one for the whole frame,
        // 1 and 3 two.
        const int count = select[ch][sb] == 0 ? 3 : (select[ch][sb] == 2 ? 1 : 2);
        for (int i = 0; i < count; ++i) out.Put(random() % 63, 6);
      }
  for (int granule = 0; granule < 12; ++granule)
    for (int sb = 0; sb < coded; ++sb)
      for (int ch = 0; ch < (sb < bound ? channels : 1); ++ch)
        if (alloc[ch][sb] != 0) {
          const int levels = (*bands[static_cast<std::size_t>(sb)].second)[static_cast<std::size_t>(alloc[ch][sb] - 1)];
          const int bits = CodeBits(levels);
          if (levels == 3 || levels == 5 || levels == 9) out.Put(RandomCode(levels, random), bits);
          else for (int k = 0; k < 3; ++k) out.Put(RandomCode(levels, random), bits);
        }
  out.PadTo((start + frameBits) / 8);
}

constexpr FrameFormat kFormats[] = {
    {"layer1_stereo_384", 1, 3, 12, 0, 0, 0, 384, 44100},
    {"layer1_joint_bound8", 1, 3, 10, 1, 1, 1, 320, 48000},
    {"layer1_mono_192", 1, 3, 6, 2, 3, 0, 192, 32000},
    {"layer1_mpeg2_22050", 1, 2, 14, 0, 0, 0, 256, 22050},
    {"layer2_table_a_48k_128", 2, 3, 8, 1, 0, 0, 128, 48000},
    {"layer2_table_b_44k_256", 2, 3, 12, 0, 0, 0, 256, 44100},
    {"layer2_table_c_48k_64", 2, 3, 4, 1, 0, 0, 64, 48000},
    {"layer2_table_d_32k_64", 2, 3, 4, 2, 0, 0, 64, 32000},
    {"layer2_joint_bound4", 2, 3, 11, 0, 1, 0, 224, 44100},
    {"layer2_mono_160", 2, 3, 9, 0, 3, 0, 160, 44100},
    {"layer2_mpeg2_24000", 2, 2, 12, 1, 0, 0, 128, 24000},
    {"layer2_mpeg2_16000_joint", 2, 2, 10, 2, 1, 2, 96, 16000},
};

class RandomFrames : public ::testing::TestWithParam<FrameFormat> {};

TEST_P(RandomFrames, DecodeAsTheReferenceDecoderDoes) {
  if (!HaveTool("mpg123")) GTEST_SKIP() << "mpg123 missing";
  const FrameFormat& f = GetParam();
  std::mt19937 random(1234);
  BitWriter out;
  const int frames = f.layer == 1 ? 61 : 20;
  for (int i = 0; i < frames; ++i) {
    if (f.layer == 1) PutLayer1Frame(out, f, random);
    else PutLayer2Frame(out, f, random);
  }
  TempFolder folder;
  const auto file = folder.path() / "random.mp2";
  WriteBytes(file, out.Bytes());
  int channels = 0, rate = 0;
  const std::vector<std::int16_t> ours = DecodeOurs(file, &channels, &rate);
  const std::vector<std::int16_t> reference = DecodeReference(file);
  ASSERT_FALSE(reference.empty());
  EXPECT_EQ(rate, f.sampleRate);
  EXPECT_EQ(channels, f.mode == 3 ? 1 : 2);
  // As long as the reference's, also where layer I's three-frame units end
  // after one frame or two.
  ASSERT_EQ(ours.size(), reference.size());
  EXPECT_GT(RmsDb(reference), -40.0);  // the frames carry real signal
  // One 16-bit step is about -90.3 dB of full scale, so the RMS error may hardly exceed one step.
  EXPECT_LT(RmsDifferenceDb(ours, reference, reference.size()), -90.0) << "level " << RmsDb(reference);
}

// The entry's name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, RandomFrames, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

struct TwolameCase {
  const char* name;
  int rate;
  int channels;
  const char* options;
};

constexpr TwolameCase kTwolameCases[] = {
    {"stereo_192", 44100, 2, "-b 192 -m s"},
    {"joint_128", 48000, 2, "-b 128 -m j"},
    {"mono_64", 32000, 1, "-b 64 -m m"},
    {"mpeg2_24000", 24000, 2, "-b 96 -m s"},
};

class Twolame : public ::testing::TestWithParam<TwolameCase> {};

TEST_P(Twolame, LayerTwoFilesMatchTheReferenceDecoder) {
  if (!HaveTool("twolame") || !HaveTool("sox") || !HaveTool("mpg123")) GTEST_SKIP() << "tools missing";
  const TwolameCase& c = GetParam();
  TempFolder folder;
  const auto wav = folder.path() / "in.wav";
  const auto mp2 = folder.path() / "in.mp2";
  ASSERT_TRUE(RunTool("sox -R -n -r " + std::to_string(c.rate) + " -c " + std::to_string(c.channels) + " -b 16 '" +
                      wav.string() + "' synth 2 sine 200-9000 vol 0.6 2>/dev/null"));
  ASSERT_TRUE(RunTool(std::string("twolame --quiet ") + c.options + " '" + wav.string() + "' '" + mp2.string() + "'"));
  const std::vector<std::int16_t> ours = DecodeOurs(mp2);
  const std::vector<std::int16_t> reference = DecodeReference(mp2);
  ASSERT_FALSE(reference.empty());
  ASSERT_EQ(ours.size(), reference.size());
  EXPECT_LT(RmsDifferenceDb(ours, reference, reference.size()), -90.0);
}

INSTANTIATE_TEST_SUITE_P(Encoded, Twolame, ::testing::ValuesIn(kTwolameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Free format at rates beyond those the standard allows a layer II channel
// (mono above 192 kbit/s, two channels above 384). At 44.1 kHz the reference
// decoder turns such files into full-scale noise (it takes the allocation
// table of 27 subbands where the encoder used 30); ours decodes the encoded
// signal, every frame of it (450 kbit/s joint stereo among them). So these
// files are held to the signal encoded, not to the reference decoder. The
// sweep comes back a fixed 481 samples late.
TEST(Layer2FreeFormat, RatesBeyondTheStandardDecodeToTheirSignal) {
  if (!HaveTool("twolame") || !HaveTool("sox") || !HaveTool("mpg123")) GTEST_SKIP() << "tools missing";
  constexpr int kDelay = 481;
  struct Case {
    const char* options;
    int channels;
  };
  for (const auto [options, channels] : {Case{"-b 400 -m m", 1}, Case{"-b 448 -m s", 2}, Case{"-b 450 -m j", 2}}) {
    TempFolder folder;
    const auto wav = folder.path() / "in.wav";
    const auto raw = folder.path() / "in.raw";
    const auto mp2 = folder.path() / "in.mp2";
    const std::string make = "sox -R -n -r 44100 -c " + std::to_string(channels) + " -b 16 '";
    ASSERT_TRUE(RunTool(make + wav.string() + "' synth 2 sine 300-5000 vol 0.5 2>/dev/null"));
    // The same signal without a file header, to compare with; -R makes sox's random numbers
    // repeat, so both runs give the same samples.
    ASSERT_TRUE(RunTool(make + raw.string() + "' synth 2 sine 300-5000 vol 0.5 2>/dev/null"));
    ASSERT_TRUE(RunTool(std::string("twolame --quiet --freeformat ") + options + " '" + wav.string() + "' '" +
                        mp2.string() + "'"));
    const std::vector<std::uint8_t> bytes = ReadBytes(raw);
    std::vector<std::int16_t> source(bytes.size() / 2);
    std::memcpy(source.data(), bytes.data(), source.size() * 2);
    const std::vector<std::int16_t> ours = DecodeOurs(mp2);
    EXPECT_EQ(ours.size(), DecodeReference(mp2).size()) << options;
    // The delay is per channel and the samples are interleaved: 481 values for mono, 962 for
    // stereo.
    const auto lag = static_cast<std::size_t>(kDelay * channels);
    // The shifted copy must still hold the half of source compared below, the first of its two
    // seconds.
    ASSERT_GT(ours.size(), source.size() / 2 + lag) << options;
    const std::vector<std::int16_t> late(ours.begin() + static_cast<std::ptrdiff_t>(lag), ours.end());
    // Encoding loses detail, so the limit is looser than between decoders: -60 dB is about 33
    // steps of 16 bits.
    EXPECT_LT(RmsDifferenceDb(late, source, source.size() / 2), -60.0) << options;
  }
}

}  // namespace
}  // namespace velto::test
