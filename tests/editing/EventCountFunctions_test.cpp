// Delete Doubles, Repeat/Echo/Fill and Thinner: which events go, which come,
// and the laws they keep over random sequences.
#include <algorithm>
#include <random>
#include <set>
#include <tuple>

#include "FunctionFixture.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"

namespace velto::test {
namespace {

// Tests call the functions directly or through DoUserFunc, then read the event list back in list
// order as positions, keys or data bytes. Where the input is random the expected list is not
// spelled out; the tests check laws that hold for whatever input came up.
class EventCountTest : public FunctionTest {
 protected:
  // Picks one byte out of the data word of each event. Byte 2 of a note is its velocity, so
  // MidiWord(0x90, 60, 100) gives 100.
  static std::vector<int> Values(const Sequence* sequence, int byte) {
    std::vector<int> values;
    for (const Event* e = sequence->events; e != nullptr; e = e->Next()) values.push_back(MidiWordByte(e->data, byte));
    return values;
  }
  // A random sequence of notes, controllers and pitch bends on few positions,
  // so that doubles are common.
  Sequence* RandomSequence(std::mt19937& random, int count) {
    Sequence* sequence = MakeSequence("Random", 3840);
    // These ranges make doubles certain to be common. With 8 positions and 4 keys there are at
    // most 32 notes that differ in what is compared, since channel and velocity do not count.
    // Widening the ranges would weaken the tests that build on this.
    std::uniform_int_distribution<int> position(0, 7), kind(0, 2), byte(0, 3), channel(0, 1);
    for (int i = 0; i < count; ++i) {
      const int k = kind(random);
      const int type = k == 0 ? kNoteEvent : k == 1 ? kControllerEvent : kPitchBendEvent;
      // The channel goes into the low four bits of the status byte: a note on channel value 1
      // becomes 0x90 | 1 = 0x91.
      const std::uint8_t status = static_cast<std::uint8_t>((k == 0 ? 0x90 : k == 1 ? 0xB0 : 0xE0) | channel(random));
      AddEvent(sequence, type, position(random) * 120,
               MidiWord(status, static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random))));
    }
    return sequence;
  }
  using Compared = std::tuple<Ticks, int, std::uint32_t>;
  // The key under which two events count as doubles. The mask depends on the type, so the type has
  // to be in the tuple as well: equal masked words of two types mean different things. The player
  // is left out, which is enough here because the random events all have player 0.
  static Compared ComparedOf(const Event& e) {
    return {e.position, e.type, MaskMidiWord(e.data, DoublesMask(e.type))};
  }
};

TEST_F(EventCountTest, DoublesAreEqualInWhatTheirTypeCompares) {
  // Both events of a case lie at tick 480, so position never tells them apart. A `left` of 1 means
  // the pair are doubles, 2 that both stay. In the track mute case the words differ in bit 16
  // alone, and that bit is not compared.
  const struct {
    int type;
    std::uint32_t first, second;
    int left;
  } cases[] = {
      {kNoteEvent, MidiWord(0x90, 60, 100), MidiWord(0x91, 60, 64), 1},  // channel and velocity not compared
      {kNoteEvent, MidiWord(0x90, 60, 100), MidiWord(0x90, 61, 100), 2},
      {kControllerEvent, MidiWord(0xB0, 7, 1), MidiWord(0xB0, 7, 99), 1},
      {kControllerEvent, MidiWord(0xB0, 7, 1), MidiWord(0xB0, 10, 1), 2},
      {kPitchBendEvent, MidiWord(0xE0, 0, 64), MidiWord(0xE0, 0, 65), 2},
      {kPitchBendEvent, MidiWord(0xE0, 0, 64), MidiWord(0xE1, 0, 64), 1},
      {kTrackMuteEvent, 0x00000003, 0x00010003, 1},
      {kTempoEvent, 120000, 120000, 1},
      {kTempoEvent, 120000, 120001, 2},
      {kSysexEvent, 0, 0, 2},  // never compared
  };
  for (const auto& c : cases) {
    Sequence* sequence = MakeSequence("Doubles", 3840);
    AddEvent(sequence, c.type, 480, c.first);
    AddEvent(sequence, c.type, 480, c.second);
    DeleteDoublesInSequence(sequence);
    EXPECT_EQ(EventCount(sequence), c.left) << "type " << c.type;
    // This also holds where both events stay, because an event inserted at an equal position goes
    // behind the one already there.
    EXPECT_EQ(sequence->events->data, c.first) << "the first stays";
  }
}

