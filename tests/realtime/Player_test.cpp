/*
 * Plays small songs through the player and checks what it emits, to the frame or the tick. A
 * typical test builds sequences and parts, calls StartAudioPlay and runs PlayBlocks, which plays
 * blocks of 1,024 frames and returns their events; frame numbers count from the start of play and
 * run on from one PlayBlocks call to the next. At the usual 120 beats a minute a beat is 960 ticks
 * or 22,050 frames, so a tick lasts 735/32 frames. The timer test calls PlayerTick itself and
 * reads Sent() instead, and others work directly on the locators, the part wheel or the clock.
 */
#include "RealTimeFixture.h"

namespace velto::test {
namespace {

using PlayerTest = RealTimeTest;

TEST_F(PlayerTest, FourQuarterNotesLandOnTheFramesTheTempoGivesThem) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  Sequence* sequence = MakeSequence("Four", 3840);
  for (int beat = 0; beat < 4; ++beat) AddNoteWith(sequence, beat * 960, 60 + beat, 239);
  AddSongPart(song, sequence, 0, 0, 3840);
  StartAudioPlay();
  // 70 blocks are 71,680 frames, just enough: the last note-off is due at tick 2880 + 239 = 3119,
  // about frame 71,640. With one block fewer it would be missing from the result.
  const std::vector<PlayedEvent> played = PlayBlocks(70);
  EXPECT_EQ(Frames(NotesOn(played)), (std::vector<std::int64_t>{0, 22050, 44100, 66150}));
  EXPECT_EQ(Keys(NotesOn(played)), (std::vector<int>{60, 61, 62, 63}));
  std::vector<std::int64_t> offs;
  for (int beat = 0; beat < 4; ++beat) offs.push_back(FrameOfTick(beat * 960 + 239));
  EXPECT_EQ(Frames(NotesOff(played)), offs);
  EXPECT_EQ(PendingNoteOffs(), 0);
}

TEST_F(PlayerTest, ABlockOfFramesAdvances44Or45TicksAndCarriesTheRest) {
  MakeComposition(kSongComposition, "Song");
  StartAudioPlay();
  PlayBlocks(1);
  EXPECT_EQ(ThePlayerPartState().songPosition, 45);  // ticks 0..44 played: 44 x 22.97 < 1024
  PlayBlocks(1);
  // Two blocks are 2,048 frames and tick 89 begins at about 2,044, so ticks 0 to 89 have played.
  // The remainder of the first block has to be carried over for this to hold.
  EXPECT_EQ(ThePlayerPartState().songPosition, 90);
  EXPECT_GT(TickFraction(), 0.0);
  EXPECT_LT(TickFraction(), 1.0);
}

TEST_F(PlayerTest, ALongNoteEndsOnTimeAndAFarEventWaitsInTheWheel) {
  Sequence* sequence = SongTrack(kEndless);
  AddNoteWith(sequence, 0, 40, 4000);
  AddNoteWith(sequence, 3000, 50, 100);
  StartAudioPlay();
  const std::vector<PlayedEvent> played = PlayBlocks(100);
  EXPECT_EQ(Frames(NotesOn(played)), (std::vector<std::int64_t>{0, FrameOfTick(3000)}));
  // The note-offs come in the order of their due ticks, not of their note-ons: the second note
  // starts 3,000 ticks later but ends at 3100, before the long one at 4000.
  EXPECT_EQ(Frames(NotesOff(played)), (std::vector<std::int64_t>{FrameOfTick(3100), FrameOfTick(4000)}));
}

TEST_F(PlayerTest, PartsDueInTheSameTickPlayInRisingTrackOrder) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  const int tracks[] = {9, 2, 5};
  for (int track : tracks) {
    Sequence* sequence = MakeSequence("T", 960);
    // The key is the track number, so the order of the keys played shows the order of the tracks.
    // The parts are added as 9, 2, 5 to tell track order from insertion order.
    AddNoteWith(sequence, 0, track, 100);
    AddSongPart(song, sequence, track, 0, 960);
  }
  StartAudioPlay();
  EXPECT_EQ(Keys(NotesOn(PlayBlocks(2))), (std::vector<int>{2, 5, 9}));
}

