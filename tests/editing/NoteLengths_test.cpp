// Legato Length, Quantize Length and Note-Off At: the lengths they give,
// what stays, and legato's law over random melodies.
#include <random>

#include "FunctionFixture.h"
#include "editing/session/EditSession.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Event.h"

namespace velto::test {
namespace {

// Builds short sequences, runs one length function on each and compares the lengths of its events
// in list order. Most tests call the function on the sequence directly; one goes through
// DoUserFunc, to cover the undo step and its text as well. The last test but these uses fixed
// tables, while the melody test checks a law that has to hold for any positions.
constexpr int kQuarterNotes = 0;  // the built-in grid "  1/4"

class NoteLengthsTest : public FunctionTest {};

TEST_F(NoteLengthsTest, LegatoLengthReachesTheNextLaterNotePlusTheOverlap) {
  // Each length is the distance to the next later position plus the overlap, and at least 1: 480 -
  // 1 = 479, but 240 - 960 gives 1. Notes at the same position do not end each other, so both
  // notes at 0 get 480. The last note runs to the sequence's end, 1920 - 960 - 1 = 959, and an
  // endless sequence has none to reach.
  const struct {
    std::vector<Ticks> positions;
    Ticks length;
    std::int32_t overlap;
    std::vector<int> lengths;
  } cases[] = {
      {{0, 480, 960}, 1920, -1, {479, 479, 959}},
      {{0, 0, 480}, 1920, 0, {480, 480, 1440}},
      {{0, 240, 480}, 1920, -960, {1, 1, 480}},
      {{0, 480}, 1920, 100, {580, 1540}},
      {{0, 480}, kEndless, 0, {480, static_cast<int>(kDefaultNoteLength)}},  // the last keeps its length
  };
  for (const auto& c : cases) {
    Sequence* sequence = MakeSequence("Legato", c.length);
    for (Ticks p : c.positions) AddNote(sequence, p, 60);
    LegatoLengthInSequence(sequence, c.overlap);
    EXPECT_EQ(Lengths(sequence), c.lengths) << "overlap " << c.overlap;
    EXPECT_EQ(Positions(sequence), c.positions);
  }
}

TEST_F(NoteLengthsTest, LegatoWithTheInRangeSwitchLooksOnlyAtShownNotes) {
  Sequence* sequence = NotesSequence({{0, 60}, {480, 62}, {960, 64}}, 1920);
  for (Event* e = sequence->events; e != nullptr; e = e->Next()) e->flags |= kInRange | kShown;
  // Only kShown is cleared; the note at 480 stays in range, so being hidden is enough to be passed
  // over.
  sequence->events->Next()->flags &= static_cast<std::uint16_t>(~kShown);
  TheEditModule().filter.onlyInRange = true;
  LegatoLengthInSequence(sequence, 0);
  EXPECT_EQ(Lengths(sequence)[0], 960) << "the hidden note at 480 does not end it";
}

TEST_F(NoteLengthsTest, LegatoLeavesNoGapAndNoOverlapBetweenTheNotesOfAMelody) {
  // The fixed seed repeats the same melodies on each run, though another standard library may draw
  // different positions from it.
  std::mt19937 random(11);
  for (int round = 0; round < 30; ++round) {
    const Ticks length = 7680;
    Sequence* sequence = MakeSequence("Melody", length);
    std::uniform_int_distribution<Ticks> position(0, length - 1);
    for (int i = 0; i < 40; ++i) AddNote(sequence, position(random), 60);
    LegatoLengthInSequence(sequence, 0);
    const Event* previous = nullptr;
    for (const Event* e = sequence->events; e != nullptr; e = e->Next()) {
      // Random positions can coincide. Notes sharing one are skipped here, and the last of them is
      // compared with the next later note.
      if (previous != nullptr && previous->position < e->position) {
        EXPECT_EQ(previous->position + static_cast<Ticks>(previous->length), e->position) << "round " << round;
      }
      previous = e;
    }
    EXPECT_EQ(previous->position + static_cast<Ticks>(previous->length), length) << "the last one ends the loop";
  }
}

TEST_F(NoteLengthsTest, QuantizeLengthMovesTheEndToTheNearestGridPoint) {
  project()->grid = BuiltInGrid(kQuarterNotes);
  // Grid points are 960 ticks apart. 100 + 700 ends at 800, goes to 960 and leaves 860. 100 + 380
  // ends at 480, exactly halfway, and goes down to 0; that lies before the note's start, so the
  // length becomes 1, the least allowed.
  const struct {
    Ticks position;
    std::uint32_t length, quantized;
  } cases[] = {{100, 700, 860}, {100, 380, 1}, {0, 1500, 1920}, {960, 10, 1}};
  for (const auto& c : cases) {
    Sequence* sequence = MakeSequence("Q", 3840);
    AddNote(sequence, c.position, 60)->length = c.length;
    QuantizeLengthInSequence(sequence, project()->grid);
    EXPECT_EQ(sequence->events->length, c.quantized) << c.position << " + " << c.length;
  }
}

TEST_F(NoteLengthsTest, QuantizeLengthFromTheMenuUndoesInOne) {
  project()->grid = BuiltInGrid(kQuarterNotes);
  Part* part = SelectedPart({100});
  part->sequence->events->length = 700;
  EXPECT_EQ(DoUserFunc(kQuantizeLengthCode), Outcome::Done);
  EXPECT_EQ(Lengths(part->sequence), std::vector<int>{860});
  EXPECT_STREQ(project()->undo.text, "Quantize Length");
  Undo(project());
  EXPECT_EQ(Lengths(part->sequence), std::vector<int>{700});
}

TEST_F(NoteLengthsTest, NoteOffAtEndsEveryNoteAtOnePlace) {
  Sequence* sequence = NotesSequence({{0, 60}, {1000, 60}, {3840, 60}, {5000, 60}}, 7680);
  AddEvent(sequence, kControllerEvent, 10, MidiWord(0xB0, 7, 1));
  NoteOffAtInSequence(sequence, 7680 - 3840);  // bar 3 on a part from bar 2
  // The controller at 10 comes second in the list. The note at 1000 gets 3840 - 1000 = 2840; those
  // starting at or after the place get 1.
  EXPECT_EQ(Lengths(sequence), (std::vector<int>{3840, 0, 2840, 1, 1})) << "the controller keeps its length";
}

}  // namespace
}  // namespace velto::test
