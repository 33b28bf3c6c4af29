// Keys of the keyboard map played from the MIDI input: notes come in through
// the test MIDI system, go to the KeyMap Player and leave as the mapped
// sequences' notes.
#include <string>
#include <vector>

#include "TransportFixture.h"
#include "model/objects/MidiPlayer.h"
#include "model/objects/MidiWords.h"
#include "platform/system/HostClock.h"
#include "realtime/midi/MidiDriver.h"
#include "realtime/player/KeyMapPlayer.h"

namespace velto::test {
namespace {

class KeyMapPlayerTest : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    if (HasFatalFailure()) return;
    InitMidiPlayer(MidiPlayerAt(0));
    MakeMidiPlayer(0, 0, 0);
    MakeMidiPlayer(1, 0, 1);
    Midi().inputNames = {"Test In"};
    MidiInDevice[0] = 0;
    OpenMidiInputs();
    ASSERT_TRUE(MidiInputIsOpen(0));
    for (PlayerId& route : project()->midiInputRouting) route = KeyMapPlayerId;
    GuiMidiRing().Clear();
    MidiInputRing().Clear();
    TimerClockRings().Ring(OutputRingKind::Extra).Clear();
    InstallMidiInputHook();
    MakeComposition(kSongComposition, "Song");
  }

  void TearDown() override {
    RemoveMidiInputHook();
    CloseMidiInputs();
    MidiInDevice[0] = -1;
    TransportTest::TearDown();
  }

  Part* Key(int key) { return &project()->keyMapParts[key]; }

  // A key playing a new sequence of notes (position, key) through player 0.
  Sequence* MapKey(int key, std::uint8_t mode, std::initializer_list<std::pair<Ticks, int>> notes,
                   Ticks length = 3840) {
    Sequence* sequence = MakeSequence("Mapped", length);
    for (const auto& [position, note] : notes) AddNoteWith(sequence, position, note, 100);
    Key(key)->mode = mode;
    AssignKeyMapSequence(Key(key), sequence, MakePlayerId(kMidiPlayerKind, 0));
    return sequence;
  }

  // A key on the input port, as the timer's tick takes it in.
  void Play(std::uint32_t word) {
    Midi().Receive(0, word);
    CollectMidiInput();
    ProcessMidiInput();
  }

  // Engine blocks as the render cycle runs them: the Keyboard Mapper's
  // input first, then the player's step.
  std::vector<PlayedEvent> Render(int count) {
    std::vector<PlayedEvent> played;
    for (int block = 0; block < count; ++block) {
      ResetOutputRings(AudioClockRings(), kRingsAll);
      ThePlayer().source = EventSource::Audio;
      PassInputToKeyMapper(ThePlayer());
      PlayerTick(ThePlayer(), 1024);
      for (const FixedRing<RingEvent>& ring : AudioClockRings().rings) {
        ring.ForEachUnread([&](const RingEvent& e) {
          if (e.type == kNoteEvent) played.push_back({framesPlayed_ + e.time, e.destination, e.type, static_cast<std::uint32_t>(e.data1)});
        });
      }
      framesPlayed_ += 1024;
    }
    return played;
  }
};

TEST_F(KeyMapPlayerTest, QuantizedStartsFollowTheTable) {
  const struct {
    int quantize;
    Ticks position;
    Ticks offset;
  } cases[] = {
      {0, 1000, 0},     {1, 1000, -40},   {1, 1100, 100},  {2, 1000, 200},   {2, 960, 240},
      {3, 1000, -40},   {4, 1000, 440},   {5, 1400, -440}, {5, 1500, 420},   {6, 1000, 920},
      {6, 1920, 960},   {7, 2000, 1840},  {7, 1000, -1000}, {8, 3840, 3840}, {8, 100, 3740},
      {9, 1000, 0},     {-1, 1000, 0},
      // "Nearest" exactly half a unit on goes forward.
      {1, 1080, 120},   {3, 720, 240},    {5, 1440, 480},  {7, 1920, 1920},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyMapStartOffset(c.quantize, c.position), c.offset) << c.quantize << " at " << c.position;
  }
  SetKeyMapQuantize(Key(3), 42);
  EXPECT_EQ(KeyMapQuantize(Key(3)), 0);
}

TEST_F(KeyMapPlayerTest, AChordalKeySoundsItsWholeSequenceUntilReleased) {
  MapKey(60, kChordalMode, {{0, 60}, {100, 64}, {200, 67}});
  SetPartTranspose(Key(60), 2);
  Play(MidiWord(0x90, 60, 100));
  Render(1);
  // Stored velocity 100 + played 100, at most 127; transposed by 2.
  EXPECT_EQ(SentTexts(), (std::vector<std::string>{"90 3E 7F", "90 42 7F", "90 45 7F"}));
  EXPECT_EQ(SoundingChordNotes(Key(60)), 3);
  Sent().clear();
  Play(MidiWord(0x80, 60, 0));
  Render(1);
  EXPECT_EQ(SentTexts().size(), 3u);
  for (const std::string& text : SentTexts()) EXPECT_EQ(text.substr(6), "00") << text;
  EXPECT_EQ(SoundingChordNotes(Key(60)), 0);
}

