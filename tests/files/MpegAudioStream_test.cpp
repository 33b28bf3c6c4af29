// The decoder as a stream: reads and peeks of any size, seeking, output
// channel choices, rate reduction, gain, mix matrix and equalisers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "files/Mp3Oracle.h"
#include "files/mp3/MpegAudioStream.h"
#include "files/streams/StreamFile.h"
#include "support/TempFolder.h"

namespace velto::test {
namespace {

// Bytes in memory seen as a source that can only be read on (a pipe, a
// network stream): it can be peeked but not sought.
class SequentialBytes : public Stream {
 public:
  // The byte count must fit a 32-bit signed integer, because that is the length handed to Init.
  explicit SequentialBytes(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
    Init(kStreamReadable, 0, static_cast<std::int32_t>(bytes_.size()));
  }
  // Closes while this class's members still exist. By the time the base destructor runs, bytes_ is
  // gone and a virtual call would no longer reach the overrides below.
  ~SequentialBytes() override { Close(); }

 protected:
  // Copies by way of RawPeek and then moves on by what that delivered, so a read near the end
  // comes back short and a read at the end gives 0.
  std::int32_t RawRead(void* buffer, std::int32_t count) override {
    const std::int32_t n = RawPeek(buffer, count);
    at_ += static_cast<std::size_t>(n);
    return n;
  }
  // Answers how many bytes could be delivered. With a null buffer nothing is copied but the count
  // still stands, so RawRead with null skips bytes.
  std::int32_t RawPeek(void* buffer, std::int32_t count) override {
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(count), bytes_.size() - at_);
    if (buffer != nullptr) std::memcpy(buffer, bytes_.data() + at_, n);
    return static_cast<std::int32_t>(n);
  }

 private:
  std::vector<std::uint8_t> bytes_;
  // Grows by amounts RawPeek has already cut to what is left, so it stays at or below
  // bytes_.size() and the subtraction there cannot wrap.
  std::size_t at_ = 0;
};

// Each test gets a fresh folder with two encoded files. Open puts a new decoder on one of them and
// ReadAll16 drains it; tests call Open again to compare two settings, since nothing set through
// Ctrl carries over to a new decoder.
class DecoderStream : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTool("lame") || !HaveTool("sox")) GTEST_SKIP() << "encoder tools missing";
    // The two channels carry different tones, so a swap or a mix of channels shows up in the
    // samples.
    Make("stereo.mp3", 2, "sine 440 sine 3000", "-b 128 -m j");
    Make("mono.mp3", 1, "sine 1000", "-b 64 -m m");
  }
  // Writes 1.5 seconds at half of full scale to in.wav, which each call overwrites, and encodes
  // that. The -R of sox keeps its dither the same from run to run, and the -t of lame leaves out
  // the Info frame, so the stream starts with audio.
  void Make(const char* name, int channels, const char* signal, const char* options) {
    const auto wav = folder_.path() / "in.wav";
    ASSERT_TRUE(RunTool("sox -R -n -r 44100 -c " + std::to_string(channels) + " -b 16 '" + wav.string() +
                        "' synth 1.5 " + signal + " vol 0.5 2>/dev/null"));
    ASSERT_TRUE(RunTool(std::string("lame --quiet -t ") + options + " '" + wav.string() + "' '" +
                        (folder_.path() / name).string() + "'"));
  }
  // Opens a decoder on the named file; answers its Open result.
  Outcome Open(const char* name, bool sixteen = true, int reduction = 0, int channels = 0) {
    file_ = std::make_unique<FileStream>();
    // A new decoder starts without the gain, matrix, equaliser or seek flag of the one before.
    // With sixteen false it delivers floats; rate_ and stereo_ are filled in by its Open.
    decoder_ = std::make_unique<MpegAudioStream>();
    if (Failed(file_->Open((folder_.path() / name).c_str(), 2))) return Outcome::Failed;
    return decoder_->Open(file_.get(), &rate_, &stereo_, sixteen, reduction, channels);
  }
  // Drains the decoder from where it stands, so it needs 16-bit output and leaves the stream at
  // its end. The block is one MPEG-1 layer III stereo unit: 1152 samples x 2 channels x 2 bytes =
  // 4608 bytes. Read answers in bytes, hence the halving.
  std::vector<std::int16_t> ReadAll16() {
    std::vector<std::int16_t> samples;
    std::int16_t block[2304];
    for (;;) {
      const std::int32_t got = decoder_->Read(block, sizeof block);
      if (got <= 0) break;
      samples.insert(samples.end(), block, block + got / 2);
    }
    return samples;
  }
  TempFolder folder_;
  // Declared before decoder_ so that it is destroyed after it: the decoder is given a bare pointer
  // to this file.
  std::unique_ptr<FileStream> file_;
  std::unique_ptr<MpegAudioStream> decoder_;
  // stereo_ is a flag, 1 for two channels and 0 for one, not a channel count.
  std::int32_t rate_ = 0, stereo_ = 0;
};

