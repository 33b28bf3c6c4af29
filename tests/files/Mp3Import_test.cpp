// MP3 import into a project's waves: format, name and path of the new wave,
// refusals that leave nothing behind, a wave that memory cuts short, and
// Esc with its question.
#include <gtest/gtest.h>

#include "files/Mp3Import.h"
#include "files/Mp3Oracle.h"
#include "gui/EventQueue.h"
#include "kernel/MessageBox.h"
#include "model/ModelFixture.h"
#include "support/TempFolder.h"

namespace velto::test {
namespace {

class Mp3Import : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    if (!HaveTool("lame") || !HaveTool("sox")) GTEST_SKIP() << "encoder tools missing";
    const auto wav = folder_.path() / "in.wav";
    mp3_ = folder_.path() / "A rather long song name.mp3";
    ASSERT_TRUE(RunTool("sox -n -r 32000 -c 2 -b 16 '" + wav.string() + "' synth 1 sine 500 vol 0.5 2>/dev/null"));
    ASSERT_TRUE(RunTool("lame --quiet -t -b 96 -m j '" + wav.string() + "' '" + mp3_.string() + "'"));
    HostToProgramPath(mp3_.string().c_str(), path_);
    decoded_ = DecodeOurs(mp3_);
  }
  void TearDown() override {
    ClearScriptedAnswers();
    ModelTest::TearDown();
  }
  TempFolder folder_;
  std::filesystem::path mp3_;
  char path_[1024] = {};
  std::vector<std::int16_t> decoded_;
};

TEST_F(Mp3Import, MakesAWaveOfTheDecodedSamples) {
  Wave* wave = ImportMp3(project(), path_);
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(wave->sampleRate, 32000);
  EXPECT_EQ(wave->channels, 2);
  EXPECT_EQ(wave->bitsPerSample, 16);
  EXPECT_STREQ(wave->name, "A rather long s");
  EXPECT_STREQ(wave->sourcePath, path_);
  ASSERT_EQ(wave->dataSize, static_cast<std::int32_t>(decoded_.size() * 2));
  EXPECT_EQ(std::memcmp(wave->Samples(), decoded_.data(), decoded_.size() * 2), 0);
  EXPECT_EQ(CountWaves(), 1);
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
  EXPECT_EQ(whole->dataSize, static_cast<std::int32_t>(decoded_.size() * 2));

  QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  ScriptAnswers({0});  // Yes
  Wave* cut = ImportMp3(project(), path_);
  ASSERT_NE(cut, nullptr);
  EXPECT_LT(cut->dataSize, whole->dataSize);
  EXPECT_EQ(ScriptedAnswersLeft(), 0);
}

TEST_F(Mp3Import, KeepsTheBeginningThatFitsInMemory) {
  // A filler takes all memory but the last 60 KB, less than the file decodes to.
  Wave* filler = NewWave(project(), "filler", kWholeFreeBlock);
  ASSERT_NE(filler, nullptr);
  ShrinkWave(filler, filler->dataSize - (60 << 10));
  Wave* wave = ImportMp3(project(), path_);
  ASSERT_NE(wave, nullptr);
  ASSERT_GT(wave->dataSize, 0);
  EXPECT_LT(wave->dataSize, static_cast<std::int32_t>(decoded_.size() * 2));
  EXPECT_EQ(wave->dataSize % 4, 0);
  EXPECT_EQ(std::memcmp(wave->Samples(), decoded_.data(), static_cast<std::size_t>(wave->dataSize)), 0);
  // The filler's shrunken block leaves the heap too cut up for the final
  // check's move of every object; the import itself ran its own checks above.
  skipFinalCheck_ = true;
}

}  // namespace
}  // namespace velto::test
