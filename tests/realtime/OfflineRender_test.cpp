// A composition of several tracks rendered through patches, a program and
// the mixing desk by the render cycle into a WAVE file: the same song gives
// the same bytes every time and whatever the driver's hand-over size, sox
// reads the file with the statistics the samples have, and a mix of two
// voices comes out as worked out by hand. Rendered offline, block by block
// with the device locked, the song gives the live render's samples, ends
// on the sample where its end tick begins and starts from a quiet engine,
// whatever the live output left sounding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "realtime/backends/OfflineRender.h"
#include "realtime/player/EventDispatch.h"
#include "realtime/player/Transport.h"
#include "support/TempFolder.h"

namespace velto::test {
namespace {

constexpr std::int64_t kSongFrames = 3 * 44100;
constexpr double kPi = 3.14159265358979323846;

void PutLittle(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 16-bit stereo WAVE file of the samples.
void WriteWave(const std::filesystem::path& path, const std::vector<std::int16_t>& samples) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string header = "RIFF";
  PutLittle(header, 36 + dataBytes, 4);
  header += "WAVEfmt ";
  PutLittle(header, 16, 4);
  PutLittle(header, 1, 2);           // PCM
  PutLittle(header, 2, 2);           // channels
  PutLittle(header, 44100, 4);
  PutLittle(header, 44100 * 4, 4);   // bytes a second
  PutLittle(header, 4, 2);           // bytes a frame
  PutLittle(header, 16, 2);
  header += "data";
  PutLittle(header, dataBytes, 4);
  std::ofstream file(path, std::ios::binary);
  file.write(header.data(), static_cast<std::streamsize>(header.size()));
  for (const std::int16_t sample : samples) {
    const auto word = static_cast<std::uint16_t>(sample);
    file.put(static_cast<char>(word & 0xFF));
    file.put(static_cast<char>(word >> 8));
  }
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The values of sox's "stat" report, by name.
std::map<std::string, double> SoxStat(const std::filesystem::path& wave, const std::filesystem::path& report) {
  const std::string command = "sox '" + wave.string() + "' -n stat 2> '" + report.string() + "'";
  std::map<std::string, double> values;
  if (std::system(command.c_str()) != 0) return values;
  std::istringstream lines(ReadFile(report));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    name.erase(name.find_last_not_of(' ') + 1);
    values[name] = std::atof(line.c_str() + colon + 1);
  }
  return values;
}

class OfflineRenderTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    BuildSong();
  }

  Wave* SineWave(std::int32_t frames, std::int32_t period, int amplitude) {
    Wave* wave = MakeWave(frames, 1, [=](int f, int) {
      return static_cast<int>(std::lround(amplitude * std::sin(2.0 * kPi * f / period)));
    });
    if (wave != nullptr) wave->locators[0].frame = 0;  // the whole wave loops
    return wave;
  }
  Wave* SquareWave(std::int32_t frames, std::int32_t period, int amplitude) {
    Wave* wave = MakeWave(frames, 1, [=](int f, int) { return (f / (period / 2)) % 2 == 0 ? amplitude : -amplitude; });
    if (wave != nullptr) wave->locators[0].frame = 0;
    return wave;
  }
  Patch* LoopingPatch(Wave* wave, int strip) {
    Patch* patch = MakePatch(wave);
    patch->loopStart = 0;
    patch->output = static_cast<std::uint8_t>(strip);
    patch->release = 30;
    return patch;
  }

