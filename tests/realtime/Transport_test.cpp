#include <array>
#include <tuple>
#include <vector>

#include "TransportFixture.h"
#include "model/ModelSeams.h"
#include "model/Patch.h"
#include "model/Undo.h"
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
  StopPlay(EventSource::User);
  SetCurrentProject(first);
  DeleteProject(other);
}

TEST_F(TransportTest, PlayNeedsACurrentComposition) { EXPECT_EQ(StartPlay(EventSource::User), Outcome::Failed); }

TEST_F(TransportTest, StopPlaySwitchesASlowAudioEngineOnAgain) {
  MakeComposition(kSongComposition, "Song");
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
    const int type = MidiWordByte(e.word, 0) == 0xC0 ? kProgramChangeEvent : kControllerEvent;
    InsertEvent(sequence, NewEventWith(type, 0, e.at, e.word, 0), nullptr);
  }
  AddNoteWith(sequence, 100, 60, 50);  // notes are not chased
  LocateTo(1920);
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
  LocateTo(960);
  EXPECT_EQ(SentTexts(), std::vector<std::string>{"B0 07 0A"});
}

// The engine refills its pools from the heap's top while a chase runs; the
// chase's table must not leave the top near the heap's end once it goes.
TEST_F(TransportTest, AnEngineAllocationDuringTheChaseLeavesTheHeapTopLow) {
  Sequence* sequence = SongTrack(kEndless);
  for (Ticks at = 0; at < 960; at += 96) {
    InsertEvent(sequence, NewEventWith(kControllerEvent, 0, at, MidiWord(0xB0, 7, 10), 0), nullptr);
  }
  static Event* engineEvent = nullptr;
  engineEvent = nullptr;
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
    ClearMidiCounters();
    ASSERT_EQ(StartRealTime(), 1);
    LocateTo(c.position);
    // The locate waits for the message only so long; the timer sends it anyway.
    EXPECT_TRUE(WaitFor([] { return MidiCounters().sysexDone.load() > 0; }));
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
  EXPECT_EQ(SetRecord(kRecordOff), Outcome::Done);
}

TEST_F(TransportTest, RecordingStartsPlayWithTheCountInAndItsStartOnTheGrid) {
  MakeComposition(kSongComposition, "Song");
  project()->countIn = 2;
  LocateTo(1000 + 960);  // 1920
  PublishPositions(1990, 1990, 0);
  EXPECT_EQ(SetRecord(kRecordMidi), Outcome::Done);
  EXPECT_TRUE(IsPlaying());
  EXPECT_EQ(ThePlayer().countInTicks.load(), 2 * 960);
  EXPECT_EQ(RecordStart(), 1920);  // the 1/16 grid at or before it
  RecordMode.store(kRecordOff);
  StopPlay(EventSource::User);
}

// Records notes while armed (no playback) and takes them.
void RecordNotes(std::initializer_list<std::array<std::int32_t, 3>> notes) {  // time, key, velocity
  ASSERT_EQ(SetRecord(kRecordArmed), Outcome::Done);
  for (const auto& n : notes) {
    RecordUserEvent(kNoteEvent, 0, n[0], MidiWord(0x90, static_cast<std::uint8_t>(n[1]), static_cast<std::uint8_t>(n[2])),
                    0xFFFFFFFFu);
  }
  ASSERT_EQ(SetRecord(kRecordOff), Outcome::Done);
  TakeRecording();
}

TEST_F(TransportTest, ATakeFindsNoteLengthsFromItsNoteOffsAndGivesHeldNotes239) {
  MakeComposition(kSongComposition, "Song");
  RecordNotes({{0, 60, 100}, {100, 62, 90}, {480, 60, 0}, {500, 64, 80}, {600, 62, 0}});
  Composition* song = CurrentComposition();
  ASSERT_NE(song->parts, nullptr);
  const Sequence* sequence = song->parts->sequence;
  EXPECT_EQ(Notes(sequence), (std::vector<NoteRow>{{0, 60, 480}, {100, 62, 500}, {500, 64, 239}}));
  EXPECT_EQ(sequence->length, 720);  // the last time + 1 snapped up on the 1/16 grid
  EXPECT_EQ(PartStart(song->parts), 0);
}

TEST_F(TransportTest, QuantisedNotesKeepTheirDifferenceInTheShiftField) {
  MakeComposition(kSongComposition, "Song");
  SetRecordQuantise(true);
  RecordNotes({{250, 60, 100}, {470, 60, 0}});
  const Event* note = CurrentComposition()->parts->sequence->events;
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->position, 240);
  EXPECT_EQ(note->quantizeShift, 10);
  EXPECT_EQ(note->length, 220u);
}

TEST_F(TransportTest, ARecordingRotatesIntoTheCycle) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  song->cycle = -1;
  song->leftLocator = 1920;
  song->rightLocator = 5760;
  Answers().push_back(0);  // Yes
  RecordNotes({{6000, 60, 100}, {6100, 60, 0}});
  ASSERT_NE(song->parts, nullptr);
  EXPECT_TRUE(Showed("Rotate recording into cycle ?"));
  EXPECT_EQ(PartStart(song->parts), 1920);
  EXPECT_EQ(Notes(song->parts->sequence), (std::vector<NoteRow>{{240, 60, 100}}));
}

