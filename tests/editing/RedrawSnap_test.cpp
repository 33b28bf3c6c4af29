// Redraw requests and their kinds, change marks, selection, the flags of
// inserted events, snapping in every mode, and the most common settings of
// the parts of a sequence.
#include <vector>

#include "EditingFixture.h"
#include "editing/session/EventChangeMarks.h"
#include "editing/session/RedrawRequests.h"
#include "editing/session/Snapping.h"
#include "model/objects/Grids.h"
#include "model/objects/ModelSeams.h"

namespace velto::test {
namespace {

// Checks redraw requests, change marks, snapping and a sequence's common part settings against the
// global edit state. The redraw tests host an editor, clear the flags, make a request and read
// back the request word and the lane flags; the clear in between is what makes each expectation
// exact. The snapping tests set the hosted editor, the arrangement's mode, the grid and the beats
// per bar, since the snap functions are given only a position. The last tests build parts that
// share one sequence and check which value the vote over them picks.
constexpr FourCC kNothing = 0;

class RedrawTest : public EditingTest {
 protected:
  static std::uint32_t Word() { return TheEditModule().redrawWord; }
  // The comparison adds 0 or 1 per lane, so a full redraw counts 128 whatever nonzero value the
  // flags hold.
  static int FlaggedLanes() {
    int n = 0;
    for (const std::uint8_t flag : TheEditSession().laneRedraw) n += flag != 0;
    return n;
  }
};

// With nothing hosted, the code 0 counts as something other than the arrangement, so kOther
// applies and kArrangement does not.
TEST_F(RedrawTest, ARequestAppliesOnlyWhereItsKindSays) {
  constexpr RedrawWhile kArrangement = RedrawWhile::kArrangementHosted;
  constexpr RedrawWhile kOther = RedrawWhile::kOtherHosted;
  constexpr RedrawWhile kAlways = RedrawWhile::kAlways;
  struct Case {
    FourCC hosted;
    RedrawWhile when;
    bool applies;
  };
  const Case cases[] = {
      {kArrangeEditorCode, kArrangement, true}, {kArrangeEditorCode, kOther, false},
      {kArrangeEditorCode, kAlways, true},      {kKeyEditorCode, kArrangement, false},
      {kKeyEditorCode, kOther, true},           {kNothing, kOther, true},
      {kNothing, kArrangement, false},          {kListEditorCode, kAlways, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << static_cast<char>(c.when) << " host " << c.hosted);
    Host(c.hosted);
    ClearRedrawFlags();
    RedrawLanes(c.when, 5);
    EXPECT_EQ(Word(), c.applies ? 0x1000u : 0u);
    EXPECT_EQ(FlaggedLanes(), c.applies ? 1 : 0);
    // Cleared again so that 0xFFFF and all 128 flags have to come from RedrawEditor alone.
    ClearRedrawFlags();
    RedrawEditor(c.when);
    EXPECT_EQ(Word(), c.applies ? 0xFFFFu : 0u);
    EXPECT_EQ(FlaggedLanes(), c.applies ? 128 : 0);
  }
}

TEST_F(RedrawTest, HeadersLanesAndTheTimeBarHaveTheirOwnBitsAndOneSetOfLaneFlags) {
  Host(kKeyEditorCode);
  RedrawTimeBar(RedrawWhile::kAlways);
  EXPECT_EQ(Word(), 0x4000u);
  // The word collects bits: 0x4000 is still set, the lanes add 0x1000, and the headers must supply
  // 0x2000 to reach 0x7000. Both calls name lane 3, so the shared flags count one lane, not two.
  RedrawLaneHeaders(RedrawWhile::kAlways, 3);
  RedrawLanes(RedrawWhile::kAlways, 3);
  EXPECT_EQ(Word(), 0x7000u);
  EXPECT_EQ(FlaggedLanes(), 1);
  // -1 stands for all lanes, which is why the out-of-range check below uses -2 as its negative
  // lane.
  RedrawLaneHeaders(RedrawWhile::kAlways, -1);
  EXPECT_EQ(FlaggedLanes(), 128);
  ClearRedrawFlags();
  RedrawLanes(RedrawWhile::kAlways, 128);
  RedrawLanes(RedrawWhile::kAlways, -2);
  EXPECT_EQ(FlaggedLanes(), 0) << "lanes outside 0..127 flag nothing";
  ClearRedrawFlags();
  EXPECT_EQ(Word(), 0u);
}

TEST_F(RedrawTest, AChangedObjectAsksForTheLanesOnlyWhereItsKindIsShown) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  Sequence* sequence = MakeSequence("S", 3840);
  Event* note = AddNote(sequence, 0, 60);
  Part* part = AddPart(song, sequence, 0, 0, 3840);
  struct Case {
    ObjectHeader* object;
    FourCC hosted;
    bool requests;
  };
  const Case cases[] = {
      {part, kArrangeEditorCode, true},
      {part, kKeyEditorCode, false},
      {note, kArrangeEditorCode, false},
      {note, kKeyEditorCode, true},
  };
  for (const Case& c : cases) {
    Host(c.hosted);
    ClearRedrawFlags();
    // A mark left by the previous row would let the kChanged check pass without MarkObjectChanged
    // doing anything.
    c.object->flags = 0;
    MarkObjectChanged(c.object);
    EXPECT_EQ(c.object->flags & kChanged, kChanged);
    EXPECT_EQ(Word(), c.requests ? 0x1000u : 0u);
    EXPECT_EQ(FlaggedLanes(), 0) << "no lane flag: only changed objects are drawn";
  }
}

TEST_F(RedrawTest, SelectingMarksAndRequestsOnlyWhatActuallyChanges) {
  Sequence* sequence = MakeSequence("S", 3840);
  Event* note = AddNote(sequence, 0, 60);
  Host(kArrangeEditorCode);  // requests apply whatever is hosted
  struct Case {
    bool before;
    int mode;
    bool after;
    bool changed;
  };
  // Selecting a selected note or unselecting an unselected one leaves both the mark and the
  // request word alone. '~' flips the state and so is a change from either side; mode 5 leaves the
  // selected note as it is.
  const Case cases[] = {
      {false, kSelect, true, true},   {true, kSelect, true, false},
      {true, kUnselect, false, true}, {false, kUnselect, false, false},
      {false, '~', true, true},       {true, '~', false, true},
      {true, 5, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " selected before " << c.before);
    note->flags = c.before ? kSelected : 0;
    ClearRedrawFlags();
    SelectObject(note, c.mode);
    EXPECT_EQ(note->IsSelected(), c.after);
    EXPECT_EQ((note->flags & kChanged) != 0, c.changed);
    // The arrangement is hosted, where MarkObjectChanged on a note requests nothing, as the test
    // above shows, so SelectObject must make this request itself.
    EXPECT_EQ(Word(), c.changed ? 0x1000u : 0u);
  }
}

// A pass's sweep clears every changed mark of the list, and is left out
// only while no mark can have come since: each way of marking, after a
// sweep, is swept again.
TEST_F(RedrawTest, EveryChangedMarkIsClearedByTheNextSweepOfItsList) {
  Sequence* sequence = MakeSequence("S", 3840);
  Event* first = AddNote(sequence, 0, 60);
  // The ways below mark this second note, so a sweep that stopped at the first event would be
  // caught.
  Event* last = AddNote(sequence, 1920, 62);
  Host(kKeyEditorCode);
  const auto marked = [&] { return ((first->flags | last->flags) & kChanged) != 0; };
  ClearEventChangeMarks(sequence);
  ASSERT_FALSE(marked());
  const struct {
    const char* how;
    void (*mark)(Event*);
  } ways[] = {
      {"changed", [](Event* e) { MarkObjectChanged(e); }},
      {"selected", [](Event* e) { SelectObject(e, kToggleSelection); }},
      {"through the model", [](Event* e) { TheModelSeams().gui.markObjectChanged(e); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    way.mark(last);
    // If a way set no mark, the check after the sweep would pass for nothing.
    ASSERT_TRUE(marked());
    ClearEventChangeMarks(sequence);
    EXPECT_FALSE(marked());
  }
}

TEST_F(RedrawTest, InsertedEventsOfTheEditedSequenceAreShownWhenTheirTypeIs) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  Sequence* edited = MakeSequence("Edited", 3840);
  Sequence* other = MakeSequence("Other", 3840);
  TheEditModule().editedPart = AddPart(song, edited, 0, 0, 3840);
  TheEditSession().shownTypes[kNoteEvent] = 255;
  Host(kKeyEditorCode);
  Event* note = AddNote(edited, 0, 60);
  // The update replaces old flags: kSelected goes, and the shown note gains kChanged. The
  // controller below, whose type is not switched on, also loses kShown and gets no kChanged.
  note->flags = kSelected;
  UpdateInsertedEventFlags(edited, note);
  EXPECT_EQ(note->flags, kInRange | kShown | kChanged);
  Event* controller = NewEventWith(kControllerEvent, 0, 10, MidiWord(0xB0, 7, 100), 0);
  InsertEvent(edited, controller, nullptr);
  controller->flags = kSelected | kShown;
  UpdateInsertedEventFlags(edited, controller);
  EXPECT_EQ(controller->flags, kInRange);
  Event* elsewhere = AddNote(other, 0, 60);
  UpdateInsertedEventFlags(other, elsewhere);
  EXPECT_EQ(elsewhere->flags, 0) << "another sequence's events are left alone";
}

// ---- snapping

class SnapTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    BuildGrids();
  }
  // The snap functions change their argument in place; taking the position by value lets one row
  // feed all three.
  static Ticks Snapped(void (*snap)(Ticks&), Ticks position) {
    snap(position);
    return position;
  }
  void UseGrid(int index) { project()->grid = BuiltInGrid(index); }
};

