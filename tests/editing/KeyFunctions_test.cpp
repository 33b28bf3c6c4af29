// Key Shaker, Key Replacer and Substitute: which keys the notes end up
// with, what stays, and the order of the list afterwards.
#include <algorithm>
#include <random>

#include "FunctionFixture.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Clipboards.h"
#include "model/objects/Event.h"

namespace velto::test {
namespace {

using KeyFunctionsTest = FunctionTest;

// Rotating left gives each note the key of the next one and the last note the first key, so 60 64
// 67 becomes 64 67 60. Only keys travel: the first note gets a length of its own to show that
// lengths do not follow them.
TEST_F(KeyFunctionsTest, KeyShakerRearrangesTheKeysAmongTheNotes) {
  const struct {
    std::int32_t mode;
    std::vector<int> keys;
  } cases[] = {{kShakeRotateLeft, {64, 67, 60}}, {kShakeRotateRight, {67, 60, 64}}, {kShakeReverse, {67, 64, 60}}};
  for (const auto& c : cases) {
    Sequence* sequence = NotesSequence({{0, 60}, {480, 64}, {960, 67}});
    sequence->events->length = 100;
    ShakeKeysInSequence(sequence, c.mode);
    EXPECT_EQ(Keys(sequence), c.keys) << "mode " << c.mode;
    EXPECT_EQ(Positions(sequence), (std::vector<Ticks>{0, 480, 960})) << "positions stay";
    EXPECT_EQ(sequence->events->length, 100u) << "lengths stay";
  }
}

TEST_F(KeyFunctionsTest, RandomizeUsesEveryKeyOnceBeyondTheOldLimitOf2048Notes) {
  Sequence* single = NotesSequence({{0, 61}});
  ShakeKeysInSequence(single, kShakeRandomize);
  EXPECT_EQ(Keys(single), std::vector<int>{61});

  Sequence* many = MakeSequence("Many", kEndless);
  for (int i = 0; i < 3000; ++i) AddNote(many, i * 10, i % 128);
  std::vector<int> before = Keys(many);
  ShakeKeysInSequence(many, kShakeRandomize);
  std::vector<int> after = Keys(many);
  EXPECT_NE(after, before) << "shuffled";
  // Sorting both lists compares them as sets with repeats, so a lost or doubled key shows whatever
  // the order.
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before) << "every key of the 3000 notes used exactly once";