TEST_F(TransportTest, ANoteOffRotatedBeforeItsNoteOnGetsTheCycleAdded) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  song->cycle = -1;
  song->leftLocator = 0;
  song->rightLocator = 3840;
  Answers().push_back(0);
  RecordNotes({{3800, 60, 100}, {3900, 60, 0}});
  EXPECT_EQ(Notes(song->parts->sequence), (std::vector<NoteRow>{{3800, 60, 100}}));
}

TEST_F(TransportTest, ACycleOfNoLengthIsNeverRotatedInto) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  song->cycle = -1;
  song->leftLocator = 1920;
  song->rightLocator = 1920;
  RecordNotes({{6000, 60, 100}});
  EXPECT_FALSE(Showed("Rotate recording into cycle ?"));
  ASSERT_NE(song->parts, nullptr);
  EXPECT_EQ(Notes(song->parts->sequence), (std::vector<NoteRow>{{6000, 60, 239}}));
}

TEST_F(TransportTest, WithACurrentPartTheUserChoosesWhereTheTakeGoes) {
  const struct {
    int answer;
    std::vector<NoteRow> inPart;
    int parts;
    bool undone;
  } cases[] = {
      {0, {{0, 50, 239}, {100, 60, 239}}, 1, false},  // Merge
      {1, {{100, 60, 239}}, 1, false},                 // Overwrite
      {2, {{0, 50, 239}}, 2, false},                   // New Part
      {-1, {{0, 50, 239}}, 1, true},                   // Cancel
  };
  for (const auto& c : cases) {
    Composition* song = MakeComposition(kSongComposition, "Song");
    SetCurrentComposition(song);
    Sequence* sequence = MakeSequence("Old", 3840);
    AddNoteWith(sequence, 0, 50, 239);
    Part* part = AddSongPart(song, sequence, 0, 0, 3840);
    SetCurrentPart(part, true);
    Answers().push_back(c.answer);
    RecordNotes({{100, 60, 100}});
    EXPECT_TRUE(Showed(MessageText("Put recording into %s ?", SequenceDisplayName(sequence)).c_str()));
    EXPECT_EQ(Notes(sequence), c.inPart) << c.answer;
    int parts = 0;
    for (const Part* p = song->parts; p != nullptr; p = p->Next()) ++parts;
    EXPECT_EQ(parts, c.parts) << c.answer;
    EXPECT_EQ(Showed("Recording undone"), c.undone) << c.answer;
    Boxes().clear();
    EXPECT_EQ(RecordedEvents(), nullptr);
  }
}

TEST_F(TransportTest, ATakeTooLongForItsSequenceAdaptsTheLengthOrFoldsTheEvents) {
  const struct {
    int answer;  // 0 Adapt length, 1 Rotate events
    Ticks length;
    Ticks position;
  } cases[] = {{0, 4080, 4000}, {1, 960, 160}};  // 4000 + 1 snapped up on the 1/16 grid
  for (const auto& c : cases) {
    Composition* song = MakeComposition(kSongComposition, "Song");
    SetCurrentComposition(song);
    Sequence* sequence = MakeSequence("Short", 960);
    AddNoteWith(sequence, 0, 50, 10);
    Part* part = AddSongPart(song, sequence, 0, 0, 960);
    SetCurrentPart(part, true);
    Answers() = {0, c.answer};  // Merge, then the length question
    RecordNotes({{4000, 60, 100}});
    EXPECT_TRUE(Showed("Recording exceeds sequence-length"));
    EXPECT_EQ(sequence->length, c.length) << c.answer;
    ASSERT_NE(sequence->events->Next(), nullptr);
    EXPECT_EQ(sequence->events->Next()->position, c.position) << c.answer;
  }
}

TEST_F(TransportTest, ACancelledLengthDialogFoldsInsteadOfAskingAgain) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  Sequence* sequence = MakeSequence("Short", 960);
  AddNoteWith(sequence, 0, 50, 10);
  SetCurrentPart(AddSongPart(song, sequence, 0, 0, 960), true);
  RecordTakeSeams seams = TheRecordTakeSeams();
  seams.askLength = [](Sequence*, Ticks*) { return false; };
  InstallRecordTakeSeams(seams);
  Answers() = {0, 0};
  RecordNotes({{4000, 60, 100}});
  EXPECT_EQ(sequence->length, 960);
  EXPECT_EQ(sequence->events->Next()->position, 160);
}