TEST_F(DecoderStream, ReadsOfAnySizeGiveTheSameSamples) {
  ASSERT_EQ(Open("stereo.mp3"), Outcome::Done);
  const std::vector<std::int16_t> whole = ReadAll16();
  ASSERT_EQ(Open("stereo.mp3"), Outcome::Done);
  std::vector<std::int16_t> pieces;
  std::int16_t part[100];
  for (;;) {
    std::int16_t peeked = 0;
    // Must not move the stream: the read that follows has to start with this same sample. At the
    // end the loop leaves before the two are compared.
    decoder_->Peek(&peeked, 2);
    // 100 bytes are 50 samples, and 4608 is not a multiple of 100, so some reads straddle two
    // units: after 46 reads 8 bytes of the first are left.
    const std::int32_t got = decoder_->Read(part, 100);
    if (got <= 0) break;
    EXPECT_EQ(peeked, part[0]);
    pieces.insert(pieces.end(), part, part + got / 2);
  }
  EXPECT_EQ(pieces, whole);
  EXPECT_EQ(decoder_->Ctrl(StreamCtrl::kInputExhausted), 1);
}

TEST_F(DecoderStream, LengthEstimateMatchesAConstantRateFile) {
  ASSERT_EQ(Open("stereo.mp3"), Outcome::Done);
  EXPECT_EQ(rate_, 44100);
  EXPECT_EQ(stereo_, 1);
  // Asked before anything is read. It is an estimate in bytes of output, so two units of 4608
  // bytes are allowed either way.
  const std::int32_t length = decoder_->Ctrl(StreamCtrl::kLength);
  const auto decoded = static_cast<std::int32_t>(ReadAll16().size() * 2);
  EXPECT_NEAR(length, decoded, 4608 * 2);
}

TEST_F(DecoderStream, SeekingToTheStartRepeatsTheFirstRead) {
  ASSERT_EQ(Open("stereo.mp3"), Outcome::Done);
  std::vector<std::int16_t> first(2304), again(2304);
  decoder_->Read(first.data(), 4608);
  // A null buffer discards the output. With the first read this stops at byte 24608, which is 1568
  // bytes into the sixth unit, so the seek back starts from a half-used unit.
  decoder_->Read(nullptr, 20000);
  EXPECT_EQ(decoder_->Seek(0), 0);
  decoder_->Read(again.data(), 4608);
  // Exact equality: no trace of the later units may remain in the decoder's state after the seek.
  EXPECT_EQ(first, again);
}

