// The lessons' wave player on SDL's dummy audio driver.
#include <gtest/gtest.h>

#include <vector>

#include "kernel/system/LessonAudio.h"
#include "kernel/messages/MessageBox.h"
#include "platform/audio/WaveOutput.h"

namespace velto {
namespace {

constexpr std::int32_t kRate = 22050;

class LessonAudioTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearScriptedAnswers(); }
  void TearDown() override {
    CloseLessonAudio();
    ClearScriptedAnswers();
  }
  // Seconds of silence, kept alive as long as the test.
  const void* Samples(std::int32_t seconds) {
    buffers_.emplace_back(static_cast<std::size_t>(kRate * seconds), 0);
    return buffers_.back().data();
  }
  std::vector<std::vector<std::int16_t>> buffers_;
};

TEST_F(LessonAudioTest, ABufferPlaysUntilItIsStopped) {
  ASSERT_TRUE(OpenLessonAudio(kRate));
  ASSERT_TRUE(platform::WaveOutputIsOpen());
  PlayWavBuffer(Samples(10), 2 * kRate * 10);
  EXPECT_EQ(LessonAudioPlaying(), -1);
  EXPECT_TRUE(LessonAudioBusy());
  StopWavPlayback();
  EXPECT_EQ(LessonAudioPlaying(), 0);
  EXPECT_EQ(platform::WaveOutputQueuedBytes(), 0u);
}

TEST_F(LessonAudioTest, ASecondBufferStopsTheFirst) {
  ASSERT_TRUE(OpenLessonAudio(kRate));
  PlayWavBuffer(Samples(10), 2 * kRate * 10);
  PlayWavBuffer(Samples(1), 2000);
  EXPECT_LE(platform::WaveOutputQueuedBytes(), 2000u);
  EXPECT_EQ(LessonAudioPlaying(), -1);
}

TEST_F(LessonAudioTest, NoBytesKeepAPlayingBufferPlaying) {
  ASSERT_TRUE(OpenLessonAudio(kRate));
  PlayWavBuffer(Samples(10), 2 * kRate * 10);
  PlayWavBuffer(Samples(1), 0);
  PlayWavBuffer(Samples(1), -5);
  EXPECT_GT(platform::WaveOutputQueuedBytes(), 2000u);
  EXPECT_EQ(LessonAudioPlaying(), -1);
}

// An output that does not open stops nothing: its error goes to the log,
// the lesson says it plays without sound, and its sounds play in silence
// with no box over every caption.
TEST_F(LessonAudioTest, WithoutAnOutputTheSoundsAreSilentAndAskNothing) {
  ScriptAnswers({0, 0, 0, 0});
  EXPECT_FALSE(OpenLessonAudio(0));
  EXPECT_FALSE(platform::WaveOutputIsOpen());
  for (int caption = 0; caption < 3; ++caption) PlayWavBuffer(Samples(1), 2000);
  EXPECT_EQ(ScriptedAnswersLeft(), 4) << LastShownBox().text;
  EXPECT_EQ(LessonAudioPlaying(), 0);
  EXPECT_FALSE(LessonAudioBusy());
  CloseLessonAudio();  // nothing was opened: nothing to report
  EXPECT_EQ(ScriptedAnswersLeft(), 4) << LastShownBox().text;
}

TEST_F(LessonAudioTest, ClosingEndsThePlaying) {
  ASSERT_TRUE(OpenLessonAudio(kRate));
  PlayWavBuffer(Samples(1), 2 * kRate);
  CloseLessonAudio();
  EXPECT_EQ(LessonAudioPlaying(), 0);
  EXPECT_FALSE(platform::WaveOutputIsOpen());
}

}  // namespace
}  // namespace velto
