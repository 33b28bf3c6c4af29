/*
 * Drives the transport through locating, play, stop and recording, and judges it by the MIDI words
 * sent, the player's positions and the boxes shown. Most cases build a small song, clear what was
 * sent, make one call and compare the whole list of words, so an extra message fails as surely as
 * a lost one. Positions are in ticks, 960 to a quarter note. The time code cases also run the
 * real-time engine, which must be stopped again before the test ends.
 */
#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "TransportFixture.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/Patch.h"
#include "model/objects/Undo.h"
#include "realtime/door/Recording.h"
#include "realtime/sampler/Sampler.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

TEST_F(TransportTest, LocatingRoundsTowardsZeroToAQuarterNote) {
  MakeComposition(kSongComposition, "Song");
  const struct {
    Ticks asked;
    Ticks reached;
  } cases[] = {{1000, 960}, {-500, 0}, {959, 0}, {3840, 3840}, {-1000, 0}, {1919, 960}};
  for (const auto& c : cases) {
    LocateTo(c.asked);
    EXPECT_EQ(ThePlayerPartState().songPosition, c.reached) << c.asked;
    EXPECT_EQ(PublishedPlayerPositions().tickCounter, c.reached) << c.asked;
  }
}

TEST_F(TransportTest, ALocateSendsTheSongPositionPointerInSixteenthsLowByteFirst) {
  MakeComposition(kSongComposition, "Song");
  project()->clockPlayer = 0;
  const struct {
    Ticks position;
    const char* pointer;
  } cases[] = {{3840, "F2 10 00"}, {0, "F2 00 00"}, {48000, "F2 48 01"}};
  // A sixteenth is 240 ticks. 48000 / 240 = 200, which does not fit one 7-bit data byte: the low
  // seven bits are 72 (48 hex) and the rest is 1, hence "F2 48 01".
  for (const auto& c : cases) {
    Sent().clear();
    LocateTo(c.position);
    EXPECT_TRUE(WasSent(c.pointer)) << c.position;
  }
}

TEST_F(TransportTest, StartAndStopSendTheClockMessagesTheSettingsAsk) {
  MakeComposition(kSongComposition, "Song");
  project()->clockPlayer = 0;
  const struct {
    std::int32_t startFA;
    std::int32_t extraF8;
    std::vector<std::string> start;
  } cases[] = {{-1, 0, {"FA 00 00"}}, {0, 0, {"FB 00 00"}}, {-1, -1, {"FA 00 00", "F8 00 00"}}};
  for (const auto& c : cases) {
    project()->txStartFA = c.startFA;
    project()->txExtraF8 = c.extraF8;
    project()->txStartDelay = 0;
    Sent().clear();
    EXPECT_EQ(StartPlay(EventSource::User), Outcome::Done);
    EXPECT_EQ(SentTexts(), c.start);
    EXPECT_EQ(StartPlay(EventSource::User), Outcome::Failed);  // already playing
    Sent().clear();
    StopPlay(EventSource::User);
    EXPECT_EQ(SentTexts(), std::vector<std::string>{"FC 00 00"});
    EXPECT_FALSE(IsPlaying());
  }
}

TEST_F(TransportTest, AnotherProjectMadeCurrentWhilePlayingPlaysOn) {
  MakeComposition(kSongComposition, "Song");
  Project* first = project();
  Project* other = NewProjectObject();
  ASSERT_NE(other, nullptr);
  other->currentComposition = NewComposition(other, kSongComposition, "Other");
  ASSERT_EQ(StartPlay(EventSource::User), Outcome::Done);
  SetCurrentProject(other);
  EXPECT_EQ(project(), other);
  EXPECT_TRUE(IsPlaying()) << "playback starts again in the new project";
  // Play stops and the first project is current again before the other is deleted, so neither is
  // left on a deleted object.
  StopPlay(EventSource::User);
  SetCurrentProject(first);
  DeleteProject(other);
}

TEST_F(TransportTest, PlayNeedsACurrentComposition) { EXPECT_EQ(StartPlay(EventSource::User), Outcome::Failed); }

