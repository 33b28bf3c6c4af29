// WAVE and AIFF files to and from waves: what sox writes loads with the
// right samples, what we write sox reads back; loops become locators, moved
// files are found again, and bad files leave no wave behind.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include "files/audio/AudioFiles.h"
#include "files/AudioFilesTestSupport.h"
#include "files/FilesFixture.h"
#include "kernel/files/FileObject.h"
#include "kernel/memory/ObjectMemory.h"
#include "model/objects/Patch.h"
#include "model/objects/Reorganise.h"
#include "model/objects/Wave.h"
#include "support/FileSizeLimit.h"
#include "support/SoundFileFixture.h"

namespace velto::test {
namespace {

constexpr int kFrames = 1000;

class AudioFiles : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ForgetLocatedFolders();
    LoadAudioFile(nullptr, nullptr, nullptr, false);
  }

  Wave* Load(const std::string& name, bool alwaysNew = false) {
    return LoadAudioFile(project(), PathOf(name).c_str(), "w", alwaysNew);
  }
  static std::vector<std::int16_t> SamplesOf(const Wave* wave) {
    const auto* s = reinterpret_cast<const std::int16_t*>(wave->Samples());
    return {s, s + wave->dataSize / 2};
  }
  // A test signal: every 16-bit value pattern, or only the high bytes for
  // 8-bit files.
  static std::vector<std::int16_t> Signal(int channels, bool highBytesOnly, int frames = kFrames) {
    std::vector<std::int16_t> samples(std::size_t(frames * channels));
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const auto value = std::int16_t(std::uint16_t(i * 7919u + 12345u));
      samples[i] = highBytesOnly ? std::int16_t(value & ~0xFF) : value;
    }
    samples[0] = -32768;
    samples[1] = highBytesOnly ? 0x7F00 : 32767;
    return samples;
  }
  // The signal written by sox in the form its arguments give.
  std::filesystem::path SoxFile(const std::vector<std::int16_t>& signal, int channels, const std::string& form,
                                const std::string& name) {
    const auto raw = HostPathOf(name + ".src.raw");
    std::vector<std::uint8_t> bytes;
    for (std::int16_t s : signal) {
      bytes.push_back(std::uint8_t(s));
      bytes.push_back(std::uint8_t(std::uint16_t(s) >> 8));
    }
    WriteBytes(raw, bytes);
    const auto out = HostPathOf(name);
    EXPECT_TRUE(RunTool("sox -D -t raw -r 22050 -e signed -b 16 -L -c " + std::to_string(channels) + " " +
                        Quoted(raw) + " " + form + " " + Quoted(out)));
    return out;
  }
};

class FromSox : public AudioFiles, public ::testing::WithParamInterface<std::tuple<const char*, const char*, int>> {};