TEST_F(PlayerTest, ACyclePlaysItsRangeAgainAndAgainWhileTheTickCounterRunsOn) {
  Sequence* sequence = SongTrack(kEndless);
  Composition* song = CurrentComposition();
  AddNoteWith(sequence, 0, 60, 100);
  AddNoteWith(sequence, 1920, 62, 100);
  AddNoteWith(sequence, 4000, 99, 100);  // beyond the right locator: never heard
  song->cycle = -1;
  SetCycle(song, 0, 3840);
  StartAudioPlay();
  const std::vector<PlayedEvent> on = NotesOn(PlayBlocks(360));  // 4 passes and a bit
  std::vector<std::int64_t> expected;
  // A pass is 3,840 ticks with notes at 0 and 1920, so across the wraps the notes fall at an even
  // 1,920 ticks. The expected frames keep rising although the song position returns to 0, because
  // they follow the tick counter.
  for (int i = 0; i < 8; ++i) expected.push_back(FrameOfTick(i * 1920LL));
  const std::vector<std::int64_t> frames = Frames(on);
  ASSERT_GE(frames.size(), expected.size());
  EXPECT_EQ(std::vector<std::int64_t>(frames.begin(), frames.begin() + 8), expected);
  for (const PlayedEvent& e : on) EXPECT_NE(MidiWordByte(e.word, 1), 99);
  EXPECT_LT(ThePlayerPartState().songPosition, 3840);
}

TEST_F(PlayerTest, AOneBeatCycleKeepsCyclingPastItsSecondWrap) {
  Sequence* sequence = SongTrack(960);
  Composition* song = CurrentComposition();
  AddNoteWith(sequence, 0, 60, 100);
  song->cycle = -1;
  SetCycle(song, 0, 960);
  StartAudioPlay();
  // 215 blocks are 220,160 frames. The tenth beat starts at frame 198,450 and the eleventh would
  // start at 220,500, so one block more would give 11 notes.
  EXPECT_EQ(NotesOn(PlayBlocks(215)).size(), 10u);  // 10 beats of 22,050 frames
  // The player must not have switched the cycle off while wrapping.
  EXPECT_NE(song->cycle, 0);
}

TEST_F(PlayerTest, AQueuedCompositionSwitchLandsOnThePlaySnapBoundary) {
  Composition* first = MakeComposition(kLoopComposition, "A");
  Composition* second = MakeComposition(kLoopComposition, "B");
  Sequence* a = MakeSequence("A", 960);
  AddNoteWith(a, 0, 60, 100);
  Sequence* b = MakeSequence("B", 960);
  AddNoteWith(b, 0, 72, 100);
  AddNoteWith(b, 480, 74, 100);
  first->trackPlayers[0] = 0;
  second->trackPlayers[0] = 0;
  AddPart(first, a, 0, 0, kEndless);
  AddPart(second, b, 0, 0, kEndless);
  Event* initial = NewEventWith(kControllerEvent, 0, 0, MidiWord(0xB0, 7, 90), 0);
  InsertEvent(&second->initialEvents, initial, nullptr);
  StartAudioPlay();
  // These blocks reach about tick 446 and their events are dropped, among them A's note at tick 0.
  // That is why B's first note is at index 3 below: A's notes at 960, 1920 and 2880 come before
  // it.
  PlayBlocks(10);
  QueueCompositionSwitch(second, project()->playSnap);  // 3840: the next bar
  const std::vector<PlayedEvent> played = PlayBlocks(100);
  const std::int64_t switchFrame = FrameOfTick(3840);
  std::vector<int> keysAfter;
  for (const PlayedEvent& e : NotesOn(played)) {
    if (e.frame >= switchFrame) keysAfter.push_back(MidiWordByte(e.word, 1));
  }
  ASSERT_GE(keysAfter.size(), 3u);
  // B restarts from its own beginning at tick 3840: key 72 there, 74 at 4320 and 72 again at 4800,
  // where its 960-tick sequence loops.
  EXPECT_EQ((std::vector<int>(keysAfter.begin(), keysAfter.begin() + 3)), (std::vector<int>{72, 74, 72}));
  EXPECT_EQ(NotesOn(played)[3].frame, switchFrame) << "A played beats 1-3, B starts at the bar";
  // The initial events start the header offset (12 ticks for a new composition) before the switch.
  bool sawInitial = false;
  for (const PlayedEvent& e : played) sawInitial |= e.type == kControllerEvent && e.frame == FrameOfTick(3840 - 12);
  EXPECT_TRUE(sawInitial);
  EXPECT_EQ(CurrentComposition(), second);
  EXPECT_EQ(ThePlayerPartState().compositionOrigin, 3840);
}

