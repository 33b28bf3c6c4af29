// The Logical Selector's conditions, bounds and actions.
#include <vector>

#include "EditingFixture.h"
#include "editing/events/LogicalSelector.h"

namespace velto::test {
namespace {

// Sets conditions, bounds and an action on the one shared selector, runs it over a sequence or a
// part, and checks the match count and which events end up selected. An event must meet the
// conditions in use together, and the action then selects, unselects or toggles it. Because the
// settings outlast a call, each fixture test begins with a reset, and a second run inside a test
// keeps whatever was set for the first.
constexpr Ticks kSelectorBar = 4 * kTicksPerBeat;

class LogicalSelectorTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    ResetLogicalSelector();
    sequence_ = MakeSequence("Riff", 4 * kSelectorBar);
  }
  // The selector goes first, while the base fixture is still up.
  void TearDown() override {
    DestroyLogicalSelector();
    EditingTest::TearDown();
  }

  Event* Add(int type, Ticks at, std::uint32_t data, std::uint32_t length = 0, PlayerId player = 0) {
    Event* e = NewEventWith(type, player, at, data, length);
    InsertEvent(sequence_, e, nullptr);
    return e;
  }
  Event* Note(Ticks at, int key, std::uint32_t length = 239) {
    return Add(kNoteEvent, at, MidiWord(0x90, static_cast<std::uint8_t>(key), 100), length);
  }

  std::vector<bool> Selection() const {
    std::vector<bool> selected;
    for (const Event* e = sequence_->events; e != nullptr; e = e->Next()) selected.push_back(e->IsSelected());
    return selected;
  }

  static LogicalSelector& S() { return TheLogicalSelector(); }

  Sequence* sequence_ = nullptr;
};

// With bounds 10 and 20, higher includes its bound and lower does not. Inside takes 10 up to but
// not including 20, outside takes values below 10 or above 20, so 20 itself matches neither. An
// unknown comparison such as 7 or -1 matches like compare-all.
TEST(CompareCondition, FollowsTheTableIncludingItsBounds) {
  const struct {
    std::int64_t v;
    std::int32_t comparison;
    bool matches;
  } cases[] = {
      {5, kCompareAll, true},      {5, kCompareEqual, false},   {10, kCompareEqual, true},
      {10, kCompareUnequal, false}, {9, kCompareLower, true},    {10, kCompareLower, false},
      {10, kCompareHigher, true},  {9, kCompareHigher, false},  {10, kCompareInside, true},
      {19, kCompareInside, true},  {20, kCompareInside, false}, {9, kCompareOutside, true},
      {20, kCompareOutside, false}, {21, kCompareOutside, true}, {5, 7, true}, {5, -1, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareCondition(c.v, c.comparison, 10, 20), c.matches) << c.v << " comparison " << c.comparison;
  }
  EXPECT_TRUE(CompareCondition(0.5, kCompareInside, 0.25, 0.75));
}

TEST_F(LogicalSelectorTest, AllConditionsOffSelectsEveryEventAndInverseTwiceRestores) {
  Note(0, 60);
  Add(kTempoEvent, 100, 120000);
  Note(480, 62)->flags |= kSelected;
  // The count is of matches, not of changes: the third event was already selected and still
  // counts.
  EXPECT_EQ(TestLogicalSelector(sequence_), 3);
  EXPECT_EQ(Selection(), (std::vector<bool>{true, true, true}));
  sequence_->events->flags &= static_cast<std::uint16_t>(~kSelected);
  S().action = kToggleMatches;
  TestLogicalSelector(sequence_);
  TestLogicalSelector(sequence_);
  EXPECT_EQ(Selection(), (std::vector<bool>{false, true, true}));
}

TEST_F(LogicalSelectorTest, PositionInsideStopsBeforeTheHighBound) {
  Note(0, 60);
  Note(3839, 60);
  Note(3840, 60);
  S().comparisons[0] = kCompareInside;
  S().low.position = 0;
  S().high.position = kSelectorBar;
  EXPECT_EQ(TestLogicalSelector(sequence_), 2);
  EXPECT_EQ(Selection(), (std::vector<bool>{true, true, false}));
}