  // Track 0: a sine patch on strip 0 with cubic interpolation; track 1: a
  // program of a square and a filtered sine patch an octave up on strips 1
  // and 2; track 2: the mixing desk's strip 1 (volume and balance moves).
  void BuildSong() {
    Patch* sine = LoopingPatch(SineWave(4400, 100, 9000), 0);
    sine->interpolation = 2;
    Patch* square = LoopingPatch(SquareWave(4096, 64, 5000), 1);
    square->pan = -40;
    Patch* high = LoopingPatch(SineWave(4400, 200, 7000), 2);
    high->filter = 40;
    Program* program = NewProgram(project(), "Layers");
    ASSERT_NE(program, nullptr);
    LayoutProgramZones(program, 1, 0, 0, 2);
    program->zones[0].destination = IdOf(square);
    program->zones[1].destination = IdOf(high);
    program->zones[1].baseKey = 12;

    Composition* song = MakeComposition(kSongComposition, "Song");
    Sequence* melody = MakeSequence("Melody", kEndless);
    Sequence* chords = MakeSequence("Chords", kEndless);
    Sequence* desk = MakeSequence("Desk", kEndless);
    AddSongPart(song, melody, 0, 0, kEndless);
    AddSongPart(song, chords, 1, 0, kEndless);
    AddSongPart(song, desk, 2, 0, kEndless);
    song->trackPlayers[0] = IdOf(sine);
    song->trackPlayers[1] = MakePlayerId(kProgramKind, program->word);
    song->trackPlayers[2] = MixerPlayerId(kChannelsSection, 1, 15);
    const int melodyKeys[] = {64, 67, 71, 72, 60, 62};
    for (int i = 0; i < 6; ++i) AddNoteWith(melody, i * 900 + 7, melodyKeys[i], 700);
    AddNoteWith(chords, 240, 60, 2400);
    AddNoteWith(chords, 3000, 55, 1800);
    AddNoteWith(chords, 3001, 67, 1500);
    AddController(desk, 0, 7, 100);
    AddController(desk, 1333, 7, 60);
    AddController(desk, 2111, 10, 20);
    AddController(desk, 4444, 10, 64);
  }

  void AddController(Sequence* sequence, Ticks position, int number, int value) {
    Event* event = NewEventWith(kControllerEvent, 0, position,
                                MidiWord(0xB0, static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(value)), 0);
    ASSERT_NE(event, nullptr);
    InsertEvent(sequence, event, nullptr);
  }

  // The whole song from the start in hand-overs of `handOver` frames.
  std::vector<std::int16_t> RenderSong(std::int32_t handOver) {
    project()->mixer.pads[kChannelsSection][1].mainPan = 0.5f;
    return PlaySongFromStart(kSongFrames, handOver);
  }

  // The song from the start through the offline render, as MixDown takes
  // it: blocks of `block` frames up to song position `end`.
  std::vector<std::int16_t> RenderOffline(std::int32_t block, Ticks end) {
    StopPlayer(EventSource::User);
    ResetAudioEngine();
    project()->mixer.pads[kChannelsSection][1].mainPan = 0.5f;
    return RenderHeld(block, end);
  }
  // The same from the engine as it stands.
  std::vector<std::int16_t> RenderHeld(std::int32_t block, Ticks end) {
    std::vector<std::int16_t> samples;
    const OfflineRenderScope scope;
    voicesAtStart_ = ActiveVoiceCount();
    LocateTo(EventSource::User, 0);
    EXPECT_EQ(StartPlay(EventSource::User), Outcome::Done);
    for (bool reached = false; !reached;) {
      const std::size_t at = samples.size();
      samples.resize(at + 2 * static_cast<std::size_t>(block));
      const OfflineBlock rendered = RenderOfflineBlock(block, end);
      WriteOfflineStereo16(rendered.frames, reinterpret_cast<std::uint8_t*>(samples.data() + at), kLittleEndian);
      samples.resize(at + 2 * static_cast<std::size_t>(rendered.frames));
      reached = rendered.reachedEnd;
    }
    StopPlay(EventSource::User);
    return samples;
  }

  TempFolder folder_;
  int voicesAtStart_ = 0;
};

TEST_F(OfflineRenderTest, TheOfflineRenderGivesTheLiveSamplesAndEndsOnTheEndTick) {
  const std::vector<std::int16_t> live = RenderSong(1024);
  struct Case {
    std::int32_t block;
    Ticks end;
  };
  // At 120 beats a minute a tick lasts 735/32 frames; 5760 ticks are 3 s.
  for (const Case c : {Case{1024, 5760}, Case{300, 5760}, Case{4096, 5000}, Case{256, 5001}, Case{1024, 1}}) {
    const std::vector<std::int16_t> offline = RenderOffline(c.block, c.end);
    const std::int64_t frames = FrameOfTick(c.end);
    ASSERT_EQ(static_cast<std::int64_t>(offline.size()), 2 * frames) << "block " << c.block << ", end " << c.end;
    const auto [o, l] = std::mismatch(offline.begin(), offline.end(), live.begin());
    EXPECT_TRUE(o == offline.end()) << "block " << c.block << ", end " << c.end << ": sample " << (o - offline.begin())
                                    << " " << (o == offline.end() ? 0 : *o) << " live " << (o == offline.end() ? 0 : *l);
  }
}