TEST_F(PlayerTest, ACountInClicksTheMetronomeWithoutSongProgress) {
  Sequence* sequence = SongTrack(kEndless);
  AddNoteWith(sequence, 0, 60, 100);
  project()->metronomeEvent.player = 0;
  project()->metronomeEvent.data = MidiWord(0x99, 37, 100);
  project()->metronomeEvent.length = 60;
  // The metronome is off, so the four clicks come from the count-in alone and none follows once
  // the song runs.
  project()->metronomeOn = 0;
  StartAudioPlay();
  ThePlayer().countInTicks.store(4 * 960);
  const std::vector<PlayedEvent> on = NotesOn(PlayBlocks(100));
  EXPECT_EQ(Keys(on), (std::vector<int>{37, 37, 37, 37, 60}));
  // The note stands at song position 0 but sounds after four beats, which shows that the song
  // position waited while the count-in ran.
  EXPECT_EQ(on.back().frame, FrameOfTick(3840));
}

TEST_F(PlayerTest, MidiClockFollowsTheOffsetsOfTheClockTable) {
  MakeComposition(kSongComposition, "Song");
  MakeMidiPlayer(3, 0, 0);
  project()->clockPlayer = 3;
  // 24 clocks a beat are 40 ticks apart; each odd one comes 15 ticks late, so the first few fall
  // at 0, 55, 80 and 135.
  for (int i = 0; i < 24; ++i) project()->clockTable[i] = i * 40 + (i % 2 == 1 ? 15 : 0);  // swung
  StartAudioPlay();
  std::vector<std::int64_t> clocks;
  // 22 blocks reach about tick 980, just past one beat, so the clock at tick 960 may be in the
  // list too; hence the check for at least 24.
  for (const PlayedEvent& e : PlayBlocks(22)) {
    if (e.type == kRawMidiType && e.destination == 3) clocks.push_back(e.frame);
  }
  ASSERT_GE(clocks.size(), 24u);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(clocks[i], FrameOfTick(i * 40 + (i % 2 == 1 ? 15 : 0))) << i;
}

TEST_F(PlayerTest, TimerClockedPlaySendsMidiAtOnceEveryTimerPeriod) {
  DisableAudio = 1;
  Sequence* sequence = SongTrack(kEndless);
  AddNoteWith(sequence, 960, 64, 100);
  SetPlayerClock(1000, TimerResolution);  // 2 ms a unit: 3.84 ticks
  PositionPlayer(0);
  ThePlayer().source = EventSource::Timer;
  ThePlayer().playing.store(-1);
  // 250 periods of 3.84 ticks make exactly 960 ticks, so ticks 0 to 959 have been played and the
  // note at 960 is still to come.
  for (int period = 0; period < 250; ++period) PlayerTick(ThePlayer(), 1);
  EXPECT_TRUE(Sent().empty());
  PlayerTick(ThePlayer(), 1);  // tick 960 became due at the end of period 250
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0].word, MidiWord(0x90, 64, 100));
  EXPECT_EQ(PublishedPlayerPositions().songPosition, 960);
}

TEST_F(PlayerTest, AHoldStopsThePlayerUntilReleased) {
  Sequence* sequence = SongTrack(960);
  AddNoteWith(sequence, 0, 60, 100);
  StartAudioPlay();
  HoldRealTime(true);
  EXPECT_TRUE(PlayBlocks(5).empty());
  EXPECT_EQ(ThePlayerPartState().songPosition, 0);
  HoldRealTime(false);
  EXPECT_EQ(NotesOn(PlayBlocks(1)).size(), 1u);
}

TEST_F(PlayerTest, APartAddedWhilePlayingJoinsAtItsNextEvent) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  StartAudioPlay(960);
  PlayBlocks(5);  // song position about 1185
  Sequence* sequence = MakeSequence("Late", 960);
  AddNoteWith(sequence, 0, 70, 100);
  AddSongPart(song, sequence, 4, 0, kEndless);  // started before the position: scheduled into the next pass
  const std::vector<PlayedEvent> on = NotesOn(PlayBlocks(40));
  ASSERT_FALSE(on.empty());
  // Play began at tick 960, which is frame 0 here. The part's pass from 960 to 1920 has already
  // gone by its only note, so the next one falls at 1920, 960 ticks into play.
  EXPECT_EQ(on[0].frame, FrameOfTick(1920 - 960));
}

TEST_F(PlayerTest, StopSendsEveryPendingNoteOffOnce) {
  Sequence* sequence = SongTrack(kEndless);
  AddNoteWith(sequence, 0, 60, 5000);
  StartAudioPlay();
  PlayBlocks(2);
  EXPECT_EQ(PendingNoteOffs(), 1);
  StopPlayer(EventSource::User);
  EXPECT_EQ(PendingNoteOffs(), 0);
  ASSERT_EQ(Sent().size(), 1u);
  // A note-on with velocity 0 is MIDI's other form of a note-off. Stopping sends it at once, so it
  // shows up in Sent() without another block being played.
  EXPECT_EQ(Sent()[0].word, MidiWord(0x90, 60, 0));
  EXPECT_FALSE(IsPlaying());
}