TEST_P(FromSox, LoadsEverySampleFormatSoxWrites) {
  if (!HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
  const auto [form, extension, channels] = GetParam();
  const bool eightBit = std::string(form).find("-b 8") != std::string::npos;
  const std::vector<std::int16_t> signal = Signal(channels, eightBit);
  const std::string name = std::string("sox.") + extension;
  SoxFile(signal, channels, form, name);
  Wave* wave = Load(name);
  ASSERT_NE(wave, nullptr) << form;
  EXPECT_EQ(wave->sampleRate, 22050);
  EXPECT_EQ(wave->channels, channels);
  EXPECT_EQ(wave->bitsPerSample, 16);
  EXPECT_EQ(SamplesOf(wave), signal) << form;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FromSox,
    ::testing::Values(std::make_tuple("-e unsigned -b 8", "wav", 1), std::make_tuple("-e signed -b 16", "wav", 2),
                      std::make_tuple("-e signed -b 24", "wav", 2), std::make_tuple("-e signed -b 32", "wav", 1),
                      std::make_tuple("-e floating-point -b 32", "wav", 2),
                      std::make_tuple("-e floating-point -b 64", "wav", 1),
                      std::make_tuple("-e signed -b 8", "aiff", 2), std::make_tuple("-e signed -b 16", "aif", 1),
                      std::make_tuple("-e signed -b 24", "aiff", 2), std::make_tuple("-e signed -b 32", "aiff", 1),
                      std::make_tuple("-e floating-point -b 32", "aifc", 2),
                      std::make_tuple("-e signed -b 16 --comment extra-chunk", "wav", 2)));

class ToSox : public AudioFiles, public ::testing::WithParamInterface<std::tuple<FileTypeCode, int>> {};

TEST_P(ToSox, WrittenFilesReadBackInSox) {
  if (!HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
  const auto [type, channels] = GetParam();
  const std::vector<std::int16_t> signal = Signal(channels, false);
  const std::string name = type == kAiffType ? "out.Aif" : "out.Wav";
  ASSERT_EQ(test::WriteSoundFixture(PathOf(name).c_str(), type, 32000, channels, signal.data(),
                                    std::int32_t(signal.size() * 2)),
            Outcome::Done);
  const auto file = HostPathOf(name);
  EXPECT_EQ(std::filesystem::file_size(file), signal.size() * 2 + (type == kAiffType ? 54 : 44));
  EXPECT_EQ(SoxInfo(file, "-r"), "32000");
  EXPECT_EQ(SoxInfo(file, "-c"), std::to_string(channels));
  EXPECT_EQ(SoxInfo(file, "-s"), std::to_string(kFrames));
  EXPECT_EQ(SoxSamples(file), signal);
}

INSTANTIATE_TEST_SUITE_P(Formats, ToSox,
                         ::testing::Combine(::testing::Values(kAiffType, kWaveType), ::testing::Values(1, 2)));

TEST_F(AudioFiles, EightBitFilesWidenByTheirOwnCoding) {
  WriteBytesTo(HostPathOf("u8.wav"), WaveFile({Chunk("fmt ", WaveFmt(1, 1, 22050, 8), false),
                                               Chunk("data", {0x80, 0x00, 0xFF}, false)}));
  Wave* wave = Load("u8.wav");
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(wave->bitsPerSample, 16);
  EXPECT_EQ(SamplesOf(wave), (std::vector<std::int16_t>{0, -32768, 32512}));

  WriteBytesTo(HostPathOf("s8.aif"), AiffFile({Chunk("COMM", AiffComm(1, 3, 8, 22050), true),
                                               Chunk("SSND", AiffSsnd({0x80, 0x00, 0x7F}), true)}));
  Wave* aiff = Load("s8.aif");
  ASSERT_NE(aiff, nullptr);
  EXPECT_EQ(SamplesOf(aiff), (std::vector<std::int16_t>{-32768, 0, 32512}));
}

TEST_F(AudioFiles, OddAndUnknownChunksAreSteppedOver) {
  WriteBytesTo(HostPathOf("odd.wav"),
               WaveFile({Chunk("junk", {1, 2, 3}, false), Chunk("fmt ", WaveFmt(1, 1, 8000, 16), false),
                         Chunk("LIST", {9}, false), Chunk("data", {0x34, 0x12, 0xFF, 0xFF}, false)}));
  Wave* wave = Load("odd.wav");
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(SamplesOf(wave), (std::vector<std::int16_t>{0x1234, -1}));
}

// 16-bit samples, read straight into the wave, lie there page for page like
// the file's data wherever the (even) data begins, 44 bytes in as well,
// which the header's alignment alone misses by 4; the wave holds exactly
// the file's samples, however much room the placing took.
TEST_F(AudioFiles, SixteenBitSamplesLiePageForPageLikeTheFilesData) {
  std::vector<std::uint8_t> data;
  for (int i = 0; i < 3000; ++i) data.push_back(std::uint8_t(i * 37 + 11));
  const std::vector<std::int16_t> expected = [&] {
    std::vector<std::int16_t> samples;
    for (std::size_t i = 0; i < data.size(); i += 2) samples.push_back(std::int16_t(data[i] | (data[i + 1] << 8)));
    return samples;
  }();
  for (const std::size_t junk : {std::size_t{0}, std::size_t{1}, std::size_t{20}, std::size_t{4001}, std::size_t{6000}}) {
    std::vector<std::vector<std::uint8_t>> chunks;
    if (junk > 0) chunks.push_back(Chunk("junk", std::vector<std::uint8_t>(junk), false));
    chunks.push_back(Chunk("fmt ", WaveFmt(1, 2, 44100, 16), false));
    chunks.push_back(Chunk("data", data, false));
    const std::string name = "placed" + std::to_string(junk) + ".wav";
    WriteBytesTo(HostPathOf(name), WaveFile(chunks));
    const std::size_t dataStart = 12 + (junk > 0 ? 8 + junk + junk % 2 : 0) + 8 + 16 + 8;
    Wave* wave = Load(name, true);
    ASSERT_NE(wave, nullptr) << junk;
    EXPECT_EQ(SamplesOf(wave), expected) << junk;
    const auto samplesAt = reinterpret_cast<std::uintptr_t>(wave->Samples());
    EXPECT_EQ((samplesAt - dataStart) % 4096, 0u) << junk << " at " << dataStart;
    EXPECT_TRUE(TheObjectMemory().CheckHeap()) << junk;
    DeleteWave(wave);
  }
}

// The samples of a wave placed like a 44-byte header's data lie a few
// bytes behind the wave's header. They stay the wave's own when the object
// memory moves it and when it is cut shorter. A project keeps the samples
// alone: its file is the one an unplaced wave with the same samples makes,
// and reads back whole.
TEST_F(AudioFiles, APlacedWaveStaysWholeWhenMovedShortenedAndKeptInAProject) {
  const std::vector<std::int16_t> signal = Signal(2, false, 3000);
  std::vector<std::uint8_t> data;
  for (const std::int16_t s : signal) {
    data.push_back(std::uint8_t(s));
    data.push_back(std::uint8_t(std::uint16_t(s) >> 8));
  }
  WriteBytesTo(HostPathOf("placed.wav"),
               WaveFile({Chunk("fmt ", WaveFmt(1, 2, 22050, 16), false), Chunk("data", data, false)}));
  Wave* wave = Load("placed.wav", true);
  ASSERT_NE(wave, nullptr);
  ASSERT_NE(reinterpret_cast<std::uintptr_t>(wave->Samples()) % alignof(Wave), 0u) << "not placed behind a pad";
  NewPatch(project(), true)->wave = wave;
  const Wave* const before = wave;

  ASSERT_TRUE(MoveAllProjectObjects());
  ASSERT_NE(project()->patches, nullptr);
  wave = project()->patches->wave;
  ASSERT_NE(wave, before);
  ASSERT_EQ(wave, project()->waves);
  EXPECT_EQ(SamplesOf(wave), signal);
  EXPECT_TRUE(TheObjectMemory().CheckHeap());

  constexpr std::int32_t kKept = 2000 * 4;
  ShrinkWave(wave, kKept);
  ASSERT_EQ(wave->dataSize, kKept);
  EXPECT_EQ(ObjectSize(wave), static_cast<std::uint64_t>(wave->BytesBeforeSamples() + kKept));
  const std::vector<std::int16_t> kept(signal.begin(), signal.begin() + kKept / 2);
  EXPECT_EQ(SamplesOf(wave), kept);
  EXPECT_TRUE(TheObjectMemory().CheckHeap());

  ASSERT_NE(wave->samplesPad, 0) << "the pad moves with the wave";
  wave->sourcePath[0] = '\0';
  ASSERT_EQ(SaveProject(PathOf("placed.Vlt").c_str()), Outcome::Done);
  wave = project()->patches->wave;  // a save may move it
  Wave* unplaced = NewWave(project(), wave->name, kKept);
  ASSERT_NE(unplaced, nullptr);
  ASSERT_EQ(unplaced->samplesPad, 0);
  std::memcpy(unplaced->Samples(), kept.data(), kKept);
  unplaced->sampleRate = wave->sampleRate;
  unplaced->channels = wave->channels;
  CopyWaveLocators(unplaced, wave);
  project()->patches->wave = unplaced;
  DeleteWave(wave);
  ASSERT_EQ(SaveProject(PathOf("unplaced.Vlt").c_str()), Outcome::Done) << ::testing::PrintToString(Shown());
  EXPECT_EQ(Bytes(HostPathOf("placed.Vlt")), Bytes(HostPathOf("unplaced.Vlt")));

  Project* read = ReadProject(PathOf("placed.Vlt").c_str());
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read->waves, nullptr);
  EXPECT_EQ(SamplesOf(read->waves), kept);
}

TEST_F(AudioFiles, LoopsBecomeLocatorsWhenTheyMakeSense) {
  // WAVE: the first sampler loop, its end clamped to the frames there are.
  std::vector<std::uint8_t> smpl(60, 0);
  smpl[28] = 1;                            // one loop
  smpl[44] = 2;                            // start 2
  smpl[48] = 0x40;                         // end 64
  WriteBytesTo(HostPathOf("loop.wav"), WaveFile({Chunk("fmt ", WaveFmt(1, 1, 8000, 16), false),
                                                 Chunk("data", std::vector<std::uint8_t>(20), false),
                                                 Chunk("smpl", smpl, false)}));
  Wave* wave = Load("loop.wav");
  ASSERT_NE(wave, nullptr);
  EXPECT_STREQ(wave->locators[0].label, "LpStart");
  EXPECT_EQ(wave->locators[0].frame, 2);
  EXPECT_STREQ(wave->locators[1].label, "LpEnd");
  EXPECT_EQ(wave->locators[1].frame, 10);

  // The file names the loop's last frame; the locator marks the frame after it.
  smpl[48] = 0xE7;  // end 999
  smpl[49] = 0x03;
  WriteBytesTo(HostPathOf("inclusive.wav"), WaveFile({Chunk("fmt ", WaveFmt(1, 1, 8000, 16), false),
                                                      Chunk("data", std::vector<std::uint8_t>(4000), false),
                                                      Chunk("smpl", smpl, false)}));
  Wave* inclusive = Load("inclusive.wav");
  ASSERT_NE(inclusive, nullptr);
  EXPECT_EQ(inclusive->locators[0].frame, 2);
  EXPECT_EQ(inclusive->locators[1].frame, 1000);

  // AIFF: the sustain loop's markers; an end before the start gives none.
  auto aiffWithLoop = [](std::uint32_t start, std::uint32_t end) {
    const auto mark = ChunkBytes().Be16(2).Be16(1).Be32(start).Byte(3).Byte('b').Byte('e').Byte('g').Be16(2).Be32(end).Byte(0).Byte(0);
    const auto inst = ChunkBytes().Be32(0).Be32(0).Be16(1).Be16(1).Be16(2).Be16(0).Be16(0).Be16(0);
    return AiffFile({Chunk("COMM", AiffComm(1, 2000, 16, 44100), true),
                     Chunk("SSND", AiffSsnd(std::vector<std::uint8_t>(4000)), true), Chunk("MARK", mark.Get(), true),
                     Chunk("INST", inst.Get(), true)});
  };
  WriteBytesTo(HostPathOf("good.aif"), aiffWithLoop(100, 1500));
  Wave* good = Load("good.aif");
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(good->locators[0].frame, 100);
  EXPECT_EQ(good->locators[1].frame, 1500);
  WriteBytesTo(HostPathOf("backwards.aif"), aiffWithLoop(1000, 500));
  Wave* backwards = Load("backwards.aif");
  ASSERT_NE(backwards, nullptr);
  EXPECT_EQ(backwards->locators[0].frame, -1);
}

// The loop is looked for before the samples are read; behind sample data
// longer than the file's buffer it lies far from the header, and the samples
// must still come whole from where they begin.
TEST_F(AudioFiles, LoopsBehindLongSampleDataAreFoundAndTheSamplesStayWhole) {
  constexpr std::int32_t kLongFrames = 50001;  // mono 16 bit: three buffers and more
  std::vector<std::uint8_t> little, big;
  std::vector<std::int16_t> expected;
  for (std::int32_t i = 0; i < kLongFrames; ++i) {
    const auto value = std::uint16_t(i * 7919 + 3);
    little.insert(little.end(), {std::uint8_t(value), std::uint8_t(value >> 8)});
    big.insert(big.end(), {std::uint8_t(value >> 8), std::uint8_t(value)});
    expected.push_back(std::int16_t(value));
  }
  std::vector<std::uint8_t> smpl(60, 0);
  smpl[28] = 1;     // one loop
  smpl[44] = 0x10;  // start 16
  smpl[48] = 0x50;  // last frame 50000
  smpl[49] = 0xC3;
  const auto mark = ChunkBytes().Be16(2).Be16(1).Be32(16).Byte(0).Byte(0).Be16(2).Be32(50001).Byte(0).Byte(0);
  const auto inst = ChunkBytes().Be32(0).Be32(0).Be16(1).Be16(1).Be16(2).Be16(0).Be16(0).Be16(0);
  const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files = {
      {"long.wav", WaveFile({Chunk("fmt ", WaveFmt(1, 1, 44100, 16), false), Chunk("data", little, false),
                             Chunk("smpl", smpl, false)})},
      {"long.aif", AiffFile({Chunk("COMM", AiffComm(1, kLongFrames, 16, 44100), true),
                             Chunk("SSND", AiffSsnd(big), true), Chunk("MARK", mark.Get(), true),
                             Chunk("INST", inst.Get(), true)})},
  };
  for (const auto& [name, bytes] : files) {
    WriteBytesTo(HostPathOf(name), bytes);
    Wave* wave = Load(name);
    ASSERT_NE(wave, nullptr) << name;
    EXPECT_EQ(SamplesOf(wave), expected) << name;
    EXPECT_STREQ(wave->locators[0].label, "LpStart") << name;
    EXPECT_EQ(wave->locators[0].frame, 16) << name;
    EXPECT_EQ(wave->locators[1].frame, 50001) << name;
  }
}

TEST_F(AudioFiles, ARexFileIsReadAsAiffAndOnePathGivesOneWave) {
  WriteBytesTo(HostPathOf("beat.rex"), AiffFile({Chunk("COMM", AiffComm(2, 1, 16, 48000), true),
                                                 Chunk("SSND", AiffSsnd({0, 1, 0, 2}), true)}));
  Wave* first = Load("beat.rex");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->sampleRate, 48000);
  EXPECT_EQ(Load("beat.rex"), first);
  Wave* second = Load("beat.rex", true);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
}

