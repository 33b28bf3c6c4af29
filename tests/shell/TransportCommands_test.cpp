/*
 * Drives the transport commands on a small song and checks the song position, locators, tempo and
 * record mode they leave behind. Positions are in ticks, 960 to a beat. Commands that run while a
 * key is held are tested without a keyboard: the fixture binds the command to a key, and a hook on
 * the input watch answers "held" for a set number of questions and then lets go. Where such a loop
 * waits on the clock, the test clock has to step by itself, or the loop would not get on.
 */
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "gui/ScriptedHands.h"
#include "gui/events/InputWatch.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Part.h"
#include "realtime/player/PlaybackProject.h"
#include "realtime/recording/Recording.h"
#include "support/TestTicks.h"

namespace velto::test {
namespace {

class TransportCommandsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The key lives in a static that outlasts the test, so a binding from the test before is
    // removed here.
    BoundKey() = 0;
    song_ = MakeComposition(kSongComposition, "Song");
    song_->leftLocator = 0;
    song_->rightLocator = 4 * 960;
  }
  void TearDown() override {
    StopTestTicks();
    ShellTest::TearDown();
  }

  // The bound key stays held for the next `rounds` questions whether it is.
  static int& HeldRounds() {
    // Static, because the hook that counts it down is a lambda without captures and cannot reach
    // the fixture.
    static int rounds = 0;
    return rounds;
  }
  static char& BoundKey() {
    static char key = 0;
    return key;
  }
  // The count is compared before it is lowered: 3 gives three answers of "held", and each later
  // one is "let go".
  static void HoldOrLetGo() { test::HoldCharacterKey(BoundKey(), HeldRounds()-- > 0); }
  static void HoldKeyFor(int rounds) {
    HeldRounds() = rounds;
    TheInputWatch().askingKey = [](std::int32_t) { HoldOrLetGo(); };
  }
  // Binds the command to a FastKey, so that the hold loops ask for the key.
  void BindKey(FourCC command, char key) {
    // The table points into this fixture, so the binding is good for the current test only.
    FastKeysTable = fastKeys_.data();
    // The cast keeps a character above 127 from becoming a negative index.
    FastKeyCodes()[static_cast<unsigned char>(key)] = command;
    BoundKey() = key;
  }

  Composition* song_ = nullptr;
  alignas(8) std::array<std::byte, kFastKeysBytes> fastKeys_{};
};

TEST_F(TransportCommandsTest, StopRewindStopsThenRewindsToTheLastSetPosition) {
  song_->lastSetPosition = 1920;
  LocateTo(2880);
  StartSequencer();
  ASSERT_TRUE(IsPlaying());
  StopRewind();
  EXPECT_FALSE(IsPlaying());
  // The first call only stops and notes the place, 2880. The second goes back to the last set
  // position, and the third, already there, to the start.
  EXPECT_EQ(song_->lastStopPosition, 2880);
  StopRewind();
  EXPECT_EQ(SongPosition(), 1920);
  StopRewind();
  EXPECT_EQ(SongPosition(), 0) << "not beyond the last set position: to the start";
}

TEST_F(TransportCommandsTest, LocatorsKeepABeatBetweenThem) {
  // The cases follow on from one another, each starting with the locators the one before left. A
  // locator moves only if the right one stays at least 960 ticks after the left.
  const struct {
    Ticks position;
    bool left;
    Ticks leftAfter, rightAfter;
  } cases[] = {{3 * 960, true, 3 * 960, 4 * 960},  // exactly a beat before the right one
               {0, true, 0, 4 * 960},
               {960, false, 0, 960},
               {0, false, 0, 960},  // less than a beat after the left one: ignored
               {5 * 960, false, 0, 5 * 960}};
  for (const auto& c : cases) {
    LocateTo(c.position);
    c.left ? SetLeftLocator() : SetRightLocator();
    EXPECT_EQ(song_->leftLocator, c.leftAfter) << c.position;
    EXPECT_EQ(song_->rightLocator, c.rightAfter) << c.position;
  }
  LocateTo(4 * 960);
  SetLeftLocator();
  EXPECT_EQ(song_->leftLocator, 4 * 960);
  LocateTo(4 * 960 + 960);  // one beat later than allowed for the left locator
  // The distance would be 959 ticks, one too few, so the left locator stays at 3840.
  song_->rightLocator = 4 * 960 + 960 + 959;
  SetLeftLocator();
  EXPECT_EQ(song_->leftLocator, 4 * 960);
}

TEST_F(TransportCommandsTest, PositionAtEachMark) {
  song_->leftLocator = 960;
  song_->rightLocator = 7680;
  song_->lastSetPosition = 2880;
  song_->lastStopPosition = 3840;
  song_->cues[0] = 4800;
  song_->cues[2] = 0x3FFFFFF;  // outside: ignored
  EditWindowStart = 5760;
  // Order matters: mark 5 leads to 2880 at first but to 0 later, as the marks between change the
  // last set position. Marks from 7 on are the cues, so 9 is cues[2], whose place outside the song
  // leaves the position at 0.
  const struct {
    int mark;
    Ticks at;
  } cases[] = {{5, 2880}, {1, 960}, {2, 7680}, {3, 5760}, {4, 0}, {5, 0}, {6, 3840}, {7, 4800}, {0, 0}, {9, 0}};
  for (const auto& c : cases) {
    PositionAt(c.mark);
    EXPECT_EQ(SongPosition(), c.at) << c.mark;
  }
  EXPECT_EQ(song_->lastSetPosition, 0);
}