// ---- faults that must never hang or divide by zero on the real-time side

TEST_F(PlayerTest, ATempoOfZeroPlaysAtTheSlowestTempo) {
  Sequence* sequence = SongTrack(kEndless);
  AddNoteWith(sequence, 960, 60, 100);
  project()->tempo = 0;
  StartAudioPlay();
  // At 40 beats a minute a beat takes 1.5 s, which is 66,150 frames at 44.1 kHz.
  EXPECT_EQ(Frames(NotesOn(PlayBlocks(70))), (std::vector<std::int64_t>{66150}));  // 40 BPM
  DispatchEvent(EventSource::Audio, NoPlayerId, kTempoEvent, 0, 0);
  EXPECT_EQ(project()->tempo, kMinTempo);
}

// A pass of no length ends in the tick it starts in, so looping it would start passes for ever
// without leaving that tick. Events beyond the length, like the one at 100, still play.
TEST_F(PlayerTest, ALoopingSequenceOfLengthZeroPlaysItsEventsOnce) {
  Sequence* sequence = SongTrack(0);
  AddNoteWith(sequence, 0, 60, 10);
  AddNoteWith(sequence, 0, 61, 10);
  AddNoteWith(sequence, 100, 62, 10);
  StartAudioPlay();
  EXPECT_EQ(Keys(NotesOn(PlayBlocks(20))), (std::vector<int>{60, 61, 62}));
  PositionPlayer(50);  // scheduling into a pass of no length
  ThePlayer().playing.store(-1);
  // From position 50 the two notes at 0 are past and the one at 100 is still ahead, so just key 62
  // is heard.
  EXPECT_EQ(Keys(NotesOn(PlayBlocks(5))), (std::vector<int>{62}));
}

TEST_F(PlayerTest, ACycleOfLengthZeroIsIgnored) {
  Sequence* sequence = SongTrack(kEndless);
  Composition* song = CurrentComposition();
  AddNoteWith(sequence, 3000, 60, 10);
  song->cycle = -1;
  SetCycle(song, 1920, 1920);
  StartAudioPlay();
  // The note lies beyond both locators, so hearing it at its usual time shows that play ran past
  // 1920 without wrapping.
  EXPECT_EQ(Frames(NotesOn(PlayBlocks(70))), (std::vector<std::int64_t>{FrameOfTick(3000)}));
}

// Locators a damaged file gave anywhere in the tick range round down to
// whole beats that still are tick counts.
TEST_F(PlayerTest, LocatorsAtTheEndsOfTheTickRangeRoundToBeatsThatFit) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  const struct {
    // Rounding goes towards minus infinity, so -1 becomes -960, not 0. Where the beat below would
    // not fit in 32 bits, the lowest beat that does is taken: INT32_MIN + 128 is -2,147,483,520,
    // or -2,236,962 beats. A right locator before the left one is kept as it is.
    Ticks left, right, beatLeft, beatRight;
  } cases[] = {
      {INT32_MIN, INT32_MAX, INT32_MIN + 128, INT32_MAX - 127},
      {-1, 1919, -960, 960},
      {1921, INT32_MIN + 959, 1920, INT32_MIN + 128},
  };
  for (const auto& c : cases) {
    SetCycle(song, c.left, c.right);
    EXPECT_EQ(song->leftLocator, c.beatLeft) << c.left;
    EXPECT_EQ(song->rightLocator, c.beatRight) << c.right;
  }
}

TEST_F(PlayerTest, AFullNoteOffWheelDropsNewNotesInsteadOfLeavingThemHanging) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  Sequence* sequence = MakeSequence("Chord", kEndless);
  for (int i = 0; i < 300; ++i) {
    // A channel has 128 keys, so the channel goes up every 128 notes and the 300 notes are all
    // different: 128 on the first, 128 on the second and 44 on the third.
    Event* note = NewEventWith(kNoteEvent, 0, 0, MidiWord(static_cast<std::uint8_t>(0x90 | (i / 128)),
                                                         static_cast<std::uint8_t>(i % 128), 100), 500);
    InsertEvent(sequence, note, nullptr);
  }
  AddSongPart(song, sequence, 0, 0, kEndless);
  StartAudioPlay();
  const std::vector<PlayedEvent> played = PlayBlocks(20);
  EXPECT_EQ(NotesOn(played).size(), static_cast<std::size_t>(kNoteOffNodeCount));
  // A note that gets no node for its note-off must not send its note-on either. The 20 blocks
  // reach about tick 890, well past the note-offs at 500, so the two counts can be compared.
  EXPECT_EQ(NotesOff(played).size(), NotesOn(played).size());
  EXPECT_GT(RealTimeErrorCount(kPoolUnderrun), 0);
}