TEST_F(AudioFiles, FormatsAWaveCannotHoldAreRefusedSayingWhy) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> fmt;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"fast.wav", WaveFmt(1, 1, 192000, 16),
       "Couldn't load that audiofile ... 'fast.wav': its rate is 192000 Hz; a wave holds 96 to 96000 Hz"},
      {"three.wav", WaveFmt(1, 3, 44100, 16), "Couldn't load that audiofile ... 'three.wav': it has 3 channels; a wave holds 1 or 2"},
      {"wide.wav", WaveFmt(1, 1, 44100, 40),
       "Couldn't load that audiofile ... 'wide.wav': its 40-bit samples are of a kind this program does not read"},
      // Codings this program does not read are named as users know them.
      {"adpcm.wav", WaveFmt(2, 1, 44100, 4),
       "Couldn't load that audiofile ... 'adpcm.wav': its samples are coded as Microsoft ADPCM, which this program does not read"},
      {"gsm.wav", WaveFmt(0x31, 1, 8000, 0),
       "Couldn't load that audiofile ... 'gsm.wav': its samples are coded as GSM 6.10, which this program does not read"},
      {"odd.wav", WaveFmt(0x1234, 1, 8000, 8),
       "Couldn't load that audiofile ... 'odd.wav': its samples are coded as WAVE coding 0x1234, which this program does not read"},
  };
  for (const Case& c : cases) {
    Shown().clear();
    WriteBytesTo(HostPathOf(c.name), WaveFile({Chunk("fmt ", c.fmt, false), Chunk("data", std::vector<std::uint8_t>(30), false)}));
    EXPECT_EQ(Load(c.name), nullptr) << c.name;
    EXPECT_TRUE(WasShown(c.message)) << c.name << ": " << (Shown().empty() ? "nothing shown" : Shown().front());
  }
  EXPECT_EQ(CountWaves(), 0);
}

// An MP3 that holds no stream is refused naming the file; one with a frame
// that cannot be decoded comes in without it, one with a frame that breaks
// the standard with it silent, and the user is told.
TEST_F(AudioFiles, MpegFilesThatCannotBeDecodedWhollyAreNamed) {
  WriteBytesTo(HostPathOf("noise.mp3"), std::vector<std::uint8_t>(6000, 0x5A));
  EXPECT_EQ(Load("noise.mp3"), nullptr);
  EXPECT_TRUE(WasShown("Couldn't load that audiofile ... 'noise.mp3': it holds no MPEG audio this program reads"));
  if (!HaveTool("sox") || !HaveTool("lame")) GTEST_SKIP() << "sox or lame is not installed";
  const auto wav = HostPathOf("in.wav");
  const auto mp3 = HostPathOf("in.mp3");
  ASSERT_TRUE(RunTool("sox -R -n -r 44100 -c 1 -b 16 " + Quoted(wav) + " synth 0.5 sine 440 vol 0.5 2>/dev/null"));
  ASSERT_TRUE(RunTool("lame --quiet -t -b 128 -m m " + Quoted(wav) + " " + Quoted(mp3)));
  // Free format, and a frame followed by more bytes than any frame holds.
  std::vector<std::uint8_t> bytes = AsFreeFormat(ReadBytes(mp3), 128, 44100);
  const std::vector<std::size_t> starts = Mpeg1FrameStarts(bytes, 128, 44100);
  ASSERT_GT(starts.size(), 10u);
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(starts[6]), 5000, 0x11);
  WriteBytesTo(HostPathOf("gap.mp3"), bytes);
  Shown().clear();
  const Wave* wave = Load("gap.mp3");
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(wave->dataSize, static_cast<std::int32_t>((starts.size() - 1) * 1152 * 2));
  EXPECT_TRUE(WasShown("'gap.mp3': frames that could not be decoded are left out (1)"))
      << (Shown().empty() ? "nothing shown" : Shown().front());
  // A frame whose side information breaks the standard (big_values of 511
  // pairs, bits 32 to 40 of it) comes in silent, and that is said too.
  bytes = ReadBytes(mp3);
  const std::size_t frame = Mpeg1FrameStarts(bytes, 128, 44100)[5];
  bytes[frame + 8] = 0xFF;
  bytes[frame + 9] |= 0x80;
  WriteBytesTo(HostPathOf("broken.mp3"), bytes);
  Shown().clear();
  ASSERT_NE(Load("broken.mp3"), nullptr);
  EXPECT_TRUE(WasShown("'broken.mp3': damaged frames are silent (1)")) << (Shown().empty() ? "nothing shown" : Shown().front());
}

