/*
 * Checks the path of recorded events and the reporting of real-time errors. A recording call
 * either leaves its event in a ring, from which DrainRecordRings moves it to the recorded list, or
 * puts it straight into that list. Failures on the way raise counters, which ShowRealTimeErrors
 * turns into boxes and sets back to zero. The record mode, the recorded list and the error
 * threshold outlive a test body, so the tests put them back at their end.
 */
#include "RealTimeFixture.h"
#include "kernel/messages/Errors.h"
#include "kernel/messages/MessageBox.h"

namespace velto::test {
namespace {

using RecordingTest = RealTimeTest;

// Walks the chain to its end; an empty list (null) counts 0.
int Count(const Event* first) {
  int n = 0;
  for (; first != nullptr; first = first->Next()) ++n;
  return n;
}

TEST_F(RecordingTest, The513thGuiRecordingBeforeADrainIsCountedAndLost) {
  RecordMode.store(kRecordMidi);
  // The ring takes 512 events, so the last one (i = 512) is dropped and raises the counter once.
  for (int i = 0; i < 513; ++i) RecordUserEvent(kNoteEvent, 0, i, MidiWord(0x90, 60, 1), 10);
  EXPECT_EQ(RealTimeErrorCount(kRecordRingFull), 1);
  DrainRecordRings(EventSource::Timer);
  EXPECT_EQ(Count(RecordedEvents()), 512);
  RecordMode.store(kRecordOff);
  FreeRecordedEvents();
  EXPECT_EQ(RecordedEvents(), nullptr);
}

TEST_F(RecordingTest, TimerRecordingsNeedThePoolAndAudioRecordingsWaitInTheirRing) {
  RecordMode.store(kRecordMidi);
  SetRealTimePoolsEnabled(false);
  RecordEvent(EventSource::Timer, kNoteEvent, 0, 5, MidiWord(0x90, 60, 1), 10);
  EXPECT_EQ(RealTimeErrorCount(kPoolUnderrun), 1);
  SetRealTimePoolsEnabled(true);
  // Each refill adds one event and one sysex entry, so three calls give 3 and 3.
  for (int i = 0; i < 3; ++i) RefillEventPools();
  std::int32_t events = 0, sysex = 0;
  RealTimePoolCounts(&events, &sysex);
  EXPECT_EQ(events, 3);
  EXPECT_EQ(sysex, 3);
  RecordEvent(EventSource::Timer, kNoteEvent, 0, 6, MidiWord(0x90, 61, 1), 10);
  RecordEvent(EventSource::Audio, kNoteEvent, 0, 7, MidiWord(0x90, 62, 1), 10);
  // The timer's event is listed at once, while the audio event at position 7 appears after the
  // drain, behind it.
  EXPECT_EQ(Count(RecordedEvents()), 1);
  DrainRecordRings(EventSource::Timer);
  ASSERT_EQ(Count(RecordedEvents()), 2);
  EXPECT_EQ(RecordedEvents()->Next()->position, 7);
  RecordMode.store(kRecordOff);
  FreeRecordedEvents();
  ReleaseRealTimePools();
  RealTimePoolCounts(&events, &sysex);
  EXPECT_EQ(events + sysex, 0);
}

TEST_F(RecordingTest, AJamRecordingTakesOnlyCompositionSwitches) {
  RecordMode.store(kRecordJam);
  RecordUserEvent(kNoteEvent, 0, 0, MidiWord(0x90, 60, 1), 10);
  RecordUserEvent(kCompositionSwitchEvent, MidiInputPlayerId, 0, 0, 0);
  RecordMode.store(kRecordMidi);
  RecordUserEvent(kCompositionSwitchEvent, MidiInputPlayerId, 0, 0, 0);
  RecordMode.store(kRecordOff);
  // The mode counts when an event is recorded: this drain runs with recording off and still
  // delivers the jam's switch.
  DrainRecordRings(EventSource::User);
  ASSERT_EQ(Count(RecordedEvents()), 1);
  EXPECT_EQ(RecordedEvents()->type, kCompositionSwitchEvent);
  FreeRecordedEvents();
}

TEST_F(RecordingTest, TwoRealTimeErrorsWithinASecondShowOnlyTheFirst) {
  const std::int32_t threshold = ErrorTreshold;
  ErrorTreshold = 0;
  ScriptAnswers({-1, -1, -1});
  CountRealTimeError(kPoolUnderrun);
  CountRealTimeError(kRecordRingFull);
  ShowRealTimeErrors();
  // One box used one of the three answers; the second error's count is cleared although it was not
  // shown.
  EXPECT_EQ(ScriptedAnswersLeft(), 2);
  EXPECT_NE(LastShownBox().text.find("RealTime pool underrun"), std::string::npos);
  EXPECT_EQ(RealTimeErrorCount(kPoolUnderrun), 0);
  EXPECT_EQ(RealTimeErrorCount(kRecordRingFull), 0);
  ClearScriptedAnswers();
  ErrorTreshold = threshold;
}

// The quiet second belongs to one engine run: an error shown just before
// the engine restarted must not silence the first error of the new run.
TEST_F(RecordingTest, AnErrorRightAfterAnEngineRestartIsShown) {
  const std::int32_t threshold = ErrorTreshold;
  ErrorTreshold = 0;
  ScriptAnswers({-1, -1});
  CountRealTimeError(kPoolUnderrun);
  ShowRealTimeErrors();
  ClearRealTimeErrors();
  CountRealTimeError(kPoolUnderrun);
  ShowRealTimeErrors();
  // Both boxes appeared, because ClearRealTimeErrors between them also ended the quiet second.
  EXPECT_EQ(ScriptedAnswersLeft(), 0);
  ClearScriptedAnswers();
  ErrorTreshold = threshold;
}

}  // namespace
}  // namespace velto::test