TEST_F(TransportTest, StopPlaySwitchesASlowAudioEngineOnAgain) {
  MakeComposition(kSongComposition, "Song");
  // The queue is emptied first so that the count of 1 below is this one note; its fall to 0 after
  // StartPlay is the sign that the reset took place.
  DropPatchNotes();
  QueueVoiceStart(NewPatch(project(), true), kNoteEvent, MidiWord(0x90, 60, 100), 0);
  ASSERT_EQ(PendingPatchNotes(), 1u);
  AudioEngineState = 48;
  EXPECT_EQ(StartPlay(EventSource::User), Outcome::Done);
  EXPECT_EQ(AudioEngineState, -1);
  EXPECT_EQ(PendingPatchNotes(), 0u) << "the audio engine was reset";
  StopPlay(EventSource::User);
}

// ---- the chase

TEST_F(TransportTest, TheChaseKeepsTheLastStateOfEachControllerBeforeThePosition) {
  Sequence* sequence = SongTrack(kEndless);
  const struct {
    Ticks at;
    std::uint32_t word;
  } events[] = {{0, MidiWord(0xB0, 7, 10)},   {240, MidiWord(0xB0, 10, 64)}, {480, MidiWord(0xB0, 7, 100)},
                {600, MidiWord(0xC0, 5, 0)},  {700, MidiWord(0xC0, 9, 0)},   {5000, MidiWord(0xB0, 7, 1)}};
  for (const auto& e : events) {
    // The event's type is passed apart from its MIDI word, so it is derived from the status byte
    // to keep the two in agreement.
    const int type = MidiWordByte(e.word, 0) == 0xC0 ? kProgramChangeEvent : kControllerEvent;
    InsertEvent(sequence, NewEventWith(type, 0, e.at, e.word, 0), nullptr);
  }
  AddNoteWith(sequence, 100, 60, 50);  // notes are not chased
  LocateTo(1920);
  // Controller 7 was 10, then 100 (64 hex) at tick 480, and the later value is sent. Program 9
  // replaces 5 in the same way, and the event at 5000 lies beyond 1920.
  EXPECT_EQ(SentTexts(), (std::vector<std::string>{"B0 07 64", "B0 0A 40", "C0 09 00"}));
}

TEST_F(TransportTest, TheChaseLeavesMutedPartsAndSilentTracksOut) {
  Sequence* sequence = SongTrack(kEndless);
  InsertEvent(sequence, NewEventWith(kControllerEvent, 0, 0, MidiWord(0xB0, 7, 10), 0), nullptr);
  Composition* song = CurrentComposition();
  song->parts->muteCount = 1;
  LocateTo(960);
  EXPECT_TRUE(SentTexts().empty());
  song->parts->muteCount = 0;
  song->muteSolo[0][0] = 1;
  LocateTo(960);
  EXPECT_TRUE(SentTexts().empty());
  song->muteSolo[0][0] = 0;
  // With both mutes lifted the same locate sends the controller, which proves that the mutes
  // caused the two empty results. It also shows that locating to the position already reached
  // chases again.
  LocateTo(960);
  EXPECT_EQ(SentTexts(), std::vector<std::string>{"B0 07 0A"});
}

// The engine refills its pools from the heap's top while a chase runs; the
// chase's table must not leave the top near the heap's end once it goes.
TEST_F(TransportTest, AnEngineAllocationDuringTheChaseLeavesTheHeapTopLow) {
  Sequence* sequence = SongTrack(kEndless);
  // Ten events, at 0 to 864, carry the same controller and value, so the chase sends a single word
  // for them.
  for (Ticks at = 0; at < 960; at += 96) {
    InsertEvent(sequence, NewEventWith(kControllerEvent, 0, at, MidiWord(0xB0, 7, 10), 0), nullptr);
  }
  // Being static, the pointer can be used in the lambda without a capture. It is cleared
  // separately because it would keep its value if the test ran again in the same process.
  static Event* engineEvent = nullptr;
  engineEvent = nullptr;
  // The hook runs as a short message is sent, so the allocation falls in the middle of the chase,
  // and the event outlives the chase's table.
  Midi().onShort = [] {
    if (engineEvent == nullptr) engineEvent = NewModelObject<Event>(kEventCode, kCallerRealTime);
  };
  LocateTo(1920);
  ASSERT_NE(engineEvent, nullptr);
  EXPECT_EQ(SentTexts(), std::vector<std::string>{"B0 07 0A"});
  const HeapStatistics heap = TheObjectMemory().Statistics();
  EXPECT_GT(heap.topFree, heap.total / 2) << "live " << heap.live << " free " << heap.free;
  FreeModelObject(engineEvent);
}

