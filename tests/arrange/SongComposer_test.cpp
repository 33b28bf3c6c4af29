// The Song Composer's rules that need no screen: the cells of a track
// header, the tracks it fits to the parts, the scroll range, the part box
// states, track moves and the moving and copying of dragged parts.
#include "ArrangeFixture.h"
#include "arrange/parts/PartClipboardCommands.h"
#include "arrange/parts/PartCopies.h"
#include "arrange/parts/PartDrag.h"
#include "arrange/songcomposer/SongComposer.h"
#include "arrange/tracks/TrackHeaders.h"
#include "editing/tools/DragObjects.h"
#include "editing/session/EditSession.h"
#include "editing/events/EventColumns.h"
#include "gui/skin/Layout.h"
#include "model/objects/Clipboards.h"
#include "model/base/ModelSettings.h"
#include "model/objects/Undo.h"
#include "model/objects/ModelSeams.h"
#include "shell/MainWindowParts.h"

namespace velto::test {
namespace {

// Checks the Song Composer's rules by calling the functions behind them directly, with no window
// opened. Some take plain numbers and return a result, such as the header cells, the fitted tracks
// and the snapped offsets. Others change the song: a test builds parts with PartOn, selects them,
// sets the shared drag offsets and the modifier keys of CurrentEvent, calls ApplyPartDrag and
// compares the part list. SetUp and TearDown clear the drag offsets because they are global. The
// last test plays parts and reads the MIDI that was sent.
class SongComposerTest : public ArrangeTest {
 protected:
  void SetUp() override {
    ArrangeTest::SetUp();
    if (HasFatalFailure()) return;
    song_ = MakeComposition(kSongComposition, "Song");
    song_->beatsPerBar = 4;
    SetCurrentComposition(song_);
    StructureFrameHost().editorCode = kArrangeEditorCode;
    TheEditModule().arrangeSnapMode = 'B';
    TheDragContext() = DragContext{};
  }
  void TearDown() override {
    TheDragContext() = DragContext{};
    StructureFrameHost() = {};
    ResetEditSession();
    ArrangeTest::TearDown();
  }
  // Writes player 0 to the track at each call, so a test that needs an empty track or another
  // player must set trackPlayers after its PartOn calls. Without a sequence given, the part gets a
  // new one that it shares with no other.
  Part* PartOn(int track, Ticks start, Ticks end, Sequence* sequence = nullptr) {
    if (sequence == nullptr) sequence = MakeSequence("Seq", 3840);
    song_->trackPlayers[track] = 0;
    return AddPart(song_, sequence, track, start, end);
  }
  Composition* song_ = nullptr;
};

Layout Margins(std::int16_t all) {
  Layout layout;
  layout.topMargin = layout.leftMargin = layout.rightMargin = layout.bottomMargin = all;
  return layout;
}

// Widths 236 and 235 pin the limit between wide and narrow buttons. With 300 the left edge 5 gives
// solo at 37 and the icon at 69; at 235 the buttons are 16 wide, so solo is at 21 and the icon at
// 37.
TEST_F(SongComposerTest, HeaderButtonsAreWideOnlyWhenTheHeaderHasRoomForThem) {
  const Layout row = Margins(2), button = Margins(2);
  const struct {
    std::int16_t width;
    bool loop;
    std::int32_t buttonWidth;
  } cases[] = {{300, false, 32}, {200, false, 16}, {236, false, 32}, {235, false, 16}, {300, true, 32}};
  for (const auto& c : cases) {
    const TrackHeaderCells cells = TrackHeaderCellsFor(c.loop, MakeRect(10, 5, 20, c.width), row, button);
    EXPECT_EQ(cells.mute.width, c.buttonWidth) << c.width;
    EXPECT_EQ(cells.solo.left, 5 + c.buttonWidth) << c.width;
    EXPECT_EQ(cells.icon.left, 5 + 2 * c.buttonWidth);
    EXPECT_EQ(cells.icon.width, 2 + cells.iconWidth + 2);
    EXPECT_EQ(cells.name.left, cells.icon.Right());
    if (c.loop) {
      EXPECT_EQ(cells.jump.width, cells.iconWidth + 2);
      EXPECT_EQ(cells.jump.Right(), 5 + c.width) << "the jump icon ends the row";
    } else {
      EXPECT_EQ(cells.name.Right(), 5 + c.width - 2);
      EXPECT_EQ(cells.jump.height, 0) << "songs have no jump cell";
    }
  }
}

// In the three-state cases even tracks get 0, odd ones 1 and the highlighted one 2. With two
// states the odd track 9 still gets 0, as with one or none.
TEST_F(SongComposerTest, RowsTakeTurnsInTheLayoutStatesAndASingleStateLayoutHasOnlyStateZero) {
  const struct {
    std::int32_t states;
    int track;
    bool highlight;
    std::int32_t state;
  } cases[] = {{3, 0, false, 0}, {3, 1, false, 1}, {3, 2, false, 0}, {3, 5, true, 2},
               {1, 7, false, 0}, {0, 7, false, 0}, {1, 7, true, 0},  {2, 9, false, 0}};
  for (const auto& c : cases) EXPECT_EQ(TrackRowState(c.states, c.track, c.highlight), c.state) << c.states;
}

// The end is exclusive and lies 2 past the last used track, but at least nine rows are shown and
// none beyond 128: 3..5 would end at 7 and is widened to 12, while 126..126 ends at 128 and starts
// at 119 to keep nine. A first track above the last, as in 127..0, gives 0..9.
TEST_F(SongComposerTest, FittingShowsTheUsedTracksWithTwoFreeRowsBelow) {
  const struct {
    std::int32_t lo, hi, first, end;
  } cases[] = {{3, 5, 3, 12}, {126, 126, 119, 128}, {0, 40, 0, 42}, {127, 0, 0, 9}, {120, 127, 119, 128}};
  for (const auto& c : cases) {
    const FittedTracks span = FitTracks(c.lo, c.hi);
    EXPECT_EQ(span.first, c.first) << c.lo << ".." << c.hi;
    EXPECT_EQ(span.end, c.end) << c.lo << ".." << c.hi;
  }
}

TEST_F(SongComposerTest, PartStatesTellSharedMutedAndSelectedParts) {
  Sequence* shared = MakeSequence("Shared", 3840);
  Part* a = PartOn(0, 0, 3840, shared);
  Part* b = PartOn(1, 0, 3840, shared);
  Part* alone = PartOn(2, 0, 3840);
  // Parts a and b play the same sequence and get 0, a sequence with one part gets 1; muting adds 2
  // to either, and selection gives 4 whatever the rest.
  EXPECT_EQ(PartBoxState(a), 0);
  EXPECT_EQ(PartBoxState(alone), 1);
  SetPartMuteCount(b, 1);
  EXPECT_EQ(PartBoxState(b), 2);
  SetPartMuteCount(alone, 1);
  EXPECT_EQ(PartBoxState(alone), 3);
  Select(a);
  EXPECT_EQ(PartBoxState(a), 4);
  // A copy in the part clipboard plays the sequence too, but is not seen.
  Select(alone);
  CopyParts();
  EXPECT_EQ(PartBoxState(alone), 4);
  // The flag is cleared by hand because the selected state 4 would hide whether the part counts as
  // shared; 2 here would mean that the clipboard's copy was counted.
  alone->flags &= static_cast<std::uint16_t>(~kSelected);
  EXPECT_EQ(PartBoxState(alone), 3) << "the clipboard's copy does not share it";
}

// An exact half goes towards zero on both sides: 5760 is one and a half bars and gives 3840, -5760
// gives -3840. 1921 is one tick past half a bar and already gives a full one.
TEST_F(SongComposerTest, BarSnappingOfDragOffsetsIsTheSameBothWays) {
  const struct {
    Ticks raw, snapped;
  } cases[] = {{6144, 7680}, {5760, 3840}, {-5760, -3840}, {1920, 0}, {1921, 3840}, {-6144, -7680}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(SnapDragOffset(c.raw), c.snapped) << c.raw;
}

TEST_F(SongComposerTest, MovingATrackOntoAnEmptyRowExchangesThemAndOntoAUsedRowShiftsTheRowsBetween) {
  for (int i = 2; i <= 9; ++i) PartOn(i, 0, 3840)->track = static_cast<std::uint8_t>(i);
  for (int i = 2; i <= 9; ++i) song_->trackPlayers[i] = static_cast<PlayerId>(i);
  song_->trackPlayers[20] = NoPlayerId;
  MoveCompositionTrack(song_, 2, 20);
  EXPECT_EQ(song_->trackPlayers[20], 2u);
  EXPECT_EQ(song_->trackPlayers[2], NoPlayerId);
  EXPECT_EQ(song_->trackPlayers[3], 3u) << "rows between stay";
  // Row 9 is in use, so rows 4 to 9 each move up one place, and row 3's player and part land on 9.
  MoveCompositionTrack(song_, 3, 9);
  EXPECT_EQ(song_->trackPlayers[9], 3u);
  for (int i = 3; i < 9; ++i) EXPECT_EQ(song_->trackPlayers[i], static_cast<PlayerId>(i + 1)) << i;
  std::vector<int> tracks;
  for (const Part* p = song_->parts; p != nullptr; p = p->Next()) tracks.push_back(p->track);
  std::sort(tracks.begin(), tracks.end());
  EXPECT_EQ(tracks, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 20}));
}

TEST_F(SongComposerTest, AControlDropCopiesTheSelectedPartsAsNewPartsThatPlayTheSameSequences) {
  Part* a = PartOn(0, 0, 3840);
  Part* b = PartOn(1, 3840, 7680);
  a->playTime = 100;  // the engine's state of the source
  Select(a);
  Select(b);
  TheDragContext().verticalOffset = 2;
  TheDragContext().horizontalOffset = 7680;
  CurrentEvent.control = -1;
  song_->trackPlayers[2] = NoPlayerId;
  ApplyPartDrag();
  EXPECT_EQ(Rows(song_), (std::vector<PartRow>{{0, 0, 3840}, {1, 3840, 7680}, {2, 7680, 11520}, {3, 11520, 15360}}));
  EXPECT_FALSE(a->IsSelected());
  EXPECT_FALSE(b->IsSelected());
  const Part* copy = song_->parts->Next()->Next();
  EXPECT_TRUE(copy->IsSelected());
  EXPECT_EQ(copy->sequence, a->sequence);
  EXPECT_EQ(copy->composition, song_);
  EXPECT_EQ(copy->playTime, kEndless) << "a copy is no playing part";
  EXPECT_EQ(song_->trackPlayers[2], song_->trackPlayers[0]) << "the empty track takes the player";
}

TEST_F(SongComposerTest, AnAltDropGivesTheCopiesSequencesOfTheirOwnAndAPlainDropMoves) {
  Part* a = PartOn(0, 0, 3840);
  Select(a);
  TheDragContext().horizontalOffset = 3840;
  CurrentEvent.alt = -1;
  ApplyPartDrag();
  ASSERT_EQ(Rows(song_).size(), 2u);
  EXPECT_NE(song_->parts->Next()->sequence, a->sequence);
  // Alt is let go, and the drop before left the copy selected instead of the source, so this one
  // moves the copy from 3840 on track 0 to 0 on track 1.
  CurrentEvent = InputEvent{};
  TheDragContext().horizontalOffset = -3840;
  TheDragContext().verticalOffset = 1;
  ApplyPartDrag();
  EXPECT_EQ(Rows(song_), (std::vector<PartRow>{{0, 0, 3840}, {1, 0, 3840}}));
}

TEST_F(SongComposerTest, ADropWithoutMovementChangesNothingAndTakesNoSnapshot) {
  Part* a = PartOn(0, 0, 3840);
  Select(a);
  ClearUndo(CurrentProject());
  ApplyPartDrag();
  EXPECT_EQ(Rows(song_), (std::vector<PartRow>{{0, 0, 3840}}));
  EXPECT_EQ(CurrentProject()->undo.kind, 0u);
}

TEST_F(SongComposerTest, UndoAfterAMoveBringsThePartsBack) {
  Part* a = PartOn(0, 0, 3840);
  Select(a);
  TheDragContext().horizontalOffset = 3840;
  ApplyPartDrag();
  EXPECT_EQ(Rows(song_), (std::vector<PartRow>{{0, 3840, 7680}}));
  MainFramesForModel(TheModelSeams());  // the model asks whether the arrangement is shown
  Undo(CurrentProject());
  EXPECT_EQ(Rows(CurrentComposition()), (std::vector<PartRow>{{0, 0, 3840}}));
}

TEST_F(SongComposerTest, DeletingTheSelectedPartsKeepsTheOthers) {
  Part* a = PartOn(0, 0, 3840);
  PartOn(1, 0, 3840);
  Select(a);
  SetCurrentPart(a, false);
  DeleteSelectedParts();
  EXPECT_EQ(Rows(song_), (std::vector<PartRow>{{1, 0, 3840}}));
  EXPECT_EQ(CurrentPart(), nullptr);
}

int CountSequences() {
  int n = 0;
  for (const Sequence* s = SequenceList(); s != nullptr; s = s->Next()) ++n;
  return n;
}

TEST_F(SongComposerTest, AShiftDrawnPartPlaysANewEmptySequenceAndTheTrackTakesTheInputPlayer) {
  // DrawEmptySequencePart takes no composition; it draws into the one the global window holds,
  // which is why the pointer is set here and cleared again at the end.
  TheSongComposer().composition = song_;
  song_->trackPlayers[5] = NoPlayerId;
  const Part* part = DrawEmptySequencePart(5, 3840, 11520);
  ASSERT_NE(part, nullptr);
  EXPECT_STREQ(part->sequence->name, "Sequence");
  EXPECT_EQ(part->sequence->length, 7680);
  EXPECT_EQ(part->sequence->events, nullptr);
  EXPECT_EQ(song_->trackPlayers[5], MidiInputPlayer(false));
  EXPECT_EQ(CurrentPart(), part);
  song_->trackPlayers[6] = OwnPlayerId;  // "Part's Player": only the part takes it
  const Part* second = DrawEmptySequencePart(6, 0, 3840);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(song_->trackPlayers[6], OwnPlayerId);
  EXPECT_EQ(second->player, MidiInputPlayer(false));
  TheSongComposer().composition = nullptr;
}

TEST_F(SongComposerTest, AShiftDrawnPartWithoutMemoryLeavesNoSequenceBehind) {
  TheSongComposer().composition = song_;
  AutoUndo = 0;
  const int sequences = CountSequences();
  // Each pass starts with full memory and one block more room than the last, so the call can fail
  // at different allocations. A pass may end with or without a part, but must not leave a sequence
  // alone.
  for (int room = 0; room < 8; ++room) {
    // Fill the memory, then give back `room` event blocks: room for a part,
    // at some point, before there is room for its sequence too.
    std::vector<Event*> filler;
    while (Event* e = NewEvent(false)) filler.push_back(e);
    for (int i = 0; i < room && !filler.empty(); ++i) {
      FreeEvent(filler.back());
      filler.pop_back();
    }
    Part* part = DrawEmptySequencePart(3, 0, 3840);
    for (Event* e : filler) FreeEvent(e);
    ResetOutOfMemoryThrottle();
    if (part == nullptr) {
      EXPECT_EQ(CountSequences(), sequences) << "no orphan sequence with room for " << room;
      EXPECT_EQ(song_->parts, nullptr);
      continue;
    }
    EXPECT_EQ(CountSequences(), sequences + 1);
    // Fetched before the part is freed; the sequence is deleted last, once this part no longer
    // plays it.
    Sequence* sequence = part->sequence;
    RemovePart(part);
    FreePart(part);
    DeleteSequence(sequence);
  }
  ASSERT_TRUE(TheObjectMemory().Reorganize());
  AutoUndo = -1;
  TheSongComposer().composition = nullptr;
}

TEST_F(SongComposerTest, TheInfoLineColumnsAreFoundLeftOfTheirSeparators) {
  auto& x = TheInfoColumns();
  // The edges are set by hand: 150 lies between 100 and 200 and gives 'S', while 196 is still left
  // of 200 but already gives 'L', so a separator reaches at least four pixels to the left of its
  // edge.
  x = {100, 200, 300, 400, 450, 500, 560};
  EXPECT_EQ(InfoColumnAt(150), 'S');
  EXPECT_EQ(InfoColumnAt(196), 'L') << "the separator belongs to the next column";
  EXPECT_EQ(InfoColumnAt(350), 'P');
  EXPECT_EQ(InfoColumnAt(420), '1');
  EXPECT_EQ(InfoColumnAt(470), '2');
  EXPECT_EQ(InfoColumnAt(530), 'X');
}

}  // namespace
}  // namespace velto::test

