// MixDown's render into a file on the real engine: a song of two patches
// gives the same samples in WAVE and AIFF (each in its byte order) and at
// another hand-over size of the device, ends on the sample where the end
// tick begins, and a render the user stops is a valid, shorter file of the
// same beginning, while one the program's end stops leaves no file (an
// older one as it was); the song position is back at the range's start.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "kernel/files/FileBuffers.h"
#include "kernel/files/Path.h"
#include "platform/system/StopSignals.h"
#include "realtime/RenderFixture.h"
#include "realtime/door/OfflineRender.h"
#include "realtime/door/Transport.h"
#include "sound/mixdown/MixDown.h"
#include "sound/mixdown/MixdownFile.h"
#include "sound/mixdown/MixdownRange.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

namespace velto::test {
namespace {

namespace fs = std::filesystem;

// The samples of a 16-bit stereo file written by MixDown, in host order.
std::vector<std::int16_t> SamplesOf(const fs::path& path, std::uint32_t header, bool bigEndian) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
  std::vector<std::int16_t> samples;
  for (std::size_t i = header; i + 1 < bytes.size(); i += 2) {
    const std::uint8_t a = bytes[i], b = bytes[i + 1];
    samples.push_back(static_cast<std::int16_t>(bigEndian ? (a << 8) | b : (b << 8) | a));
  }
  return samples;
}

std::uint32_t LittleAt(const fs::path& path, std::size_t at) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

class MixdownRenderTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    EXPECT_EQ(InitFileBuffers(), Outcome::Done);
    ClearScriptedAnswers();
    auto [first, second] = TwoTrackSong(IdOf(SinePatch(100)), IdOf(SinePatch(64)));
    for (int i = 0; i < 6; ++i) AddNoteWith(first, i * 900 + 7, 60 + i, 700);
    AddNoteWith(second, 240, 64, 4000);
  }
  Patch* SinePatch(int period) {
    Wave* wave = MakeWave(4400, 1, [period](int f, int) {
      return static_cast<int>(std::lround(9000 * std::sin(2.0 * std::numbers::pi * f / period)));
    });
    wave->locators[0].frame = 0;  // the whole wave loops
    Patch* patch = MakePatch(wave);
    patch->loopStart = 0;
    return patch;
  }
  // Renders [0, end) into `name`; `stopAtBeat` >= 0 stops it there, by the
  // user, or by a stop signal that comes then. `created` is what creating
  // the file is to answer; a file not created renders nothing.
  enum class StoppedBy { User, Signal };
  fs::path Mix(const char* name, MixdownFormat format, Ticks end, int stopAtBeat = -1,
               StoppedBy stoppedBy = StoppedBy::User, Outcome created = Outcome::Done) {
    StopBeat() = stopAtBeat;
    BySignal() = stoppedBy == StoppedBy::Signal;
    const fs::path path = folder_.path() / name;
    char program[256];
    HostToProgramPath(path.c_str(), program);
    const OfflineRenderHold hold;
    MixdownFile file;
    EXPECT_EQ(file.Create(program, format), created);
    if (!file.IsOpen()) return path;
    MixdownProgress progress;
    progress.begin = [](Ticks, Ticks) {};
    progress.goOn = [](Ticks position) {
      if (StopBeat() < 0 || position / kTicksPerBeat < StopBeat()) return true;
      if (BySignal()) platform::NoteStop(SIGTERM);
      return false;
    };
    progress.end = [] {};
    RenderMixdown(file, *CurrentComposition(), {0, end}, progress);
    return path;
  }
  static int& StopBeat() {
    static int beat = -1;
    return beat;
  }
  static bool& BySignal() {
    static bool signal = false;
    return signal;
  }
  TempFolder folder_;
};