// A-law and mu-law (in WAVE and AIFF-C) and big-endian RIFX files decode
// to what sox makes of them (sox and libsndfile expand G.711 alike).
TEST_F(AudioFiles, CompandedAndBigEndianWaveFilesDecodeAsSoxReadsThem) {
  if (!HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
  struct Case {
    const char* form;
    const char* name;
  };
  const std::vector<Case> cases = {{"-e a-law", "alaw.wav"},
                                   {"-e u-law", "ulaw.wav"},
                                   {"-e signed -b 16 -B", "rifx.wav"},
                                   {"-e signed -b 24 -B", "rifx24.wav"}};
  const std::vector<std::int16_t> signal = Signal(2, false);
  for (const Case& c : cases) {
    const auto file = SoxFile(signal, 2, c.form, c.name);
    const std::vector<std::int16_t> expected = SoxSamples(file);
    ASSERT_EQ(expected.size(), signal.size()) << c.name;
    Wave* wave = Load(c.name);
    ASSERT_NE(wave, nullptr) << c.name;
    EXPECT_EQ(wave->channels, 2) << c.name;
    EXPECT_EQ(SamplesOf(wave), expected) << c.name;
  }
}

// sox writes no G.711 AIFF-C files: every code in one decodes as the same
// code in a WAVE file does in sox (the telephone standard's values).
TEST_F(AudioFiles, CompandedAiffcFilesDecodeAsTheSameCodesInAWaveFile) {
  if (!HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
  std::vector<std::uint8_t> codes(256);
  for (int i = 0; i < 256; ++i) codes[std::size_t(i)] = std::uint8_t(i);
  struct Case {
    int waveTag;
    const char* compression;
    std::int16_t code0;  // what code 0 stands for
  };
  for (const Case& c : {Case{6, "alaw", -5504}, Case{7, "ulaw", -32124}}) {
    const std::string wave = std::string(c.compression) + ".wav", aifc = std::string(c.compression) + ".aifc";
    WriteBytesTo(HostPathOf(wave), WaveFile({Chunk("fmt ", WaveFmt(c.waveTag, 1, 8000, 8), false), Chunk("data", codes, false)}));
    const std::vector<std::int16_t> expected = SoxSamples(HostPathOf(wave));
    ASSERT_EQ(expected.size(), 256u) << wave;
    EXPECT_EQ(expected[0], c.code0) << wave;
    std::vector<std::uint8_t> body;
    // Files in the wild state the decoded size, 16 bits, in the common block.
    for (const auto& chunk : {Chunk("COMM", ChunkBytes().Bytes(AiffComm(1, 256, 16, 8000)).Code(c.compression).Byte(0).Byte(0).Get(), true),
                              Chunk("SSND", AiffSsnd(codes), true)})
      body.insert(body.end(), chunk.begin(), chunk.end());
    WriteBytesTo(HostPathOf(aifc), ChunkBytes().Code("FORM").Be32(std::uint32_t(body.size() + 4)).Code("AIFC").Bytes(body).Get());
    for (const std::string& name : {wave, aifc}) {
      Wave* loaded = Load(name);
      ASSERT_NE(loaded, nullptr) << name;
      EXPECT_EQ(SamplesOf(loaded), expected) << name;
    }
  }
}

// An RF64 file gives its data size in its "ds64" chunk; an AIFF-C coding
// this program does not read is named by its code.
TEST_F(AudioFiles, AnRf64FileLoadsAndAnUnknownAiffcCodingIsNamed) {
  const std::vector<std::uint8_t> samples = {0x34, 0x12, 0x00, 0x80, 0xFF, 0x7F};
  const auto ds64 = ChunkBytes().Le32(0xFFFFFFFF).Le32(0).Le32(std::uint32_t(samples.size())).Le32(0).Le32(3).Le32(0)
                        .Le32(0).Get();
  ChunkBytes rf64;
  rf64.Code("RF64").Le32(0xFFFFFFFF).Code("WAVE").Bytes(Chunk("ds64", ds64, false))
      .Bytes(Chunk("fmt ", WaveFmt(1, 1, 44100, 16), false)).Code("data").Le32(0xFFFFFFFF).Bytes(samples);
  WriteBytesTo(HostPathOf("big.wav"), rf64.Get());
  Wave* wave = Load("big.wav");
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(SamplesOf(wave), (std::vector<std::int16_t>{0x1234, -32768, 32767}));

  std::vector<std::uint8_t> body;
  for (const auto& chunk : {Chunk("COMM", ChunkBytes().Bytes(AiffComm(1, 3, 16, 22050)).Code("GSM ").Byte(0).Byte(0).Get(), true),
                            Chunk("SSND", AiffSsnd(samples), true)})
    body.insert(body.end(), chunk.begin(), chunk.end());
  WriteBytesTo(HostPathOf("gsm.aifc"), ChunkBytes().Code("FORM").Be32(std::uint32_t(body.size() + 4)).Code("AIFC").Bytes(body).Get());
  Shown().clear();
  EXPECT_EQ(Load("gsm.aifc"), nullptr);
  EXPECT_TRUE(WasShown("Couldn't load that audiofile ... 'gsm.aifc': its samples are coded as AIFF-C coding 'GSM ', which "
                       "this program does not read"))
      << (Shown().empty() ? "nothing shown" : Shown().front());
}

// The "fmt " body of WAVE_FORMAT_EXTENSIBLE naming its coding by `subformat`.
std::vector<std::uint8_t> ExtensibleFmt(int subformat, int channels, int rate, int containerBits, int validBits) {
  return ChunkBytes()
      .Bytes(WaveFmt(0xFFFE, channels, rate, containerBits))
      .Le16(22)
      .Le16(std::uint32_t(validBits))
      .Le32(channels == 1 ? 4 : 3)
      .Le16(std::uint32_t(subformat))
      .Bytes({0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
      .Get();
}

std::vector<std::uint8_t> LittleFloats(std::initializer_list<float> values) {
  ChunkBytes bytes;
  for (float v : values) {
    std::uint32_t word = 0;
    std::memcpy(&word, &v, sizeof word);
    bytes.Le32(word);
  }
  return bytes.Get();
}

// The values one after another `times` over: long runs go through the
// converters' vector loops, with each value in several of their lanes.
template <class T>
std::vector<T> Repeated(const std::vector<T>& values, int times) {
  std::vector<T> all;
  for (int i = 0; i < times; ++i) all.insert(all.end(), values.begin(), values.end());
  return all;
}

// Samples that are not 16-bit values: wider ones round to the nearest 16-bit
// value (halves away from zero, as the bits fall) and saturate, floats
// clamp at full scale; what other programs write in other containers loads.
TEST_F(AudioFiles, SamplesOfOtherWidthsRoundAndSaturate) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    std::vector<std::int16_t> expected;
  };
  const std::vector<std::uint8_t> aifcBody = [] {
    std::vector<std::uint8_t> body;
    for (const auto& chunk : {Chunk("COMM", ChunkBytes().Bytes(AiffComm(1, 3, 16, 22050)).Code("sowt").Byte(0).Byte(0).Get(), true),
                              Chunk("SSND", AiffSsnd({0x34, 0x12, 0x00, 0x80, 0xFF, 0x7F}), true)})
      body.insert(body.end(), chunk.begin(), chunk.end());
    return body;
  }();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  constexpr float kNotANumber = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Case> cases = {
      // 24 bits: 0x123480 is 0x1234.5 of 16 bits, 0x12347F just below the half.
      {"s24.wav",
       WaveFile({Chunk("fmt ", WaveFmt(1, 1, 44100, 24), false),
                 Chunk("data", Repeated<std::uint8_t>({0x80, 0x34, 0x12, 0x7F, 0x34, 0x12, 0xFF, 0xFF, 0x7F, 0x80, 0xFF, 0xFF, 0x00, 0x00, 0x80}, 5), false)}),
       Repeated<std::int16_t>({0x1235, 0x1234, 32767, 0, -32768}, 5)},
      {"s24.aiff",
       AiffFile({Chunk("COMM", AiffComm(1, 25, 24, 44100), true),
                 Chunk("SSND", AiffSsnd(Repeated<std::uint8_t>({0x12, 0x34, 0x80, 0x12, 0x34, 0x7F, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x80, 0x00, 0x00}, 5)), true)}),
       Repeated<std::int16_t>({0x1235, 0x1234, 32767, 0, -32768}, 5)},
      // 32 bits: full scale saturates instead of wrapping.
      {"s32.wav",
       WaveFile({Chunk("fmt ", WaveFmt(1, 1, 44100, 32), false),
                 Chunk("data", ChunkBytes().Le32(0x7FFFFFFF).Le32(0x00008000).Le32(0xFFFF7FFF).Le32(0x80000000).Get(), false)}),
       {32767, 1, -1, -32768}},
      // Floats: 1.0 and beyond clamp to the largest value, never wrap;
      // halves round to even, not-a-number is silence.
      {"f32.wav",
       WaveFile({Chunk("fmt ", WaveFmt(3, 1, 44100, 32), false),
                 Chunk("data", Repeated(LittleFloats({1.0f, -1.0f, 0.5f, 1.5f, -3.0f, 0.75f / 32768, 0.5f / 32768, -0.5f / 32768,
                                                      0.49999997f / 32768, kInfinity, -kInfinity, kNotANumber}), 3), false)}),
       Repeated<std::int16_t>({32767, -32768, 16384, 32767, -32768, 1, 0, 0, 0, 32767, -32768, 0}, 3)},
      // 20 bits in three bytes, left-justified.
      {"s20.wav",
       WaveFile({Chunk("fmt ", WaveFmt(1, 1, 44100, 20), false), Chunk("data", {0x80, 0x34, 0x12, 0x70, 0x34, 0x12}, false)}),
       {0x1235, 0x1234}},
      // The extensible form with 24 valid bits.
      {"ext24.wav",
       WaveFile({Chunk("fmt ", ExtensibleFmt(1, 1, 48000, 24, 24), false), Chunk("data", {0x80, 0x34, 0x12, 0x00, 0x00, 0x80}, false)}),
       {0x1235, -32768}},
      {"extfloat.wav",
       WaveFile({Chunk("fmt ", ExtensibleFmt(3, 1, 48000, 32, 32), false), Chunk("data", LittleFloats({-0.25f, 1.0f}), false)}),
       {-8192, 32767}},
      // AIFF-C with little-endian 16-bit samples.
      {"sowt.aifc", ChunkBytes().Code("FORM").Be32(std::uint32_t(aifcBody.size() + 4)).Code("AIFC").Bytes(aifcBody).Get(),
       {0x1234, -32768, 32767}},
  };
  for (const Case& c : cases) {
    WriteBytesTo(HostPathOf(c.name), c.file);
    Wave* wave = Load(c.name);
    ASSERT_NE(wave, nullptr) << c.name;
    EXPECT_EQ(wave->channels, 1) << c.name;
    EXPECT_EQ(SamplesOf(wave), c.expected) << c.name;
  }
}

// Float samples exactly half-way between two 16-bit values load as
// libsndfile rounds them. Its 16-bit reading scales by the file's peak
// (never 32768), or not at all: it is given the same values times 32768
// (exact, a power of two) and reads them unscaled, with its own rounding.
std::vector<std::int16_t> SndfileSamples(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return {};
  sf_command(file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_FALSE);
  std::vector<std::int16_t> samples(std::size_t(info.frames * info.channels));
  samples.resize(std::size_t(sf_read_short(file, samples.data(), sf_count_t(samples.size()))));
  sf_close(file);
  return samples;
}

std::vector<std::uint8_t> FloatWave(const std::vector<double>& values, int bits, double scale) {
  ChunkBytes data;
  for (const double v : values) {
    if (bits == 32) {
      const float single = float(v * scale);
      std::uint32_t word = 0;
      std::memcpy(&word, &single, sizeof word);
      data.Le32(word);
    } else {
      const double wide = v * scale;
      std::uint64_t word = 0;
      std::memcpy(&word, &wide, sizeof word);
      data.Le32(std::uint32_t(word)).Le32(std::uint32_t(word >> 32));
    }
  }
  return WaveFile({Chunk("fmt ", WaveFmt(3, 1, 44100, bits), false), Chunk("data", data.Get(), false)});
}

TEST_F(AudioFiles, FloatHalvesRoundAsLibsndfileRoundsThem) {
  std::vector<double> values = {32767.0 / 32768, -1.0};
  for (int n = -6; n <= 6; ++n) values.push_back((n + 0.5) / 32768);
  for (const double v : {0.25, 1000.5 / 32768, -1001.5 / 32768, 0.3 / 32768, 32766.5 / 32768}) values.push_back(v);
  values = Repeated(values, 3);
  for (const int bits : {32, 64}) {
    const std::string name = "halves" + std::to_string(bits) + ".wav";
    WriteBytesTo(HostPathOf(name), FloatWave(values, bits, 1.0));
    WriteBytesTo(HostPathOf("scaled.wav"), FloatWave(values, bits, 32768.0));
    const std::vector<std::int16_t> expected = SndfileSamples(HostPathOf("scaled.wav").string());
    ASSERT_EQ(expected.size(), values.size()) << name;
    Wave* wave = Load(name);
    ASSERT_NE(wave, nullptr) << name;
    EXPECT_EQ(SamplesOf(wave), expected) << name;
  }
}

TEST_F(AudioFiles, ImaAdpcmFilesLoadAsSoxDecodesThem) {
  if (!HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
  for (const int channels : {1, 2}) {
    const std::string name = "ima" + std::to_string(channels) + ".wav";
    const auto file = HostPathOf(name);
    ASSERT_TRUE(RunTool("sox -D -n -r 22050 -c " + std::to_string(channels) + " -e ima-adpcm " + Quoted(file) +
                        " synth 0.37 sine 300-2000 sine 440 vol 0.8 2>/dev/null"));
    const std::vector<std::int16_t> expected = SoxSamples(file);
    ASSERT_FALSE(expected.empty());
    Wave* wave = Load(name);
    ASSERT_NE(wave, nullptr) << name;
    EXPECT_EQ(wave->channels, channels);
    EXPECT_EQ(wave->sampleRate, 22050);
    const std::vector<std::int16_t> ours = SamplesOf(wave);
    ASSERT_GE(ours.size(), expected.size()) << name;
    EXPECT_EQ(std::vector<std::int16_t>(ours.begin(), ours.begin() + std::ptrdiff_t(expected.size())), expected) << name;
  }
}

TEST_F(AudioFiles, SizesPastTheEndLoadOnlyWhatTheFileHolds) {
  auto truncated = WaveFile({Chunk("fmt ", WaveFmt(1, 2, 8000, 16), false), Chunk("data", std::vector<std::uint8_t>(10), false)});
  truncated[truncated.size() - 14] = 0xFF;  // the data chunk claims far more
  truncated[truncated.size() - 13] = 0xFF;
  truncated[truncated.size() - 12] = 0xFF;
  truncated[truncated.size() - 11] = 0x7F;
  WriteBytesTo(HostPathOf("cut.wav"), truncated);
  Wave* wave = Load("cut.wav");
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(wave->dataSize, 8);  // two whole stereo frames

  WriteBytesTo(HostPathOf("claims.aif"), AiffFile({Chunk("COMM", AiffComm(1, 0xFFFFFFF0u, 16, 8000), true),
                                                   Chunk("SSND", AiffSsnd({1, 2, 3, 4}), true)}));
  Wave* aiff = Load("claims.aif");
  ASSERT_NE(aiff, nullptr);
  EXPECT_EQ(aiff->dataSize, 4);
  EXPECT_TRUE(WasShown("Something wrong in AIFF File"));
}

// A file cut short, here inside a frame, loads the whole frames it holds
// and nothing more: nothing of what the memory held before (a loud wave,
// deleted) shows through. The longer files are read in several blocks and
// end inside one.
TEST_F(AudioFiles, AFileCutShortLoadsItsWholeFramesAndNothingStale) {
  if (!HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
  struct Case {
    const char* name;
    const char* form;
    int frames;
    int frameBytes;
  };
  const Case cases[] = {
      {"cut.wav", "-e signed -b 24", kFrames, 2 * 3},
      {"cut16.aiff", "-e signed -b 16", 40000, 2 * 2},
      {"cut16.wav", "-e signed -b 16", 40000, 2 * 2},
  };
  for (const Case& c : cases) {
    const std::string loudName = "loud." + std::string(c.name) + ".wav";
    WriteBytesTo(HostPathOf(loudName),
                 WaveFile({Chunk("fmt ", WaveFmt(1, 2, 22050, 16), false),
                           Chunk("data", std::vector<std::uint8_t>(std::size_t(c.frames) * 4, 0x7F), false)}));
    Wave* loud = Load(loudName);
    ASSERT_NE(loud, nullptr) << c.name;
    const std::uint8_t* const stale = loud->Samples();
    const std::uint8_t* const staleEnd = stale + loud->dataSize;
    DeleteWave(loud);

    const std::vector<std::int16_t> signal = Signal(2, false, c.frames);
    const auto file = SoxFile(signal, 2, c.form, c.name);
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 100 * std::uintmax_t(c.frameBytes) - 1);
    Wave* wave = Load(c.name);
    ASSERT_NE(wave, nullptr) << c.name;
    // Where stale samples would show: the wave's end lies in the loud one's.
    const std::uint8_t* const end = wave->Samples() + wave->dataSize;
    ASSERT_TRUE(end > stale && end <= staleEnd) << c.name << ": the loud wave's memory is taken again";
    EXPECT_EQ(SamplesOf(wave), std::vector<std::int16_t>(signal.begin(), signal.end() - 2 * 101)) << c.name;
    DeleteWave(wave);
  }
}

// A file refused is named with the reason, and leaves no wave behind.
struct Refusal {
  const char* name;
  std::vector<std::uint8_t> bytes;
  const char* why;
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

std::string RefusalName(const ::testing::TestParamInfo<Refusal>& info) {
  std::string name = info.param.name;
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
}

class Refused : public AudioFiles, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refused, SayingWhyAndLeavingNothing) {
  const Refusal& r = GetParam();
  WriteBytesTo(HostPathOf(r.name), r.bytes);
  EXPECT_EQ(Load(r.name), nullptr);
  const std::string message = "Couldn't load that audiofile ... '" + std::string(r.name) + "': " + r.why;
  EXPECT_TRUE(WasShown(message)) << (Shown().empty() ? "nothing shown" : Shown().front());
  EXPECT_EQ(CountWaves(), 0);
}

std::vector<std::uint8_t> MonoFmt() { return WaveFmt(1, 1, 8000, 16); }
std::vector<std::uint8_t> StereoFmt() { return WaveFmt(1, 2, 44100, 16); }

// An RF64 file's header up to its "data" chunk: sizes in "ds64", 32-bit ones at their largest.
std::vector<std::uint8_t> Rf64Header(std::uint64_t dataBytes, bool withDs64) {
  ChunkBytes file;
  file.Code("RF64").Le32(0xFFFFFFFF).Code("WAVE");
  if (withDs64) {
    const auto ds64 = ChunkBytes().Le32(0xFFFFFFFF).Le32(0).Le32(std::uint32_t(dataBytes)).Le32(std::uint32_t(dataBytes >> 32))
                          .Le32(0).Le32(0).Le32(0).Get();
    file.Bytes(Chunk("ds64", ds64, false));
  }
  return file.Bytes(Chunk("fmt ", StereoFmt(), false)).Code("data").Le32(0xFFFFFFFF).Get();
}

// Headers that cannot be used.
INSTANTIATE_TEST_SUITE_P(
    BrokenHeaders, Refused,
    ::testing::Values(
        Refusal{"empty.wav", {}, "it does not begin as a WAVE file does"},
        Refusal{"riff.wav", {'R', 'I', 'F', 'F'}, "it does not begin as a WAVE file does"},
        Refusal{"noformat.wav", WaveFile({Chunk("data", {1, 2}, false)}), "it has no format chunk"},
        Refusal{"shortformat.wav", WaveFile({Chunk("fmt ", {1, 0, 1, 0}, false), Chunk("data", {1, 2}, false)}),
                "its format chunk is cut short"},
        Refusal{"nodata.wav", WaveFile({Chunk("fmt ", MonoFmt(), false)}), "it has no sample data chunk"},
        Refusal{"adpcm3.wav", WaveFile({Chunk("fmt ", WaveFmt(0x11, 1, 8000, 3), false), Chunk("data", {1, 2}, false)}),
                "its IMA ADPCM blocks do not fit its channels and sample size"},
        Refusal{"nods64.wav", Rf64Header(4, false), "its RF64 size chunk is missing or cut short"},
        Refusal{"wave.aif", WaveFile({Chunk("fmt ", MonoFmt(), false)}), "it does not begin as an AIFF file does"},
        Refusal{"nocomm.aif", AiffFile({Chunk("SSND", AiffSsnd({1, 2}), true)}), "it has no common chunk"},
        Refusal{"shortcomm.aif", AiffFile({Chunk("COMM", {0, 1, 0, 0}, true), Chunk("SSND", AiffSsnd({1, 2}), true)}),
                "its common chunk is cut short"},
        Refusal{"nossnd.aif", AiffFile({Chunk("COMM", AiffComm(1, 1, 16, 8000), true)}), "it has no sound data chunk"},
        Refusal{"offset.aif",
                AiffFile({Chunk("COMM", AiffComm(1, 1, 16, 8000), true),
                          Chunk("SSND", ChunkBytes().Be32(9).Be32(0).Bytes({1, 2}).Get(), true)}),
                "its sound data starts past the end of its chunk"}),
    RefusalName);

// Files whose header is fine but that hold no whole frame, and counts of
// channels and bits no wave takes, shown as the file gives them (16 bits
// unsigned in WAVE, signed in AIFF).
INSTANTIATE_TEST_SUITE_P(
    NoWholeFrameOrOddCounts, Refused,
    ::testing::Values(
        Refusal{"empty.wav", WaveFile({Chunk("fmt ", StereoFmt(), false), Chunk("data", {}, false)}),
                "it holds no samples"},
        Refusal{"empty.aif", AiffFile({Chunk("COMM", AiffComm(2, 0, 16, 44100), true), Chunk("SSND", AiffSsnd({}), true)}),
                "it holds no samples"},
        Refusal{"half.wav", WaveFile({Chunk("fmt ", StereoFmt(), false), Chunk("data", {1, 2}, false)}),
                "its sample data (2 bytes) holds no whole frame"},
        Refusal{"gone.wav",
                ChunkBytes().Bytes(WaveFile({Chunk("fmt ", StereoFmt(), false)})).Code("data").Le32(40000).Bytes({1, 2, 3}).Get(),
                "it is cut short before its first frame"},
        Refusal{"channels.wav", WaveFile({Chunk("fmt ", WaveFmt(1, 0xFFFF, 96, 16), false), Chunk("data", {1, 2}, false)}),
                "it has 65535 channels; a wave holds 1 or 2"},
        Refusal{"bits.wav", WaveFile({Chunk("fmt ", WaveFmt(1, 1, 8000, 0xFFFF), false), Chunk("data", {1, 2}, false)}),
                "its 65535-bit samples are of a kind this program does not read"},
        Refusal{"channels.aif",
                AiffFile({Chunk("COMM", AiffComm(0xFFFF, 1, 16, 44100), true), Chunk("SSND", AiffSsnd({1, 2}), true)}),
                "it has -1 channels; a wave holds 1 or 2"},
        Refusal{"bits.aif",
                AiffFile({Chunk("COMM", AiffComm(1, 1, 0xFFFF, 44100), true), Chunk("SSND", AiffSsnd({1, 2}), true)}),
                "its -1-bit samples are of a kind this program does not read"}),
    RefusalName);

// A file whose data ends before its header says loads the frames it holds
// and says that it is cut short.
TEST_F(AudioFiles, AFileCutShortLoadsWhatItHoldsAndSaysSo) {
  constexpr std::uint32_t kDeclared = 10000, kPresent = 4994;
  const std::vector<std::uint8_t> data(std::size_t(kDeclared) * 4, 0x11);
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"cut.wav", WaveFile({Chunk("fmt ", StereoFmt(), false), Chunk("data", data, false)})},
      {"cut.aif", AiffFile({Chunk("COMM", AiffComm(2, kDeclared, 16, 44100), true), Chunk("SSND", AiffSsnd(data), true)})},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes = c.bytes;
    bytes.resize(bytes.size() - (kDeclared - kPresent) * 4 + 1);  // a byte of one more frame stays
    WriteBytesTo(HostPathOf(c.name), bytes);
    Shown().clear();
    Wave* wave = Load(c.name);
    ASSERT_NE(wave, nullptr) << c.name;
    EXPECT_EQ(WaveFrameCount(wave), std::int32_t(kPresent)) << c.name;
    EXPECT_TRUE(WasShown("'" + std::string(c.name) + "' is cut short: only 4994 of its 10000 frames are there"))
        << c.name << ": " << (Shown().empty() ? "nothing shown" : Shown().front());
    DeleteWave(wave);
  }
  // A whole file says nothing of the kind.
  WriteBytesTo(HostPathOf("whole.wav"), cases[0].bytes);
  Shown().clear();
  ASSERT_NE(Load("whole.wav"), nullptr);
  EXPECT_TRUE(Shown().empty()) << Shown().front();
}

// Files whose samples a wave cannot count (more than 2 GB of them as 16-bit
// samples) or that go on past the largest position a file is read at: made
// sparse, their length costs no disk. They are refused with their length,
// not read as whatever part of them a size cut to 32 bits leaves.
TEST_F(AudioFiles, FilesLongerThanAWaveHoldsAreRefusedWithTheirLength) {
  constexpr std::uint64_t kGiB = 1ull << 30;
  const struct {
    const char* name;
    std::vector<std::uint8_t> header;
    std::uint64_t dataBytes;
    const char* why;
  } cases[] = {
      {"three.wav", ChunkBytes().Code("RIFF").Le32(std::uint32_t(3 * kGiB + 36)).Code("WAVE")
                        .Bytes(Chunk("fmt ", StereoFmt(), false)).Code("data").Le32(std::uint32_t(3 * kGiB)).Get(),
       3 * kGiB, "it lasts 5 h 4 min; a wave holds at most 3 h 22 min of it"},
      // 8-bit samples within the file's reach that widen past 2 GB.
      {"wide.wav", ChunkBytes().Code("RIFF").Le32(std::uint32_t(kGiB * 3 / 2 + 36)).Code("WAVE")
                       .Bytes(Chunk("fmt ", WaveFmt(1, 1, 44100, 8), false)).Code("data").Le32(std::uint32_t(kGiB * 3 / 2)).Get(),
       kGiB * 3 / 2, "it lasts 10 h 8 min; a wave holds at most 6 h 45 min of it"},
      {"five.wav", Rf64Header(5 * kGiB, true), 5 * kGiB, "it lasts 8 h 27 min; a wave holds at most 3 h 22 min of it"},
  };
  for (const auto& c : cases) {
    const auto path = HostPathOf(c.name);
    WriteBytesTo(path, c.header);
    std::filesystem::resize_file(path, c.header.size() + c.dataBytes);
    Shown().clear();
    EXPECT_EQ(Load(c.name), nullptr) << c.name;
    EXPECT_TRUE(WasShown("Couldn't load that audiofile ... '" + std::string(c.name) + "': " + c.why))
        << c.name << ": " << (Shown().empty() ? "nothing shown" : Shown().front());
    std::filesystem::remove(path);
  }
  EXPECT_EQ(CountWaves(), 0);
}

// Only a file is read: a pipe of an audio file's name is refused as none.
TEST_F(AudioFiles, APipeIsRefusedAsNoFile) {
  ASSERT_TRUE(RunTool("mkfifo " + Quoted(HostPathOf("pipe.wav"))));
  EXPECT_EQ(Load("pipe.wav"), nullptr);
  EXPECT_TRUE(WasShown("Couldn't load that audiofile ... 'pipe.wav': it is a device or a pipe, not a file"))
      << (Shown().empty() ? "nothing shown" : Shown().front());
}

TEST_F(AudioFiles, AMovedFileIsFoundInAFolderWhereOneWasFoundBefore) {
  std::filesystem::create_directories(HostPathOf("moved"));
  const auto bytes = WaveFile({Chunk("fmt ", WaveFmt(1, 1, 8000, 16), false), Chunk("data", {1, 0}, false)});
  WriteBytesTo(HostPathOf("moved/a.wav"), bytes);
  WriteBytesTo(HostPathOf("moved/b.wav"), bytes);

  AnswerFileDialogs({PathOf("moved/a.wav")});
  Answer({0});  // Locate
  Wave* a = Load("a.wav");
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->sourcePath, PathOf("moved/a.wav").c_str());
  EXPECT_TRUE(WasShown("a.wav not found"));

  Shown().clear();
  Wave* b = Load("b.wav");
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(b->sourcePath, PathOf("moved/b.wav").c_str());
  EXPECT_TRUE(Shown().empty());
}

