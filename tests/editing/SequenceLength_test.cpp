// Sequence length changes (repeat, stretch, increase only, cut, rotate,
// shrink; asked or given) and the rename of a sequence.
#include <random>

#include "FunctionFixture.h"
#include "editing/functions/SequenceLength.h"
#include "model/objects/Event.h"

namespace velto::test {
namespace {

// Exercises ChangeSequenceLength by comparing event positions and the sequence's length after each
// change. The letter passed in picks what happens to the events; with kAskHow the function may ask
// instead, and the tests set the reply beforehand through QuestionAnswer and read what was shown
// from Messages. Other tests cover a length of 0, one-tick notes, the selection filter and the
// effect of the hosted editor.
class SequenceLengthTest : public FunctionTest {
 protected:
  Sequence* WithNotes(std::initializer_list<Ticks> positions, Ticks length) {
    Sequence* sequence = MakeSequence("L", length);
    for (Ticks p : positions) AddNote(sequence, p, 60);
    return sequence;
  }
};

TEST_F(SequenceLengthTest, EachWayOfChangingTheLength) {
  // Repeat copies passes 3840 apart and drops what lies past 9600, so 3000 + 7680 is missing.
  // Stretch by 1.5 turns 1001 into 1501.5, cut down to 1501. Rotate folds by the new length: 3000
  // - 2880 = 120 and 5000 - 2880 = 2120.
  const struct {
    const char* what;
    std::vector<Ticks> positions;
    Ticks from, to;
    char how;
    std::vector<Ticks> after;
  } cases[] = {
      {"repeat", {0, 3000}, 3840, 9600, kRepeat, {0, 3000, 3840, 6840, 7680}},
      {"increase only", {0, 3000}, 3840, 9600, kIncreaseOnly, {0, 3000}},
      {"stretch", {1001, 2000}, 3840, 5760, kStretch, {1501, 3000}},
      {"cut at and after the end", {0, 1000, 2880, 3000}, 3840, 2880, kCut, {0, 1000}},
      {"rotate", {100, 3000, 5000}, 7680, 2880, kRotate, {100, 120, 2120}},
      {"shrink", {1000, 3000}, 3840, 1920, kShrink, {500, 1500}},
      {"another letter", {0, 3000}, 3840, 2000, 'x', {0, 3000}},
  };
  for (const auto& c : cases) {
    Sequence* sequence = MakeSequence("L", c.from);
    for (Ticks p : c.positions) AddNote(sequence, p, 60);
    ChangeSequenceLength(sequence, c.to, c.how);
    EXPECT_EQ(Positions(sequence), c.after) << c.what;
    EXPECT_EQ(sequence->length, c.how == 'x' ? c.from : c.to) << c.what;
    ExpectEvents(*sequence);
  }
}

TEST_F(SequenceLengthTest, QuestionsAreAskedOnlyWhenEventsAreConcerned) {
  Sequence* sequence = WithNotes({0, 1000}, 3840);
  // Neither call needs an answer: endless loses nothing, and at 1920 the notes at 0 and 1000 still
  // fit.
  ChangeSequenceLength(sequence, kEndless, kAskHow);
  ChangeSequenceLength(sequence, 1920, kAskHow);
  EXPECT_EQ(sequence->length, 1920);
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  QuestionAnswer() = 1;  // Stretch, then No for the note lengths
  ChangeSequenceLength(sequence, 3840, kAskHow);
  EXPECT_EQ(Positions(sequence), (std::vector<Ticks>{0, 2000}));
  EXPECT_EQ(sequence->events->length, static_cast<std::uint32_t>(kDefaultNoteLength));
  EXPECT_EQ(Messages().front(), "Length increase ...");
  // The second note is now at 2000, past the requested end of 1000, so this change does ask.
  QuestionAnswer() = -1;  // Abort
  ChangeSequenceLength(sequence, 1000, kAskHow);
  EXPECT_EQ(sequence->length, 3840);
}

TEST_F(SequenceLengthTest, ShrinkKeepsNoteLengthsAtLeastOneTick) {
  Sequence* sequence = WithNotes({0, 2000}, 3840);
  // A quarter of one tick would come out as 0; it is held at 1.
  sequence->events->length = 1;
  QuestionAnswer() = 0;  // Yes: note lengths too
  ChangeSequenceLength(sequence, 960, kShrink);
  EXPECT_EQ(sequence->events->length, 1u);
  EXPECT_EQ(Positions(sequence), (std::vector<Ticks>{0, 500}));
}

TEST_F(SequenceLengthTest, ASequenceWithoutLengthIsNeitherStretchedNorRepeated) {
  for (char how : {kStretch, kRepeat}) {
    Sequence* sequence = WithNotes({0}, 3840);
    // Without an old length there is no ratio to stretch by and no pass to repeat. Increase only,
    // tested below, needs neither and still sets 960.
    sequence->length = 0;
    ChangeSequenceLength(sequence, 960, how);
    EXPECT_EQ(sequence->length, 0) << how;
    EXPECT_EQ(Positions(sequence), std::vector<Ticks>{0}) << how;
  }
  Sequence* sequence = WithNotes({0}, 3840);
  sequence->length = 0;
  ChangeSequenceLength(sequence, 960, kIncreaseOnly);
  EXPECT_EQ(sequence->length, 960);
}

TEST_F(SequenceLengthTest, OnlySelectedEventsAreShrunk) {
  Sequence* sequence = WithNotes({1000, 3000}, 3840);
  sequence->events->flags |= kSelected;
  // The unselected note stays at 3000, and the filter must read the same after the call.
  TheEditModule().filter.onlySelected = true;
  ChangeSequenceLength(sequence, 1920, kShrink);
  EXPECT_EQ(Positions(sequence), (std::vector<Ticks>{500, 3000}));
  EXPECT_TRUE(TheEditModule().filter.onlySelected);
  EXPECT_FALSE(TheEditModule().filter.onlyMarked);
}

TEST_F(SequenceLengthTest, StretchByTwoThenShrinkByTwoRestoresEvenPositions) {
  std::mt19937 random(2);
  // The doubled values are even and at most 3838, so they fit the sequence and survive doubling
  // and halving without a remainder.
  std::uniform_int_distribution<Ticks> half(0, 1919);
  for (int round = 0; round < 20; ++round) {
    Sequence* sequence = MakeSequence("Even", 3840);
    for (int i = 0; i < 40; ++i) AddNote(sequence, 2 * half(random), 60);
    const std::vector<Ticks> before = Positions(sequence);
    ChangeSequenceLength(sequence, 7680, kStretch);
    ChangeSequenceLength(sequence, 3840, kShrink);
    EXPECT_EQ(Positions(sequence), before);
  }
}

TEST_F(SequenceLengthTest, TheLengthChangeMarksThePartsInTheArrangementElseResetsTheView) {
  Part* part = SelectedPart({0, 3000});
  // Dropped first, so that a mark found later was set by the length change.
  part->flags &= static_cast<std::uint16_t>(~kChanged);
  Host(kArrangeEditorCode);
  ChangeSequenceLength(part->sequence, 1920, kCut);
  EXPECT_NE(part->flags & kChanged, 0);
  Host(kKeyEditorCode);
  ChangeSequenceLength(part->sequence, 960, kCut);
  EXPECT_TRUE(TheEditModule().visibilityReset);
}

}  // namespace
}  // namespace velto::test