TEST_F(DecoderStream, SeekingToTheStartPassesOverWhatIsNotAudio) {
  // Bytes that are not a stream, then lame's Info frame, then the audio.
  const auto wav = folder_.path() / "in.wav";
  ASSERT_TRUE(RunTool("sox -R -n -r 44100 -c 2 -b 16 '" + wav.string() + "' synth 1 sine 440 sine 660 vol 0.5 2>/dev/null"));
  const auto tagged = folder_.path() / "tagged.mp3";
  // No -t here, unlike Make, so lame puts its Info frame in front of the audio.
  ASSERT_TRUE(RunTool("lame --quiet -b 128 -m j '" + wav.string() + "' '" + tagged.string() + "'"));
  std::vector<std::uint8_t> bytes(300, 0x11);
  const std::vector<std::uint8_t> stream = ReadBytes(tagged);
  bytes.insert(bytes.end(), stream.begin(), stream.end());
  WriteBytes(folder_.path() / "lead.mp3", bytes);
  ASSERT_EQ(Open("lead.mp3"), Outcome::Done);
  const std::vector<std::int16_t> whole = ReadAll16();
  // As long as the reference decoder's output.
  if (HaveTool("mpg123")) {
    // The reference decodes the file without the 300 leading bytes. An Info frame taken for sound
    // would make ours 2304 samples longer.
    EXPECT_EQ(whole.size(), DecodeReference(tagged).size());
  }
  EXPECT_EQ(decoder_->Seek(0), 0);
  std::vector<std::int16_t> again(2304 * 3);
  // Three whole units, so that a lead or Info frame wrongly replayed after the seek would shift
  // the samples and show.
  ASSERT_EQ(decoder_->Read(again.data(), 4608 * 3), 4608 * 3);
  EXPECT_TRUE(std::equal(again.begin(), again.end(), whole.begin()));
}

// lame -p puts a check word after each header, the Info frame's too, but
// writes the Info tag where it would stand without one.
TEST_F(DecoderStream, AnInfoFrameBehindACheckWordIsPassedOver) {
  if (!HaveTool("mpg123")) GTEST_SKIP() << "mpg123 is not installed";
  const auto wav = folder_.path() / "in.wav";
  ASSERT_TRUE(RunTool("sox -R -n -r 44100 -c 2 -b 16 '" + wav.string() + "' synth 1 sine 440 vol 0.5 2>/dev/null"));
  const auto checked = folder_.path() / "checked.mp3";
  ASSERT_TRUE(RunTool("lame --quiet -p -b 128 -m j '" + wav.string() + "' '" + checked.string() + "'"));
  ASSERT_EQ(Open("checked.mp3"), Outcome::Done);
  const std::vector<std::int16_t> whole = ReadAll16();
  const std::vector<std::int16_t> reference = DecodeReference(checked);
  EXPECT_EQ(whole.size(), reference.size());
  // The sound starts where the reference's does, not a frame of silence later.
  ASSERT_GE(whole.size(), 4608u);
  ASSERT_GE(reference.size(), 4608u);
  // Equal lengths alone would not prove the alignment, so the first two frames (4608 samples) are
  // compared as sound too.
  EXPECT_LT(RmsDifferenceDb(whole, reference, 4608), -80);
}

// A source read only onwards starting with an ID3v2 tag (holding bytes that
// look like frame headers) and then bytes that are not a stream decodes as
// the plain file does.
TEST_F(DecoderStream, ASequentialSourcePassesOverTagsAndLeadingBytes) {
  // The size holds seven bits to a byte: 0x17 x 128 + 0x70 = 23 x 128 + 112 = 3056. It does not
  // count the ten-byte header or the footer, which the flag 0x10 announces.
  std::vector<std::uint8_t> bytes = {'I', 'D', '3', 4, 0, 0x10, 0, 0, 0x17, 0x70};  // 3,056 bytes and a footer
  // Puts the pair FF FB at every 417th byte, eight times in all, where a search for a header that
  // ignored the tag's size could stop.
  for (int i = 0; i < 3056; ++i) bytes.push_back(i % 417 == 0 ? 0xFF : i % 417 == 1 ? 0xFB : 0x55);
  bytes.insert(bytes.end(), {'3', 'D', 'I', 4, 0, 0x10, 0, 0, 0x17, 0x70});
  bytes.insert(bytes.end(), 300, 0x11);
  const std::vector<std::uint8_t> stream = ReadBytes(folder_.path() / "stereo.mp3");
  bytes.insert(bytes.end(), stream.begin(), stream.end());
  ASSERT_EQ(Open("stereo.mp3"), Outcome::Done);
  const std::vector<std::int16_t> plain = ReadAll16();
  SequentialBytes source(bytes);
  decoder_ = std::make_unique<MpegAudioStream>();
  ASSERT_EQ(decoder_->Open(&source, &rate_, &stereo_, true, 0, 0), Outcome::Done);
  EXPECT_EQ(rate_, 44100);
  const std::vector<std::int16_t> read = ReadAll16();
  EXPECT_EQ(read, plain);
  // source is a local and ends with this test, while decoder_ would live on in the fixture, so the
  // decoder has to go first.
  decoder_.reset();
}

