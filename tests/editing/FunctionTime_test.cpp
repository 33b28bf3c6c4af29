// Quantize, Undo and Fix Quantize, Rotate, Insert and Delete Time: the
// examples as tables, the faults mended, and the laws that hold over random
// sequences.
#include <random>

#include "FunctionFixture.h"
#include "kernel/bytes/FourCC.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Event.h"

namespace velto::test {
namespace {

// Checks the functions that move events in time, by worked tables first and then by laws over
// random sequences. The tests build a sequence, run a function on it and compare the positions,
// and for quantizing also the kept shift. That shift is old position minus new, so Undo Quantize
// can add it back; position and shift must therefore change together, and once Fix Quantize clears
// the shift the old position is gone.
class FunctionTimeTest : public FunctionTest {};

// The grid lines lie 240 apart, and half way goes down: 120 moves to 0, 121 to 240. The move is
// the distance times the factor over 100 with the fraction dropped. At factor 33 the note at 130
// is 110 short of 240, 36.3 becomes 36, and it lands on 166 with shift -36.
TEST_F(FunctionTimeTest, QuantizePullsTowardTheGridByTheFactor) {
  const struct {
    Ticks position;
    int factor;
    Ticks moved;
    int shift;
  } cases[] = {{130, 100, 240, -110}, {130, 50, 185, -55}, {120, 100, 0, 120}, {119, 100, 0, 119},
               {121, 100, 240, -119}, {240, 100, 240, 0},  {0, 1, 0, 0},        {350, 10, 339, 11},
               // Shares that do not divide evenly move short of the share,
               // toward where the event was, whichever way it goes.
               {130, 33, 166, -36},   {350, 33, 314, 36},  {121, 1, 122, -1},   {359, 99, 242, 117},
               {1, 50, 1, 0},         {239, 50, 239, 0},   {238, 67, 239, -1}};
  for (const auto& c : cases) {
    Sequence* sequence = MakeSequence("Q", 3840);
    AddNote(sequence, c.position, 60);
    QuantizeSequence(sequence, kNoteEvent, c.factor, project()->grid);
    EXPECT_EQ(Positions(sequence), std::vector<Ticks>{c.moved}) << c.position << " at " << c.factor;
    EXPECT_EQ(Shifts(sequence), std::vector<int>{c.shift}) << c.position << " at " << c.factor;
  }
}

TEST_F(FunctionTimeTest, QuantizeNotesFromTheMenuWorksOnSelectedPartsWithOneUndo) {
  Part* part = SelectedPart({130, 500});
  Sequence* other = MakeSequence("Other", 3840);
  AddNote(other, 130, 60);
  AddPart(song_, other, 1, 0, 3840);  // not selected
  ASSERT_EQ(DoUserFunc(kQuantizeNotesCode), Outcome::Done);
  EXPECT_EQ(Positions(part->sequence), (std::vector<Ticks>{240, 480}));
  EXPECT_EQ(Positions(other), std::vector<Ticks>{130});
  EXPECT_STREQ(project()->undo.text, "Quantize Notes");
  Undo(project());
  EXPECT_EQ(Positions(part->sequence), (std::vector<Ticks>{130, 500}));
}

// The first run moves 130 by 55 to 185, the second takes half of the remaining 55, cut to 27, to
// 212. The shifts -55 and -27 add up to -82, so one undo gets back to 130.
TEST_F(FunctionTimeTest, QuantizeTwiceAtHalfAddsTheShiftsAndOneUndoQuantizeRestores) {
  Part* part = SelectedPart({130});
  QuantizeSequence(part->sequence, kNoteEvent, 50, project()->grid);
  QuantizeSequence(part->sequence, kNoteEvent, 50, project()->grid);
  EXPECT_EQ(Positions(part->sequence), std::vector<Ticks>{212});
  EXPECT_EQ(Shifts(part->sequence), std::vector<int>{-82});
  EXPECT_EQ(DoUserFunc(kUndoQuantizeCode), Outcome::Done);
  EXPECT_EQ(Positions(part->sequence), std::vector<Ticks>{130});
  EXPECT_EQ(Shifts(part->sequence), std::vector<int>{0});
}

TEST_F(FunctionTimeTest, QuantizeOfAnotherTypeLeavesNotesAlone) {
  Part* part = SelectedPart({130});
  // A note relabelled as a controller; at 0 it is already on the grid, so only the controller at
  // 610 moves, to 720.
  AddNote(part->sequence, 0, 61)->type = kControllerEvent;
  Event* controller = NewEventWith(kControllerEvent, 0, 610, MidiWord(0xB0, 7, 100), 0);
  InsertEvent(part->sequence, controller, nullptr);
  TheTimeFunctionOptions().quantizeType = kControllerEvent;
  QuantizeSequence(part->sequence, kControllerEvent, 100, project()->grid);
  EXPECT_EQ(Positions(part->sequence), (std::vector<Ticks>{0, 130, 720}));
}

// The sum is held to the signed 16-bit range: 33000 becomes 32767, where wrapping would turn a
// large shift into a negative one.
TEST_F(FunctionTimeTest, TheKeptShiftSaturatesInsteadOfWrapping) {
  EXPECT_EQ(AddQuantizeShift(32000, 1000), 32767);
  EXPECT_EQ(AddQuantizeShift(-32000, -1000), -32768);
  EXPECT_EQ(AddQuantizeShift(100, -110), -10);
  // A quarter grid pulling an event 160 ticks back past the bound.
  const Sequence* quarter = BuiltInGrid(0);
  Sequence* sequence = MakeSequence("S", kEndless);
  Event* event = AddNote(sequence, 100000, 60);
  // On the 960-tick grid 100000 goes back to 99840, so the shift would be 32700 + 160 = 32860,
  // past the bound.
  event->quantizeShift = 32700;
  QuantizeSequence(sequence, kNoteEvent, 100, quarter);
  EXPECT_EQ(sequence->events->quantizeShift, 32767);
}

TEST_F(FunctionTimeTest, UndoQuantizeNeverGoesBeforeTheStart) {
  Part* part = SelectedPart({100});
  // Undo adds the shift, and 100 - 500 would be -400, so the position stops at 0.
  part->sequence->events->quantizeShift = -500;  // moved by other means since
  UndoQuantizeSequence(part->sequence);
  EXPECT_EQ(Positions(part->sequence), std::vector<Ticks>{0});
}

TEST_F(FunctionTimeTest, FixQuantizeClearsTheShiftAndMovesNothing) {
  Part* part = SelectedPart({130});
  QuantizeSequence(part->sequence, kNoteEvent, 100, project()->grid);
  EXPECT_EQ(DoUserFunc(kFixQuantizeCode), Outcome::Done);
  EXPECT_EQ(Shifts(part->sequence), std::vector<int>{0});
  EXPECT_EQ(DoUserFunc(kUndoQuantizeCode), Outcome::Done);
  EXPECT_EQ(Positions(part->sequence), std::vector<Ticks>{240});
}

// Positions wrap by the length: 3000 + 1000 is 4000, less 3840 gives 160, and 500 - 1000 is -500,
// plus 3840 gives 3340. A factor beyond the length counts by its remainder, so 4840 turns like
// 1000.
TEST_F(FunctionTimeTest, RotateTurnsEventsAroundTheLength) {
  const struct {
    Ticks position, factor;
    int direction;
    Ticks length, rotated;
  } cases[] = {{3000, 1000, kRotateRight, 3840, 160}, {500, 1000, kRotateLeft, 3840, 3340},
               {500, 3840 + 1000, kRotateLeft, 3840, 3340}, {500, 3840, kRotateRight, 3840, 500},
               {0, 1, kRotateLeft, 3840, 3839}};
  for (const auto& c : cases) {
    Sequence* sequence = MakeSequence("R", c.length);
    AddNote(sequence, c.position, 60);
    EXPECT_TRUE(RotateSequence(sequence, c.factor, c.direction));
    EXPECT_EQ(Positions(sequence), std::vector<Ticks>{c.rotated}) << c.position << " by " << c.factor;
  }
}

// 10 - 100 is below zero and an endless sequence has no length to wrap by, so the call returns
// false and leaves the events as they were.
TEST_F(FunctionTimeTest, RotateLeftOfAnEndlessSequenceBeforeZeroIsRefused) {
  Sequence* sequence = MakeSequence("Endless", kEndless);
  AddNote(sequence, 10, 60);
  EXPECT_FALSE(RotateSequence(sequence, 100, kRotateLeft));
  EXPECT_EQ(Positions(sequence), std::vector<Ticks>{10});
  EXPECT_TRUE(ShowedMessage("Rotate on Endless not possible"));
}

// Having nothing to turn still counts as success, unlike the refusal for an endless sequence.
TEST_F(FunctionTimeTest, RotateOfAnEmptyOrZeroLengthSequenceDoesNothing) {
  Sequence* empty = MakeSequence("E", 3840);
  EXPECT_TRUE(RotateSequence(empty, 100, kRotateRight));
  Sequence* zero = MakeSequence("Z", 3840);
  AddNote(zero, 0, 60);
  zero->length = 0;
  EXPECT_TRUE(RotateSequence(zero, 100, kRotateRight));
  EXPECT_EQ(Positions(zero), std::vector<Ticks>{0});
}

// Inserting 960 at 1920 moves the event standing on 1920 and leaves 1919; 3000 lands on 3960, past
// 3840. Deleting takes out 1920 up to but not including 2880, so 2879 goes, while 2880 closes up
// to 1920 and 3000 to 2040.
TEST_F(FunctionTimeTest, InsertAndDeleteTimeShiftFromAPosition) {
  Sequence* inserted = MakeSequence("I", 3840);
  for (Ticks p : {0, 1919, 1920, 2500, 3000}) AddNote(inserted, p, 60);
  ShiftEventsFrom(inserted, 1920, 960);
  EXPECT_EQ(Positions(inserted), (std::vector<Ticks>{0, 1919, 2880, 3460, 3960}));
  EXPECT_EQ(inserted->length, kEndless) << "an event pushed past the end makes the sequence endless";

  Sequence* deleted = MakeSequence("D", 3840);
  for (Ticks p : {0, 1919, 1920, 2879, 2880, 3000}) AddNote(deleted, p, 60);
  ShiftEventsFrom(deleted, 1920, -960);
  EXPECT_EQ(Positions(deleted), (std::vector<Ticks>{0, 1919, 1920, 2040}));
  EXPECT_EQ(deleted->length, 3840);
}

// The start -500 is raised to 0 before the range is measured, so 0 to 200 is deleted and 1000
// moves to 800. Measured from -500 the range would end at -300 and take out nothing.
TEST_F(FunctionTimeTest, TimeFromBeforeThePartStartCountsFromTheSequenceStart) {
  Sequence* sequence = MakeSequence("D", 3840);
  for (Ticks p : {0, 100, 1000}) AddNote(sequence, p, 60);
  ShiftEventsFrom(sequence, -500, -200);
  EXPECT_EQ(Positions(sequence), (std::vector<Ticks>{800})) << "no event before 0, none kept in the deleted range";
}

TEST_F(FunctionTimeTest, ASequenceOfTwoSelectedPartsIsShiftedOnceFromTheFirst) {
  Sequence* sequence = MakeSequence("Shared", 7680);
  for (Ticks p : {0, 1920, 3000}) AddNote(sequence, p, 60);
  SelectedPartOf(sequence, 0, 0);
  SelectedPartOf(sequence, 960, 1);
  TheTimeFunctionOptions().shiftStart = 1920;
  TheTimeFunctionOptions().shiftLength = 960;
  FunctionComposition = song_;
  // The position is made relative to the part handed over, the first one at 0. A second visit for
  // the part at 960 would shift again from 960 and move 2880 on to 3840.
  RunSequenceFunction([](Sequence* s, const Part& part) { ShiftEventsFrom(s, 1920 - part.start, 960); });
  EXPECT_EQ(Positions(sequence), (std::vector<Ticks>{0, 2880, 3960}));
}

// ---- laws over random sequences

std::vector<Ticks> RandomPositions(std::mt19937& random, int count, Ticks length) {
  std::uniform_int_distribution<Ticks> position(0, length - 1);
  std::vector<Ticks> positions;
  for (int i = 0; i < count; ++i) positions.push_back(position(random));
  return positions;
}

class FunctionLawsTest : public FunctionTest {
 protected:
  Sequence* RandomSequence(std::mt19937& random, Ticks length) {
    Sequence* sequence = MakeSequence("Law", length);
    std::uniform_int_distribution<int> key(0, 127);
    for (Ticks p : RandomPositions(random, 60, length)) AddNote(sequence, p, key(random));
    return sequence;
  }
};

// After the first run each note is on a grid line, so the second moves nothing and adds 0 to the
// shift. No shift exceeds 120, far from the 16-bit bound, so the undo is exact.
TEST_F(FunctionLawsTest, QuantizeTwiceIsQuantizeOnceAndUndoQuantizeRestores) {
  std::mt19937 random(45);
  for (int round = 0; round < 20; ++round) {
    Sequence* sequence = RandomSequence(random, 3840);
    const std::vector<Ticks> before = Positions(sequence);
    QuantizeSequence(sequence, kNoteEvent, 100, project()->grid);
    const std::vector<Ticks> once = Positions(sequence);
    QuantizeSequence(sequence, kNoteEvent, 100, project()->grid);
    EXPECT_EQ(Positions(sequence), once);
    UndoQuantizeSequence(sequence);
    EXPECT_EQ(Positions(sequence), before);
    ExpectEvents(*sequence);
  }
}

TEST_F(FunctionLawsTest, RotateByTheLengthAndInsertThenDeleteAreIdentities) {
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    Sequence* sequence = RandomSequence(random, 7680);
    const std::vector<Ticks> before = Positions(sequence);
    RotateSequence(sequence, 7680, kRotateRight);
    EXPECT_EQ(Positions(sequence), before);
    RotateSequence(sequence, 1000, kRotateRight);
    RotateSequence(sequence, 1000, kRotateLeft);
    EXPECT_EQ(Positions(sequence), before);
    const Ticks from = std::uniform_int_distribution<Ticks>(0, 7679)(random);
    // The insert opens an empty gap of 500 ticks at the start position, so the delete that follows
    // finds no event to remove and only closes it. Events may pass 7680 in between, but only
    // positions are compared.
    ShiftEventsFrom(sequence, from, 500);
    ShiftEventsFrom(sequence, from, -500);
    EXPECT_EQ(Positions(sequence), before);
  }
}

}  // namespace
}  // namespace velto::test
