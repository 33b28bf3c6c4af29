// The Loop Composer without a screen: the arithmetic of its layout, the
// row under a point, the knobs' values, and the keys and clicks of a user
// walking the tracks, selecting rows, erasing, soloing and copying.
#include "ArrangeFixture.h"
#include "arrange/loopcomposer/LoopComposer.h"
#include "arrange/compositions/Mutes.h"
#include "arrange/parts/PartClipboardCommands.h"
#include "arrange/tracks/TrackHeaders.h"
#include "editing/session/EditSession.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "gui/regions/Region.h"
#include "model/objects/Clipboards.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/Undo.h"
#include "shell/MainWindowParts.h"
#include "shell/ShellSettings.h"
#include "arrange/base/ArrangeSettings.h"

namespace velto::test {
namespace {

// Two layout tests call the arithmetic directly with tables of sizes; the others drive the one
// shared window object through a fixture. The fixture makes a loop composition current, gives it
// to the window and lays the window out. PartOn then fills tracks, while Key and Click build input
// events and pass them to HandleLoopComposerEvent. Results are read back from the window's fields,
// the part list, trackPlayers, the selection and the undo text. The window outlives a test, so it
// is reset both before and after.
constexpr std::int32_t kHeight = 400;  // no fonts, no insets: rows of 32, 12 of them
constexpr std::int32_t kWidth = 900;

class LoopComposerTest : public ArrangeTest {
 protected:
  void SetUp() override {
    ArrangeTest::SetUp();
    // An ASSERT that fails in the base SetUp only returns from that function, so the failure has
    // to be asked for here before the project is used.
    if (HasFatalFailure()) return;
    InitRegionPool(8192);  // the window's shape
    loop_ = MakeComposition(kLoopComposition, "Loop");
    SetCurrentComposition(loop_);
    StructureFrameHost().editorCode = kArrangeEditorCode;
    // Clears what an earlier test left in the shared window. It also sets the composition to null,
    // so the loop can only be handed over after it.
    ResetWindow();
    Window().composition = loop_;
    LayoutLoopComposer(kHeight, kWidth);
  }
  void TearDown() override {
    // Drops the window's pointer to the loop before the base fixture takes its own state down.
    ResetWindow();
    StructureFrameHost() = {};
    ResetEditSession();
    ArrangeTest::TearDown();
  }
  static LoopComposer& Window() { return TheLoopComposer(); }
  static void ResetWindow() {
    LoopComposer& w = Window();
    SetIactorSize(w, 0, 0);
    w.composition = nullptr;
    w.firstTrack = 0;
    w.currentTrack = 0;
    w.rowsShown = 1;
    w.activeHand = 0;
    w.handTools = {};
    // No bar has the length -1, so the first bar drawn on a row counts as changed, even one of
    // length 0.
    w.barLengths.fill(-1);
    w.jumpIconRects.fill(Rect{});
  }
  // Adds an endless part from tick 0, with a new sequence of 3840 ticks if none is given. The
  // track's player is set to 0 first, so that a NoPlayerId found later comes from the command
  // under test.
  Part* PartOn(int track, Sequence* sequence = nullptr) {
    if (sequence == nullptr) sequence = MakeSequence("Seq", 3840);
    loop_->trackPlayers[track] = 0;
    return AddPart(loop_, sequence, track, 0, kEndless);
  }
  static void Key(std::int32_t code) {
    InjectKey(code);
    EXPECT_EQ(HandleLoopComposerEvent(Window()), -1);
  }
  // A left click at a point of the window, the cross (or the tool in hand).
  static void Click(std::int32_t y, std::int32_t x, bool shift = false) {
    // Starting from an empty event keeps the fields of an earlier key or click out of this one.
    CurrentEvent = InputEvent{};
    CurrentEvent.kind = kMouse;
    CurrentEvent.subKind = kLeftClick;
    // The marker goes with localY and localX: the point is already in the window's own coordinates
    // and needs no conversion from the screen.
    CurrentEvent.mouse.marker = kLocalMarker;
    CurrentEvent.mouse.localY = static_cast<std::int16_t>(y);
    CurrentEvent.mouse.localX = static_cast<std::int16_t>(x);
    CurrentEvent.mouse.buttons = kLeftButton;
    CurrentEvent.shift = shift ? -1 : 0;
    EXPECT_EQ(HandleLoopComposerEvent(Window()), -1);
  }
  // Taken from the live layout, so clicks follow the row height: with rows of 32, row 4 starts 128
  // below the title and its middle is 16 further down.
  static std::int32_t RowMiddle(int track) { return Window().RowTop(track) + Window().rowHeight / 2; }
  static std::int32_t ColumnMiddle(LoopColumn column) {
    const Rect& c = Window().Column(column);
    return c.left + c.width / 2;
  }
  Composition* loop_ = nullptr;
};

// A column starts from the larger of its title and its contents, here 100, 80, 90, 70 and 60. A
// fifth of the spare width, u, goes to all five; of the remainder r, Sequence and Length get a
// third each and Player gets what is left. Both divisions round toward zero: -7 gives u = -1 and r
// = -2, a third of -2 is 0, and so Player becomes 100 - 1 - 2 = 97.
TEST(LoopComposerLayout, SpareWidthIsSpreadOverTheColumnsEvenWhenItIsNegative) {
  LoopColumnNeeds needs;
  needs.titles = {50, 60, 40, 70, 60};
  needs.contents = {100, 80, 90, 30, 30};
  // Player, Sequence, Length, Transpose, Velocity.
  const struct {
    std::int32_t spare;
    std::array<std::int32_t, kLoopColumnCount> widths;
  } cases[] = {
      {0, {100, 80, 90, 70, 60}},
      {-7, {97, 79, 89, 69, 59}},   // u = -1, r = -2: Sequence and Length nothing more, Player -2
      {13, {103, 83, 93, 72, 62}},  // u = 2, r = 3: one more for each of the three
      {-13, {97, 77, 87, 68, 58}},  // u = -2, r = -3: -1 for Sequence and Length, -1 for Player
      {4, {102, 81, 91, 70, 60}},   // u = 0, r = 4: Sequence and Length 1, Player 2
  };
  for (const auto& c : cases) {
    const auto widths = LoopColumnWidths(needs, c.spare);
    EXPECT_EQ(widths, c.widths) << "spare " << c.spare;
  }
  // The five widths add up to 400, so 40 is left to spread here.
  EXPECT_EQ(LoopSpareWidth(600, 144, {100, 80, 90, 70, 60}), 600 - 144 - 400 - 16) << "the scroll bar takes 16";
}

// A row is the insets plus 32 at the largest size, else the insets plus the size's font plus 5.
// The number of rows is the height without the title divided by that, rounded down and held to 1
// to 64: (400 - 12) / 36 gives 10, (20 - 12) / 36 gives 0 and becomes 1, (5000 - 12) / 14 gives
// 356 and becomes 64. The font follows the finished row: 14 is too low for the medium font, but
// with insets of 4 the same size gives 18 and takes it.
TEST(LoopComposerLayout, RowsFollowTheTrackSizeAndTheFontsAndStayBetweenOneAndSixtyFour) {
  const std::array<std::int32_t, 3> fonts = {9, 12, 18};
  const struct {
    std::int32_t height, title, insets, size;
    LoopRows rows;
  } cases[] = {
      {400, 12, 4, 3, {36, 10, kLargeFont}},   // the default: insets plus 32
      {400, 12, 4, 0, {18, 21, kMediumFont}},  // small font + 5, high enough for the medium font
      {400, 12, 4, 1, {21, 18, kMediumFont}},  // medium font + 5
      {400, 12, 4, 2, {27, 14, kLargeFont}},   // large font + 5
      {400, 12, 0, 1, {17, 22, kMediumFont}},
      {400, 12, 0, 0, {14, 27, kSmallFont}},
      {20, 12, 4, 3, {36, 1, kLargeFont}},     // too low for one row: still one
      {5000, 12, 0, 0, {14, 64, kSmallFont}},  // never more than 64
      {400, 12, 4, 7, {36, 10, kLargeFont}},   // any other size is the largest
  };
  for (const auto& c : cases) {
    const LoopRows rows = LoopRowsFor(c.height, c.title, c.insets, c.size, fonts);
    EXPECT_EQ(rows.rowHeight, c.rows.rowHeight) << c.height << " " << c.size;
    EXPECT_EQ(rows.rowsShown, c.rows.rowsShown) << c.height << " " << c.size;
    EXPECT_EQ(rows.rowFont, c.rows.rowFont) << c.height << " " << c.size;
  }
}

TEST_F(LoopComposerTest, TheWindowIsLaidOutRightOfThePoolWithTheScrollBarAtTheEnd) {
  const LoopComposer& w = Window();
  EXPECT_EQ(w.rowHeight, 32);
  EXPECT_EQ(w.rowsShown, kHeight / 32);
  EXPECT_EQ(w.Column(kLoopPlayerColumn).left, EditorPoolWidth);
  // Neighbours have to touch exactly. Together with the checks of the first left edge and the last
  // right edge, this shows that the columns fill the width between pool and scroll bar without a
  // gap or an overlap.
  for (int c = 1; c < kLoopColumnCount; ++c) {
    EXPECT_EQ(w.columns[static_cast<std::size_t>(c)].left, w.columns[static_cast<std::size_t>(c - 1)].Right());
  }
  EXPECT_EQ(w.Column(kLoopVelocityColumn).Right(), kWidth - 16);
  EXPECT_STREQ(LoopComposerTitle(), "Loop Composer : Loop");
}

TEST_F(LoopComposerTest, TheRowUnderAPointIsHeldToTheShownRows) {
  LoopComposer& w = Window();
  SetLoopComposerFirstTrack(10);
  // Twelve rows of 32 take 384 of the height of 400, which leaves a strip at the bottom that no
  // row covers. Points in it still have to give the last shown track, 10 + 12 - 1 = 21.
  const std::int32_t below = w.titleHeight + w.rowsShown * w.rowHeight;
  const struct {
    std::int32_t y;
    int track;
  } cases[] = {{w.titleHeight, 10},
               {w.titleHeight + w.rowHeight - 1, 10},
               {w.titleHeight + w.rowHeight, 11},
               {below - 1, 10 + w.rowsShown - 1},
               {below + 5, 10 + w.rowsShown - 1},  // below the last row: the last row's track
               {kHeight - 1, 10 + w.rowsShown - 1},
               {-200, 10}};
  for (const auto& c : cases) EXPECT_EQ(LoopComposerRowAt(c.y), c.track) << c.y;
}

TEST_F(LoopComposerTest, TheFirstTrackStaysInsideTheTracks) {
  const std::int32_t rows = Window().rowsShown;
  // The highest first track is the one that puts track 127 in the last row: with 12 rows, 128 - 12
  // = 116.
  for (const auto& [asked, kept] : {std::pair{-5, 0}, std::pair{50, 50}, std::pair{127, 128 - rows}}) {
    SetLoopComposerFirstTrack(asked);
    EXPECT_EQ(Window().firstTrack, kept) << asked;
  }
}

TEST_F(LoopComposerTest, KnobsGiveTransposeAndVelocityRoundedHalfAwayFromZero) {
  Part* part = PartOn(3);
  const struct {
    FourCC cell;
    float value;
    int result;
  } cases[] = {{kTransposeCell, 0.0f, -24}, {kTransposeCell, 1.0f, 24},   {kTransposeCell, 0.5f, 0},
               {kTransposeCell, 0.75f, 12}, {kVelocityCell, 0.0f, -127},  {kVelocityCell, 1.0f, 127},
               {kVelocityCell, 0.5f, 0},    {kVelocityCell, 0.25f, -64},  {kVelocityCell, 0.75f, 64}};
  for (const auto& c : cases) {
    // The knob's tag is the cell's code plus the track, so this turns a knob of track 3.
    LoopComposerKnobChanged(c.value, static_cast<std::intptr_t>(c.cell) + 3);
    const int value = c.cell == kTransposeCell ? PartTranspose(part) : PartVelocityOffset(part);
    EXPECT_EQ(value, c.result) << c.value;
  }
  LoopComposerKnobChanged(1.0f, static_cast<std::intptr_t>(kTransposeCell) + 4);  // a track without a part
  // The 12 comes from the last transpose case, 0.75. Turning the knob of an empty track must not
  // reach the part on the track beside it.
  EXPECT_EQ(PartTranspose(part), 12) << "the last transpose set stays";
}

TEST_F(LoopComposerTest, APartsTransposeAndVelocityOffsetReachTheNotesItPlays) {
  Part* part = NotePart(loop_, 0, 0, kEndless, 960, 60);
  SetPartTranspose(part, 7);
  SetPartVelocityOffset(part, 50);  // 100 + 50, limited to 127
  StartTimerPlay();
  PlayTicks(10);
  std::vector<std::pair<int, int>> ons;
  for (const SentMidi& sent : Sent()) {
    // In MIDI a note-on with velocity 0 means note off, so it is not counted as a note here.
    if ((MidiWordByte(sent.word, 0) & 0xF0) == 0x90 && MidiWordByte(sent.word, 2) != 0) {
      ons.emplace_back(MidiWordByte(sent.word, 1), MidiWordByte(sent.word, 2));
    }
  }
  StopPlayer(EventSource::User);
  // This has to be an ASSERT, because front() on an empty vector is undefined.
  ASSERT_FALSE(ons.empty());
  EXPECT_EQ(ons.front(), (std::pair{67, 127}));
}

TEST_F(LoopComposerTest, PastedPartsLookForRoomFromTheCurrentTrack) {
  LoopComposerForModel(TheModelSeams());
  Part* source = PartOn(0);
  Select(source);
  CopyParts();
  PartOn(9);
  // Tracks 1 to 8 are free as well, so a search that began at the top would give track 1 and not
  // 10.
  Window().currentTrack = 9;
  PasteParts();
  std::vector<int> tracks;
  for (const Part* p = loop_->parts; p != nullptr; p = p->Next()) tracks.push_back(p->track);
  // Sorted so that the check does not depend on the order in which the composition keeps its
  // parts.
  std::sort(tracks.begin(), tracks.end());
  EXPECT_EQ(tracks, (std::vector<int>{0, 9, 10})) << "the first free track from the current one";
}

TEST_F(LoopComposerTest, TheArrowKeysStopAtTheFirstAndLastTrackAndScrollToShowTheNewTrack) {
  LoopComposer& w = Window();
  Key(kKeyArrowUp);
  EXPECT_EQ(w.currentTrack, 0);
  w.currentTrack = 127;
  // The request for 127 is held to 116, so the rows now show tracks 116 to 127.
  SetLoopComposerFirstTrack(127);
  Key(kKeyArrowDown);
  EXPECT_EQ(w.currentTrack, 127);
  w.currentTrack = w.firstTrack + w.rowsShown - 1;
  const int first = w.firstTrack;
  Key(kKeyArrowUp);
  EXPECT_EQ(w.currentTrack, first + w.rowsShown - 2);
  EXPECT_EQ(w.firstTrack, first) << "a shown track needs no scrolling";
  SetLoopComposerFirstTrack(0);
  w.currentTrack = w.rowsShown - 1;
  Key(kKeyArrowDown);
  EXPECT_EQ(w.currentTrack, w.rowsShown);
  // Down from track 11 leads to 12, one below the last shown row. The view then moves until the
  // old track stands half the rows down, 11 - 6 = 5, and shows tracks 5 to 16.
  EXPECT_EQ(w.firstTrack, (w.rowsShown - 1) - w.rowsShown / 2);
}

TEST_F(LoopComposerTest, PageHomeAndEndMoveTheRowsAndKeepTheCurrentRow) {
  LoopComposer& w = Window();
  const int rows = w.rowsShown;
  // Track 114 is 4 rows below the first. Page Down asks for 110 + 12 = 122 but is held to 116, and
  // the current track becomes 120: it moves by the 6 tracks the view really moved, not by a whole
  // page. Page Up then gives 104 and 108.
  SetLoopComposerFirstTrack(110);
  w.currentTrack = 114;
  Key(kKeyPageDown);
  EXPECT_EQ(w.firstTrack, 128 - rows) << "the last track in the last row";
  EXPECT_EQ(w.currentTrack, 128 - rows + 4);
  Key(kKeyPageUp);
  EXPECT_EQ(w.firstTrack, 128 - 2 * rows);
  EXPECT_EQ(w.currentTrack, 128 - 2 * rows + 4);
  Key(kKeyHome);
  EXPECT_EQ(w.firstTrack, 0);
  EXPECT_EQ(w.currentTrack, 0);
  Key(kKeyEnd);
  EXPECT_EQ(w.currentTrack, 0) << "without parts: track 0";
  EXPECT_EQ(w.firstTrack, 0);
  PartOn(40);
  Key(kKeyEnd);
  EXPECT_EQ(w.currentTrack, 40);
  // 41 - 12 = 29 puts track 40, the last one with a part, in the bottom row.
  EXPECT_EQ(w.firstTrack, 41 - rows);
  EXPECT_EQ(CurrentPart(), FirstPartOnTrack(40));
}

TEST_F(LoopComposerTest, LeftAndRightSkipSongsAndUndoCopiesAndStopAtTheEnds) {
  Composition* song = MakeComposition(kSongComposition, "B Song");
  Composition* copy = MakeComposition(kLoopComposition, "C Copy");
  MakeComposition(kLoopComposition, "D Loop");
  // A loop with copiedFrom set counts as an undo copy, which the arrow keys have to pass over just
  // like the song.
  copy->copiedFrom = loop_;
  // The two loops that count, in the project's list order.
  std::vector<Composition*> loops;
  // Reading the order from the list keeps the test independent of where a new composition is put
  // in.
  for (Composition* c = CurrentProject()->compositions; c != nullptr; c = c->Next()) {
    if (c->type == kLoopComposition && c->copiedFrom == nullptr) loops.push_back(c);
  }
  ASSERT_EQ(loops.size(), 2u);
  Window().composition = loops.front();
  SetCurrentComposition(loops.front());
  Key(kKeyArrowLeft);
  EXPECT_EQ(CurrentComposition(), loops.front()) << "nothing before the first loop";
  Key(kKeyArrowRight);
  EXPECT_EQ(CurrentComposition(), loops.back());
  // The window's own composition is brought in line with the current one before the next key is
  // sent.
  Window().composition = loops.back();
  Key(kKeyArrowRight);
  EXPECT_EQ(CurrentComposition(), loops.back()) << "nothing after the last loop";
  Key(kKeyArrowLeft);
  EXPECT_EQ(CurrentComposition(), loops.front());
  EXPECT_NE(CurrentComposition(), song);
  EXPECT_NE(CurrentComposition(), copy);
  // After this no composition points at the loop any more when the teardown runs.
  copy->copiedFrom = nullptr;
}

TEST_F(LoopComposerTest, DeleteRemovesTheCurrentTracksFirstPartAndItsPlayer) {
  PartOn(2);
  Part* other = PartOn(3);
  // The current track alone says where Delete acts; the test itself selects no part.
  Window().currentTrack = 2;
  Key(kKeyDelete);
  EXPECT_EQ(FirstPartOnTrack(2), nullptr);
  EXPECT_EQ(loop_->trackPlayers[2], NoPlayerId);
  EXPECT_EQ(FirstPartOnTrack(3), other);
  EXPECT_STREQ(CurrentProject()->undo.text, "Delete part(s)");
}

// The current track is 0 after the reset, and the clicks go to rows 4, 6 and the last one shown.
// Each is a change of row, which is why none of them acts on the cell that was hit.
TEST_F(LoopComposerTest, TheFirstClickOnARowOnlySelectsIt) {
  LoopComposer& w = Window();
  Part* part = PartOn(4);
  Click(RowMiddle(4), ColumnMiddle(kLoopLengthColumn));
  EXPECT_EQ(w.currentTrack, 4);
  EXPECT_EQ(CurrentPart(), part);
  EXPECT_TRUE(part->IsSelected());
  // An empty row: selected first; the part of the old track loses the selection.
  Click(RowMiddle(6), ColumnMiddle(kLoopSequenceColumn));
  EXPECT_EQ(w.currentTrack, 6);
  EXPECT_FALSE(part->IsSelected());
  EXPECT_EQ(CurrentPart(), nullptr);
  // A click below the last row acts on the last shown row.
  Click(kHeight - 2, ColumnMiddle(kLoopLengthColumn));
  EXPECT_EQ(w.currentTrack, w.firstTrack + w.rowsShown - 1);
}

TEST_F(LoopComposerTest, TheEraserTakesOnlyTheFirstPartOfEachTrackAndItsPlayer) {
  Part* a = PartOn(1);
  // Track 1 gets a later part as well. After the stroke it keeps this one but has lost its player
  // all the same. Track 3 lies in the band without any part and must not disturb the erasing.
  Part* second = AddPart(loop_, MakeSequence("Two", 1920), 1, 3840, kEndless);
  PartOn(2);
  Part* kept = PartOn(5);
  Window().currentTrack = 5;
  EraseTrackParts(1, 3);
  EXPECT_NE(FirstPartOnTrack(1), a);
  EXPECT_EQ(FirstPartOnTrack(1), second);
  EXPECT_EQ(FirstPartOnTrack(2), nullptr);
  EXPECT_EQ(loop_->trackPlayers[1], NoPlayerId);
  EXPECT_EQ(loop_->trackPlayers[2], NoPlayerId);
  // Track 5 is current and lies outside the band, so its part is the current and selected one
  // after the erasing.
  EXPECT_EQ(CurrentPart(), kept);
  EXPECT_TRUE(kept->IsSelected());
  EXPECT_STREQ(CurrentProject()->undo.text, "Delete part(s)");
}

// Every track of the band loses its part, the first and the last too, and
// no track beside it does.
TEST_F(LoopComposerTest, TheEraserTakesEveryTrackOfItsBandToBothEnds) {
  const struct {
    int first, last;
  } bands[] = {{1, 3}, {4, 4}, {0, 1}, {kTrackCount - 2, kTrackCount - 1}};
  for (const auto& band : bands) {
    SCOPED_TRACE(testing::Message() << band.first << " to " << band.last);
    // Parts left beside the last band have to go first. The band 1 to 3 leaves one on track 4;
    // with a new one added there for the band 4 to 4, the eraser would take only the first of the
    // two and the check would fail.
    while (Part* p = loop_->parts) {
      RemovePart(p);
      FreePart(p);
    }
    const int from = std::max(band.first - 1, 0);
    const int to = std::min(band.last + 1, kTrackCount - 1);
    // The band and one track on either side get a part, as far as there are tracks: 126 to 127
    // fills 125 to 127.
    for (int t = from; t <= to; ++t) PartOn(t);
    EraseTrackParts(band.first, band.last);
    for (int t = from; t <= to; ++t) {
      const bool inBand = t >= band.first && t <= band.last;
      EXPECT_EQ(FirstPartOnTrack(t) == nullptr, inBand) << "track " << t;
      EXPECT_EQ(loop_->trackPlayers[t] == NoPlayerId, inBand) << "track " << t;
    }
  }
}

// A stroke over rows without parts changes nothing: the step before it stays
// the one Undo takes back; a stroke that erases takes its own.
TEST_F(LoopComposerTest, TheEraserOverEmptyRowsKeepsThePreviousUndo) {
  PartOn(5);
  for (const auto& [first, last, undo] : {std::tuple{1, 3, "Before"}, std::tuple{4, 6, "Delete part(s)"}}) {
    SCOPED_TRACE(testing::Message() << first << " to " << last);
    // Emptied first, so that the text read below comes from this round's snapshot or from the
    // eraser.
    ClearUndo(CurrentProject());
    TakeUndoSnapshot(CurrentProject(), loop_, false, "Before");
    EraseTrackParts(first, last);
    EXPECT_EQ(std::string(CurrentProject()->undo.text), undo);
  }
  EXPECT_EQ(FirstPartOnTrack(5), nullptr);
}

TEST_F(LoopComposerTest, SoloingATrackTwiceBringsTheOtherMutesBack) {
  PartOn(0);
  PartOn(1);
  // Mutes are counted, not switched: soloing track 0 adds one to track 1, from 2 to 3, and the
  // second toggle takes only that one away. A plain flag would lose the two mutes the track had
  // before.
  SetTrackMuteCount(loop_, 1, 2);
  ToggleTrackSolos(loop_, 0, 0);
  EXPECT_EQ(TrackSoloCount(loop_, 0), 1);
  EXPECT_EQ(TrackMuteCount(loop_, 1), 3);
  EXPECT_EQ(TrackMuteCount(loop_, 0), 0);
  ToggleTrackSolos(loop_, 0, 0);
  EXPECT_EQ(TrackSoloCount(loop_, 0), 0);
  EXPECT_EQ(TrackMuteCount(loop_, 1), 2);
  EXPECT_EQ(TrackMuteCount(loop_, 5), 0) << "never below 0";
}

TEST_F(LoopComposerTest, CopyingTheUnmutedPartsLeavesTheSelectionAsItWas) {
  Part* heard = PartOn(0);
  Part* muted = PartOn(1);
  Part* selected = PartOn(2);
  SetTrackMuteCount(loop_, 1, 1);
  SetTrackMuteCount(loop_, 2, 1);
  // The selected part sits on a muted track, so the single part copied has to be the one on track
  // 0. Any selecting done for the copy has to be put back afterwards.
  Select(selected);
  CopyUnmutedParts();
  int copied = 0;
  for (const Part* p = PartClipboard().parts; p != nullptr; p = p->Next()) ++copied;
  EXPECT_EQ(copied, 1);
  EXPECT_FALSE(heard->IsSelected());
  EXPECT_FALSE(muted->IsSelected());
  EXPECT_TRUE(selected->IsSelected());
}

TEST_F(LoopComposerTest, ALoopBarWiderThanAByteIsDrawnOnceAndThenLeftAlone) {
  LoopComposer& w = Window();
  PartOn(0);
  // 300 does not fit into a byte, where it would become 44. Positions count in 256ths of the
  // column, so 256 fills all 300 and 128 gives 150.
  w.columns[kLoopLengthColumn].width = 300;
  EXPECT_TRUE(DrawLoopPositionBar(0, 256));
  EXPECT_EQ(w.barLengths[0], 300);
  EXPECT_FALSE(DrawLoopPositionBar(0, 256)) << "an unchanged bar is not drawn again";
  EXPECT_TRUE(DrawLoopPositionBar(0, 128));
  EXPECT_EQ(w.barLengths[0], 150);
  EXPECT_FALSE(DrawLoopPositionBar(w.firstTrack + w.rowsShown, 10)) << "a track not shown";
}

TEST_F(LoopComposerTest, TheCurrentRowTakesTheLastLaneStateAndASingleStateLayoutOnlyStateZero) {
  for (int t = 0; t < 4; ++t) EXPECT_EQ(LoopRowState(t), 0) << "the lane layout here has no states";
  // States count from 0, so with four of them the current row gets 3. A layout with a single state
  // has no other to give, and even the current row stays at 0.
  EXPECT_EQ(TrackRowState(4, 0, true), 3);
  EXPECT_EQ(TrackRowState(4, 4, false), 1);
  EXPECT_EQ(TrackRowState(1, 4, true), 0);
}

TEST_F(LoopComposerTest, TheZoomButtonsStopAtTheSmallestAndLargestRows) {
  // Sizes run from 0 to 3. At either end the button must leave the size alone, yet the event still
  // has to return -1.
  for (const auto& [size, zoom] : {std::pair{3, kZoomIn}, std::pair{0, kZoomOut}}) {
    LoopComposerTrackSize = size;
    CurrentEvent = InputEvent{};
    CurrentEvent.kind = kScrollBar;
    CurrentEvent.subKind = zoom;
    EXPECT_EQ(HandleLoopComposerEvent(Window()), -1);
    EXPECT_EQ(LoopComposerTrackSize, size);
  }
}

}  // namespace
}  // namespace velto::test