// A unit of the lower rates is two frames. A stream of an odd number of
// them ends half-way through its last unit, for reads and seeks alike.
TEST_F(DecoderStream, AStreamEndsWithItsLastFrameInsideAUnit) {
  Make("low.mp3", 1, "sine 700", "-b 32 -m m --resample 22.05");
  std::vector<std::uint8_t> bytes = ReadBytes(folder_.path() / "low.mp3");
  // Cut after an odd number of frames (MPEG-2 layer III: 72000 x kbit/s / rate bytes).
  std::size_t at = 0;
  // Walks from header to header: 72000 x 32 / 22050 is 104 in whole numbers, plus one byte when
  // the padding bit in the header's third byte is set.
  for (int frame = 0; frame < 25; ++frame) at += 72000 * 32 / 22050 + ((bytes[at + 2] >> 1) & 1);
  ASSERT_LE(at, bytes.size());
  bytes.resize(at);
  WriteBytes(folder_.path() / "odd.mp3", bytes);
  ASSERT_EQ(Open("odd.mp3"), Outcome::Done);
  EXPECT_EQ(rate_, 22050);
  const std::vector<std::int16_t> whole = ReadAll16();
  // 25 frames of 576 samples are 14400: twelve units of 1152 and one half unit.
  ASSERT_EQ(whole.size(), 25u * 576);
  if (HaveTool("mpg123")) {
    const std::vector<std::int16_t> reference = DecodeReference(folder_.path() / "odd.mp3");
    ASSERT_EQ(reference.size(), whole.size());
    EXPECT_LT(RmsDifferenceDb(whole, reference, whole.size()), -90.0);
  }
  EXPECT_EQ(decoder_->Ctrl(StreamCtrl::kAtEnd), 1);
  // Into the last half unit: its samples up to the end, then nothing.
  const auto end = static_cast<std::int32_t>(whole.size() * 2);
  // The end is byte 28800 and the last half unit starts at 12 x 2304 = 27648, so the target 28600
  // lies inside it with 200 bytes, or 100 samples, to go.
  ASSERT_EQ(decoder_->Seek(end - 200), end - 200);
  std::vector<std::int16_t> tail(500);
  ASSERT_EQ(decoder_->Read(tail.data(), 1000), 200);
  EXPECT_LT(RmsDifferenceDb(std::vector<std::int16_t>(tail.begin(), tail.begin() + 100),
                            std::vector<std::int16_t>(whole.end() - 100, whole.end()), 100),
            -90.0);
  // Past the end: the end.
  EXPECT_EQ(decoder_->Seek(end + 300), end);
  EXPECT_EQ(decoder_->Read(tail.data(), 1000), 0);
}