  Sequence* rotated = MakeSequence("Rotated", kEndless);
  // The last key is 2499 % 100 = 99. Rotating only the first 2048 notes would bring 2047 % 100 =
  // 47 to the front.
  for (int i = 0; i < 2500; ++i) AddNote(rotated, i * 10, i % 100);
  ShakeKeysInSequence(rotated, kShakeRotateRight);
  EXPECT_EQ(Keys(rotated)[0], 2499 % 100) << "the last note's key came to the front";
}

// The rotation alone leaves 64 67 60 at one position, which breaks the key order, so the list is
// sorted again. The final 7 is the controller's number, read from the same data byte as a key.
TEST_F(KeyFunctionsTest, ShakingAChordLeavesTheListInOrderAndOtherEventsAlone) {
  Sequence* sequence = NotesSequence({{0, 60}, {0, 64}, {0, 67}});
  AddEvent(sequence, kControllerEvent, 0, MidiWord(0xB0, 7, 100));
  ShakeKeysInSequence(sequence, kShakeRotateLeft);
  EXPECT_EQ(Keys(sequence), (std::vector<int>{60, 64, 67, 7})) << "the keys sorted at one position again";
  ExpectEvents(*sequence);
}

TEST_F(KeyFunctionsTest, KeyShakerThroughTheFrameShakesASharedSequenceOnceAndUndoes) {
  Sequence* shared = NotesSequence({{0, 60}, {480, 64}, {960, 67}});
  SelectedPartOf(shared, 0, 0);
  SelectedPartOf(shared, 3840, 1);
  FunctionComposition = song_;
  // Two rotations would give 67 60 64, so the result tells one visit from two.
  RunSequenceFunction([](Sequence* sequence, const Part&) { ShakeKeysInSequence(sequence, kShakeRotateLeft); });
  EXPECT_EQ(Keys(shared), (std::vector<int>{64, 67, 60})) << "rotated once, not twice";
  Undo(project());
  EXPECT_EQ(Keys(shared), (std::vector<int>{60, 64, 67}));
}

// Take returns true only for a press that adds a key. Repeats, releases and presses beyond sixteen
// return false, although a release still removes its key from the list.
TEST_F(KeyFunctionsTest, HeldKeysKeepTheOrderPressedAndAtMostSixteen) {
  HeldKeys held;
  EXPECT_TRUE(held.Take(0x90, 60, 100));
  EXPECT_FALSE(held.Take(0x91, 60, 90)) << "a repeated press, channel not compared";
  EXPECT_TRUE(held.Take(0x90, 67, 80));
  EXPECT_FALSE(held.Take(0x80, 60, 0)) << "a release changes no note";
  ASSERT_EQ(held.Keys().size(), 1u);
  EXPECT_EQ(held.Keys()[0].key, 67);
  EXPECT_FALSE(held.Take(0x90, 67, 0)) << "note-on with velocity 0 releases";
  EXPECT_TRUE(held.Keys().empty());
  for (int k = 0; k < 16; ++k) EXPECT_TRUE(held.Take(0x90, static_cast<std::uint8_t>(40 + k), 100));
  EXPECT_FALSE(held.Take(0x90, 90, 100)) << "a 17th key is ignored";
  EXPECT_EQ(held.Keys().size(), 16u);
}

// Linear mode deals the held keys out in turn, starting over after the last, so the notes get 60
// 67 60 67. Corresponding mode goes by the class of each note, numbered as distinct keys first
// appear: the three 60s are class 0 and get the first held key, 62 is class 1 and gets the second.
// The velocity comes from the held key only when asked for, 50 instead of 100.
TEST_F(KeyFunctionsTest, HeldKeysGoToTheNotesLinearlyOrByCorrespondingKey) {
  HeldKeys chord;
  chord.Take(0x90, 60, 50);
  chord.Take(0x90, 67, 70);
  const struct {
    std::int32_t mode;
    bool velocity;
    std::vector<int> keys;
    int firstVelocity;
  } cases[] = {{kReplaceLinear, false, {60, 67, 60, 67}, 100}, {kReplaceCorresponding, true, {60, 60, 67, 60}, 50}};
  for (const auto& c : cases) {
    Sequence* sequence = NotesSequence({{0, 60}, {480, 60}, {960, 62}, {1440, 60}});
    std::int32_t distinct = 0;
    const std::vector<std::int32_t> classes = KeyClasses(sequence, distinct);
    EXPECT_EQ(distinct, 2);
    EXPECT_EQ(classes, (std::vector<std::int32_t>{0, 0, 1, 0}));
    AssignHeldKeys(sequence, chord, c.mode, c.velocity, classes);
    EXPECT_EQ(Keys(sequence), c.keys) << "mode " << c.mode;
    EXPECT_EQ(MidiWordByte(sequence->events->data, 2), c.firstVelocity);
  }
}

TEST_F(KeyFunctionsTest, HeldKeysReachEveryNoteOfALongSequence) {
  Sequence* sequence = MakeSequence("Long", kEndless);
  for (int i = 0; i < 3000; ++i) AddNote(sequence, i * 10, 60);
  HeldKeys held;
  held.Take(0x90, 48, 100);
  // No classes are passed, as linear mode goes by the note's place alone.
  AssignHeldKeys(sequence, held, kReplaceLinear, false, {});
  const std::vector<int> keys = Keys(sequence);
  EXPECT_TRUE(std::all_of(keys.begin(), keys.end(), [](int k) { return k == 48; })) << "no 2048-note limit";
}

// Each note is replaced by the clipboard notes, placed from its position and given its length. The
// first note gets the clipboard keys as they are, and later ones are transposed by their distance
// from the first: 65 is 3 above 62, so 60 and 64 become 63 and 67 at 960 and 1200. Four new notes
// and the sequence's own controller make five events.
TEST_F(KeyFunctionsTest, SubstitutePutsTheClipboardNotesInPlaceOfEachNote) {
  Sequence& clipboard = EventClipboard();
  AddNote(&clipboard, 0, 60);
  AddNote(&clipboard, 240, 64);
  AddEvent(&clipboard, kControllerEvent, 100, MidiWord(0xB0, 7, 1));  // not a note: skipped
  Sequence* sequence = NotesSequence({{0, 62}, {960, 65}});
  sequence->events->length = 100;
  sequence->events->Next()->length = 300;
  AddEvent(sequence, kControllerEvent, 10, MidiWord(0xB0, 1, 1));
  SubstituteInSequence(sequence, clipboard);
  std::vector<std::pair<Ticks, int>> notes;
  std::vector<int> lengths;
  for (const Event* e = sequence->events; e != nullptr; e = e->Next()) {
    if (e->type != kNoteEvent) continue;
    notes.emplace_back(e->position, MidiWordByte(e->data, 1));
    lengths.push_back(static_cast<int>(e->length));
  }
  EXPECT_EQ(notes, (std::vector<std::pair<Ticks, int>>{{0, 60}, {240, 64}, {960, 63}, {1200, 67}}));
  EXPECT_EQ(lengths, (std::vector<int>{100, 100, 300, 300}));
  EXPECT_EQ(EventCount(sequence), 5) << "the controller stays";
  EXPECT_EQ(sequence->length, 3840);
  ExpectEvents(*sequence);
}

// 3600 + 480 is 4080, past the length of 3840, so the length gives way and the note is kept.
TEST_F(KeyFunctionsTest, SubstitutePastTheLoopEndMakesTheSequenceEndless) {
  AddNote(&EventClipboard(), 0, 60);
  AddNote(&EventClipboard(), 480, 60);
  Sequence* sequence = NotesSequence({{3600, 60}});
  SubstituteInSequence(sequence, EventClipboard());
  EXPECT_EQ(Positions(sequence), (std::vector<Ticks>{3600, 4080}));
  EXPECT_EQ(sequence->length, kEndless);
}

// The clipboard holds only a controller, so the missing notes are noticed before the question is
// put; the command still returns Done.
TEST_F(KeyFunctionsTest, SubstituteWithoutClipboardNotesRefusesAndKeepsTheNotes) {
  Part* part = SelectedPartOf(NotesSequence({{0, 62}, {960, 65}}), 0);
  AddEvent(&EventClipboard(), kControllerEvent, 0, MidiWord(0xB0, 7, 1));
  EXPECT_EQ(DoUserFunc(kSubstituteCode), Outcome::Done);
  EXPECT_EQ(Keys(part->sequence), (std::vector<int>{62, 65}));
  EXPECT_TRUE(ShowedMessage("No notes in the clipboard to substitute with"));
  EXPECT_FALSE(ShowedMessage("Substitute with clipboard Notes ?")) << "nothing to ask";
}

TEST_F(KeyFunctionsTest, SubstituteFromTheMenuAsksFirstAndUndoesInOne) {
  Part* part = SelectedPartOf(NotesSequence({{0, 62}}), 0);
  AddNote(&EventClipboard(), 0, 60);
  AddNote(&EventClipboard(), 0, 64);
  QuestionAnswer() = 1;  // No
  EXPECT_EQ(DoUserFunc(kSubstituteCode), Outcome::Done);
  EXPECT_EQ(Keys(part->sequence), std::vector<int>{62});
  QuestionAnswer() = 0;  // Yes
  EXPECT_EQ(DoUserFunc(kSubstituteCode), Outcome::Done);
  EXPECT_EQ(Keys(part->sequence), (std::vector<int>{60, 64}));
  EXPECT_STREQ(project()->undo.text, "Substitute");
  Undo(project());
  EXPECT_EQ(Keys(part->sequence), std::vector<int>{62});
}

}  // namespace
}  // namespace velto::test