TEST_F(AudioFiles, IgnoreAllHoldsUntilANewRoundAndEscapeEndsTheSearch) {
  Answer({3});  // Ignore All
  EXPECT_EQ(Load("gone1.wav"), nullptr);
  Shown().clear();
  EXPECT_EQ(Load("gone2.wav"), nullptr);
  EXPECT_TRUE(Shown().empty());

  LoadAudioFile(nullptr, nullptr, nullptr, false);
  Answer({1, -1, -1});  // Path Info, its box closed, then Esc
  EXPECT_EQ(Load("gone3.wav"), nullptr);
  EXPECT_EQ(Shown().size(), 3u);
  EXPECT_EQ(Shown()[1], PathOf("gone3.wav"));
}

TEST_F(AudioFiles, SavingAWaveFromAWaveFileRewritesItWithoutAsking) {
  WriteBytesTo(HostPathOf("keep.wav"), WaveFile({Chunk("junk", {1, 2, 3}, false), Chunk("fmt ", WaveFmt(1, 1, 8000, 16), false),
                                                 Chunk("data", {1, 0, 2, 0}, false)}));
  Wave* wave = Load("keep.wav");
  ASSERT_NE(wave, nullptr);
  reinterpret_cast<std::int16_t*>(wave->Samples())[1] = 7;
  wave->flags |= kWaveChanged;
  Shown().clear();
  EXPECT_EQ(SaveAudioFile(wave, 0), Outcome::Done);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ((wave->flags & kWaveChanged), 0);
  const auto bytes = Bytes(HostPathOf("keep.wav"));
  ASSERT_EQ(bytes.size(), 48u);
  EXPECT_EQ(bytes[46], 7);
}

