// The song position in the editors' time, following it, time-bar clicks
// on the real transport, and the sound focus and preview links.
#include <vector>

#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/EditingModule.h"
#include "editing/session/EditorDrawing.h"
#include "editing/session/RedrawRequests.h"
#include "editing/session/SongPosition.h"
#include "editing/session/SoundFocus.h"
#include "gui/events/InputEvent.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Grids.h"
#include "model/objects/Patch.h"
#include "model/objects/Program.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/SoundObjectSeams.h"
#include "realtime/player/Player.h"
#include "realtime/recording/Recording.h"
#include "shell/fields/PositionText.h"
#include "shell/ShellFixture.h"

namespace velto::test {
namespace {

// Checks how the song position is shown, followed and set from the time bar, and how sounds become
// current and notes are previewed. The position tests publish made-up player positions and read
// them back as the hosted editor shows them; the click tests fill the global CurrentEvent and let
// HandleTimeBarClick take it from there. Clicks are given in pixels and results in ticks, so they
// depend on the rectangles and time window the fixture sets. The last tests record which editors
// are opened and how many messages are sent.
constexpr Ticks kPositionBar = 3840;

class SongPositionTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    if (HasFatalFailure()) return;
    ResetEditSession();
    EditSessionForModel(TheModelSeams());
    EditSessionForSoundObjects(TheSoundObjectSeams());
    BuildGrids();
    song_ = CurrentComposition() != nullptr ? CurrentComposition() : MakeComposition(kSongComposition, "Song");
    song_->beatsPerBar = 4;
    PositionBeatsPerBar = 4;
    WindPosition = -1;
    // Top, left, bottom, right: the time bar is 20 pixels high above the lanes, both from x 100 to
    // 640. The 32 beats set below spread 30720 ticks over 540 pixels, about 57 ticks each, so a
    // click is exact only after snapping.
    TheEditSession().timeBar = MakeRect(0, 100, 20, 640);
    TheEditSession().lanes = MakeRect(20, 100, 200, 640);
    SetTimeWindow(0, 32);
  }
  void TearDown() override {
    ResetEditSession();
    // These positions are globals that outlive the test; -1 means not winding.
    WindPosition = -1;
    PublishPositions(0, 0, 0);
    ShellTest::TearDown();
  }
  static void Host(FourCC code) { StructureFrameHost().editorCode = code; }
  // HandleTimeBarClick takes no arguments, so the whole click is laid down in CurrentEvent. Its y
  // of 5 lies inside the time bar's 20 pixels.
  static void ClickTimeBar(FourCC button, std::int32_t x, bool shift) {
    MakeEvent(CurrentEvent, kMouse, button, 5, x, 0);
    CurrentEvent.mouse.localY = 5;
    CurrentEvent.mouse.localX = static_cast<std::int16_t>(x);
    CurrentEvent.shift = shift ? -1 : 0;
  }
  static std::int32_t XOf(Ticks t) { return TimeToX(t); }

  Composition* song_ = nullptr;
};