// Slow gives half the tempo and a quarter with shift, fast double and fourfold. The limits are
// 40000 and 500000: half of 60000 would be 30000 and is raised.
TEST_F(TransportCommandsTest, HeldTemposStayInsideTheTempoRange) {
  const struct {
    std::int32_t tempo;
    FourCC mode;
    HeldTempos expected;
  } cases[] = {{120000, kTempoSlow, {60000, 40000}},
               {60000, kTempoSlow, {40000, 40000}},
               {120000, kTempoFast, {240000, 480000}},
               {300000, kTempoFast, {500000, 500000}}};
  for (const auto& c : cases) {
    const HeldTempos got = TemposWhileHeld(c.tempo, c.mode);
    EXPECT_EQ(got.first, c.expected.first) << c.tempo;
    EXPECT_EQ(got.shifted, c.expected.shifted) << c.tempo;
  }
}

TEST_F(TransportCommandsTest, WindStepsByABeatOrTheWindowSize) {
  EXPECT_EQ(WindStep(false, 4, 32), 960);
  EXPECT_EQ(WindStep(true, 4, 32), 1920);
  EXPECT_EQ(WindStep(true, 4, 512), 7680);
}

TEST_F(TransportCommandsTest, ForwardWhileTheKeyIsHeld) {
  UseTestTicks(1000);
  SetTestTickStep(1);
  BindKey(kForwardCode, 'F');
  HoldKeyFor(3);
  WindWhileHeld(WindDirection::kForward);
  // Each of the three held rounds winds one beat. Letting go also clears WindPosition and the
  // panel's light.
  EXPECT_EQ(SongPosition(), 3 * 960);
  EXPECT_EQ(WindPosition, -1);
  EXPECT_FALSE(ControlPanel().lit[kPanelForward]);
}

TEST_F(TransportCommandsTest, RewindStopsAtTheCompositionStart) {
  UseTestTicks(1000);
  SetTestTickStep(1);
  LocateTo(960);
  BindKey(kRewindCode, 'R');
  // Five rounds would go four beats beyond the start; the position stops at 0.
  HoldKeyFor(5);
  WindWhileHeld(WindDirection::kRewind);
  EXPECT_EQ(SongPosition(), 0);
}

TEST_F(TransportCommandsTest, WindingWithoutAHeldKeyLocatesAtOnce) {
  LocateTo(1920);
  HoldKeyFor(5);  // held, but no FastKey is bound to the command
  WindWhileHeld(WindDirection::kForward);
  EXPECT_EQ(SongPosition(), 1920);
}

TEST_F(TransportCommandsTest, HalfTempoWhileHeldRestoresTheTempo) {
  project()->tempo = 120000;
  BindKey(kPlayHalfTempoCode, 'H');
  static std::int32_t heardTempo = 0;
  // The count is set directly instead of through HoldKeyFor, because this hook must first note the
  // tempo being played and then answer for the key.
  HeldRounds() = 2;
  TheInputWatch().askingKey = [](std::int32_t) {
    heardTempo = PlayerTempo();
    HoldOrLetGo();
  };
  PlayTempoWhileHeld(kTempoSlow);
  EXPECT_EQ(heardTempo, 60000);
  EXPECT_EQ(project()->tempo, 120000);
  EXPECT_FALSE(IsPlaying()) << "it was stopped before";
}

TEST_F(TransportCommandsTest, StopOffersTheAutoSaveLongAfterTheLastSave) {
  UseTestTicks(1000);
  project()->lastSaveTime = 1000;
  for (const bool offer : {false, true}) {
    Boxes().clear();
    // Thirty minutes after the last save, in milliseconds. The time alone is not enough: the
    // question comes only when the caller allows the offer.
    SetTestTicks(1000 + 30 * 60000);
    StartSequencer();
    StopSequencer(offer);
    EXPECT_EQ(Showed("Auto-save as Saved.Vlt ?"), offer);
  }
}

TEST_F(TransportCommandsTest, PlayAsksWhenTheAudioStreamIsDown) {
  DisableAudio = 0;
  // The answer declines the restart, so playing must not begin.
  Answers().push_back(-1);
  StartSequencer();
  EXPECT_TRUE(Showed("Audio stream not running.\nRestart realtime engine ?"));
  EXPECT_FALSE(IsPlaying());
}

TEST_F(TransportCommandsTest, RecordTakesTheKindOfTheStructureFrame) {
  ToggleRecord();
  EXPECT_EQ(RecordMode.load(), kRecordMidi);
  ToggleRecord();
  EXPECT_EQ(RecordMode.load(), kRecordOff);
  StructureFrameHost().editorCode = kPlayRoomCode;
  ToggleRecord();
  EXPECT_EQ(RecordMode.load(), kRecordJam);
  // Turns recording off again, so the mode does not reach the next test.
  ToggleRecord();
}

TEST_F(TransportCommandsTest, WithoutACompositionNothingMoves) {
  SetCurrentComposition(nullptr);
  StartSequencer();
  EXPECT_TRUE(Showed("No current Composition"));
  LocateTo(960);
  // The plus turns each lambda into a plain function pointer; without it their types would differ
  // and the list could not be formed.
  for (auto command : {+[] { PositionAt(0); }, +[] { SetLeftLocator(); }, +[] { StopRewind(); },
                       +[] { ToggleRecord(); }, +[] { SetCue(0); }}) {
    command();
    EXPECT_EQ(SongPosition(), 960);
    EXPECT_EQ(RecordMode.load(), kRecordOff);
  }
}

}  // namespace
}  // namespace velto::test