// Every node of the part wheel's pool is handed out once before the wheel
// refuses a part, and a reset makes the whole pool free again.
TEST_F(PlayerTest, ThePartWheelUsesItsWholePoolAndAResetFreesIt) {
  std::vector<Part> parts(kWheelNodeCount + 1);
  const auto fill = [&] {
    int taken = 0;
    for (int i = 0; i < kWheelNodeCount; ++i) {
      // The distances run from 1 to 64 ticks, which spreads the parts over many slots, so the
      // limit met is that of the shared pool.
      taken += InsertPartInWheel(&parts[static_cast<std::size_t>(i)], 1 + i % 64) ? 1 : 0;
    }
    return taken;
  };
  ClearRealTimeErrors();
  EXPECT_EQ(fill(), kWheelNodeCount);
  EXPECT_FALSE(InsertPartInWheel(&parts.back(), 1));
  // A refused part must not be marked as scheduled, or it would count as waiting in a wheel that
  // does not hold it.
  EXPECT_EQ(parts.back().scheduled, 0);
  EXPECT_GT(RealTimeErrorCount(kPoolUnderrun), 0);

  ResetPlayer();
  // The refusal above has already counted an underrun; clearing it makes the zero expected below
  // speak for the second fill alone.
  ClearRealTimeErrors();
  EXPECT_EQ(fill(), kWheelNodeCount);
  EXPECT_EQ(RealTimeErrorCount(kPoolUnderrun), 0);
  // The parts belong to this test's vector, so the wheel is emptied before they are destroyed.
  ResetPlayer();
}

TEST_F(PlayerTest, ANoteOfNoLengthStillGetsItsNoteOffATickLater) {
  Sequence* sequence = SongTrack(kEndless);
  AddNoteWith(sequence, 0, 60, 0);
  StartAudioPlay();
  const std::vector<PlayedEvent> played = PlayBlocks(2);
  EXPECT_EQ(Frames(NotesOn(played)), (std::vector<std::int64_t>{0}));
  EXPECT_EQ(Frames(NotesOff(played)), (std::vector<std::int64_t>{FrameOfTick(1)}));
}

// A new engine rate in the middle of play keeps how far the clock had come
// towards the next tick: after 1,024 frames at 44.1 kHz the phase stands at
// 3,210,000 of 5,512,500 units; at 48 kHz (25 frames a tick) the next tick
// is then 11 frames away instead of the 10 it would have been.
TEST_F(PlayerTest, ANewRateMidPlayKeepsTheTickPhase) {
  Sequence* sequence = SongTrack(kEndless);
  // Tick 45 is the first one that a block of 1,024 frames does not reach, so this note shows
  // exactly where the next tick falls after the change of rate.
  AddNoteWith(sequence, 45, 60, 10);
  StartAudioPlay();
  EXPECT_TRUE(NotesOn(PlayBlocks(1)).empty());
  EXPECT_NEAR(TickFraction(), 3'210'000.0 / 5'512'500.0, 1e-9);
  SetPlayerClock(48000, 1);
  // The phase is scaled with the length of a tick: 3,210,000 x 48,000 / 44,100 is 3,493,877 when
  // cut to a whole number. The 2,506,123 units left, at 240,000 a frame, take 10.4 frames, so the
  // tick falls on the 11th.
  EXPECT_NEAR(TickFraction(), 3'493'877.0 / 6'000'000.0, 1e-9);
  EXPECT_EQ(Frames(NotesOn(PlayBlocks(1))), (std::vector<std::int64_t>{1024 + 11}));
}

TEST_F(PlayerTest, AnEngineRateOfZeroKeepsTheClockItHad) {
  EngineRateWord().store(0);
  SetPlayerClockBase(ThePlayer());
  EXPECT_DOUBLE_EQ(ThePlayer().unitsPerSecond, 44100.0);
  SetPlayerClock(0, 1);
  // The first value divided by the second gives the units a second, so a zero in either place
  // leaves no usable clock. The call is then ignored as a whole: the 48,000 is not taken over
  // either.
  SetPlayerClock(48000, 0);
  EXPECT_DOUBLE_EQ(ThePlayer().unitsPerSecond, 44100.0);
}

}  // namespace
}  // namespace velto::test