TEST_F(KeyMapPlayerTest, AChordalReleaseAfterAnEditEndsWhatThePressStarted) {
  Sequence* sequence = MapKey(61, kChordalMode, {{0, 50}, {0, 55}});
  Play(MidiWord(0x90, 61, 20));
  Render(1);
  ClearSequence(sequence);  // the notes go while the key is held
  AddNoteWith(sequence, 0, 90, 100);
  Sent().clear();
  Play(MidiWord(0x90, 61, 0));
  Render(1);
  EXPECT_EQ(SentTexts(), (std::vector<std::string>{"90 32 00", "90 37 00"}));
}

TEST_F(KeyMapPlayerTest, AKeyWhoseSequenceIsHeldForAnEditSoundsNothing) {
  Sequence* sequence = MapKey(62, kChordalMode, {{0, 50}});
  HoldSequencePlay(sequence, true);
  Play(MidiWord(0x90, 62, 100));
  Render(1);
  EXPECT_TRUE(Sent().empty());
  HoldSequencePlay(sequence, false);
  Play(MidiWord(0x90, 62, 100));
  Render(1);
  EXPECT_EQ(SentTexts(), std::vector<std::string>{"90 32 7F"});
}

TEST_F(KeyMapPlayerTest, KeysWithoutSequenceAndOtherMessagesAreIgnored) {
  MapKey(63, kChordalMode, {{0, 50}});
  Key(64)->mode = kChordalMode;
  Play(MidiWord(0x90, 64, 100));
  Play(MidiWord(0xB0, 63, 100));
  Play(MidiWord(0xE0, 0, 63));
  Render(1);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(KeyMapPlayerTest, EachEventPlaysThroughItsOwnPlayerWhenTheKeySaysSo) {
  Sequence* sequence = MakeSequence("Own", 960);
  AddNoteWith(sequence, 0, 40, 100, MakePlayerId(kMidiPlayerKind, 1));
  Key(65)->mode = kChordalMode;
  AssignKeyMapSequence(Key(65), sequence, OwnPlayerId);
  Play(MidiWord(0x90, 65, 1));
  Render(1);
  EXPECT_EQ(SentTexts(), std::vector<std::string>{"91 28 65"});
}

TEST_F(KeyMapPlayerTest, GatePlayStartsOnTheQuantizedTickAndStopsOnRelease) {
  const struct {
    int quantize;
    Ticks pressedAt;
    std::vector<Ticks> heardAfterPress;  // ticks after the press
  } cases[] = {
      {6, 1000, {920, 920 + 600}},    // "Next beat": from 1920
      {6, 1920, {960, 960 + 600}},    // on the grid: a whole beat on
      {5, 1400, {0, 0, 600 - 440}},  // "Nearest beat": from 960, events 0..440 at once
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pressedAt);
    if (c.quantize == 5) {
      MapKey(66, kGatePlayMode, {{0, 70}, {440, 71}, {600, 72}}, kEndless);
    } else {
      MapKey(66, kGatePlayMode, {{0, 70}, {600, 72}}, kEndless);
    }
    SetKeyMapQuantize(Key(66), c.quantize);
    StartAudioPlay(c.pressedAt);
    Play(MidiWord(0x90, 66, 100));
    std::vector<std::int64_t> expected;
    for (Ticks tick : c.heardAfterPress) expected.push_back(FrameOfTick(tick));
    EXPECT_EQ(Frames(NotesOn(Render(80))), expected);
    Play(MidiWord(0x90, 66, 0));
    Render(1);
    EXPECT_EQ(Key(66)->scheduled, 0);
  }
}

TEST_F(KeyMapPlayerTest, TriggeredKeysPlayOnlyWhileTheSongPlaysAndStopOnTheNextPress) {
  MapKey(67, kTriggeredMode, {{0, 80}}, 960);
  Play(MidiWord(0x90, 67, 100));
  Render(1);
  EXPECT_EQ(Key(67)->scheduled, 0);  // stopped: nothing
  StartAudioPlay(0);
  Play(MidiWord(0x90, 67, 100));
  Play(MidiWord(0x80, 67, 0));  // a release changes nothing
  EXPECT_EQ(NotesOn(Render(44)).size(), 3u);  // 44 blocks of ~44.6 ticks: passes at 0, 960, 1920
  EXPECT_NE(Key(67)->scheduled, 0);
  Play(MidiWord(0x90, 67, 100));
  Render(1);
  EXPECT_EQ(Key(67)->scheduled, 0);
  EXPECT_TRUE(NotesOn(Render(100)).empty());
}