TEST_F(TransportTest, InitialEventsAreSentFirstUnlessTheirPartIsMuted) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  InsertEvent(&song->initialEvents, NewEventWith(kProgramChangeEvent, 0, 0, MidiWord(0xC0, 3, 0), 0), nullptr);
  // Nothing lies before tick 0 to be chased, so the word sent can only come from the initial
  // events.
  LocateTo(0);
  EXPECT_EQ(SentTexts(), std::vector<std::string>{"C0 03 00"});
  Sent().clear();
  song->initialPart.muteCount = 1;
  LocateTo(0);
  EXPECT_TRUE(SentTexts().empty());
  song->initialPart.muteCount = 0;
}

TEST_F(TransportTest, TheTimeCodeFullMessageCarriesTheRateHoursMinutesSecondsAndFrames) {
  MakeComposition(kSongComposition, "Song");
  project()->mtcPlayer = 0;
  DisableAudio = 1;
  RealTimePriority = 0;
  const struct {
    std::int32_t rate;
    std::int32_t tempo;
    Ticks position;
    std::array<std::uint8_t, 10> message;
  } cases[] = {
      {25, 120000, 1920, {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x20, 0, 1, 0, 0xF7}},
      {24, 120000, 1920, {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x00, 0, 1, 0, 0xF7}},
      {30, 60000, 1920, {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x60, 0, 2, 0, 0xF7}},
      {25, 120000, 960 * 2 * 61 + 960, {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x20, 1, 1, 12, 0xF7}},
  };
  for (const auto& c : cases) {
    project()->smpteFrameRate = c.rate;
    project()->tempo = c.tempo;
    std::vector<std::vector<std::uint8_t>>& sent = Midi().out[0].chunks;
    sent.clear();
    // The counter must start at 0 for each case, or the wait below would be satisfied by the
    // previous case's message.
    ClearMidiCounters();
    ASSERT_EQ(StartRealTime(), 1);
    LocateTo(c.position);
    // The locate waits for the message only so long; the timer sends it anyway.
    EXPECT_TRUE(WaitFor([] { return MidiCounters().sysexDone.load() > 0; }));
    // The engine is stopped before the list is read, so its timer no longer sends while the test
    // looks.
    StopRealTime(0);
    ASSERT_EQ(sent.size(), 1u) << c.position;
    EXPECT_EQ(sent[0], std::vector<std::uint8_t>(c.message.begin(), c.message.end())) << c.rate << " " << c.position;
  }
}

TEST_F(TransportTest, AStuckTimeCodeMessageDoesNotHoldTheLocateForEver) {
  MakeComposition(kSongComposition, "Song");
  project()->mtcPlayer = 0;
  DisableAudio = 1;
  RealTimePriority = 0;
  Midi().holdLongMessages = true;  // the port never finishes the message
  ASSERT_EQ(StartRealTime(), 1);
  LocateTo(960);
  LetHeldSysexGo();  // closing the port would wait for it
  StopRealTime(0);
  EXPECT_EQ(ThePlayerPartState().songPosition, 960);
}

TEST_F(TransportTest, NoPositioningWhileRecording) {
  MakeComposition(kSongComposition, "Song");
  LocateTo(960);
  // The mode is stored directly because SetRecord(kRecordMidi) would start play as well.
  RecordMode.store(kRecordMidi);
  LocateTo(3840);
  EXPECT_EQ(ThePlayerPartState().songPosition, 960);
  EXPECT_TRUE(Showed("No positioning while recording"));
}

