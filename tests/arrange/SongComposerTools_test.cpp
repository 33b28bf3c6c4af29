// The Song Composer's tools used as a user would: a press queued on the
// lanes, dragged with the mouse and released, handed to the window the way
// the run loop hands it input. Scissors, cut & duplicate, glue, mute and
// the two time tools, each checked against the parts it leaves behind and
// the undo it takes.
#include <span>
#include <string>
#include <vector>

#include "ComposerWindowFixture.h"
#include "arrange/songcomposer/SongComposer.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/session/RedrawRequests.h"
#include "kernel/settings/Settings.h"
#include "model/objects/ModelSeams.h"
#include "shell/frames/MainFrames.h"
#include "arrange/base/ArrangeSettings.h"
#include "editing/session/EditingSettings.h"

namespace velto::test {
namespace {

// Drives the Song Composer's mouse tools through its own event handler and compares the parts left
// in the song and the undo text. The fixture lays out the window over a fresh song with bar
// snapping; Drag scripts the mouse steps, queues the press and hands it to the handler, and Click
// is a drag without movement. XOf and YOf turn times and tracks into pixels, so they need the
// layout SetUp makes. A last test swaps in a settings dialog that records which layout and colour
// keys the window offers.
constexpr Ticks kToolsBar = 3840;
constexpr std::int8_t kEraser = 5, kScissors = 6, kGlue = 7, kMuteTool = 12, kDeleteTime = 10, kInsertTime = 11;

// A part as (track, start, end) and whether it plays the first sequence.
struct Row {
  int track;
  Ticks start;
  Ticks end;
  bool operator==(const Row&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Row& row) {
  return out << "{" << row.track << ", " << row.start << ", " << row.end << "}";
}

class SongComposerToolsTest : public ComposerWindowTest {
 protected:
  void SetUp() override {
    ComposerWindowTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so it is asked for here
    // before project_ is used.
    if (HasFatalFailure()) return;
    MainFramesForModel(TheModelSeams());  // Undo asks whether the arrangement is shown
    song_ = NewComposition(project_, kSongComposition, "Song");
    song_->beatsPerBar = 4;
    SetCurrentComposition(song_);
    StructureFrameHost().editorCode = kArrangeEditorCode;
    EditModuleState& module = TheEditModule();
    // 'B' snaps to bars, which the expected cuts of the scissors and the spans of the time tools
    // rely on.
    module.arrangeSnapMode = 'B';
    module.arrangeWindowStart = 0;
    module.arrangeWindowBeats = 32;  // 8 bars over the lanes
    SongComposer& w = TheSongComposer();
    w.composition = song_;
    w.tools = {};
    w.activeHand = 0;
    LayoutSongComposer(kBigHeight, kBigWidth);
    w.firstTrack = 0;
    w.endTrack = 8;
  }
  void TearDown() override {
    SongComposer& w = TheSongComposer();
    LayoutSongComposer(0, 0);
    // The global window outlives the test, so its pointer to the song is dropped before the base
    // class tears down.
    w.composition = nullptr;
    w.tools = {};
    StructureFrameHost() = {};
    ResetEditSession();
    ComposerWindowTest::TearDown();
  }

  Part* AddSongPart(int track, Ticks start, Ticks end, Sequence* sequence) {
    return AddPartTo(song_, track, start, end, sequence);
  }
  // Follows the song's part list without sorting, so a comparison checks the order of the parts as
  // well as their places.
  std::vector<Row> Rows() const {
    std::vector<Row> rows;
    for (const Part* p = song_->parts; p != nullptr; p = p->Next()) rows.push_back({p->track, p->start, p->end});
    return rows;
  }

  static std::int32_t XOf(Ticks time) { return TimeToX(time); }
  static std::int32_t YOf(int track) { return LaneToY(track) + TheEditSession().laneHeight / 2; }