// One Undo takes the whole take back, whatever it changed: the events, the
// sequence's length, the overwritten events or the new part; a second Undo
// brings the take back. Parts undo while the arrangement is shown.
TEST_F(TransportTest, UndoTakesTheWholeTakeBackAndASecondUndoBringsItBack) {
  TheModelSeams().gui.structureFrameClient = [] { return kArrangementClient; };
  const struct {
    const char* name;
    std::vector<int> answers;  // where the take goes, then "Adapt length"
    Ticks playedAt;
    std::vector<NoteRow> taken;
    Ticks lengthTaken;
    int partsTaken;
  } cases[] = {
      {"Merge", {0}, 100, {{0, 50, 239}, {100, 60, 239}}, 960, 1},
      {"Overwrite", {1}, 100, {{100, 60, 239}}, 240, 1},  // emptied, so it takes the take's length
      {"Merge, Adapt length", {0, 0}, 4000, {{0, 50, 239}, {4000, 60, 239}}, 4080, 1},
      {"New Part", {2}, 100, {{0, 50, 239}}, 960, 2},
  };
  for (const auto& c : cases) {
    Composition* song = MakeComposition(kSongComposition, "Song");
    SetCurrentComposition(song);
    Sequence* sequence = MakeSequence("Old", 960);
    AddNoteWith(sequence, 0, 50, 239);
    SetCurrentPart(AddSongPart(song, sequence, 0, 0, 960), true);
    const auto parts = [song] {
      int count = 0;
      for (const Part* p = song->parts; p != nullptr; p = p->Next()) ++count;
      return count;
    };
    Answers().assign(c.answers.begin(), c.answers.end());
    RecordNotes({{c.playedAt, 60, 100}});
    EXPECT_STREQ(project()->undo.text, "New Recording") << c.name;
    const auto taken = std::make_tuple(Notes(sequence), sequence->length, parts());
    EXPECT_EQ(taken, std::make_tuple(c.taken, c.lengthTaken, c.partsTaken)) << c.name;
    Undo(project());
    EXPECT_EQ(std::make_tuple(Notes(sequence), sequence->length, parts()),
              std::make_tuple(std::vector<NoteRow>{{0, 50, 239}}, 960, 1))
        << c.name;
    Undo(project());
    EXPECT_EQ(std::make_tuple(Notes(sequence), sequence->length, parts()), taken) << c.name;
    ClearUndo(project());
  }
}

TEST_F(TransportTest, ATakeWhileStillRecordingTakesNothing) {
  MakeComposition(kSongComposition, "Song");
  RecordMode.store(kRecordMidi);
  RecordUserEvent(kNoteEvent, 0, 0, MidiWord(0x90, 60, 100), 0xFFFFFFFFu);
  DrainRecordRings(EventSource::Timer);
  TakeRecording();
  TakeJamRecording();
  EXPECT_EQ(CurrentComposition()->parts, nullptr);
  EXPECT_NE(RecordedEvents(), nullptr);
}

TEST_F(TransportTest, AJamTakeCopiesEachSwitchedCompositionsPartsCutAtTheNextSwitch) {
  Composition* first = MakeComposition(kLoopComposition, "First");
  Sequence* a = MakeSequence("A", 960);
  AddNoteWith(a, 0, 60, 100);
  AddPart(first, a, 2, 0, kEndless);
  Composition* second = MakeComposition(kLoopComposition, "Second");
  Sequence* b = MakeSequence("B", 960);
  AddPart(second, b, 5, 0, 1920);
  SetCurrentComposition(first);
  RecordMode.store(kRecordJam);
  const auto number = [](const Composition* c) {
    int n = 0;
    while (NthComposition(n) != nullptr && NthComposition(n) != c) ++n;
    return static_cast<std::uint32_t>(n);
  };
  RecordUserEvent(kCompositionSwitchEvent, MidiInputPlayerId, 0, number(first), 0);
  RecordUserEvent(kCompositionSwitchEvent, MidiInputPlayerId, 3840, number(second), 0);
  RecordMode.store(kRecordOff);
  DrainRecordRings(EventSource::User);
  TakeJamRecording();
  Composition* jam = nullptr;
  for (Composition* c = project()->compositions; c != nullptr; c = c->Next()) {
    if (c->type == kSongComposition) jam = c;
  }
  ASSERT_NE(jam, nullptr);
  std::vector<std::array<Ticks, 3>> parts;  // track, start, end
  for (const Part* p = jam->parts; p != nullptr; p = p->Next()) parts.push_back({p->track, p->start, p->end});
  EXPECT_EQ(parts, (std::vector<std::array<Ticks, 3>>{{2, 0, 3840}, {5, 3840, 5760}}));
  EXPECT_EQ(jam->trackPlayers[2], OwnPlayerId);
  EXPECT_EQ(jam->trackPlayers[5], OwnPlayerId);
  EXPECT_EQ(RecordedEvents(), nullptr);
}

TEST_F(TransportTest, AJamRecordStartsWithTheCurrentCompositionWhenNotPlaying) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  SetCurrentComposition(song);
  ASSERT_EQ(SetRecord(kRecordJam), Outcome::Done);
  RecordMode.store(kRecordOff);
  DrainRecordRings(EventSource::User);
  const Event* recorded = RecordedEvents();
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->type, kCompositionSwitchEvent);
  EXPECT_EQ(NthComposition(static_cast<int>(recorded->data)), song);
  StopPlay(EventSource::User);
}

}  // namespace
}  // namespace velto::test
