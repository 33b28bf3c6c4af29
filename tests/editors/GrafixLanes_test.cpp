// The Grafix Editor's lane rules without a window, each as a table of
// cases: values and pixel rows both ways, the default displays, the auto
// beam width, the column buffer's merge, pencil line and curve-line values,
// lane moves, and the lanes the analysis picks for a sequence.
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <string>
#include <vector>

#include "editors/LoneSequenceTest.h"
#include "editors/grafix/lanes/LaneAnalysis.h"
#include "editors/grafix/lanes/LaneColumns.h"
#include "editors/grafix/lanes/LaneGeometry.h"
#include "editors/grafix/lanes/LaneMask.h"
#include "kernel/memory/ObjectMemory.h"
#include "model/objects/Event.h"
#include "model/objects/Grids.h"
#include "model/base/ObjectHeader.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Sequence.h"

namespace velto::test {
namespace {

// The expected rows follow from the bottom line at top + h - 1, with a value lifted by value * (h
// - 5) / 127 rows. For top 100 and h 132 the bottom is 231 and the scale is one row per value, so
// 64 lands on 167. A lane of 5 rows or fewer has no rows for values, and even 127 stays on the
// bottom line. A value of -1 gives the lane's top row, above the margin.
TEST(GrafixLanes, ValuesAndRowsMapBothWaysInALane) {
  // A lane of h rows: a 4-row margin, the bottom line, h - 5 rows of values.
  const struct {
    std::int32_t top, h, value, y;
  } toY[] = {
      {100, 132, 0, 231},   {100, 132, 127, 104}, {100, 132, 64, 167}, {100, 132, -1, 100},
      {100, 12, 0, 111},    {100, 12, 127, 104},  {100, 12, 50, 109},   // 50 x 7 / 127 = 2
      {100, 5, 127, 104},   {100, 3, 127, 102},                          // no room: the bottom line
  };
  for (const auto& c : toY) EXPECT_EQ(LaneValueToY(c.top, c.h, c.value), c.y) << c.h << " " << c.value;
  const struct {
    // lanesTop is the top of the first lane, not of the lane that holds y. Row 236 is 136 below
    // 100, which is 4 rows into the second lane of 132, so it reads 127 just as row 104 does in
    // the first.
    std::int32_t lanesTop, h, y, value;
  } toValue[] = {
      {100, 132, 231, 0},  {100, 132, 104, 127}, {100, 132, 100, 127},  // the margin reads as the top
      {100, 132, 167, 64}, {100, 132, 232 + 4, 127},                    // the next lane's top
      {100, 12, 111, 0},   {100, 12, 104, 127},
      {100, 5, 104, 0},    {100, 2, 101, 0},   {100, 0, 150, 0},        // no room: never a division by zero
  };
  for (const auto& c : toValue) EXPECT_EQ(YToLaneValue(c.lanesTop, c.h, c.y), c.value) << c.h << " " << c.y;
  // Every value survives the round trip in a lane with a row per value.
  for (std::int32_t v = 0; v <= 127; ++v) EXPECT_EQ(YToLaneValue(0, 132, LaneValueToY(0, 132, v)), v);
}

TEST(GrafixLanes, MasksTakeTheirDefaultDisplayByType) {
  const struct {
    std::int32_t type, number;
    std::uint8_t display;
    const char* text;
  } cases[] = {
      {kNoteEvent, 60, 0, "Beams AutoWidth"},     {kControllerEvent, 7, 9, "Curve UniPolar"},
      {kControllerEvent, 10, 10, "Curve BiPolar"}, {kPitchBendEvent, 3, 10, "Curve BiPolar"},
      {kPolyPressureEvent, 60, 9, "Curve UniPolar"}, {kParameterEvent, 2, 9, "Curve UniPolar"},
  };
  for (const auto& c : cases) {
    LaneMask mask;
    // A display of -1 asks for the type's own default. Further down a display of 3 is passed
    // instead and read back unchanged.
    MakeLaneMask(mask, c.type, 5, c.number, -1, 239);
    EXPECT_EQ(mask.display, c.display) << c.type;
    EXPECT_EQ(std::string(DisplayTexts()[mask.display].data()), c.text);
    EXPECT_EQ(mask.number, c.type == kPitchBendEvent ? -1 : c.number) << "pitch bend has no number";
  }
  LaneMask mask;
  MakeLaneMask(mask, kControllerEvent, 5, 7, 3, 0);
  // The controller mask made just before is reused on purpose: only a mask that already holds
  // something can show that the refused type changed neither its type nor its display.
  MakeLaneMask(mask, kProgramChangeEvent, 5, 1, -1, 0);
  EXPECT_EQ(mask.eventType, kControllerEvent) << "a type the editor does not show leaves the mask";
  EXPECT_EQ(mask.display, 3);
  EXPECT_EQ(BeamWidth(mask, 9), 6);
  // Type -1 empties the mask, whatever player and number come with it, and an empty mask does not
  // count as unique.
  MakeLaneMask(mask, -1, 5, 7, 0, 100);
  EXPECT_EQ(mask.eventType, kNoMask);
  EXPECT_FALSE(MaskIsUnique(mask));
  mask.display = 200;  // whatever a byte holds, the beams stay within 16 pixels
  EXPECT_EQ(BeamWidth(mask, 9), 16);
}

// The event has player 7 and controller number 7, so a mask of 8/7 fails on the player alone and
// 7/10 on the number alone. A mask with -1 for both accepts it. When the part has a player of its
// own, that one is compared instead of the event's: with part player 9 a mask for 9 matches and a
// mask for 7 no longer does.
TEST(GrafixLanes, MasksMatchTypePlayerAndNumber) {
  Event e{};
  e.type = kControllerEvent;
  e.player = 7;
  e.data = MidiWord(0xB0, 7, 90);
  const struct {
    std::int32_t player, number;
    PlayerId partPlayer;
    bool match;
  } cases[] = {
      {-1, -1, OwnPlayerId, true}, {7, 7, OwnPlayerId, true},  {8, 7, OwnPlayerId, false},
      {7, 10, OwnPlayerId, false}, {9, 7, 9, true},             {7, 7, 9, false},  // the part's player counts
  };
  for (const auto& c : cases) {
    LaneMask mask;
    MakeLaneMask(mask, kControllerEvent, static_cast<PlayerId>(c.player), c.number, -1, 0);
    EXPECT_EQ(EventMatchesMask(mask, c.partPlayer, e), c.match) << c.player << " " << c.number;
  }
  EXPECT_EQ(ControllerValue(e), 90);
  EXPECT_EQ(EventNumber(e), 7);
  Event p{};
  p.type = kParameterEvent;
  // A parameter event keeps its parameter number in data and its value in length, as the bits of a
  // float from 0 to 1. That is why the value is checked through a bit cast: 64 is stored as
  // 64/127, about 0.504, and must read back as 64.
  p.data = 12;
  SetControllerValue(p, 64);
  EXPECT_FLOAT_EQ(std::bit_cast<float>(p.length), 64.0f / 127.0f);
  EXPECT_EQ(ControllerValue(p), 64);
  // A stored parameter value shows as the nearest of the lane's 0..127;
  // what a file may hold beyond 0..1, or no number at all, stays inside.
  const struct {
    float stored;
    // Reading multiplies by 127 and rounds: 0.5 gives 63.5 and shows 64, while 63.4/127 shows 63.
    // A finite 9.0 is held to 127, but infinity reads as 0 like NaN, so a plain clamp to the range
    // would not pass.
    std::int32_t shown;
  } stored[] = {{0.0f, 0},  {0.5f, 64},  {63.4f / 127.0f, 63}, {1.0f, 127},
                {9.0f, 127}, {-1.0f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
                {std::numeric_limits<float>::infinity(), 0}};
  for (const auto& c : stored) {
    p.length = std::bit_cast<std::uint32_t>(c.stored);
    EXPECT_EQ(ControllerValue(p), c.shown) << c.stored;
  }
}

// The fixture builds the grids before it asks for one, and grid_ only points at the built-in grid;
// the tests neither change nor free it.
class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildGrids();
    grid_ = BuiltInGrid(kNewProjectGrid);  // sixteenths: 16 points a bar
  }
  const Sequence* grid_ = nullptr;
};

TEST_F(GridTest, AutoBeamsAreHalfAGridStepWideWithin4To16Pixels) {
  const struct {
    // The grid's 16 points take 3840 ticks and repeat beyond that. 4320 ticks therefore hold 16 +
    // 2 = 18 points, about 35 pixels apart in 640, and half of that is held to 16. An empty window
    // has no points to divide by and takes the fallback width passed last.
    Ticks window;
    std::int32_t width, beam;
  } cases[] = {
      {3840, 640, 16},       // 16 points: 40 pixels each, half is 20, held to 16
      {4 * 3840, 640, 5},    // 64 points: 10 pixels, 5
      {16 * 3840, 640, 4},   // 256 points: closer than 8 pixels still gives 4
      {3840 + 480, 640, 16}, // a bar and two sixteenths: 18 points
      {0, 640, 7},           // no point in the window: the letter width
  };
  for (const auto& c : cases) EXPECT_EQ(AutoBeamWidth(grid_, c.window, c.width, 7), c.beam) << c.window;
  EXPECT_EQ(AutoBeamWidth(nullptr, 3840, 640, 7), 7) << "no grid: the letter width";
}

// Spans include their left column and exclude their right one. A selected value is kept with 128
// added, so 10 becomes 138 and beats any unselected value up to 127 in a plain comparison.
TEST(GrafixLanes, AColumnShowsTheLargestValueAndASelectedOneAboveAll) {
  LaneColumns columns;
  columns.Enter(10, 20, 1, 50, false);
  columns.Enter(15, 25, 1, 80, false);
  columns.Enter(18, 22, 1, 10, true);  // selected: above the larger unselected
  columns.Enter(4090, 4100, 1, 99, false);  // past the buffer: not entered
  columns.Enter(-3, 2, 1, 99, false);
  columns.Enter(30, 30, 1, 99, false);  // empty
  std::vector<ColumnRun> runs;
  // Neighbouring columns with the same content come out as one run: 80 runs from 15 to 18 although
  // the first span ends only at 20. Columns with nothing entered are reported too, as mode 0 and
  // value 0, so the runs cover 8 to 32 without a gap.
  columns.ForEachRun(8, 32, [&runs](const ColumnRun& run) { runs.push_back(run); });
  const std::vector<std::vector<std::int32_t>> expected = {
      {8, 10, 0, 0}, {10, 15, 1, 50}, {15, 18, 1, 80}, {18, 22, 1, 138}, {22, 25, 1, 80}, {25, 32, 0, 0}};
  ASSERT_EQ(runs.size(), expected.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ((std::vector<std::int32_t>{runs[i].left, runs[i].right, runs[i].column.mode, runs[i].column.value}),
              expected[i])
        << i;
  }
  // The span from 4090 to 4100 left nothing here, so it was dropped whole rather than cut at the
  // edge. Reading outside the buffer gives an empty column.
  EXPECT_EQ(columns.At(4095).value, 0);
  EXPECT_EQ(columns.At(-1).value, 0);
  EXPECT_EQ(columns.At(99999).value, 0);
  std::int32_t walked = 0;
  columns.ForEachRun(-50, 99999, [&walked](const ColumnRun& run) { walked += run.right - run.left; });
  EXPECT_EQ(walked, kLaneColumnCount) << "any lanes area: the walk stays in the buffer";
}

TEST(GrafixLanes, LineValuesTruncateTowardZero) {
  const struct {
    Ticks t, t0, t1;
    std::int32_t a, b, value;
  } cases[] = {
      {0, 0, 960, 10, 20, 10},   {960, 0, 960, 10, 20, 20}, {500, 0, 960, 10, 20, 15},  // 10 + 5.2
      {500, 0, 960, 20, 10, 15},  // 20 - 5.2 toward zero: 15
      {100, 0, 960, 0, 127, 13},  {100, 100, 100, 40, 90, 40},
  };
  for (const auto& c : cases) EXPECT_EQ(LineValue(c.t, c.t0, c.t1, c.a, c.b), c.value) << c.t;
}

// The number of points is limited by the value steps and by the ticks, both ends included: 10
// steps give 11 points, and 5 ticks give at most 6.
TEST(GrafixLanes, ACurveLineWritesOneEventPerValueStepAndOnePerTick) {
  const auto count = [](Ticks t0, Ticks t1, std::int32_t a, std::int32_t b) {
    return CurveLinePoints(t0, t1, a, b).size();
  };
  EXPECT_EQ(count(0, 960, 10, 20), 11u) << "one per step from 10 to 20";
  EXPECT_EQ(count(0, 960, 20, 10), 11u) << "down as well";
  EXPECT_EQ(count(0, 5, 0, 127), 6u) << "127 steps over 5 ticks: one event a tick";
  EXPECT_EQ(count(0, 960, 64, 64), 1u);
  EXPECT_EQ(count(480, 480, 0, 127), 1u) << "equal ticks: one event";
  const std::vector<CurvePoint> equal = CurveLinePoints(240, 960, 64, 64);
  EXPECT_EQ(equal, (std::vector<CurvePoint>{{240, 64}}));
  // Four steps over two ticks fall on 0, 0.5, 1, 1.5 and 2, which truncate to ticks 0, 0, 1, 1 and
  // 2. The later value replaces the earlier at each shared tick, leaving 1, 3 and 4. By the same
  // rule equal ticks end at the line's last value, 127, unlike LineValue, which returns the first.
  const std::vector<CurvePoint> shared = CurveLinePoints(0, 2, 0, 4);
  EXPECT_EQ(shared, (std::vector<CurvePoint>{{0, 1}, {1, 3}, {2, 4}})) << "the last value at a tick wins";
  EXPECT_EQ(CurveLinePoints(480, 480, 0, 127).front(), (CurvePoint{480, 127}));
}

// The target is the index the lane has afterwards: moving 0 to 3 gives 1, 2, 3, 0, 4.
TEST(GrafixLanes, MovingALaneShiftsTheLanesBetween) {
  const auto lanes = [] {
    LaneSet set;
    for (std::int32_t i = 0; i < 5; ++i) MakeLaneMask(set.masks[static_cast<std::size_t>(i)], kControllerEvent, 1, i, -1, 0);
    // endLane is one past the last lane in use. Source 5 is refused for that reason, although the
    // masks array has room beyond it. A refused move, like a move onto itself, returns false and
    // leaves the order alone.
    set.endLane = 5;
    return set;
  };
  const auto numbers = [](const LaneSet& set) {
    std::vector<std::int32_t> n;
    for (std::size_t i = 0; i < 5; ++i) n.push_back(set.masks[i].number);
    return n;
  };
  const struct {
    std::int32_t source, target;
    bool moved;
    std::vector<std::int32_t> order;
  } cases[] = {
      {2, 0, true, {2, 0, 1, 3, 4}},  {0, 3, true, {1, 2, 3, 0, 4}}, {4, 4, false, {0, 1, 2, 3, 4}},
      {5, 0, false, {0, 1, 2, 3, 4}}, {1, -1, false, {0, 1, 2, 3, 4}}, {1, 200, false, {0, 1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    LaneSet set = lanes();
    EXPECT_EQ(MoveLane(set, c.source, c.target), c.moved) << c.source << " to " << c.target;
    EXPECT_EQ(numbers(set), c.order) << c.source << " to " << c.target;
  }
}

TEST(GrafixLanes, MaskDialogRulesFollowTheType) {
  const struct {
    std::int32_t type;
    std::uint8_t display;
    // The labels are packed to the front and padded with empty strings, so a field has no fixed
    // place: Display is fourth for notes, third for controllers and second for pitch bend, which
    // has no number field.
    std::vector<std::string> labels;
  } cases[] = {
      {kNoteEvent, 0, {"Player", "Key", "Default Length", "Display"}},
      {kPolyPressureEvent, 9, {"Player", "Key", "Display", ""}},
      {kControllerEvent, 9, {"Player", "Controller", "Display", ""}},
      {kPitchBendEvent, 10, {"Player", "Display", "", ""}},
      {kParameterEvent, 9, {"Player", "Parameter", "Display", ""}},
      {kTempoEvent, 9, {"", "", "", ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DisplayForNewType(c.type), c.display) << c.type;
    const auto labels = MaskFieldLabels(c.type);
    EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.end()), c.labels) << c.type;
  }
  // Listening: the last qualifying message decides; note-offs as velocity 0 do not.
  LaneMask mask;
  // The same mask goes through these calls, so the two refused messages must leave controller 74
  // in place. Velocity 0 is refused for a note, and velocity 1 is already enough.
  EXPECT_TRUE(MaskFromMidi(mask, kControllerEvent, 74, 30, 0x7F));
  EXPECT_FALSE(MaskFromMidi(mask, kNoteEvent, 60, 0, 0x7F));
  EXPECT_FALSE(MaskFromMidi(mask, kProgramChangeEvent, 3, 0, 0x7F));
  EXPECT_EQ(mask.eventType, kControllerEvent);
  EXPECT_EQ(mask.number, 74);
  EXPECT_EQ(mask.player, 0x7F);
  EXPECT_EQ(mask.defaultLength, 239);
  EXPECT_TRUE(MaskFromMidi(mask, kNoteEvent, 60, 1, 0x7F));
  EXPECT_EQ(mask.eventType, kNoteEvent);
}

// Add puts events marked as shown into the fixture's sequence, and Lanes writes each lane up to
// endLane as type/player/number, so a whole analysis compares as one list. In that form "0/3/-1"
// is a note lane of player 3 for any key.
class LaneAnalysisTest : public LoneSequenceTest {
 protected:
  void Add(std::int32_t type, PlayerId player, Ticks at, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    Event* e = NewEventWith(type, player, at, MidiWord(status, data1, data2), 10);
    // A failure here leaves only Add, not the test that called it, which then goes on without this
    // event.
    ASSERT_NE(e, nullptr);
    e->flags |= kShown;
    InsertEvent(sequence_, e, nullptr);
  }
  std::vector<std::string> Lanes(const LaneSet& set) const {
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < set.endLane; ++i) {
      const LaneMask& m = set.masks[static_cast<std::size_t>(i)];
      out.push_back(m.eventType == kNoMask ? "none"
                                            : std::to_string(m.eventType) + "/" + std::to_string(m.player) + "/" +
                                                  std::to_string(m.number));
    }
    return out;
  }
};

TEST_F(LaneAnalysisTest, NotesAndOneControllerGiveTwoLanesAndAnEmptyOne) {
  Add(kNoteEvent, 3, 0, 0x90, 36, 100);
  Add(kNoteEvent, 3, 10, 0x90, 38, 100);
  Add(kControllerEvent, 3, 20, 0xB0, 7, 100);
  Add(kNoteEvent, 3, 30, 0x90, 42, 100);
  LaneSet set;
  EXPECT_TRUE(AnalyseLanes(set, true, sequence_, OwnPlayerId));
  EXPECT_EQ(Lanes(set), (std::vector<std::string>{"0/3/-1", "2/3/7", "none"})) << "keys are not told apart";
  EXPECT_EQ(set.masks[0].display, kDisplayAutoBeams);
  EXPECT_EQ(set.masks[1].display, kDisplayUniPolar);
  EXPECT_EQ(set.masks[0].defaultLength, 239);
  // Checking keeps hand-made lanes while one still shows events; forced makes them anew.
  MakeLaneMask(set.masks[0], kControllerEvent, 3, 7, 3, 0);
  // Emptying the second lane leaves only the first to match the sequence. It still fits controller
  // 7 of player 3, so the check returns false and display 3 survives; a fresh analysis would have
  // set the unipolar curve.
  MakeLaneMask(set.masks[1], -1, 0, 0, 0, 0);
  EXPECT_FALSE(AnalyseLanes(set, false, sequence_, OwnPlayerId));
  EXPECT_EQ(set.masks[0].display, 3);
  // The sequence has no controller 11, so no lane shows an event and even the unforced call builds
  // the lanes anew.
  MakeLaneMask(set.masks[0], kControllerEvent, 3, 11, 3, 0);
  EXPECT_TRUE(AnalyseLanes(set, false, sequence_, OwnPlayerId)) << "no lane fits any more";
  EXPECT_EQ(Lanes(set), (std::vector<std::string>{"0/3/-1", "2/3/7", "none"}));
}

TEST_F(LaneAnalysisTest, EachPlayerGetsItsOwnLanesWhenThePartPlaysEventsThroughTheirOwn) {
  Add(kControllerEvent, 1, 0, 0xB0, 7, 100);
  Add(kControllerEvent, 2, 10, 0xB0, 7, 100);
  Add(kPitchBendEvent, 2, 20, 0xE0, 5, 64);
  // The second bend carries other data bytes, yet it must not open a lane of its own, since pitch
  // bend has no number.
  Add(kPitchBendEvent, 2, 30, 0xE0, 9, 70);
  Add(kProgramChangeEvent, 2, 40, 0xC0, 1, 0);  // not shown by the editor
  // This relies on the program change being the last event, at tick 40, so another Add placed
  // before this line would have to keep to an earlier tick.
  sequence_->LastEvent()->flags &= static_cast<std::uint16_t>(~kShown);
  LaneSet set;
  AnalyseLanes(set, true, sequence_, OwnPlayerId);
  EXPECT_EQ(Lanes(set), (std::vector<std::string>{"2/1/7", "2/2/7", "5/2/-1", "none"}));
  // The same set is analysed again and must shrink from four lanes to three: under player 9 the
  // two controller 7 lanes become one.
  AnalyseLanes(set, true, sequence_, 9);  // the part's player plays them all
  EXPECT_EQ(Lanes(set), (std::vector<std::string>{"2/9/7", "5/9/-1", "none"}));
}

TEST_F(LaneAnalysisTest, AnEmptySequenceGetsEightEmptyLanesAndManyKeysStopAt128) {
  LaneSet set;
  AnalyseLanes(set, true, sequence_, OwnPlayerId);
  EXPECT_EQ(set.endLane, 8);
  EXPECT_EQ(set.masks[0].eventType, kNoMask);
  for (std::int32_t n = 0; n < 128; ++n) Add(kControllerEvent, 1, n, 0xB0, static_cast<std::uint8_t>(n), 1);
  // These 30 pairs of player and number differ from the first 128, which makes 158 in all. The
  // limit keeps 128, and the last lane being player 1's number 127 shows that player 2's later
  // events are the ones left out.
  for (std::int32_t n = 0; n < 30; ++n) Add(kControllerEvent, 2, 200 + n, 0xB0, static_cast<std::uint8_t>(n), 1);
  LaneKeys keys;
  EXPECT_EQ(CollectLaneKeys(sequence_, true, false, OwnPlayerId, keys), 128);
  AnalyseLanes(set, true, sequence_, OwnPlayerId);
  EXPECT_EQ(set.endLane, 128) << "no empty lane after 128";
  EXPECT_EQ(set.masks[127].number, 127);
  EXPECT_EQ(set.masks[127].player, 1);
}

}  // namespace
}  // namespace velto::test