TEST_F(EventCountTest, DeleteDoublesFromTheMenuReportsEachSequence) {
  Sequence* sequence = MakeSequence("Drums", 3840);
  AddEvent(sequence, kNoteEvent, 480, MidiWord(0x90, 60, 100));
  AddEvent(sequence, kNoteEvent, 480, MidiWord(0x91, 60, 64));
  AddEvent(sequence, kNoteEvent, 960, MidiWord(0x90, 60, 64));
  SelectedPartOf(sequence, 0);
  // A second selected part whose sequence has no events, so the command has a sequence on which it
  // must stay silent.
  SelectedPartOf(MakeSequence("Clean", 3840), 3840, 1);
  EXPECT_EQ(DoUserFunc(kDeleteDoublesCode), Outcome::Done);
  EXPECT_EQ(Positions(sequence), (std::vector<Ticks>{480, 960}));
  // At 480 the first note stays with velocity 100. The note at 960 has the same key, but another
  // position makes it no double, so its 64 is still there.
  EXPECT_EQ(Values(sequence, 2), (std::vector<int>{100, 64}));
  EXPECT_TRUE(ShowedMessage("Drums -> 1 events deleted"));
  EXPECT_FALSE(ShowedMessage("Clean -> 0 events deleted")) << "nothing to say without doubles";
  Undo(project());
  EXPECT_EQ(EventCount(sequence), 3);
}

TEST_F(EventCountTest, DeleteDoublesSparesEventsOutsideTheFilter) {
  Sequence* sequence = MakeSequence("Filtered", 3840);
  AddEvent(sequence, kNoteEvent, 0, MidiWord(0x90, 60, 100))->flags |= kSelected;
  AddEvent(sequence, kNoteEvent, 0, MidiWord(0x90, 60, 90));
  AddEvent(sequence, kNoteEvent, 0, MidiWord(0x90, 60, 80))->flags |= kSelected;
  // With this filter the unselected middle note is neither deleted nor compared. The third note is
  // measured against the first, both selected, and goes; the first and the middle one remain.
  TheEditModule().filter.onlySelected = true;
  EXPECT_EQ(DeleteDoublesInSequence(sequence), 1);
  EXPECT_EQ(EventCount(sequence), 2);
}

TEST_F(EventCountTest, DeleteDoublesLeavesNoTwoEqualEventsAndIsIdempotent) {
  // The fixed seed makes a failing round come back when the test is run again.
  std::mt19937 random(3);
  for (int round = 0; round < 30; ++round) {
    Sequence* sequence = RandomSequence(random, 80);
    // A set folds doubles together, so it already describes what should be left after the
    // deletion.
    std::set<Compared> before;
    for (const Event* e = sequence->events; e != nullptr; e = e->Next()) before.insert(ComparedOf(*e));
    const int count = EventCount(sequence);
    const int deleted = DeleteDoublesInSequence(sequence);
    EXPECT_EQ(EventCount(sequence), count - deleted);
    std::set<Compared> after;
    for (const Event* e = sequence->events; e != nullptr; e = e->Next()) {
      // insert() reports false in `second` when an equal key is already in the set, which here
      // means that two doubles survived.
      EXPECT_TRUE(after.insert(ComparedOf(*e)).second) << "round " << round << ": a double is left";
    }
    EXPECT_EQ(after, before) << "every kind of event is still there once";
    EXPECT_EQ(DeleteDoublesInSequence(sequence), 0) << "a second run finds nothing";
    ExpectEvents(*sequence);
  }
}