namespace velto::test {
namespace {

// The note itself has velocity 100, as the case with offset 0 shows. Keys stop at 0 and 127 and
// the velocity at 1: 60 + 100 gives 127, 5 - 127 gives 0, and 100 - 127 gives 1.
TEST_F(SongComposerTest, ASongPartsTransposeAndVelocityOffsetReachItsNotesWhichStayNotes) {
  const struct {
    int transpose, velocity, key;
    std::pair<int, int> heard;  // key, velocity
  } cases[] = {
      {5, -20, 60, {65, 80}},
      {-12, -127, 60, {48, 1}},  // as quiet as a note goes: velocity 0 would end it
      {100, 0, 60, {127, 100}},
      {-127, 27, 5, {0, 127}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.transpose) + " " + std::to_string(c.velocity));
    Part* part = NotePart(song_, 0, 0, 3840, 3840, c.key);
    SetPartTranspose(part, c.transpose);
    SetPartVelocityOffset(part, c.velocity);
    Sent().clear();
    StartTimerPlay();
    PlayTicks(10);
    StopPlayer(EventSource::User);
    std::vector<std::pair<int, int>> ons;
    for (const SentMidi& sent : Sent()) {
      // In MIDI a note-on with velocity 0 ends a note, so it is not counted as heard; the mask
      // leaves the channel out of the comparison.
      if ((MidiWordByte(sent.word, 0) & 0xF0) == 0x90 && MidiWordByte(sent.word, 2) != 0) {
        ons.emplace_back(MidiWordByte(sent.word, 1), MidiWordByte(sent.word, 2));
      }
    }
    EXPECT_EQ(ons, (std::vector<std::pair<int, int>>{c.heard}));
    RemovePart(part);
    FreePart(part);
  }
}

}  // namespace
}  // namespace velto::test
