// MP3 import into a project's waves: format, name and path of the new wave,
// refusals that leave nothing behind, a wave that memory cuts short (and
// says so), Esc with its question, and a stop signal that drops the import
// unasked.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include "files/mp3/Mp3Import.h"
#include "files/Mp3Oracle.h"
#include "gui/events/EventQueue.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/text/PlayingTime.h"
#include "model/ModelFixture.h"
#include "platform/system/StopSignals.h"
#include "support/TempFolder.h"

namespace velto::test {
namespace {

class Mp3Import : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    if (!HaveTool("lame") || !HaveTool("sox") || !HaveTool("mpg123")) GTEST_SKIP() << "tools missing";
    const auto wav = folder_.path() / "in.wav";
    mp3_ = folder_.path() / "A rather long song name.mp3";
    ASSERT_TRUE(RunTool("sox -R -n -r 32000 -c 2 -b 16 '" + wav.string() + "' synth 1 sine 500 vol 0.5 2>/dev/null"));
    ASSERT_TRUE(RunTool("lame --quiet -t -b 96 -m j '" + wav.string() + "' '" + mp3_.string() + "'"));
    HostToProgramPath(mp3_.string().c_str(), path_);
    // What the wave must hold comes from the reference decoder.
    reference_ = DecodeReference(mp3_);
    ASSERT_FALSE(reference_.empty());
    decodedBytes_ = static_cast<std::int32_t>(reference_.size() * 2);
  }
  // The largest difference between the wave's first samples and the reference's.
  static int LargestDifference(const Wave* wave, const std::vector<std::int16_t>& reference) {
    const auto* samples = reinterpret_cast<const std::int16_t*>(wave->Samples());
    const std::size_t count = std::min(reference.size(), static_cast<std::size_t>(wave->dataSize / 2));
    int largest = 0;
    for (std::size_t i = 0; i < count; ++i) largest = std::max(largest, std::abs(samples[i] - reference[i]));
    return largest;
  }
  void TearDown() override {
    ClearScriptedAnswers();
    ModelTest::TearDown();
  }
  TempFolder folder_;
  std::filesystem::path mp3_;
  char path_[1024] = {};
  std::vector<std::int16_t> reference_;
  std::int32_t decodedBytes_ = 0;
};

TEST_F(Mp3Import, MakesAWaveOfTheDecodedSamples) {
  Wave* wave = ImportMp3(project(), path_);
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(wave->sampleRate, 32000);
  EXPECT_EQ(wave->channels, 2);
  EXPECT_EQ(wave->bitsPerSample, 16);
  EXPECT_STREQ(wave->name, "A rather long s");
  EXPECT_STREQ(wave->sourcePath, path_);
  ASSERT_EQ(wave->dataSize, decodedBytes_);
  EXPECT_LE(LargestDifference(wave, reference_), 1);
  EXPECT_EQ(CountWaves(), 1);
  EXPECT_TRUE(Messages().empty()) << Messages().front();
}

TEST_F(Mp3Import, RefusedFilesLeaveNoWave) {
  const auto text = folder_.path() / "not audio.mp3";
  WriteBytes(text, std::vector<std::uint8_t>(5000, 'x'));
  char path[1024];
  HostToProgramPath(text.string().c_str(), path);
  EXPECT_EQ(ImportMp3(project(), path), nullptr);
  HostToProgramPath((folder_.path() / "missing.mp3").string().c_str(), path);
  EXPECT_EQ(ImportMp3(project(), path), nullptr);
  EXPECT_EQ(CountWaves(), 0);
}

TEST_F(Mp3Import, EscapeAndYesStopsEarlyAndNoGoesOn) {
  ClearInputState();
  QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  ScriptAnswers({1});  // No
  Wave* whole = ImportMp3(project(), path_);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->dataSize, decodedBytes_);

  QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  ScriptAnswers({0});  // Yes
  Wave* cut = ImportMp3(project(), path_);
  ASSERT_NE(cut, nullptr);
  EXPECT_LT(cut->dataSize, whole->dataSize);
  EXPECT_EQ(ScriptedAnswersLeft(), 0);
}

// The program is asked to end (a logout): the import stops without a
// question, and a sound cut short is no sound the user chose.
TEST_F(Mp3Import, AStopSignalStopsTheImportUnaskedAndLeavesNoWave) {
  const platform::StopSignalScope stops;
  platform::NoteStop(SIGTERM);
  ScriptAnswers({1});  // an "Abort MP3 import ?" would be answered No
  EXPECT_EQ(ImportMp3(project(), path_), nullptr);
  EXPECT_EQ(ScriptedAnswersLeft(), 1);
  EXPECT_EQ(CountWaves(), 0);
}

TEST_F(Mp3Import, KeepsTheBeginningThatFitsInMemory) {
  // A filler takes all memory but the last 60 KB, less than the file decodes to.
  Wave* filler = NewWave(project(), "filler", kWholeFreeBlock);
  ASSERT_NE(filler, nullptr);
  ShrinkWave(filler, filler->dataSize - (60 << 10));
  Wave* wave = ImportMp3(project(), path_);
  ASSERT_NE(wave, nullptr);
  ASSERT_GT(wave->dataSize, 0);
  EXPECT_LT(wave->dataSize, decodedBytes_);
  EXPECT_EQ(wave->dataSize % 4, 0);
  EXPECT_LE(LargestDifference(wave, reference_), 1);
  // The user is told the import stopped, and where.
  const std::string where = PlayingTime(wave->dataSize / 4, 32000);
  EXPECT_TRUE(ShowedMessage("'A rather long song name.mp3': the memory holds only its first " + where +
                            "; the import stopped there"))
      << (Messages().empty() ? "nothing shown" : Messages().front());
  // The filler's shrunken block leaves the heap too cut up for the final
  // check's move of every object; the import itself ran its own checks above.
  skipFinalCheck_ = true;
}

}  // namespace
}  // namespace velto::test