TEST_F(EventCountTest, RepeatAddsCopiesAtTheIntervalWithTheOffsetsAdded) {
  const struct {
    Ticks interval, length;
    std::int32_t count, value2;
    std::vector<Ticks> positions;
    std::vector<int> velocities;
  } cases[] = {
      {480, 3840, 3, -20, {0, 480, 960, 1440}, {100, 80, 60, 40}},
      {960, 3840, kFillRepeats, 0, {0, 960, 1920, 2880}, {100, 100, 100, 100}},
      {1000, 2500, 5, 50, {0, 1000, 2000}, {100, 127, 127}},  // limited at each step; none reaches the end
      {480, kEndless, 2, 0, {0, 480, 960}, {100, 100, 100}},
  };
  for (const auto& c : cases) {
    Sequence* sequence = MakeSequence("Echo", c.length);
    AddNote(sequence, 0, 60);
    // The last two arguments are added to data bytes 1 and 2. They add up from copy to copy: with
    // -20 the velocities run 100, 80, 60, 40. With 50 the first copy would be 150 and is held at
    // 127, and so is the next.
    EXPECT_TRUE(RepeatInSequence(sequence, c.interval, c.count, 0, c.value2));
    EXPECT_EQ(Positions(sequence), c.positions) << "interval " << c.interval;
    EXPECT_EQ(Values(sequence, 2), c.velocities);
    // Index 1 is the first copy, which must take over the length of the original. The modulo would
    // fall back to the original if a case had a single position.
    EXPECT_EQ(Lengths(sequence)[1 % c.positions.size()], static_cast<int>(kDefaultNoteLength));
  }
}

TEST_F(EventCountTest, RepeatRepeatsOnlyTheOriginalsAndOnlyChannelMessages) {
  Sequence* sequence = MakeSequence("Mixed", 1920);
  AddNote(sequence, 0, 60);
  AddNote(sequence, 240, 62);
  AddEvent(sequence, kTempoEvent, 0, 120000);
  EXPECT_TRUE(RepeatInSequence(sequence, 480, kFillRepeats, 1, 0));
  // The note at 0 is copied to 480, 960 and 1440, the note at 240 to 720, 1200 and 1680. Copies
  // are not copied again, or there would be more than nine events.
  EXPECT_EQ(EventCount(sequence), 3 + 3 + 3) << "each note three times more, the tempo not at all";
  // The last event is the third copy of key 62, at 1680: 62 + 3 = 65.
  EXPECT_EQ(Keys(sequence).back(), 65) << "the key moves up by one per repetition";
  ExpectEvents(*sequence);
}

TEST_F(EventCountTest, TheAutomaticIntervalIsTheLatestEndOnTheGrid) {
  project()->grid = BuiltInGrid(0);  // quarter notes
  Sequence* sequence = MakeSequence("Auto", 3840);
  AddNote(sequence, 0, 60)->length = 400;
  AddNote(sequence, 300, 60)->length = 400;
  AddEvent(sequence, kControllerEvent, 650, MidiWord(0xB0, 7, 1));
  // The notes end at 400 and 700, and the controller at 650 has no length. The latest end, 700, is
  // rounded up to the next quarter note, 960.
  EXPECT_EQ(AutomaticInterval(sequence, project()->grid), 960);
  char text[256];
  ShowRepeatCountText(0, text);
  EXPECT_STREQ(text, "Fill");
  ShowRepeatCountText(12, text);
  // The number is set to the right in a field of six characters.
  EXPECT_STREQ(text, "    12");
}

TEST_F(EventCountTest, ThinnerDeletesTheMiddleOfCloseRuns) {
  Sequence* sequence = MakeSequence("Volume", 3840);
  const Ticks positions[] = {0, 10, 20, 30, 1000};
  // The values 1 to 5 all differ, so the deletions come from closeness and not from repeated
  // values.
  for (int i = 0; i < 5; ++i) AddEvent(sequence, kControllerEvent, positions[i], MidiWord(0xB0, 7, static_cast<std::uint8_t>(i + 1)));
  AddEvent(sequence, kControllerEvent, 15, MidiWord(0xB0, 10, 1));  // another controller
  AddEvent(sequence, kControllerEvent, 25, MidiWord(0xB0, 7, 9), 5);  // another player
  // The choice names type, player, controller and factor. Within 100 ticks the events at 0, 10, 20
  // and 30 form a run; its ends stay and 10 and 20 go. The event at 1000 stands alone.
  const ThinnerChoice choice{kControllerEvent, 0, 7, 100};
  EXPECT_EQ(ThinSequence(sequence, choice), 2);
  EXPECT_EQ(Positions(sequence), (std::vector<Ticks>{0, 15, 25, 30, 1000}));
}