// One row sets the state that snapping depends on and gives the results of all three functions for
// one position. In the arrangement 'B' snaps to bars, 'b' to beats and 'Q' to the project's grid.
struct SnapCase {
  const char* name;
  FourCC hosted;
  char arrangeMode;
  int grid;
  int beatsPerBar;
  Ticks position;
  Ticks nearest;
  Ticks up;
  Ticks down;
};

// A bar is 960 ticks times the beats: 4 beats give 3840 with its half at 1920, 3 beats give 2880,
// so 1441 is one past the half. Grid 3 has a point every 240 ticks, so 130 is past the half at
// 120. With points every 7 ticks, 960 lies between 959 and 966, and 963 is 4 past 959, so it goes
// forward.
TEST_F(SnapTest, EveryModeSnapsToItsPoints) {
  // A position already on a bar line stays put in all three functions, but from a beat or grid
  // point up and down move a full step: 240 gives 480 and 0.
  const SnapCase cases[] = {
      {"bars: an exact half rounds down", kArrangeEditorCode, 'B', 3, 4, 1920, 0, 3840, 0},
      {"bars: past the half rounds up", kArrangeEditorCode, 'B', 3, 4, 1921, 3840, 3840, 0},
      {"bars: on a bar line", kArrangeEditorCode, 'B', 3, 4, 7680, 7680, 7680, 7680},
      {"bars of 3/4", kArrangeEditorCode, 'B', 3, 3, 1441, 2880, 2880, 0},
      {"bars: a negative half rounds toward zero", kArrangeEditorCode, 'B', 3, 4, -1920, 0, 0, -3840},
      {"bars: a negative offset past the half", kArrangeEditorCode, 'B', 3, 4, -1921, 0, 0, -3840},
      {"beats use the quarter grid, ties earlier", kArrangeEditorCode, 'b', 3, 4, 480, 0, 960, 0},
      {"beats past the half", kArrangeEditorCode, 'b', 3, 4, 481, 960, 960, 0},
      {"beats: on a beat moves up strictly", kArrangeEditorCode, 'b', 3, 4, 960, 960, 1920, 0},
      {"the arrangement's grid mode", kArrangeEditorCode, 'Q', 3, 4, 130, 240, 240, 0},
      {"sequence editors always use the grid", kKeyEditorCode, 'B', 3, 4, 130, 240, 240, 0},
      {"a grid point moves to the next one up", kKeyEditorCode, 'B', 3, 4, 240, 240, 480, 0},
      {"1/512 repeats every 7 ticks", kKeyEditorCode, 'B', 10, 4, 960, 959, 966, 959},
      {"1/512 nearest forward", kKeyEditorCode, 'B', 10, 4, 963, 966, 966, 959},
      {"the finest grid leaves positions alone", kKeyEditorCode, 'B', 11, 4, 12345, 12345, 12346, 12344},
      {"up with nothing hosted uses the arrangement", kNothing, 'B', 3, 4, 100, 0, 3840, 0},
  };
  for (const SnapCase& c : cases) {
    SCOPED_TRACE(c.name);
    Host(c.hosted);
    // Set for the Key Editor rows too: 'B' would snap 130 up to 3840, so their 240 shows that the
    // mode is ignored there.
    TheEditModule().arrangeSnapMode = c.arrangeMode;
    UseGrid(c.grid);
    PositionBeatsPerBar = c.beatsPerBar;
    EXPECT_EQ(Snapped(SnapPosition, c.position), c.nearest);
    EXPECT_EQ(Snapped(SnapPositionUp, c.position), c.up);
    EXPECT_EQ(Snapped(SnapPositionDown, c.position), c.down);
  }
}