// ---- recording

TEST_F(TransportTest, SwitchingToTheModeItHasAnswers0) {
  MakeComposition(kSongComposition, "Song");
  EXPECT_EQ(SetRecord(kRecordOff), Outcome::Failed);
  EXPECT_EQ(SetRecord(kRecordArmed), Outcome::Done);
  EXPECT_EQ(SetRecord(kRecordMidi), Outcome::Failed);
  // Off to off answers Failed, so Done here shows that the refused call above left recording on.
  EXPECT_EQ(SetRecord(kRecordOff), Outcome::Done);
}

TEST_F(TransportTest, RecordingStartsPlayWithTheCountInAndItsStartOnTheGrid) {
  MakeComposition(kSongComposition, "Song");
  project()->countIn = 2;
  LocateTo(1000 + 960);  // 1920
  // The published position is off the grid on purpose: 1990 / 240 is 8 and a remainder, and 8 *
  // 240 = 1920.
  PublishPositions(1990, 1990, 0);
  EXPECT_EQ(SetRecord(kRecordMidi), Outcome::Done);
  EXPECT_TRUE(IsPlaying());
  EXPECT_EQ(ThePlayer().countInTicks.load(), 2 * 960);
  EXPECT_EQ(RecordStart(), 1920);  // the 1/16 grid at or before it
  RecordMode.store(kRecordOff);
  StopPlay(EventSource::User);
}

// The take is the windows': the transport asks it where a take starts and
// tells it which recording stopped, and whether anyone can be asked.
TEST_F(TransportTest, RecordingTellsTheTakeWhenItStartsAndStops) {
  static std::vector<std::string> told;
  told.clear();
  InstallRecordingNotices({.takeStart = [](Ticks now) {
                             told.push_back("start at " + std::to_string(now));
                             // The answer differs from the question so that RecordStart shows
                             // whose value is used: 501 is the callback's, taken as it is and not
                             // moved to the 1/16 grid.
                             return now + 1;
                           },
                           .stopped = [](std::int32_t mode, bool asking) {
                             told.push_back(std::string("stopped ") + static_cast<char>(mode) + (asking ? " asking" : ""));
                           }});
  MakeComposition(kSongComposition, "Song");
  PublishPositions(500, 500, 0);
  ASSERT_EQ(SetRecord(kRecordArmed), Outcome::Done);
  EXPECT_EQ(RecordStart(), 501);
  ASSERT_EQ(SetRecord(kRecordOff), Outcome::Done);
  ASSERT_EQ(SetRecord(kRecordArmed), Outcome::Done);
  KeepRecordingUnasked();
  EXPECT_FALSE(IsRecording());
  KeepRecordingUnasked();  // nothing records: nothing to tell
  // The engine's takeover is told even though nothing records by then, and counts as one where the
  // user can be asked.
  EngineTakeOverRecording(0, nullptr);
  EXPECT_EQ(told, (std::vector<std::string>{"start at 500", "stopped S asking", "start at 500", "stopped S",
                                            "stopped R asking"}));
}

TEST_F(TransportTest, AJamRecordStartsWithTheCurrentCompositionWhenNotPlaying) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  SetCurrentComposition(song);
  ASSERT_EQ(SetRecord(kRecordJam), Outcome::Done);
  // Recording must be off before the rings are drained into the list that RecordedEvents returns.
  // The fixture's TearDown frees that list.
  RecordMode.store(kRecordOff);
  DrainRecordRings(EventSource::User);
  const Event* recorded = RecordedEvents();
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->type, kCompositionSwitchEvent);
  // The event's data is the composition's number, not a pointer, so it is looked up again to
  // compare.
  EXPECT_EQ(NthComposition(static_cast<int>(recorded->data)), song);
  StopPlay(EventSource::User);
}

}  // namespace
}  // namespace velto::test