TEST_F(AudioFiles, AnInternalWaveIsSavedWhereTheUserSaysAndOnlyThenLinked) {
  Wave* wave = NewWave(project(), "inner", 8);
  ASSERT_NE(wave, nullptr);
  wave->sampleRate = 11025;
  Answer({-1});  // Cancel the format question
  EXPECT_EQ(SaveAudioFile(wave, 0), Outcome::Failed);

  AnswerFileDialogs({PathOf("no such folder/inner.Aif")});
  EXPECT_EQ(SaveAudioFile(wave, kAiffType), Outcome::Failed);
  EXPECT_STREQ(wave->sourcePath, "");

  AnswerFileDialogs({PathOf("inner.Aif")});
  Answer({0});  // AIFF Format
  EXPECT_EQ(SaveAudioFile(wave, 0), Outcome::Done);
  EXPECT_STREQ(wave->sourcePath, PathOf("inner.Aif").c_str());
  EXPECT_EQ(std::filesystem::file_size(HostPathOf("inner.Aif")), 54u + 8u);
}

TEST_F(AudioFiles, AnotherTypeOfFileIsRefused) {
  std::int16_t samples[2] = {};
  EXPECT_EQ(test::WriteSoundFixture(PathOf("x.Mid").c_str(), MakeCode("MID"), 8000, 1, samples, 4), Outcome::Failed);
  EXPECT_FALSE(std::filesystem::exists(HostPathOf("x.Mid")));
}