// A missing grid and a grid sequence without events both offer no point to snap to, so the
// position must come back unchanged.
TEST_F(SnapTest, WithoutAGridPositionsStayWhereTheyAre) {
  Host(kKeyEditorCode);
  project()->grid = nullptr;
  EXPECT_EQ(Snapped(SnapPosition, 1234), 1234);
  EXPECT_EQ(Snapped(SnapPositionUp, 1234), 1234);
  Sequence* empty = MakeSequence("Empty grid", 960);
  project()->grid = empty;
  EXPECT_EQ(Snapped(SnapPosition, 1234), 1234);
}

// ---- the most common settings of the parts of a sequence

// The parts in the order the sequence's chain walks them; their starts lie
// far enough apart that a shift never reorders the composition's list.
std::vector<Part*> PartsOfSequence(Composition* song, Sequence* sequence, int count) {
  for (int i = 0; i < count; ++i) {
    Part* part = NewPart();
    part->sequence = sequence;
    part->track = static_cast<std::uint8_t>(i);
    part->start = i * 1000;
    part->end = part->start + 960;
    InsertPart(song, part, nullptr);
    song->trackPlayers[i] = OwnPlayerId;  // the track plays each part's own player
  }
  // Read back after all insertions, as chain order need not be insertion order. Callers assign
  // values by chain index, which decides what is seen first.
  std::vector<Part*> chain;
  for (Part* part = sequence->parts; part != nullptr; part = part->nextOfSequence) chain.push_back(part);
  return chain;
}