TEST_F(KeyMapPlayerTest, ALoopingKeyGoesOnAcrossACycleWrap) {
  Composition* song = CurrentComposition();
  song->cycle = -1;
  SetCycle(song, 0, 1920);
  MapKey(68, kTriggeredMode, {{0, 81}}, 960);
  StartAudioPlay(0);
  Play(MidiWord(0x90, 68, 100));
  EXPECT_EQ(NotesOn(Render(170)).size(), 8u);  // ~7580 ticks, cycled every 1920: a pass each 960
  EXPECT_NE(Key(68)->scheduled, 0);
}

// The window's keyboard column plays a key while the mouse button is held.
TEST_F(KeyMapPlayerTest, TheWindowPlaysKeysFromTheGuisSide) {
  MapKey(70, kChordalMode, {{0, 40}, {0, 43}});
  TriggerKeyMap(EventSource::User, Key(70), 127);
  EXPECT_EQ(SentTexts(), (std::vector<std::string>{"90 28 7F", "90 2B 7F"}));
  Sent().clear();
  StopKeyMap(EventSource::User, Key(70));
  EXPECT_EQ(SentTexts(), (std::vector<std::string>{"90 28 00", "90 2B 00"}));

  Sent().clear();
  MapKey(71, kTriggeredMode, {{0, 50}, {480, 52}}, 960);
  StartAudioPlay(0);
  TriggerKeyMap(EventSource::User, Key(71), 127);
  EXPECT_EQ(SentTexts(), std::vector<std::string>{"90 32 7F"}) << "the first note at once";
  EXPECT_EQ(PendingNoteOffs(), 1) << "and its end filed";
  EXPECT_NE(Key(71)->scheduled, 0);
  EXPECT_EQ(Keys(NotesOn(Render(12))), std::vector<int>{52}) << "the rest follows in time";
  StopKeyMap(EventSource::User, Key(71));
  EXPECT_EQ(Key(71)->scheduled, 0);
}

TEST_F(KeyMapPlayerTest, UnassigningAKeyStopsItAndLeavesTheSequenceFree) {
  Sequence* sequence = MapKey(69, kTriggeredMode, {{0, 82}}, 960);
  StartAudioPlay(0);
  Play(MidiWord(0x90, 69, 100));
  Render(1);
  EXPECT_NE(Key(69)->scheduled, 0);
  AssignKeyMapSequence(Key(69), nullptr, NoPlayerId);
  EXPECT_EQ(Key(69)->scheduled, 0);
  EXPECT_EQ(Key(69)->sequence, nullptr);
  EXPECT_EQ(sequence->parts, nullptr);
  DeleteSequence(sequence);
  EXPECT_TRUE(NotesOn(Render(60)).empty());
}

TEST_F(KeyMapPlayerTest, DeletingTheSequenceOfAHeldChordalKeyEndsItsNotesAndReleasesTheKey) {
  Sequence* sequence = MapKey(72, kChordalMode, {{0, 48}, {0, 52}});
  Play(MidiWord(0x90, 72, 100));
  Render(1);
  ASSERT_EQ(SoundingChordNotes(Key(72)), 2);
  Sent().clear();
  DeleteSequence(sequence);  // from the sequence pool, say, while the key is held
  EXPECT_EQ(SentTexts(), (std::vector<std::string>{"90 30 00", "90 34 00"}));
  EXPECT_EQ(SoundingChordNotes(Key(72)), 0);
  EXPECT_EQ(Key(72)->sequence, nullptr);
  Sent().clear();
  Play(MidiWord(0x90, 72, 0));  // letting go of it later sends nothing more
  Render(1);
  EXPECT_TRUE(SentTexts().empty());
}

// Without an audio output no render hands the keys their input: the timer
// does, so a MIDI-only setup plays its keys too, and no input piles up for
// a later render to play at once.
TEST_F(KeyMapPlayerTest, WithoutAnAudioOutputTheTimerHandsTheKeysTheirInput) {
  MapKey(73, kChordalMode, {{0, 60}});
  platform::UseTestClock(true);
  RealTimePriority = 0;
  DisableAudio = 1;
  ASSERT_EQ(StartRealTime(), 1);
  Midi().Receive(0, MidiWord(0x90, 73, 100));
  platform::AdvanceTestClock(4'000);  // two timer periods
  EXPECT_EQ(SentTexts(), std::vector<std::string>{"90 3C 7F"});
  Sent().clear();
  Midi().Receive(0, MidiWord(0x80, 73, 0));
  platform::AdvanceTestClock(4'000);
  EXPECT_EQ(SentTexts(), std::vector<std::string>{"90 3C 00"});
  StopRealTime(1);
  platform::UseTestClock(false);
}

}  // namespace
}  // namespace velto::test