  // The tool in hand pressed at (y, x), moved to (y2, x2) and released there.
  static void Drag(std::int8_t tool, std::int32_t y, std::int32_t x, std::int32_t y2, std::int32_t x2,
                   std::int8_t control = 0) {
    // SetUp made hand 0 the active one, so slot 0 is the tool the press uses.
    TheSongComposer().tools[0] = tool;
    CursorState.y = static_cast<std::int16_t>(y);
    CursorState.x = static_cast<std::int16_t>(x);
    CursorState.buttons = kLeftButton;
    const ModifierBytes held{0, control, 0, 0};
    HoldModifiers(held);
    // The handler follows the mouse through these steps, so they are scripted before it runs:
    // three with the button held at the target, then one with no button, which ends the drag.
    for (int i = 0; i < 3; ++i) ScriptedInput::steps.push_back({y2, x2, kLeftButton, 10, held});
    ScriptedInput::steps.push_back({y2, x2, 0, 10, held});
    ASSERT_TRUE(QueueMouseEvent(kLeftClick, y, x, 0, control, 0, 0));
    const InputEvent* event = NextQueuedEvent();
    ASSERT_NE(event, nullptr);
    CurrentEvent = *event;
    CurrentEvent.mouse.buttons = kLeftButton;
    ToLocalMouse(TheSongComposer());
    EXPECT_EQ(HandleSongComposerEvent(TheSongComposer()), -1);
    // Steps the tool did not use up and a held Control would otherwise carry over into the next
    // Drag.
    ScriptedInput::steps.clear();
    HoldModifiers({});
  }
  static void Click(std::int8_t tool, std::int32_t y, std::int32_t x, std::int8_t control = 0) {
    Drag(tool, y, x, y, x, control);
  }
  Composition* song_ = nullptr;
};

TEST_F(SongComposerToolsTest, ScissorsSplitAtTheNearestBarAndUndoJoinsAgain) {
  Sequence* riff = NewLoop("Riff", kToolsBar);
  AddSongPart(0, 0, 4 * kToolsBar, riff);
  // The press is at 2 * 3840 + 900 = 8580, and 900 is under half a bar (1920), so the cut falls on
  // 7680.
  Click(kScissors, YOf(0), XOf(2 * kToolsBar + 900));  // within half a bar of bar 3
  EXPECT_EQ(Rows(), (std::vector<Row>{{0, 0, 2 * kToolsBar}, {0, 2 * kToolsBar, 4 * kToolsBar}}));
  EXPECT_EQ(UndoText(), "Split part");
  ASSERT_NE(CurrentPart(), nullptr);
  EXPECT_EQ(CurrentPart()->start, 0) << "the clicked part keeps its start";
  EXPECT_TRUE(CurrentPart()->IsSelected());
  EXPECT_FALSE(CurrentPart()->Next()->IsSelected());
  Undo(project_);
  EXPECT_EQ(Rows(), (std::vector<Row>{{0, 0, 4 * kToolsBar}}));
}

// A click that splits nothing (on the part's own start or end bar) takes no
// undo snapshot: the step before stays the one Undo takes back.
TEST_F(SongComposerToolsTest, ScissorsThatSplitNothingKeepThePreviousUndo) {
  Sequence* riff = NewLoop("Riff", kToolsBar);
  const Ticks start = kToolsBar, end = 3 * kToolsBar;
  // With the part at 3840..11520 the presses are at 3840, 3940 and 11420, which snap to 3840, 3840
  // and 11520: a cut there would leave an empty piece.
  for (const Ticks at : {start, start + 100, end - 100}) {
    SCOPED_TRACE(at);
    RemoveAllParts(song_);
    AddSongPart(0, start, end, riff);
    // Cleared first and then given a known step, so that "Before" can only be replaced by a
    // snapshot the click takes.
    ClearUndo(project_);
    TakeUndoSnapshot(project_, song_, false, "Before");
    Click(kScissors, YOf(0), XOf(at));  // snaps to the part's own start or end
    EXPECT_EQ(Rows(), (std::vector<Row>{{0, start, end}}));
    EXPECT_EQ(UndoText(), "Before");
  }
}

// The eraser's band and the glue's mix band over no part change nothing and
// keep the step before; over a part they take their own.
TEST_F(SongComposerToolsTest, BandsOverNoPartKeepThePreviousUndo) {
  Sequence* riff = NewLoop("Riff", kToolsBar);
  const struct {
    std::int8_t tool;
    int track;
    const char* undo;
  } cases[] = {{kEraser, 3, "Before"}, {kGlue, 3, "Before"}, {kEraser, 0, "Delete part(s)"}, {kGlue, 0, "Merge Parts"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "tool " << int{c.tool} << ", track " << c.track);
    RemoveAllParts(song_);
    AddSongPart(0, kToolsBar, 2 * kToolsBar, riff);
    AddSongPart(0, 2 * kToolsBar, 3 * kToolsBar, riff);
    ClearUndo(project_);
    TakeUndoSnapshot(project_, song_, false, "Before");
    // The band runs from 1920 to 13440 and so spans both parts, 3840..7680 and 7680..11520; only
    // the track decides whether it meets them.
    Drag(c.tool, YOf(c.track), XOf(kToolsBar / 2), YOf(c.track), XOf(3 * kToolsBar + kToolsBar / 2));
    EXPECT_EQ(UndoText(), c.undo);
  }
}

TEST_F(SongComposerToolsTest, CutAndDuplicateGivesThePassUnderTheMouseASequenceOfItsOwn) {
  Sequence* riff = NewLoop("Riff", kToolsBar);
  AddSongPart(0, 0, 4 * kToolsBar, riff);
  // Passes of the 3840-tick loop start at 0, 3840, 7680 and 11520; 8580 falls in the third, which
  // becomes a part of its own with the rest on either side.
  Click(kScissors, YOf(0), XOf(2 * kToolsBar + 900), -1);  // the third pass, with Control
  EXPECT_EQ(Rows(), (std::vector<Row>{{0, 0, 2 * kToolsBar}, {0, 2 * kToolsBar, 3 * kToolsBar}, {0, 3 * kToolsBar, 4 * kToolsBar}}));
  std::vector<bool> playsRiff;
  for (const Part* p = song_->parts; p != nullptr; p = p->Next()) playsRiff.push_back(p->sequence == riff);
  EXPECT_EQ(playsRiff, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(UndoText(), "Cut & duplicate sequenceloop");
  ASSERT_NE(CurrentPart(), nullptr);
  EXPECT_EQ(CurrentPart()->start, 2 * kToolsBar);
}

TEST_F(SongComposerToolsTest, GlueWithControlJoinsOnlyTouchingPartsOfOneSequence) {
  const struct {
    // Ticks between the end of the first part and the start of the second: 0 joins them to
    // 0..7680, 1 leaves 0..3840 and 3841..7681 apart.
    Ticks gap;
    std::vector<Row> after;
  } cases[] = {
      {0, {{1, 0, 2 * kToolsBar}}},
      {1, {{1, 0, kToolsBar}, {1, kToolsBar + 1, 2 * kToolsBar + 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gap);
    Sequence* riff = NewLoop("Riff", kToolsBar);
    AddSongPart(1, 0, kToolsBar, riff);
    AddSongPart(1, kToolsBar + c.gap, 2 * kToolsBar + c.gap, riff);
    ClearUndo(project_);
    Click(kGlue, YOf(1), XOf(kToolsBar / 2), -1);
    EXPECT_EQ(Rows(), c.after);
    EXPECT_EQ(UndoText(), c.gap == 0 ? "Glue parts" : "");
    RemoveAllParts(song_);
  }
}

TEST_F(SongComposerToolsTest, TheMuteToolTogglesThePartsInItsBandAndTakesNoUndo) {
  Sequence* riff = NewLoop("Riff", kToolsBar);
  Part* a = AddSongPart(0, 0, kToolsBar, riff);
  Part* b = AddSongPart(1, 0, kToolsBar, riff);
  Part* c = AddSongPart(3, 0, kToolsBar, riff);
  Drag(kMuteTool, YOf(0), XOf(kToolsBar / 4), YOf(1), XOf(kToolsBar / 2));
  EXPECT_TRUE(IsPartMuted(a));
  EXPECT_TRUE(IsPartMuted(b));
  EXPECT_FALSE(IsPartMuted(c));
  Click(kMuteTool, YOf(1), XOf(kToolsBar / 2));
  EXPECT_TRUE(IsPartMuted(a));
  EXPECT_FALSE(IsPartMuted(b)) << "muted again is audible";
  EXPECT_EQ(project_->undo.kind, 0u);
}

// The drag is on the empty track 3, yet the parts on tracks 1 and 2 go or move: the span is taken
// across the tracks.
TEST_F(SongComposerToolsTest, TheTimeToolsTakeOutOrPutInTheSnappedSpanOfTheDrag) {
  // Deleting 3840..11520 removes the part on track 1 and moves the one on track 2 back by 7680,
  // from 11520 to 3840. Inserting 3840..7680 moves both later by 3840. A drag of no length, or one
  // to the left (7680 to 3940, snapped to 3840), changes nothing and takes no undo.
  const struct {
    std::int8_t tool;
    Ticks from, to;
    std::vector<Row> after;
    const char* undo;
  } cases[] = {
      {kDeleteTime, kToolsBar, 3 * kToolsBar, {{0, 0, kToolsBar}, {2, kToolsBar, 2 * kToolsBar}}, "Insert/Delete Time"},
      {kInsertTime, kToolsBar, 2 * kToolsBar, {{0, 0, kToolsBar}, {1, 3 * kToolsBar, 4 * kToolsBar}, {2, 4 * kToolsBar, 5 * kToolsBar}},
       "Insert/Delete Time"},
      {kDeleteTime, 2 * kToolsBar, 2 * kToolsBar, {{0, 0, kToolsBar}, {1, 2 * kToolsBar, 3 * kToolsBar}, {2, 3 * kToolsBar, 4 * kToolsBar}}, ""},
      {kInsertTime, 2 * kToolsBar, kToolsBar + 100, {{0, 0, kToolsBar}, {1, 2 * kToolsBar, 3 * kToolsBar}, {2, 3 * kToolsBar, 4 * kToolsBar}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.tool) + " " + std::to_string(c.from) + ".." + std::to_string(c.to));
    Sequence* riff = NewLoop("Riff", kToolsBar);
    AddSongPart(0, 0, kToolsBar, riff);
    AddSongPart(1, 2 * kToolsBar, 3 * kToolsBar, riff);
    AddSongPart(2, 3 * kToolsBar, 4 * kToolsBar, riff);
    ClearUndo(project_);
    Drag(c.tool, YOf(3), XOf(c.from), YOf(3), XOf(c.to));
    EXPECT_EQ(Rows(), c.after);
    EXPECT_EQ(UndoText(), c.undo);
    RemoveAllParts(song_);
  }
}

}  // namespace
}  // namespace velto::test

namespace velto::test {
namespace {

std::vector<std::string>& OfferedKeys() {
  static std::vector<std::string> keys;
  return keys;
}

TEST_F(SongComposerToolsTest, TheDeveloperLayoutMessageOffersTheComposersLayoutsAndColours) {
  // The table is shared, so it is emptied before registering and again at the end, leaving neither
  // old nor new entries to other tests.
  InterfaceSettings().Clear();
  RegisterInterfaceSettings(InterfaceSettings());
  RegisterEditingInterfaceSettings(InterfaceSettings());
  RegisterArrangeInterfaceSettings(InterfaceSettings());
  OfferedKeys().clear();
  SettingsDialogSeams seams;
  // Stands in for the dialog: it notes the keys of the items offered, in order, and changes no
  // setting.
  seams.run = [](const SettingsTable& table, std::span<const int> items) {
    for (const int i : items) OfferedKeys().emplace_back(table.Item(i).key);
  };
  InstallSettingsDialogSeams(seams);
  // Zeroed so that kRedrawAll below can only come from handling the message.
  TheEditModule().redrawWord = 0;
  MakeEvent(CurrentEvent, kEditLayout);
  EXPECT_EQ(HandleSongComposerEvent(TheSongComposer()), -1);
  ResetSettingsDialogSeams();
  InterfaceSettings().Clear();
  EXPECT_EQ(OfferedKeys(), (std::vector<std::string>{
                               "StructureEditorsTimebarLayout", "ComposerTrackHeaderLayout",
                               "ComposerTrackHeaderButtonLayout", "ComposerTrackLaneLayout", "ComposerPartLayout",
                               "UpdateCurrentObjectTitleColor", "UpdateCurrentObjectForeColor",
                               "UpdateCurrentObjectBackColor", "DragObjectsColor"}));
  EXPECT_EQ(TheEditModule().redrawWord, kRedrawAll) << "drawn anew with what was chosen";
}

}  // namespace
}  // namespace velto::test