TEST_F(OfflineRenderTest, TheScopeHoldsTheLiveOutputAndGivesEverythingBack) {
  Output().bufferFrames.store(512);
  EXPECT_EQ(OfflineBlockFrames(), std::min(512, EngineBlockFrames())) << "the device's hand-over when shorter";
  Output().StopDevice();
  Output().CloseDevice();
  EXPECT_EQ(OfflineBlockFrames(), EngineBlockFrames()) << "no device open: the engine block";
  {
    const OfflineRenderScope scope;
    EXPECT_TRUE(Output().IsDeviceLocked());
    EXPECT_EQ(MidiOutputHold.load(), 1);
    EXPECT_TRUE(MixdownRunning.load());
    LocateTo(EventSource::User, 0);
    ASSERT_EQ(StartPlay(EventSource::User), Outcome::Done);
    RenderOfflineBlock(4096, 5760);
    EXPECT_GT(ActiveVoiceCount(), 0);
    StopPlay(EventSource::User);
  }
  EXPECT_FALSE(Output().IsDeviceLocked());
  EXPECT_EQ(MidiOutputHold.load(), 0);
  EXPECT_FALSE(MixdownRunning.load());
  EXPECT_EQ(ActiveVoiceCount(), 0) << "no tail of the render reaches the live output";
}

TEST_F(OfflineRenderTest, ARenderStartsQuietWhateverTheLiveOutputLeftSounding) {
  const std::vector<std::int16_t> clean = RenderOffline(1024, 960);
  // The live output plays the song's first second and stops; the render
  // comes while the voices still sound.
  Fake() = FakeBackEnd{};
  StartAudioPlay(0);
  for (int block = 0; block < 43; ++block) {
    RenderOutputBlock(Output(), 1024, FakeDeliver, nullptr);
    ScheduledEventRing().Clear();
    PositionStampRing().Clear();
  }
  StopPlayer(EventSource::User);
  ASSERT_GT(ActiveVoiceCount(), 0);
  const std::vector<std::int16_t> samples = RenderHeld(1024, 960);
  EXPECT_EQ(voicesAtStart_, 0) << "the voices the live output left";
  EXPECT_TRUE(samples == clean) << "the same samples as a render from a quiet engine";
}

TEST_F(OfflineRenderTest, TheSameSongGivesTheSameBytes) {
  const std::vector<std::int16_t> first = RenderSong(1024);
  ASSERT_EQ(first.size(), static_cast<std::size_t>(2 * kSongFrames));
  const std::vector<std::int16_t> second = RenderSong(1024);
  WriteWave(folder_.path() / "first.wav", first);
  WriteWave(folder_.path() / "second.wav", second);
  const std::string a = ReadFile(folder_.path() / "first.wav");
  EXPECT_EQ(a.size(), 44u + 4u * kSongFrames);
  EXPECT_TRUE(a == ReadFile(folder_.path() / "second.wav"));
  EXPECT_EQ(RealTimeErrorCount(kOutputRingFull), 0);
}

TEST_F(OfflineRenderTest, HandOverSizesDoNotChangeTheSamples) {
  const std::vector<std::int16_t> reference = RenderSong(1024);
  for (const std::int32_t handOver : {64, 256, 1000, 4096}) {
    const std::vector<std::int16_t> samples = RenderSong(handOver);
    ASSERT_EQ(samples.size(), reference.size());
    std::size_t firstDifference = samples.size();
    for (std::size_t i = 0; i < samples.size() && firstDifference == samples.size(); ++i) {
      if (samples[i] != reference[i]) firstDifference = i;
    }
    EXPECT_EQ(firstDifference, samples.size()) << "hand-over " << handOver << ": frame " << firstDifference / 2;
  }
}

TEST_F(OfflineRenderTest, SoxReadsTheFileWithItsStatistics) {
  const std::vector<std::int16_t> samples = RenderSong(1000);
  const std::filesystem::path wave = folder_.path() / "song.wav";
  WriteWave(wave, samples);
  double sumSquares = 0.0;
  int largest = -32768;
  int smallest = 32767;
  for (const std::int16_t s : samples) {
    sumSquares += static_cast<double>(s) * s;
    largest = std::max<int>(largest, s);
    smallest = std::min<int>(smallest, s);
  }
  const double rms = std::sqrt(sumSquares / static_cast<double>(samples.size())) / 32768.0;
  const std::map<std::string, double> stat = SoxStat(wave, folder_.path() / "stat.txt");
  ASSERT_FALSE(stat.empty()) << "sox could not read the file";
  EXPECT_EQ(stat.at("Samples read"), static_cast<double>(2 * kSongFrames));
  EXPECT_NEAR(stat.at("Length (seconds)"), 3.0, 1e-6);
  EXPECT_NEAR(stat.at("Maximum amplitude"), largest / 32768.0, 1e-4);
  EXPECT_NEAR(stat.at("Minimum amplitude"), smallest / 32768.0, 1e-4);
  EXPECT_NEAR(stat.at("RMS     amplitude"), rms, 1e-4);
  // Several voices sound, none clips.
  EXPECT_GT(rms, 0.05);
  EXPECT_LT(largest, 32767);
  EXPECT_GT(smallest, -32767);
}

