// The calculation window's arithmetic on events: the examples as a table.
#include "FunctionFixture.h"
#include "editing/functions/Calculation.h"
#include "model/objects/Event.h"

namespace velto::test {
namespace {

// Runs the calculations directly on small sequences, without the window. Note() puts an event into
// a sequence, CalculateInSequence changes one field of its events, chosen by a letter, and the
// tests compare the result with the limits of that field. The meaning of the two numbers f and g
// depends on the operation and the field, so the tables are the place to look before changing
// either. The last test adds the undo snapshot that encloses repeated calculations.
class CalculationTest : public FunctionTest {
 protected:
  Event* Note(Sequence* sequence, Ticks position, int key, int velocity) {
    Event* event = NewEventWith(kNoteEvent, 0, position, MidiWord(0x90, static_cast<std::uint8_t>(key),
                                                                   static_cast<std::uint8_t>(velocity)),
                                kDefaultNoteLength);
    InsertEvent(sequence, event, nullptr);
    return event;
  }
};

// Results are held between 0 and 127: 120 + 12 gives 127 and 5 - 12 gives 0. Percent drops the
// fraction, so half of 101 is 50. For the limit f is the lower and g the upper bound, and a random
// factor of 0 changes nothing.
TEST_F(CalculationTest, DataBytesStayInsideTheirRange) {
  const struct {
    char field;
    int operation, f, g, before, after;
  } cases[] = {
      {'K', kCalcAdd, 12, 0, 120, 127},   {'K', kCalcSub, 12, 0, 5, 0},       {'V', kCalcPercent, 50, 0, 101, 50},
      {'V', kCalcLimit, 40, 100, 30, 40}, {'V', kCalcLimit, 40, 100, 110, 100}, {'V', kCalcLimit, 40, 100, 70, 70},
      {'K', kCalcFix, 60, 0, 10, 60},     {'V', kCalcRandom, 0, 0, 70, 70},     {'2', kCalcPercent, 800, 0, 100, 127},
  };
  for (const auto& c : cases) {
    Sequence* sequence = MakeSequence("B", 3840);
    // Field '2' is the second data byte, which in a note is the velocity, so it is checked like
    // 'V'.
    const bool velocity = c.field != 'K';
    Event* event = Note(sequence, 0, velocity ? 60 : c.before, velocity ? c.before : 100);
    CalculateInSequence(sequence, c.field, c.operation, c.f, c.g, 0);
    EXPECT_EQ(MidiWordByte(event->data, velocity ? 2 : 1), c.after) << c.field << " " << c.operation << " " << c.before;
  }
}

TEST_F(CalculationTest, RandomStaysWithinTheFactor) {
  Sequence* sequence = MakeSequence("R", 3840);
  for (int i = 0; i < 50; ++i) Note(sequence, i * 10, 60, 64);
  CalculateInSequence(sequence, 'V', kCalcRandom, 10, 0, 0);
  bool moved = false;
  for (const Event* e = sequence->events; e != nullptr; e = e->Next()) {
    const int v = MidiWordByte(e->data, 2);
    // The factor of 10 allows 64 - 10 up to but not including 64 + 10.
    EXPECT_GE(v, 54);
    EXPECT_LT(v, 74);
    moved = moved || v != 64;
  }
  // One unchanged note would prove nothing; that 50 of them all draw 0 is next to impossible.
  EXPECT_TRUE(moved);
}

// Positions are stored from the part's start, so partStart is added before the comparison and
// taken off again. With a part at 1920, fix 3840 stores 1920, and an upper limit of 2500 turns
// 1000, which is 2920 in the song, into 580. Percent takes its number from g here, not from f.
// Subtracting stops at 0.
TEST_F(CalculationTest, PositionsCountFixAndPercentFromTheSongStart) {
  const struct {
    int operation, f, g;
    Ticks partStart;
    std::vector<Ticks> after;
  } cases[] = {
      {kCalcFix, 3840, 0, 1920, {1920, 1920}},
      {kCalcPercent, 0, 200, 0, {200, 2000}},
      {kCalcPercent, 0, 0, 0, {0, 0}},
      {kCalcAdd, 100, 0, 0, {200, 1100}},
      {kCalcSub, 500, 0, 0, {0, 500}},
      {kCalcLimit, 2000, 2500, 1920, {100, 580}},
      {kCalcLimit, 2100, 2500, 1920, {180, 580}},
  };
  for (const auto& c : cases) {
    Sequence* sequence = MakeSequence("P", kEndless);
    Note(sequence, 100, 60, 100);
    Note(sequence, 1000, 62, 100);
    CalculateInSequence(sequence, 'P', c.operation, c.f, c.g, c.partStart);
    EXPECT_EQ(Positions(sequence), c.after) << c.operation;
    ExpectEvents(*sequence);
  }
}

// Eight times the longest length stays at the longest length, and a position near the end of the
// range stops at kLatestPosition in the same way.
TEST_F(CalculationTest, LengthsStayAtLeastOneTickAndPercentDoesNotOverflow) {
  Sequence* sequence = MakeSequence("L", 3840);
  Event* note = Note(sequence, 0, 60, 100);
  CalculateInSequence(sequence, 'L', kCalcSub, 1000, 0, 0);
  EXPECT_EQ(note->length, 1u);
  note->length = kLongestLength;
  CalculateInSequence(sequence, 'L', kCalcPercent, 800, 0, 0);
  EXPECT_EQ(note->length, static_cast<std::uint32_t>(kLongestLength));
  EXPECT_EQ(CalculatePosition(kCalcPercent, kEndless - 1, 0, 800, 0), kLatestPosition);
}

TEST_F(CalculationTest, DoItTwiceAddsTwiceAndOneUndoTakesBothBack) {
  Part* part = SelectedPart({});
  Event* note = Note(part->sequence, 0, 60, 100);
  FunctionComposition = song_;
  // Taken once, ahead of the loop. A snapshot inside it would make Undo return to 101 instead of
  // 100.
  TakeUndoSnapshot(project(), part->sequence, false, "Velocity");
  for (int i = 0; i < 2; ++i) {
    ForEachSelectedSequence([](Sequence* sequence, Part& p) {
      CalculateInSequence(sequence, 'V', kCalcAdd, 1, 0, p.start);
      return true;
    });
  }
  // Read through the part again and not through note, because Undo exchanges the sequence's events
  // with those of the snapshot.
  EXPECT_EQ(MidiWordByte(part->sequence->events->data, 2), 102);
  Undo(project());
  EXPECT_EQ(MidiWordByte(part->sequence->events->data, 2), 100);
  Undo(project());
  EXPECT_EQ(MidiWordByte(part->sequence->events->data, 2), 102);
  (void)note;
}

}  // namespace
}  // namespace velto::test