TEST_F(EditingTest, TheMostCommonShiftAndPlayerWinAndTheFirstSeenWinsATie) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  Sequence* sequence = MakeSequence("S", 3840);
  // Shifts 12 and 0 occur twice each, 5 once. Player 3 occurs three times and player 2 twice, so 3
  // wins although 2 is seen first.
  const std::int16_t shifts[] = {12, 0, 12, 0, 5};
  const PlayerId players[] = {MakePlayerId(kPatchKind, 2), MakePlayerId(kPatchKind, 3), MakePlayerId(kPatchKind, 3),
                              MakePlayerId(kPatchKind, 2), MakePlayerId(kPatchKind, 3)};
  const std::vector<Part*> chain = PartsOfSequence(song, sequence, 5);
  // The loop indexes two five-entry arrays by chain position, so a longer chain has to stop the
  // test here.
  ASSERT_EQ(chain.size(), 5u);
  for (std::size_t i = 0; i < chain.size(); ++i) {
    chain[i]->shift = shifts[i];
    chain[i]->player = players[i];
  }
  const CommonPartSettings settings = FindCommonPartSettings(sequence);
  EXPECT_EQ(settings.shift, 12) << "+12 and 0 tie; +12 came first";
  EXPECT_EQ(settings.player, MakePlayerId(kPatchKind, 3));
  EXPECT_EQ(settings.transpose, 0);
  EXPECT_EQ(settings.velocity, 0);
}

TEST_F(EditingTest, AThirtyThirdDistinctValueIsNotCounted) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  Sequence* sequence = MakeSequence("S", 3840);
  // Shifts 0 to 31 take 32 tally places with one part each. Were 99 tallied, its three parts would
  // win; instead the tie goes to 0, the first seen.
  const std::vector<Part*> chain = PartsOfSequence(song, sequence, 35);
  for (std::size_t i = 0; i < chain.size(); ++i) {
    chain[i]->shift = static_cast<std::int16_t>(i < 32 ? i : 99);  // the last three share a 33rd value
  }
  EXPECT_EQ(FindCommonPartSettings(sequence).shift, 0) << "99 is never tallied, so all counts are 1";
}

TEST_F(EditingTest, WithoutPartsTheMidiInputPlayerPlays) {
  Sequence* sequence = MakeSequence("Unused", 3840);
  project()->midiInputPlayer = MakePlayerId(kPatchKind, 7);
  CommonPartSettings settings = FindCommonPartSettings(sequence);
  EXPECT_EQ(settings.player, MakePlayerId(kPatchKind, 7));
  EXPECT_EQ(settings.shift, 0);
  // With neither a project nor a sequence there is no input player to fall back on, and the result
  // is OwnPlayerId.
  SetCurrentProjectPointer(nullptr);
  settings = FindCommonPartSettings(nullptr);
  EXPECT_EQ(settings.player, OwnPlayerId);
  SetCurrentProjectPointer(ProjectList());
}

}  // namespace
}  // namespace velto::test