TEST_F(AudioFiles, AProjectFindsItsMovedWaveFileAgain) {
  WriteBytesTo(HostPathOf("drum.wav"), WaveFile({Chunk("fmt ", WaveFmt(1, 1, 8000, 16), false),
                                                 Chunk("data", {1, 0, 2, 0}, false)}));
  Wave* wave = Load("drum.wav");
  ASSERT_NE(wave, nullptr);
  NewPatch(project(), true)->wave = wave;
  ASSERT_EQ(SaveProject(PathOf("song.Vlt").c_str()), Outcome::Done);
  std::filesystem::create_directories(HostPathOf("moved"));
  std::filesystem::rename(HostPathOf("drum.wav"), HostPathOf("moved/drum.wav"));

  AnswerFileDialogs({PathOf("moved/drum.wav")});
  Answer({0});  // Locate
  Project* read = ReadProject(PathOf("song.Vlt").c_str());
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read->waves, nullptr);
  EXPECT_STREQ(read->waves->sourcePath, PathOf("moved/drum.wav").c_str());
  EXPECT_STREQ(read->waves->name, "w");
  EXPECT_TRUE(WasShown("drum.wav not found"));
}

// A project's link to a wave outside its folder came from the file: saving
// the wave there asks first, showing the path; No writes nothing.
TEST_F(AudioFiles, AWaveLinkedOutsideTheProjectsFolderIsSavedOnlyAfterAsking) {
  const std::vector<std::uint8_t> original = WaveFile({Chunk("fmt ", WaveFmt(1, 1, 8000, 16), false),
                                                       Chunk("data", {1, 0, 2, 0}, false)});
  WriteBytesTo(HostPathOf("outside/far.wav"), original);
  WriteBytesTo(HostPathOf("song/near.wav"), original);
  std::strcpy(project()->path, PathOf("song/Song.Vlt").c_str());
  Wave* far = Load("outside/far.wav");
  Wave* near = Load("song/near.wav");
  ASSERT_NE(far, nullptr);
  ASSERT_NE(near, nullptr);
  for (Wave* wave : {far, near}) {
    reinterpret_cast<std::int16_t*>(wave->Samples())[1] = 7;
    wave->flags |= kWaveChanged;
  }
  Shown().clear();
  EXPECT_EQ(SaveAudioFile(near, 0), Outcome::Done);
  EXPECT_TRUE(Shown().empty()) << "the project's own folder needs no question";

  Answer({1});  // No
  EXPECT_EQ(SaveAudioFile(far, 0), Outcome::Failed);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_NE(Shown()[0].find("Save w to "), std::string::npos) << Shown()[0];
  EXPECT_NE(Shown()[0].find("far.wav ?"), std::string::npos) << Shown()[0];
  EXPECT_EQ(Bytes(HostPathOf("outside/far.wav")), original);

  Answer({0});  // Yes
  EXPECT_EQ(SaveAudioFile(far, 0), Outcome::Done);
  EXPECT_EQ(Bytes(HostPathOf("outside/far.wav"))[46], 7);
  project()->path[0] = '\0';
}

