// Layer III decoding against the reference decoder, on signals made by sox
// and encoded by lame in a temporary folder.
#include <gtest/gtest.h>

#include "files/Mp3Oracle.h"
#include "support/TempFolder.h"

namespace velto::test {
namespace {

struct EncodeCase {
  const char* name;
  const char* signal;   // sox synth arguments
  int rate;
  int channels;
  const char* lame;     // lame options
  bool infoFrame = false;  // lame writes its Info frame first, which is not audio
};

constexpr EncodeCase kCases[] = {
    {"sine_stereo_128", "sine 440 sine 660", 44100, 2, "-b 128 -m s"},
    {"sweep_joint_192", "sine 20-18000", 44100, 2, "-b 192 -m j"},
    {"noise_joint_320", "whitenoise", 48000, 2, "-b 320 -m j"},
    {"noise_mono_32", "pinknoise", 32000, 1, "-b 32 -m m --resample 32"},
    {"sine_mono_64", "sine 1000", 44100, 1, "-b 64 -m m"},
    {"vbr_joint", "sine 100-8000 sine 300", 44100, 2, "-V 2 -m j"},
    {"mpeg2_22050", "sine 440-4000", 22050, 2, "-b 64 -m j"},
    {"mpeg2_16000_mono", "pinknoise", 16000, 1, "-b 32 -m m"},
    {"mpeg25_11025", "sine 300-3000", 11025, 1, "-b 24 -m m"},
    {"mpeg25_8000", "whitenoise", 8000, 2, "-b 16 -m j"},
    {"silence", "sine 0", 44100, 2, "-b 128"},
    {"transients", "square 5 square 7", 44100, 2, "-b 160 -m j"},
    {"crc_protected", "sine 440 sine 660", 44100, 2, "-b 128 -m j -p"},
    {"crc_protected_mono", "sine 300-3000", 22050, 1, "-b 32 -m m -p"},
    {"info_frame_vbr", "sine 200-5000 sine 330", 44100, 2, "-V 4 -m j", true},
    {"info_frame_mpeg2", "sine 440", 24000, 1, "-b 48 -m m", true},
    // Free format with frames longer than 2 KB: 2,304 bytes (and a square
    // wave near full scale, so big scale factors), and 2,880 bytes.
    {"free_mpeg25_256", "square 300", 8000, 1, "--freeformat -b 256", true},
    {"free_mpeg1_640", "whitenoise", 32000, 2, "--freeformat -b 640", true},
};

class Layer3Accuracy : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Layer3Accuracy, MatchesTheReferenceDecoder) {
  if (!HaveTool("lame") || !HaveTool("sox") || !HaveTool("mpg123")) GTEST_SKIP() << "encoder tools missing";
  const EncodeCase& c = GetParam();
  TempFolder folder;
  const auto wav = folder.path() / "in.wav";
  const auto mp3 = folder.path() / "in.mp3";
  ASSERT_TRUE(RunTool("sox -R -n -r " + std::to_string(c.rate) + " -c " + std::to_string(c.channels) + " -b 16 '" +
                  wav.string() + "' synth 2.5 " + c.signal + " vol 0.7 2>/dev/null"));
  // -t: no information frame; where one is written, neither decoder takes
  // it for audio.
  ASSERT_TRUE(RunTool(std::string("lame --quiet ") + (c.infoFrame ? "" : "-t ") + c.lame + " '" + wav.string() + "' '" +
                      mp3.string() + "'"));
  int channels = 0, rate = 0;
  const std::vector<std::int16_t> ours = DecodeOurs(mp3, &channels, &rate);
  const std::vector<std::int16_t> reference = DecodeReference(mp3);
  ASSERT_FALSE(reference.empty());
  EXPECT_EQ(rate, c.rate);
  // As long as the reference's, also where the lower rates' two-frame units
  // end after an odd number of frames.
  EXPECT_EQ(ours.size(), reference.size());
  const std::size_t common = std::min(ours.size(), reference.size());
  EXPECT_LT(RmsDifferenceDb(ours, reference, common), -90.0)
      << "reference level " << RmsDb(reference) << " dB";
}

INSTANTIATE_TEST_SUITE_P(Signals, Layer3Accuracy, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velto::test