TEST_F(DecoderStream, SeekingIntoTheMiddleMatchesAStraightRead) {
  ASSERT_EQ(Open("stereo.mp3"), Outcome::Done);
  const std::vector<std::int16_t> whole = ReadAll16();
  // Targets lie inside a unit, on a unit's start and near a unit's end, where the read of 1000
  // bytes runs on into the next one. They go back and forth, and each is a multiple of 4 so that
  // it falls on a left sample.
  for (std::int32_t target : {4608 * 20 + 100, 4608 * 7, 4608 * 30 + 4000}) {
    ASSERT_EQ(decoder_->Seek(target), target);
    std::vector<std::int16_t> got(500);
    ASSERT_EQ(decoder_->Read(got.data(), 1000), 1000);
    const std::vector<std::int16_t> expected(whole.begin() + target / 2, whole.begin() + target / 2 + 500);
    // Near equality is enough here, unlike for a seek to the start. A layer III frame leans on the
    // frames before it, for its bit reservoir and its overlap, so the seek has to bring these
    // back.
    EXPECT_LT(RmsDifferenceDb(got, expected, 500), -90.0) << target;
  }
}

TEST_F(DecoderStream, StereoToMonoGivesTheMean) {
  ASSERT_EQ(Open("stereo.mp3", false), Outcome::Done);
  std::vector<float> both(2304);
  decoder_->Read(both.data(), 2304 * 4);
  // Overwrites the first unit, so the comparison is made on the second; the mono reads below do
  // the same to stay in step.
  decoder_->Read(both.data(), 2304 * 4);
  ASSERT_EQ(Open("stereo.mp3", false, 0, 1), Outcome::Done);
  EXPECT_EQ(stereo_, 0);
  std::vector<float> mono(1152);
  decoder_->Read(mono.data(), 1152 * 4);
  decoder_->Read(mono.data(), 1152 * 4);
  // The floats are on the 16-bit scale, so the tolerance is a twentieth of one step.
  for (int i = 0; i < 1152; ++i) EXPECT_NEAR(mono[i], (both[2 * i] + both[2 * i + 1]) / 2, 0.05f);
}

TEST_F(DecoderStream, MonoToStereoAndMixedMonoGiveEqualChannels) {
  for (const char* name : {"mono.mp3", "stereo.mp3"}) {
    // Asks for 2 on the mono file and -2 on the stereo file; both must come out as two equal
    // channels.
    ASSERT_EQ(Open(name, true, 0, name[0] == 'm' ? 2 : -2), Outcome::Done);
    EXPECT_EQ(stereo_, 1);
    std::vector<std::int16_t> samples(2304);
    decoder_->Read(samples.data(), 4608);
    decoder_->Read(samples.data(), 4608);
    for (int i = 0; i < 1152; ++i) ASSERT_EQ(samples[2 * i], samples[2 * i + 1]) << name;
  }
}

TEST_F(DecoderStream, RateReductionHalvesAndQuarters) {
  struct Case {
    int reduction;
    std::int32_t rate;
    std::int32_t block;
  };
  // The full block of 4608 bytes shrinks with the rate: 2304 at half, 1152 at a quarter. Reduction
  // 5 must give the same rate and block as 2.
  for (const Case c : {Case{1, 22050, 2304}, Case{2, 11025, 1152}, Case{5, 11025, 1152}}) {
    ASSERT_EQ(Open("stereo.mp3", true, c.reduction), Outcome::Done);
    EXPECT_EQ(rate_, c.rate);
    EXPECT_EQ(decoder_->OutputBlockSize(), c.block);
    const std::vector<std::int16_t> samples = ReadAll16();
    EXPECT_GT(RmsDb(samples), -20.0);  // the 440 Hz tone survives
  }
}

TEST_F(DecoderStream, FloatOutputPassesFullScale) {
  ASSERT_EQ(Open("stereo.mp3", false), Outcome::Done);
  // The tones peak near 16384, half of full scale, so four times that is about 65536: beyond 16
  // bits, which floats must keep and 16-bit output must clamp.
  const float gain = 4.0f;
  decoder_->Ctrl(MpegCtrl::kSetGain, const_cast<float*>(&gain));
  std::vector<float> samples(2304 * 10);
  // Ten units, so that plenty of sound follows the change of gain.
  decoder_->Read(samples.data(), static_cast<std::int32_t>(samples.size() * 4));
  float peak = 0;
  for (float v : samples) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 32768.0f);

  ASSERT_EQ(Open("stereo.mp3", true), Outcome::Done);
  decoder_->Ctrl(MpegCtrl::kSetGain, const_cast<float*>(&gain));
  const std::vector<std::int16_t> clamped = ReadAll16();
  // Both limits must be reached exactly; samples that wrapped round would not settle there.
  EXPECT_EQ(*std::max_element(clamped.begin(), clamped.end()), 32767);
  EXPECT_EQ(*std::min_element(clamped.begin(), clamped.end()), -32768);
}

