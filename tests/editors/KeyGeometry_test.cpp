// The Key Editor's rules without a window: spans, the fitted key range,
// split-map boxes, the key info and the pencil's lengths on a grid of
// sixteenths, each as a table of cases.
#include <gtest/gtest.h>

#include <string>

#include "editors/LoneSequenceTest.h"
#include "editors/key/KeyGeometry.h"
#include "model/objects/Event.h"
#include "model/objects/Grids.h"
#include "model/base/ObjectHeader.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Program.h"
#include "model/objects/Sequence.h"
#include "kernel/memory/ObjectMemory.h"

namespace velto::test {
namespace {

constexpr Ticks k16 = 240;

const Sequence* Sixteenths() {
  BuildGrids();
  return BuiltInGrid(kNewProjectGrid);
}

TEST(KeyGeometry, LanesAndKeysAreBoundedWhateverTheyAreGiven) {
  const struct {
    std::int32_t lane, key;
  } cases[] = {{0, 127}, {127, 0}, {67, 60}, {-5, 127}, {400, 0}};
  for (const auto& c : cases) EXPECT_EQ(KeyOfLane(c.lane), c.key) << c.lane;
  EXPECT_EQ(LaneOfKey(200), 0);
}

TEST(KeyGeometry, ANoteSpansAtLeastEightPixelsAndIsCutAtTheLanesEdges) {
  const struct {
    std::int32_t x1, x2, left, right;
    NoteSpan span;
  } cases[] = {
      {100, 102, 50, 600, {100, 108}},  // short: widened to 8
      {100, 300, 50, 600, {100, 300}},
      {20, 300, 50, 600, {50, 300}},    // starts before the window
      {500, 900, 50, 600, {500, 600}},  // reaches past it
  };
  for (const auto& c : cases) {
    const NoteSpan span = ClipNoteSpan(c.x1, c.x2, c.left, c.right);
    EXPECT_EQ(span.left, c.span.left) << c.x1;
    EXPECT_EQ(span.right, c.span.right) << c.x1;
  }
}

TEST(KeyGeometry, ThePencilGrabsTheStartInTheFirstQuarterOfANote) {
  const struct {
    std::int32_t x1, x2, x;
    bool start;
  } cases[] = {{100, 108, 101, true}, {100, 108, 102, false}, {100, 200, 124, true}, {100, 200, 125, false}};
  for (const auto& c : cases) EXPECT_EQ(GrabsNoteStart(c.x1, c.x2, c.x), c.start) << c.x;
}

TEST(KeyGeometry, ThePencilsLengthsFollowTheGrid) {
  const Sequence* grid = Sixteenths();
  // A click on a grid point: up to one tick before the next; a drag to the
  // third grid point after it: three sixteenths less a tick.
  EXPECT_EQ(DrawnNoteLength(4 * k16, 4 * k16, grid), 239);
  EXPECT_EQ(DrawnNoteLength(4 * k16, 7 * k16 + 20, grid), 719);
  EXPECT_EQ(DrawnNoteLength(4 * k16, 2 * k16, grid), 239) << "released left of the start";
  // The end dragged: to its grid point less a tick; left of the start, to
  // the first grid point after the start.
  EXPECT_EQ(DraggedEndLength(4 * k16, 8 * k16 + 30, grid), 4 * k16 - 1);
  EXPECT_EQ(DraggedEndLength(4 * k16 + 10, 2 * k16, grid), k16 - 11);
  EXPECT_EQ(DraggedEndLength(4 * k16, 4 * k16, grid), k16 - 1);
  // The start dragged: to its grid point, never to or past the end.
  EXPECT_EQ(DraggedStart(4 * k16, 4 * k16, 2 * k16 + 30, grid), 2 * k16);
  EXPECT_EQ(DraggedStart(4 * k16, 4 * k16, 9 * k16, grid), 7 * k16) << "the last grid point before the end";
  EXPECT_EQ(DraggedStart(4 * k16, 4 * k16, 8 * k16, grid), 7 * k16);
}

TEST(KeyGeometry, TheVelocityKnobNeverStores128) {
  const struct {
    std::int32_t value;
    int byte;
  } cases[] = {{0, 0}, {64, 64}, {127, 127}, {128, 127}, {300, 127}, {-4, 0}};
  for (const auto& c : cases) EXPECT_EQ(VelocityByte(c.value), c.byte) << c.value;
}

TEST(KeyGeometry, SplitMapBoxesShareTheColumnAndTheRestIsFilled) {
  const struct {
    std::int32_t height, keys;
    SplitColumn column;
  } cases[] = {
      {100, 25, {4, 100, 100}},  // 25 keys of 4 pixels: nothing left
      {100, 30, {3, 90, 99}},    // 3 pixels each: rows 90 to 98 filled, the last row left
      {100, 0, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    const SplitColumn column = SplitColumnOf(0, c.height, c.keys);
    EXPECT_EQ(column.boxHeight, c.column.boxHeight) << c.keys;
    EXPECT_EQ(column.fillTop, c.column.fillTop) << c.keys;
    EXPECT_EQ(column.fillEnd, c.column.fillEnd) << c.keys;
  }
}

TEST(KeyGeometry, TheKeyInfoNamesTheKeyAndItsNumber) {
  const struct {
    std::int32_t key;
    const char* text;
  } cases[] = {{60, "C3/ 60"}, {0, "C-2/  0"}, {127, "G8/127"}, {-1, "        "}, {128, "        "}};
  for (const auto& c : cases) {
    char text[16];
    NoteKeyText(c.key, text);
    EXPECT_EQ(std::string(text), c.text) << c.key;
  }
}

class KeyFitTest : public LoneSequenceTest {
 protected:
  void AddShownNote(std::int32_t key) {
    Event* note = NewEventWith(kNoteEvent, 0, 0, MidiWord(0x90, static_cast<std::uint8_t>(key), 100), 10);
    note->flags |= kShown;
    InsertEvent(sequence_, note, nullptr);
  }
};

TEST_F(KeyFitTest, TheKeysShownAfterAResetFollowTheNotesOrTheSplitMap) {
  KeyRange range = FitKeyRange(sequence_, nullptr);
  EXPECT_EQ(range.lowest, 36) << "an empty sequence";
  EXPECT_EQ(range.highest, 73);
  Program map{};
  map.zoneCount = 128;
  std::strcpy(map.zones[40].label, "Kick");
  std::strcpy(map.zones[46].label, "Hat");
  range = FitKeyRange(sequence_, &map);
  EXPECT_EQ(range.lowest, 33) << "the labelled zones";
  EXPECT_EQ(range.highest, 53);
  AddShownNote(2);
  AddShownNote(125);
  range = FitKeyRange(sequence_, &map);
  EXPECT_EQ(range.lowest, 0) << "7 below key 2, at least 0";
  EXPECT_EQ(range.highest, 127);
  Event* hidden = NewEventWith(kNoteEvent, 0, 0, MidiWord(0x90, 1, 100), 10);
  InsertEvent(sequence_, hidden, nullptr);
  EXPECT_EQ(FitKeyRange(sequence_, nullptr).lowest, 0) << "only shown notes count";
}

}  // namespace
}  // namespace velto::test