TEST_F(EventCountTest, ThinnerKeepsAChangedValueFarFromTheKeptOne) {
  Sequence* sequence = MakeSequence("Steps", 3840);
  for (const auto& [p, v] : std::vector<std::pair<Ticks, int>>{{0, 1}, {100, 1}, {150, 2}, {190, 3}}) {
    AddEvent(sequence, kControllerEvent, p, MidiWord(0xB0, 7, static_cast<std::uint8_t>(v)));
  }
  // Distance counts from the last kept event, not from the neighbour. 150 is 50 ticks after the
  // deleted 100 but 150 after the kept 0, more than the factor of 60. 190 is close to 150, yet
  // stays as the last of its run.
  EXPECT_EQ(ThinSequence(sequence, ThinnerChoice{kControllerEvent, 0, 7, 60}), 1);
  EXPECT_EQ(Positions(sequence), (std::vector<Ticks>{0, 150, 190})) << "100 repeats 0's value; 150 is new and far";
}

TEST_F(EventCountTest, ThinnerWithItsStartValuesDeletesNothing) {
  Sequence* sequence = MakeSequence("Untouched", 3840);
  // Twenty equal events 5 ticks apart, on the controller and player that the second call names, so
  // there the factor of 0 alone keeps them.
  for (Ticks p = 0; p < 100; p += 5) AddEvent(sequence, kControllerEvent, p, MidiWord(0xB0, 0, 1));
  const EventCountOptions& start = TheEventCountOptions();
  EXPECT_EQ(ThinSequence(sequence, ThinnerChoice{start.thinType, start.thinPlayer, start.thinController, start.thinFactor}), 0);
  EXPECT_EQ(ThinSequence(sequence, ThinnerChoice{kControllerEvent, 0, 0, 0}), 0) << "factor 0";
  EXPECT_EQ(EventCount(sequence), 20);
}

TEST_F(EventCountTest, ThinnerNeverAddsAnEventAndKeepsTheLastOfEveryRun) {
  std::mt19937 random(5);
  for (int round = 0; round < 30; ++round) {
    Sequence* sequence = MakeSequence("Dense", 3840);
    std::uniform_int_distribution<Ticks> position(0, 3839);
    std::uniform_int_distribution<int> value(0, 3);
    for (int i = 0; i < 60; ++i) {
      AddEvent(sequence, kControllerEvent, position(random), MidiWord(0xB0, 7, static_cast<std::uint8_t>(value(random))));
    }
    // Position and data together identify an event, so one that was moved or given another value
    // would be missing here too.
    std::multiset<std::pair<Ticks, std::uint32_t>> before;
    for (const Event* e = sequence->events; e != nullptr; e = e->Next()) before.emplace(e->position, e->data);
    // Both ends are noted before thinning, because afterwards the list can no longer tell what
    // stood there.
    const Ticks first = sequence->events->position;
    const Ticks last = sequence->LastEvent()->position;
    const int deleted = ThinSequence(sequence, ThinnerChoice{kControllerEvent, 0, 7, 200});
    EXPECT_EQ(EventCount(sequence), 60 - deleted);
    for (const Event* e = sequence->events; e != nullptr; e = e->Next()) {
      EXPECT_GT(before.count({e->position, e->data}), 0u) << "no event that was not there";
    }
    EXPECT_EQ(sequence->LastEvent()->position, last);
    EXPECT_EQ(sequence->events->position, first);
    ExpectEvents(*sequence);
  }
}

}  // namespace
}  // namespace velto::test