TEST_F(DecoderStream, MixMatrixSwapsChannelsAndIdentityChangesNothing) {
  ASSERT_EQ(Open("stereo.mp3"), Outcome::Done);
  const std::vector<std::int16_t> plain = ReadAll16();
  ASSERT_EQ(Open("stereo.mp3"), Outcome::Done);
  const float identity[9] = {1, 0, 1, 0, 1, 1, 0.5f, 0.5f, 1};
  decoder_->Ctrl(MpegCtrl::kSetMixMatrix, const_cast<float*>(identity));
  EXPECT_EQ(ReadAll16(), plain);
  ASSERT_EQ(Open("stereo.mp3"), Outcome::Done);
  // Differs from the identity in the first two entries of its first two rows of three, which are
  // exchanged.
  const float swap[9] = {0, 1, 1, 1, 0, 1, 0.5f, 0.5f, 1};
  decoder_->Ctrl(MpegCtrl::kSetMixMatrix, const_cast<float*>(swap));
  const std::vector<std::int16_t> swapped = ReadAll16();
  ASSERT_EQ(swapped.size(), plain.size());
  // The first unit was decoded at open, before the matrix was set.
  for (std::size_t i = 4608; i + 1 < plain.size(); i += 2) {
    ASSERT_NEAR(swapped[i], plain[i + 1], 1) << i;
    ASSERT_NEAR(swapped[i + 1], plain[i], 1) << i;
  }
}

TEST_F(DecoderStream, EqualisersOfOnesChangeNothingAndZerosSilence) {
  ASSERT_EQ(Open("stereo.mp3"), Outcome::Done);
  const std::vector<std::int16_t> plain = ReadAll16();
  // Declared outside the loop, so the arrays outlive each decoding that uses them; the same 576
  // values serve both equaliser controls.
  const std::vector<float> ones(576, 1.0f), zeros(576, 0.0f);
  for (int code : {MpegCtrl::kSetSubbandEq, MpegCtrl::kSetLineEq}) {
    ASSERT_EQ(Open("stereo.mp3"), Outcome::Done);
    decoder_->Ctrl(code, const_cast<float*>(ones.data()));
    EXPECT_EQ(ReadAll16(), plain);
    ASSERT_EQ(Open("stereo.mp3"), Outcome::Done);
    decoder_->Ctrl(code, const_cast<float*>(zeros.data()));
    std::vector<std::int16_t> silent = ReadAll16();
    // Two units of 2304 samples each.
    silent.erase(silent.begin(), silent.begin() + 2 * 2304);  // the units before the setting took hold
    EXPECT_LT(RmsDb(silent), -80.0) << code;
  }
}

TEST_F(DecoderStream, FastSeekFlagIsAControl) {
  ASSERT_EQ(Open("stereo.mp3"), Outcome::Done);
  // The flag travels in the third argument, with no data pointer.
  EXPECT_EQ(decoder_->Ctrl(MpegCtrl::kSetFastSeek, nullptr, 1), 0);
  EXPECT_EQ(decoder_->Ctrl(MpegCtrl::kGetFastSeek), 1);
  // With the flag set, a seek to the start of a unit must still answer the exact target, and a
  // whole unit must follow. The samples themselves are not compared.
  EXPECT_EQ(decoder_->Seek(4608 * 10), 4608 * 10);
  std::vector<std::int16_t> samples(2304);
  EXPECT_EQ(decoder_->Read(samples.data(), 4608), 4608);
}

}  // namespace
}  // namespace velto::test