TEST_F(MixdownRenderTest, BothFormatsAndAnotherHandOverGiveTheSameSamplesEndingOnTheEndTick) {
  const Ticks end = 5000;  // 114843.75 frames at 120 beats a minute: the file ends inside a block
  const std::vector<std::int16_t> wave = SamplesOf(Mix("a.Wav", MixdownFormat::Wave, end), 44, false);
  EXPECT_EQ(static_cast<std::int64_t>(wave.size()), 2 * FrameOfTick(end));
  EXPECT_EQ(LittleAt(folder_.path() / "a.Wav", 40), wave.size() * 2) << "the data size of the header";
  EXPECT_EQ(EngineSongPosition(), 0) << "the song position is back at the start";
  const std::vector<std::int16_t> aiff = SamplesOf(Mix("a.Aif", MixdownFormat::Aiff, end), 54, true);
  EXPECT_TRUE(aiff == wave);
  Output().bufferFrames.store(300);
  const std::vector<std::int16_t> other = SamplesOf(Mix("b.Wav", MixdownFormat::Wave, end), 44, false);
  EXPECT_TRUE(other == wave) << "a device handing over 300 frames";
  double squares = 0.0;
  for (const std::int16_t s : wave) squares += static_cast<double>(s) * s;
  EXPECT_GT(std::sqrt(squares / static_cast<double>(wave.size())), 300.0) << "the song is heard";
}

TEST_F(MixdownRenderTest, AStoppedRenderIsAValidShorterFileOfTheSameBeginning) {
  const std::vector<std::int16_t> whole = SamplesOf(Mix("whole.Wav", MixdownFormat::Wave, 5760), 44, false);
  const fs::path stopped = Mix("stopped.Wav", MixdownFormat::Wave, 5760, 2);
  const std::vector<std::int16_t> part = SamplesOf(stopped, 44, false);
  ASSERT_GT(part.size(), 0u);
  EXPECT_LT(part.size(), whole.size());
  EXPECT_GE(static_cast<std::int64_t>(part.size()), 2 * FrameOfTick(2 * kTicksPerBeat)) << "two beats at least";
  EXPECT_EQ(LittleAt(stopped, 4), part.size() * 2 + 36) << "the RIFF size counts what was written";
  EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin()));
}

// A logout's stop signal during the render: what was rendered is no file
// the user asked for, and a file of the name made before stays whole.
TEST_F(MixdownRenderTest, ARenderTheProgramsEndStopsLeavesNoFileAndTheOldOneAsItWas) {
  const fs::path kept = Mix("kept.Wav", MixdownFormat::Wave, 960);
  const std::vector<std::int16_t> before = SamplesOf(kept, 44, false);
  {
    const platform::StopSignalScope stops;
    ScriptAnswers({0});  // "... already exists => Overwrite ?" Yes
    Mix("kept.Wav", MixdownFormat::Wave, 5760, 2, StoppedBy::Signal);
    const fs::path gone = Mix("gone.Wav", MixdownFormat::Wave, 5760, 2, StoppedBy::Signal);
    EXPECT_FALSE(fs::exists(gone));
  }
  EXPECT_TRUE(SamplesOf(kept, 44, false) == before) << "the file made before is whole";
  for (const auto& entry : fs::directory_iterator(folder_.path())) {
    EXPECT_TRUE(entry.path().filename() == "kept.Wav") << "left behind: " << entry.path();
  }
  EXPECT_EQ(EngineSongPosition(), 0);
}

// A full disk (here a file size limit, which the system refuses as "File
// too large") is named with the system's reason, whether it refuses the
// samples or not even the header; the file written before stays whole.
TEST_F(MixdownRenderTest, AFullDiskSaysWhyAndKeepsThePreviousFile) {
  struct Case {
    rlim_t limit;
    Outcome created;
    const char* told;
  };
  const Case cases[] = {
      // Less than the 4 MiB gathered before the first write.
      {64 * 1024, Outcome::Done, "Error : Write error in full.wav (File too large)"},
      {0, Outcome::Failed, "Couldn't create full.wav (File too large)"},  // not even the header
  };
  const fs::path path = Mix("full.wav", MixdownFormat::Wave, 960);
  const std::vector<std::int16_t> before = SamplesOf(path, 44, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    Messages().clear();
    {
      const FileSizeLimit limit(c.limit);
      ScriptAnswers({0});  // "... already exists => Overwrite ?" Yes
      Mix("full.wav", MixdownFormat::Wave, 5760 * 4, -1, StoppedBy::User, c.created);
    }
    std::string shown;
    for (const std::string& m : Messages()) shown += m + "\n";
    EXPECT_NE(std::find(Messages().begin(), Messages().end(), c.told), Messages().end()) << shown;
    EXPECT_TRUE(SamplesOf(path, 44, false) == before) << "the file written before is whole";
    EXPECT_EQ(EngineSongPosition(), 0);
  }
}

}  // namespace
}  // namespace velto::test