// The second step of a save writes from its plan and asks nothing, not even
// before replacing a file: that was the plan's to settle. A "Yes" queued for
// a question is never taken.
TEST_F(AudioFiles, TheWriterWritesFromAPlanWithoutAQuestion) {
  WriteBytesTo(HostPathOf("taken.wav"), {1, 2, 3});
  Wave* wave = NewWave(project(), "inner", 8);
  ASSERT_NE(wave, nullptr);
  wave->sampleRate = 11025;
  wave->flags |= kWaveChanged;
  AudioSavePlan plan;
  plan.type = kWaveType;
  std::strcpy(plan.path, PathOf("taken.wav").c_str());
  Answer({0});
  EXPECT_EQ(WriteAudioSave(*wave, plan), Outcome::Done);
  EXPECT_TRUE(Shown().empty()) << Shown().front();
  EXPECT_EQ(Answers().size(), 1u) << "no question took the queued answer";
  EXPECT_EQ(Bytes(HostPathOf("taken.wav")).size(), 44u + 8u);
  EXPECT_STREQ(wave->sourcePath, plan.path);
  EXPECT_EQ(wave->flags & kWaveChanged, 0);
}

// A write that fails says so, to its caller only: the wave keeps its link
// and stays marked unsaved, and the file that was there stays whole.
TEST_F(AudioFiles, AFailingWriteIsAFailedOutcomeThatLeavesTheOldFile) {
  struct Case {
    const char* name;
    const char* file;
    bool begun;
    const char* reason;
  };
  for (const Case& c : {Case{"a full disk", "full.wav", true, " (File too large)"},
                        Case{"a missing folder", "gone/lost.wav", false, " (No such file or directory)"}}) {
    SCOPED_TRACE(c.name);
    if (c.begun) WriteBytesTo(HostPathOf(c.file), {1, 2, 3});
    Wave* wave = NewWave(project(), "big", 16384);
    ASSERT_NE(wave, nullptr);
    wave->sampleRate = 44100;
    std::strcpy(wave->sourcePath, PathOf("own.wav").c_str());
    wave->flags |= kWaveChanged;
    AudioSavePlan plan;
    plan.type = kWaveType;
    std::strcpy(plan.path, PathOf(c.file).c_str());
    AudioWriteFailure why;
    {
      const FileSizeLimit full(4096);
      EXPECT_EQ(WriteAudioSave(*wave, plan, &why), Outcome::Failed);
    }
    EXPECT_TRUE(Shown().empty()) << Shown().front();
    EXPECT_EQ(why.begun, c.begun);
    EXPECT_EQ(why.reason, c.reason);
    EXPECT_STREQ(wave->sourcePath, PathOf("own.wav").c_str());
    EXPECT_NE(wave->flags & kWaveChanged, 0);
    if (c.begun) {
      EXPECT_EQ(Bytes(HostPathOf(c.file)), (std::vector<std::uint8_t>{1, 2, 3}));
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
      EXPECT_EQ(entry.path().string().find(".saving"), std::string::npos) << "left behind: " << entry.path();
    }
  }
}

// The first step asks; any answer that ends the save gives no plan, and
// no file is touched.
TEST_F(AudioFiles, ThePlannerAsksAndACancelGivesNoPlan) {
  WriteBytesTo(HostPathOf("taken.Wav"), {1, 2, 3});
  Wave* wave = NewWave(project(), "inner", 8);
  ASSERT_NE(wave, nullptr);
  Answer({-1});  // Cancel "Save inner in ..."
  EXPECT_FALSE(PlanAudioSave(*wave, 0).has_value());
  EXPECT_TRUE(WasShown("Save inner in ..."));

  AnswerFileDialogs({""});  // Cancel the file dialog
  EXPECT_FALSE(PlanAudioSave(*wave, kWaveType).has_value());

  Shown().clear();
  AnswerFileDialogs({PathOf("taken.Wav")});
  Answer({1});  // No to replacing it
  EXPECT_FALSE(PlanAudioSave(*wave, kWaveType).has_value());
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_NE(Shown()[0].find("already exists => Overwrite ?"), std::string::npos) << Shown()[0];
  EXPECT_EQ(Bytes(HostPathOf("taken.Wav")), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_STREQ(wave->sourcePath, "");

  AnswerFileDialogs({PathOf("taken.Wav")});
  Answer({0});  // Yes
  const std::optional<AudioSavePlan> plan = PlanAudioSave(*wave, kWaveType);
  ASSERT_TRUE(plan.has_value());
  EXPECT_EQ(plan->type, kWaveType);
  EXPECT_STREQ(plan->path, PathOf("taken.Wav").c_str());
  EXPECT_EQ(Bytes(HostPathOf("taken.Wav")), (std::vector<std::uint8_t>{1, 2, 3})) << "planning writes nothing";
}

}  // namespace
}  // namespace velto::test