TEST_F(LogicalSelectorTest, OutsideOnValue1KeepsTheBoundsThemselves) {
  // Spacing by key keeps the list in key order, so the flags below read as 59, 60, 66, 72, 73.
  for (const int key : {59, 60, 66, 72, 73}) Note(key * 10, key);
  S().comparisons[3] = kCompareOutside;
  S().low.data1 = 60;
  S().high.data1 = 72;
  EXPECT_EQ(TestLogicalSelector(sequence_), 2);
  EXPECT_EQ(Selection(), (std::vector<bool>{true, false, false, false, true}));
}

TEST_F(LogicalSelectorTest, ValueConditionsWithoutATypeMatchOnlyMidiEvents) {
  Add(kTempoEvent, 0, 120000);
  Note(10, 127);
  S().comparisons[3] = kCompareHigher;
  S().low.data1 = 0;
  EXPECT_EQ(TestLogicalSelector(sequence_), 1) << "tempo events have no comparable Value 1 without a type";
  // With the type fixed to tempo the same comparison works on low.tempo, 120000 against 100000,
  // and the note drops out by its type.
  S().comparisons[1] = kCompareEqual;
  S().low.type = kTempoEvent;
  S().low.tempo = 100000;
  EXPECT_EQ(TestLogicalSelector(sequence_), 1);
  EXPECT_TRUE(sequence_->events->IsSelected()) << "with Type Equal Tempo it compares tempos";
}

TEST_F(LogicalSelectorTest, DataBytesCompareUnsignedAndLengthOnlyNotes) {
  Note(0, 100, 1000);
  // Its length of 5000 is above the bound of 500, but it is no note, so the length condition fails
  // for it.
  Add(kPolyPressureEvent, 10, MidiWord(0xA0, 100, 5), 5000);
  S().comparisons[5] = kCompareHigher;
  S().low.length = 500;
  EXPECT_EQ(TestLogicalSelector(sequence_), 1);
  EXPECT_EQ(Selection(), (std::vector<bool>{true, false}));
}

TEST_F(LogicalSelectorTest, APartThatSetsThePlayerIsComparedForEveryEventAndItsEndIsTheLimit) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  Note(0, 60)->player = MakePlayerId(kMidiPlayerKind, 1);
  Note(100, 60)->player = MakePlayerId(kMidiPlayerKind, 2);
  Note(kSelectorBar, 60)->player = MakePlayerId(kMidiPlayerKind, 2);  // at the part's end
  Part* part = AddPart(song, sequence_, 0, 2 * kSelectorBar, 3 * kSelectorBar);
  song->trackPlayers[0] = OwnPlayerId;  // the track leaves the player to the part
  part->player = MakePlayerId(kMidiPlayerKind, 9);
  S().comparisons[2] = kCompareEqual;
  S().low.player = MakePlayerId(kMidiPlayerKind, 9);
  // The part's player 9 is compared in place of the events' own players 1 and 2, so the first two
  // match. The third note falls on the part's end at 3 bars and is left out.
  EXPECT_EQ(TestLogicalSelector(part), 2);
  EXPECT_EQ(Selection(), (std::vector<bool>{true, true, false}));
  S().comparisons[2] = kCompareAll;
  S().comparisons[0] = kCompareHigher;
  // The part starts 2 bars into the song, so the note at 100 sits exactly on this bound, which
  // higher includes; the note at 0 lies below it and stays selected.
  S().low.position = 2 * kSelectorBar + 100;
  S().action = kUnselectMatches;
  EXPECT_EQ(TestLogicalSelector(part), 1) << "positions are song positions through the part";
  EXPECT_EQ(Selection(), (std::vector<bool>{true, false, false}));
}

// With the range filter on, an event needs both flags; the second note is in range but not shown,
// so it is passed over.
TEST_F(LogicalSelectorTest, InRangeFilterSkipsEventsNotShown) {
  Note(0, 60)->flags |= kInRange | kShown;
  Note(10, 60)->flags |= kInRange;
  TheEditModule().filter.onlyInRange = true;
  EXPECT_EQ(TestLogicalSelector(sequence_), 1);
}

TEST_F(LogicalSelectorTest, ResetPutsEverythingBack) {
  S().action = kToggleMatches;
  S().comparisons.fill(kCompareEqual);
  S().low.data1 = 3;
  ResetLogicalSelector();
  EXPECT_EQ(S().action, kSelectMatches);
  for (const std::int32_t c : S().comparisons) EXPECT_EQ(c, kCompareAll);
  EXPECT_EQ(S().low.data1, 60);
  EXPECT_EQ(S().high.length, 239);
}

}  // namespace
}  // namespace velto::test