TEST_F(SongPositionTest, TheSequenceEditorsFoldThePositionIntoThePartsSequence) {
  Sequence* sequence = MakeSequence("One bar", kPositionBar);
  Part* part = AddPart(song_, sequence, 0, 4 * kPositionBar, 8 * kPositionBar);
  TheEditModule().editedPart = part;
  Host(kKeyEditorCode);
  struct Case {
    const char* name;
    Ticks song;
    Ticks inPart;
  };
  // The part runs from 15360 to 30720 and repeats a sequence of 3840. Song position 24000 is 8640
  // into the part, and taking off two passes leaves 960. The end is exclusive, so 30720 gives -1.
  const Case cases[] = {
      {"bar 7 beat 2 is the third pass's second beat", 6 * kPositionBar + 960, 960},
      {"the part's start", 4 * kPositionBar, 0},
      {"before the part", 4 * kPositionBar - 1, -1},
      {"exactly at the part's end", 8 * kPositionBar, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PublishPositions(c.song, c.song, 0);
    EXPECT_EQ(SongPositionInPart(part), c.inPart);
    // The editor shows the position within the first pass, here 15360 + 960 = 16320, although the
    // third is playing.
    EXPECT_EQ(EditorSongPosition(), c.inPart < 0 ? -1 : 4 * kPositionBar + c.inPart);
  }
}

TEST_F(SongPositionTest, TheArrangementShowsThePositionLessWhereTheCompositionBegan) {
  Host(kArrangeEditorCode);
  // Playing gives 24000 - 4000 = 20000. For winding, the two counters stand 26000 apart, so 60000
  // becomes 34000 in song time and 30000 once the start is taken off.
  PublishPositions(50000, 24000, 4000);
  EXPECT_EQ(EditorSongPosition(), 20000);
  WindPosition = 60000;  // winding: in the scale of the player's tick counter
  EXPECT_EQ(EditorSongPosition(), 60000 - (50000 - 24000) - 4000);
}

TEST_F(SongPositionTest, FollowingJumpsOnlyWhenThePositionLeavesTheWindow) {
  Host(kArrangeEditorCode);
  SetTimeWindow(0, 16);
  PublishPositions(5000, 5000, 0);
  TheEditSession().followPosition = -1;
  FollowSongPosition();
  EXPECT_EQ(TheEditSession().windowStart, 0) << "still inside";
  // The window covers 16 * 960 = 15360 ticks, so 20000 has left it. The new start is the bar line
  // before that position, 5 * 3840 = 19200.
  PublishPositions(20000, 20000, 0);
  ClearRedrawFlags();
  FollowSongPosition();
  EXPECT_EQ(TheEditSession().windowStart, 19200);
  EXPECT_EQ(TheEditSession().windowBeats, 16);
  EXPECT_EQ(TheEditModule().arrangeWindowStart, 19200);
  // The time bar's 0x4000 and the lanes' 0x1000; the lane headers are not requested.
  EXPECT_EQ(TheEditModule().redrawWord, 0x5000u);
  ToggleFollowPosition();
  PublishPositions(60000, 60000, 0);
  FollowSongPosition();
  EXPECT_EQ(TheEditSession().windowStart, 19200) << "no longer following";
}

TEST_F(SongPositionTest, ShiftClicksMoveTheCycle) {
  struct Case {
    const char* name;
    Locators before;
    Ticks at;
    bool left;
    Locators after;
  };
  // Moving keeps the length of 3840, so a left click at 7680 puts the end at 11520. A right click
  // at 960 would put the start at -2880; it is raised to 0, and the cycle comes out shorter.
  const Case cases[] = {
      {"shift+left before the end starts the cycle", {1920, 5760}, 960, true, {960, 5760}},
      {"shift+left right of the end moves the cycle", {1920, 5760}, 7680, true, {7680, 11520}},
      {"shift+right after the start ends the cycle", {1920, 5760}, 9600, false, {1920, 9600}},
      {"shift+right before the start moves it, not below 0", {1920, 5760}, 960, false, {0, 960}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Locators result = c.left ? CycleFromLeftClick(c.before, c.at) : CycleFromRightClick(c.before, c.at);
    EXPECT_EQ(result.left, c.after.left);
    EXPECT_EQ(result.right, c.after.right);
  }
}

TEST_F(SongPositionTest, AShiftClickIntoTheTimeBarSetsTheSnappedCycle) {
  Host(kArrangeEditorCode);
  TheEditModule().arrangeSnapMode = 'b';
  SetCycle(song_, 1920, 5760);
  // 900 snaps to the beat at 960, before the cycle's start at 1920, so the cycle moves as in the
  // last row above.
  ClickTimeBar(kRightClick, XOf(900), true);
  EXPECT_EQ(HandleTimeBarClick(), -1);
  EXPECT_EQ(song_->leftLocator, 0);
  EXPECT_EQ(song_->rightLocator, 960);
  EXPECT_EQ(TheEditModule().arrangeWindowBeats, 32);
}

TEST_F(SongPositionTest, AClickWithoutDragLocatesToTheSnappedPosition) {
  Host(kArrangeEditorCode);
  TheEditModule().arrangeSnapMode = 'B';
  ClickTimeBar(kLeftClick, XOf(2 * kPositionBar + 100), false);
  EXPECT_EQ(HandleTimeBarClick(), -1);
  EXPECT_EQ(song_->lastSetPosition, 2 * kPositionBar);
  EXPECT_EQ(PublishedPlayerPositions().songPosition, 2 * kPositionBar);
}

TEST_F(SongPositionTest, ClicksWhileRecordingOnlySayNotWhileRecording) {
  Host(kArrangeEditorCode);
  const Ticks left = song_->leftLocator;
  RecordMode.store(kRecordMidi);
  // Shift is held so that, but for the recording, this click would move the left locator. It still
  // counts as taken, hence -1.
  ClickTimeBar(kLeftClick, XOf(5000), true);
  EXPECT_EQ(HandleTimeBarClick(), -1);
  RecordMode.store(kRecordOff);
  EXPECT_TRUE(Showed("Not while recording"));
  EXPECT_EQ(song_->leftLocator, left);
}

TEST_F(SongPositionTest, ClicksOutsideTheTimeBarAreNotTaken) {
  ClickTimeBar(kLeftClick, 50, false);  // left of the time bar
  EXPECT_EQ(HandleTimeBarClick(), 0);
  MakeEvent(CurrentEvent, kKeyDown, 'a');
  EXPECT_EQ(HandleTimeBarClick(), 0);
}

TEST_F(SongPositionTest, TheDragTitleSnapsTheBandAndTellsStartEndAndLength) {
  Host(kArrangeEditorCode);
  TheEditModule().arrangeSnapMode = 'B';
  std::int32_t start = XOf(kPositionBar);
  std::int32_t current = XOf(3 * kPositionBar + 300);
  // The moving edge is snapped and written back through the pointer, which drops the extra 300
  // ticks. Positions count bars and beats from 1, so tick 3840 reads 2.1.000; the length counts
  // from 0, so two bars read 2.0.000.
  TimeBarDragTitle(1, &start, 0, &current);
  EXPECT_EQ(current, XOf(3 * kPositionBar));
  EXPECT_STREQ(DragTitleText(), "Start :    2.1.000   <--->   End :    4.1.000   <--->   Length :    2.0.000 ");
  TimeBarDragTitle(0, nullptr, 0, nullptr);
  EXPECT_STREQ(DragTitleText(), "");
}

// ---- sound focus and preview

TEST_F(SongPositionTest, ThePartsEditorFollowsItsStoredChoiceElseItsEvents) {
  Sequence* sequence = MakeSequence("Mixed", kPositionBar);
  auto add = [&](int type, int count) {
    for (int i = 0; i < count; ++i) {
      InsertEvent(sequence, NewEventWith(type, 0, i * 10, MidiWord(type == kNoteEvent ? 0x90 : 0xB0, 7, 1), 10),
                  nullptr);
    }
  };
  add(kNoteEvent, 3);
  add(kControllerEvent, 3);
  EXPECT_EQ(PartEditorCode(sequence), kKeyEditorCode) << "equal counts open the Key Editor";
  // Emptied so that the next counts start from none: 3 controllers outnumber 2 notes, until
  // preferredEditor overrides the count.
  ClearSequence(sequence);
  add(kNoteEvent, 2);
  add(kControllerEvent, 3);
  EXPECT_EQ(PartEditorCode(sequence), kGrafixEditorCode);
  sequence->preferredEditor = kListEditorCode;
  EXPECT_EQ(PartEditorCode(sequence), kListEditorCode);
}

TEST_F(SongPositionTest, OpeningThePartEditorWithoutACurrentPartSaysSo) {
  project()->currentPart = nullptr;
  OpenPartEditor();
  EXPECT_TRUE(ShowedMessage("No current Part") || Showed("No current Part"));
}

TEST_F(SongPositionTest, APreviewedNoteOfLengthZeroSendsNoNoteOff) {
  Sequence* sequence = MakeSequence("S", kPositionBar);
  Part* part = AddPart(song_, sequence, 0, 0, kPositionBar);
  TheEditModule().editedPart = part;
  song_->trackPlayers[0] = MakePlayerId(kMidiPlayerKind, 0);
  Event* note = AddNote(sequence, 0, 64);
  note->length = 0;
  // Cleared before each preview, so that the size counts only its messages.
  Sent().clear();
  PreviewEvent(*note);
  EXPECT_EQ(Sent().size(), 1u);
  note->length = 100;
  Sent().clear();
  PreviewEvent(*note);
  EXPECT_EQ(Sent().size(), 2u) << "the note and its note-off";
}

TEST_F(SongPositionTest, AKeyOfAProgramWithAPatchPerKeyMakesThatPatchCurrent) {
  Program* program = NewProgram(project(), "Kit");
  Patch* snare = NewPatch(project(), true);
  ASSERT_NE(program, nullptr);
  ASSERT_NE(snare, nullptr);
  program->zoneCount = kZoneRecordCount;
  program->zones[60].destination = MakePlayerId(kPatchKind, snare->word);
  // Static so that the captureless lambda below can reach it, and therefore emptied by hand.
  static std::vector<FourCC> opened;
  opened.clear();
  for (const FourCC code : {kProgramEditorCode, kPatchEditorCode}) {
    SetUserFuncAction(code, [](FourCC own) { opened.push_back(own); });
  }
  SoundFrameHost().editorCode = kPatchEditorCode;  // the Patch Editor is shown
  // Key 60 leads through zone 60 to the snare's patch, so one call makes both the program and the
  // patch current.
  EXPECT_EQ(MakeSoundCurrent(MakePlayerId(kProgramKind, program->word), 60, true), -1);
  EXPECT_EQ(EditedProgram(), program);
  EXPECT_EQ(EditedPatch(), snare);
  EXPECT_TRUE(opened.empty()) << "the Patch Editor already shows it";
  // With no sound editor hosted, the same call has to open one, and it opens only the Program
  // Editor.
  SoundFrameHost().editorCode = 0;
  MakeSoundCurrent(MakePlayerId(kProgramKind, program->word), 60, true);
  EXPECT_EQ(opened, std::vector<FourCC>{kProgramEditorCode});
  SoundFrameHost() = {};
}

TEST_F(SongPositionTest, MakingASoundCurrentDoesNotReenterItself) {
  static int calls = 0;
  calls = 0;
  // The action calls back while the outer call is still running. The inner call must return 0
  // without running the action again, or the two would call each other without end.
  SetUserFuncAction(kMidiMixingDeskCode, [](FourCC) {
    ++calls;
    EXPECT_EQ(MakeSoundCurrent(MakePlayerId(kMidiPlayerKind, 0), -1, true), 0) << "called again from inside";
  });
  EXPECT_EQ(MakeSoundCurrent(MakePlayerId(kMidiPlayerKind, 0), -1, true), -1);
  EXPECT_EQ(calls, 1);
  // Without a current project the call also returns 0. The pointer is global, so it is put back
  // before the tear-down.
  SetCurrentProjectPointer(nullptr);
  EXPECT_EQ(MakeSoundCurrent(MakePlayerId(kMidiPlayerKind, 0), -1, true), 0);
  SetCurrentProjectPointer(ProjectList());
}

}  // namespace
}  // namespace velto::test