// Two voices of constant waves on one strip, panned to opposite sides by
// different amounts, through a strip whose pans send each side partly to the
// other side (LL 0.75, LR 0.25, RL 0.125, RR 0.875): each output sample worked
// out by hand from the sampler's level and pan arithmetic, the desk's pan
// matrix and the 16-bit conversion, not from another render.
class HandMixRenderTest : public RenderTest {
 protected:
  static constexpr float kUnityFader = 100.0f / 127.0f;

  Patch* ConstantPatch(int value, int pan) {
    Wave* wave = ConstantWave(4410, value);
    if (wave == nullptr) return nullptr;
    wave->locators[0].frame = 0;  // the whole wave loops
    Patch* patch = MakePatch(wave);  // volume 100: fader table 1.0
    if (patch == nullptr) return nullptr;
    patch->loopStart = 0;
    patch->pan = static_cast<std::int8_t>(pan);
    patch->output = 0;
    return patch;
  }

  void AddNote(Sequence* sequence, int velocity) {
    Event* note = NewEventWith(kNoteEvent, 0, 0, MidiWord(0x90, 60, static_cast<std::uint8_t>(velocity)), 7680);
    ASSERT_NE(note, nullptr);
    InsertEvent(sequence, note, nullptr);
  }
};

TEST_F(HandMixRenderTest, TwoVoicesWithUnlikePansThroughAnAsymmetricStripGiveTheSamplesWorkedOutByHand) {
  Patch* left = ConstantPatch(8000, -40);
  Patch* right = ConstantPatch(-6000, 20);
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  const auto [first, second] = TwoTrackSong(IdOf(left), IdOf(right));
  AddNote(first, 127);
  AddNote(second, 100);
  MixerStripSettings& mixer = Mixer();
  mixer.pads[kChannelsSection][0] = {kUnityFader, 0.25f, kUnityFader, 0.875f, kUnityFader, 0.5f};
  mixer.pads[kOutputsSection][0] = {kUnityFader, 0.0f, kUnityFader, 1.0f, kUnityFader, 0.5f};
  mixer.output[kChannelsSection][0] = 0;
  mixer.output[kOutputsSection][0] = 0;

  // Voice 1, velocity 127: level 262144, so v = 8000; pan -40 keeps the
  // left whole and scales the right by 24/64: (8000, 3000).
  // Voice 2, velocity 100: level truncate(100/127 x 262144 + 0.5) = 206413,
  // v = (-6000 x (206413 >> 4)) >> 14 = -4725; pan 20 scales the left by
  // 44/64: ((-4725 x 44) >> 6, -4725) = (-3249, -4725).
  // Strip sums (4751, -1725) / 32768; the strip's matrix:
  //   left  = 4751 x 0.75 + -1725 x 0.125 = 3347.625
  //   right = 4751 x 0.25 + -1725 x 0.875 = -321.625
  // 16 bits: truncate(x / 32768 x 32767 + 0.5): 3348 and -321.
  StartAudioPlay(0);
  Render(22050, 1024);
  const std::vector<std::int16_t>& samples = Fake().samples;
  ASSERT_EQ(samples.size(), 2u * 22050u);
  std::size_t sounding = 0;
  for (std::size_t frame = 0; frame < 22050; ++frame) {
    const std::int16_t l = samples[2 * frame];
    const std::int16_t r = samples[2 * frame + 1];
    if (l == 0 && r == 0 && sounding == 0) continue;  // before the notes begin
    ++sounding;
    ASSERT_EQ(l, 3348) << "frame " << frame;
    ASSERT_EQ(r, -321) << "frame " << frame;
  }
  EXPECT_GT(sounding, 20000u);
}

}  // namespace
}  // namespace velto::test
