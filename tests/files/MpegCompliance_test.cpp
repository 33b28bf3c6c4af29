// The decoder on the compliance streams of the MPEG audio standard (layers
// I, II and III), held to the standard's test for a full-accuracy decoder
// against their reference outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "files/mp3/Mp3Decode.h"

#include "files/mp3/Mp3Source.h"
#include "files/mp3/MpegAudioStream.h"
#include "files/MpegCompliance.h"

namespace velto::test {
namespace {

struct ComplianceCase {
  const char* stream;
  bool paddedReference = false;  // layers I and II: the reference runs on in zeros to a round length
  int silentFrames = 0;          // first frames whose reservoir data lies before the stream: silent
                                 // here, left out of the reference
};

void PrintTo(const ComplianceCase& c, std::ostream* out) { *out << c.stream; }

constexpr ComplianceCase kStreams[] = {
    {"l1-fl1", true},       {"l1-fl2", true},       {"l1-fl3", true},      {"l1-fl4", true},
    {"l1-fl5", true},       {"l1-fl6", true},       {"l1-fl7", true},      {"l1-fl8", true},
    {"l2-fl10", true},      {"l2-fl11", true},      {"l2-fl12", true},     {"l2-fl13", true},
    {"l2-fl14", true},      {"l2-fl15", true},      {"l2-fl16", true},     {"l3-compl"},
    {"l3-he_32khz"},        {"l3-he_44khz"},        {"l3-he_48khz"},       {"l3-he_free"},
    {"l3-hecommon"},        {"l3-si"},              {"l3-si_block"},       {"l3-si_huff"},
    {"l3-sin1k0db", false, 2},
};

class ComplianceStreams : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = ComplianceFolder();
    if (folder_.empty()) GTEST_SKIP() << "the MPEG audio compliance streams (shared/conformance/mpeg-audio) are not here";
  }
  std::filesystem::path folder_;
};

class MpegCompliance : public ComplianceStreams, public ::testing::WithParamInterface<ComplianceCase> {};

// The last sample of the reference that is not zero, plus one.
std::size_t SignalEnd(const std::vector<std::int16_t>& samples) {
  std::size_t end = samples.size();
  while (end > 0 && samples[end - 1] == 0) --end;
  return end;
}

TEST_P(MpegCompliance, DecodesToFullAccuracy) {
  const ComplianceCase& c = GetParam();
  const std::vector<std::int16_t> reference = ReadPcm16(folder_ / (std::string(c.stream) + ".pcm"));
  int channels = 0;
  std::vector<std::int16_t> ours = DecodeOurs(folder_ / (std::string(c.stream) + ".bit"), &channels);
  ASSERT_FALSE(reference.empty());
  ASSERT_GT(channels, 0);
  const auto silent = static_cast<std::size_t>(c.silentFrames * 1152 * channels);
  ASSERT_GE(ours.size(), silent);
  EXPECT_TRUE(std::all_of(ours.begin(), ours.begin() + static_cast<std::ptrdiff_t>(silent),
                          [](std::int16_t v) { return v == 0; }));
  ours.erase(ours.begin(), ours.begin() + static_cast<std::ptrdiff_t>(silent));
  // Every frame of the stream is decoded. (The layer I and II references go
  // on after the last frame with what the filterbank still holds, under 512
  // samples; ours stops with the last frame, as the reference decoder of the
  // other tests does.)
  const std::size_t signal = c.paddedReference ? SignalEnd(reference) : reference.size();
  ASSERT_GT(ours.size() + static_cast<std::size_t>(512 * channels), signal);
  const Accuracy accuracy = CompareWithReference(ours, reference, std::min(ours.size(), reference.size()));
  EXPECT_TRUE(accuracy.FullAccuracy()) << "RMS " << accuracy.rmsLsb << " steps, largest difference "
                                       << accuracy.largest << " at sample " << accuracy.at;
}

INSTANTIATE_TEST_SUITE_P(Streams, MpegCompliance, ::testing::ValuesIn(kStreams), [](const auto& info) {
  std::string name = info.param.stream;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
});

// Decoded on two channels, a stream whose frames change between one
// channel and two follows each frame's mode; its reference holds one
// channel for the single-channel frames.
std::vector<std::int16_t> DecodeOnTwoChannels(const std::filesystem::path& path) {
  char programPath[1024];
  HostToProgramPath(path.string().c_str(), programPath);
  Mp3Source source;
  MpegAudioStream decoder;
  std::int32_t rate = 0, stereo = 0;
  if (!source.Open(programPath) || Failed(decoder.Open(source.Get(), &rate, &stereo, true, 0, 2))) return {};
  std::vector<std::int16_t> samples;
  std::uint8_t block[kMp3BlockBytes];
  for (std::int32_t got; (got = decoder.Read(block, kMp3BlockBytes)) > 0;) CollectSamples(&samples, block, got);
  return samples;
}

TEST_F(ComplianceStreams, FramesChangingTheirChannelModeDecodeToFullAccuracy) {
  const std::vector<std::uint8_t> stream = ReadBytes(folder_ / "l3-he_mode.bit");
  const std::vector<std::int16_t> reference = ReadPcm16(folder_ / "l3-he_mode.pcm");
  const std::vector<int> frameChannels = Mpeg1Layer3FrameChannels(stream);
  ASSERT_EQ(frameChannels.size(), 128u);
  ASSERT_EQ(frameChannels.front(), 1);
  std::vector<std::int16_t> expected;
  std::size_t at = 0;
  for (const int channels : frameChannels) {
    for (int i = 0; i < 1152 && at < reference.size(); ++i) {
      expected.push_back(reference[at]);
      expected.push_back(reference[at + (channels == 2 ? 1 : 0)]);
      at += static_cast<std::size_t>(channels);
    }
  }
  const std::vector<std::int16_t> ours = DecodeOnTwoChannels(folder_ / "l3-he_mode.bit");
  ASSERT_GE(ours.size(), expected.size());
  const Accuracy accuracy = CompareWithReference(ours, expected, expected.size());
  EXPECT_TRUE(accuracy.FullAccuracy()) << "RMS " << accuracy.rmsLsb << " steps, largest difference "
                                       << accuracy.largest << " at sample " << accuracy.at;

  // The import keeps the first frame's single channel: the two-channel
  // frames come as the mean of their channels, and none is lost. The frames
  // where the channels change are held to the same accuracy as the rest.
  int channels = 0;
  const std::vector<std::int16_t> imported = DecodeOurs(folder_ / "l3-he_mode.bit", &channels);
  EXPECT_EQ(channels, 1);
  ASSERT_GE(imported.size(), frameChannels.size() * 1152);
  double largest = 0;
  std::size_t worst = 0;
  for (std::size_t i = 0; i < expected.size() / 2; ++i) {
    const double mean = (expected[2 * i] + expected[2 * i + 1]) / 2.0;
    if (std::abs(imported[i] - mean) > largest) {
      largest = std::abs(imported[i] - mean);
      worst = i;
    }
  }
  EXPECT_LE(largest, 1.0) << "at frame " << worst / 1152 << " sample " << worst % 1152;
}

}  // namespace
}  // namespace velto::test
