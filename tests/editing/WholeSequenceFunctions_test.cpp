// Make Cycle, Check Sysex Events, Match to Current Grid and the Extractor
// on whole sequences: what they make, what they leave, what they tell.
#include <algorithm>
#include <cstring>
#include <random>
#include <tuple>

#include "FunctionFixture.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Event.h"
#include "model/objects/PlayerId.h"

namespace velto::test {
namespace {

// Runs functions that rework whole sequences on parts selected in the fixture's song, then reads
// the sequences back. Some go through DoUserFunc by their code; others call CollectCycle or
// ExtractEvents directly, to pass a range, a kind or the wish for parts. SetUp makes the fixture's
// song the FunctionComposition once the base set-up has run. What the Extractor makes is found
// through the done flag, and FieldsOf turns an event list into tuples that can be compared or
// sorted.
class WholeSequenceTest : public FunctionTest {
 protected:
  void SetUp() override {
    FunctionTest::SetUp();
    FunctionComposition = song_;
  }
  // Event and data point at each other through sysex and owner, and both links are set here. The
  // data is made for the size of the bytes before they are copied in.
  Event* AddSysex(Sequence* sequence, Ticks position, std::vector<std::uint8_t> bytes) {
    Event* event = AddEvent(sequence, kSysexEvent, position, 0);
    SysexData* data = NewSysexData(static_cast<std::int32_t>(bytes.size()), false);
    std::memcpy(data->Bytes(), bytes.data(), bytes.size());
    data->byteCount = static_cast<std::int32_t>(bytes.size());
    data->owner = event;
    event->sysex = data;
    return event;
  }
  // The sequences that carry the done flag, in the project's order.
  std::vector<Sequence*> DoneSequences() const {
    std::vector<Sequence*> done;
    for (Sequence* s = project()->sequences; s != nullptr; s = s->Next()) {
      if (SequenceDone(s)) done.push_back(s);
    }
    return done;
  }
  using Fields = std::tuple<Ticks, int, std::uint32_t, PlayerId>;
  // Position leads the tuple, so sorted fields run by time. Sysex bytes are not among the fields,
  // so a difference there would go unnoticed.
  static std::vector<Fields> FieldsOf(const Sequence* sequence) {
    std::vector<Fields> fields;
    for (const Event* e = sequence->events; e != nullptr; e = e->Next()) {
      fields.emplace_back(e->position, e->type, e->data, e->player);
    }
    return fields;
  }
};

TEST_F(WholeSequenceTest, MakeCyclePlaysTheLoopBetweenTheLocatorsIntoItsSequence) {
  song_->leftLocator = 3840;
  song_->rightLocator = 3 * 3840;
  RecomputeCompositionCursors(song_);
  // The locators enclose 3840 to 11520, which is 7680 ticks or two passes of the sequence. Its
  // note at 0 falls at 3840 and 7680 in the song; less the left locator, that gives 0 and 3840.
  Part* part = SelectedPart({0}, 3840, 0);
  EXPECT_EQ(DoUserFunc(kMakeCycleCode), Outcome::Done);
  EXPECT_EQ(part->sequence->length, 7680);
  EXPECT_EQ(Positions(part->sequence), (std::vector<Ticks>{0, 3840}));
  EXPECT_EQ(part->start, 0) << "the part keeps its place";
  EXPECT_STREQ(project()->undo.text, "Make cycle");
  Undo(project());
  EXPECT_EQ(part->sequence->length, 3840);
  EXPECT_EQ(Positions(part->sequence), std::vector<Ticks>{0});
}

TEST_F(WholeSequenceTest, MakeCycleOfASequenceThatCannotLoopTakesOnePass) {
  song_->leftLocator = 0;
  song_->rightLocator = 7680;
  // None of these lengths gives a pass that could repeat, so events are taken once at their own
  // positions: 100 lies within 0 to 7680 and stays, 9000 lies past the end and is left out.
  for (const Ticks length : {Ticks{0}, Ticks{-5}, kEndless}) {
    Sequence* sequence = MakeSequence("Once", 3840);
    AddNote(sequence, 100, 60);
    AddNote(sequence, 9000, 60);  // beyond the right locator
    sequence->length = length;
    const Sequence collected = CollectCycle(*SelectedPartOf(sequence, 0), 0, 7680);
    EXPECT_EQ(Positions(&collected), std::vector<Ticks>{100}) << "length " << length;
    // ClearSequence needs a Sequence it may change and collected is const, hence the copy.
    // Clearing waits until collected has been read for the last time.
    Sequence holding = collected;
    ClearSequence(&holding);
  }
}

TEST_F(WholeSequenceTest, MakeCycleWithoutARightLocatorOrACycleLengthChangesNothing) {
  Part* part = SelectedPart({0, 480});
  song_->rightLocator = kEndless;
  EXPECT_EQ(DoUserFunc(kMakeCycleCode), Outcome::Done);
  // Equal locators make a cycle of 0 ticks. Both calls answer Done as a successful one does, so
  // only the notes, the length and the message show that nothing was made.
  song_->leftLocator = song_->rightLocator = 3840;
  RecomputeCompositionCursors(song_);
  EXPECT_EQ(DoUserFunc(kMakeCycleCode), Outcome::Done);
  EXPECT_EQ(Positions(part->sequence), (std::vector<Ticks>{0, 480}));
  EXPECT_EQ(part->sequence->length, 3840);
  EXPECT_TRUE(ShowedMessage("The cycle has no length"));
}

TEST_F(WholeSequenceTest, MakeCycleCountsPassesFromAPartThatStartsLate) {
  Sequence* sequence = MakeSequence("Late", 960);
  AddNote(sequence, 0, 60);
  AddNote(sequence, 480, 62);
  SelectedPartOf(sequence, 100000);
  // The range starts 5280 ticks into the part, halfway through its sixth pass, and ends at 6720.
  // Notes at 5280, 5760 and 6240 become 0, 480 and 960; the one at 6720 sits on the end and is
  // excluded.
  const Sequence collected = CollectCycle(*sequence->parts, 100000 + 5 * 960 + 480, 100000 + 7 * 960);
  EXPECT_EQ(Positions(&collected), (std::vector<Ticks>{0, 480, 960}));
  Sequence holding = collected;
  ClearSequence(&holding);
}

TEST_F(WholeSequenceTest, CheckSysexEventsReportsSoundMessagesBriefly) {
  Sequence* sequence = MakeSequence("Sysex", 3840);
  for (Ticks p : {0, 480, 960}) AddSysex(sequence, p, {0xF0, 0x43, 0x10, 0x4C, 0xF7});
  SelectedPartOf(sequence, 0);
  // A second selected part without sysex events must not alter the count of 3.
  SelectedPartOf(MakeSequence("Quiet", 3840), 0, 1);
  EXPECT_EQ(DoUserFunc(kCheckSysexEventsCode), Outcome::Done);
  EXPECT_TRUE(ShowedMessage("Checked 3 sysex events : Everything OK"));
  Messages().clear();
  // With its part unselected, the sysex sequence is no longer looked at and only "Quiet" remains,
  // which has nothing to report.
  sequence->parts->flags &= static_cast<std::uint16_t>(~kSelected);
  EXPECT_EQ(DoUserFunc(kCheckSysexEventsCode), Outcome::Done);
  EXPECT_TRUE(Messages().empty()) << "without sysex events nothing is shown";
}

TEST_F(WholeSequenceTest, MatchToCurrentGridAddsTheGridAndUndoesInOne) {
  Part* part = SelectedPart({0}, 960);
  EXPECT_EQ(DoUserFunc(kMatchToCurrentGridCode), Outcome::Done);
  // Four points of 240 ticks fill the 960-tick sequence. Position 0 appears once although a note
  // was there already, and the end at 960 gets no event.
  EXPECT_EQ(Positions(part->sequence), (std::vector<Ticks>{0, 240, 480, 720})) << "the 1/16 grid over one beat";
  EXPECT_STREQ(project()->undo.text, "Match to Current Grid");
  Undo(project());
  EXPECT_EQ(Positions(part->sequence), std::vector<Ticks>{0});
}

TEST_F(WholeSequenceTest, ExtractorByPlayerNamesTheSequencesAfterThePlayersAndKeepsTheSource) {
  Sequence* source = MakeSequence("Band", 3840);
  AddEvent(source, kNoteEvent, 0, MidiWord(0x90, 60, 100), 1);
  AddEvent(source, kNoteEvent, 480, MidiWord(0x90, 62, 100), 2);
  AddEvent(source, kNoteEvent, 960, MidiWord(0x90, 64, 100), 1);
  AddEvent(source, kTempoEvent, 0, 120000);
  SelectedPartOf(source, 0);
  const std::vector<Fields> before = FieldsOf(source);
  ExtractEvents(kExtractByPlayer, false);
  EXPECT_EQ(FieldsOf(source), before);
  const std::vector<Sequence*> made = DoneSequences();
  ASSERT_EQ(made.size(), 3u);
  char first[256], second[256];
  PlayerName(1, first, kPartPlayerContext);
  PlayerName(2, second, kPartPlayerContext);
  std::vector<std::string> names;
  for (const Sequence* s : made) names.emplace_back(s->name);
  std::sort(names.begin(), names.end());
  // Sequence names hold the first 15 characters of a player's name, so the expected ones are cut
  // alike. Both lists are sorted because the order of the new sequences is not part of the check.
  std::vector<std::string> expected = {std::string(first).substr(0, 15), std::string(second).substr(0, 15), "Others"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  for (const Sequence* s : made) {
    if (std::strcmp(s->name, "Others") == 0) {
      EXPECT_EQ(s->length, kEndless);
      EXPECT_EQ(EventCount(s), 1) << "the tempo event";
    } else {
      EXPECT_EQ(s->length, 3840);
    }
  }
}

TEST_F(WholeSequenceTest, ExtractorByKeyMakesPartsOnTheTracksAboveTheHighest) {
  Sequence* source = NotesSequence({{0, 60}, {480, 64}, {960, 60}});
  source->length = 1920;
  std::strcpy(source->name, "Bass");
  Part* part = SelectedPartOf(source, 3840, 5);
  // The part is 7680 ticks long over a sequence of 1920, so the new parts must take their end from
  // the part and not from the sequence's length.
  part->end = 3840 + 7680;
  ExtractEvents(kExtractByKey, true);
  const std::vector<Sequence*> made = DoneSequences();
  ASSERT_EQ(made.size(), 2u);
  int parts = 0;
  for (const Part* p = song_->parts; p != nullptr; p = p->Next()) {
    if (p == part) continue;
    ++parts;
    EXPECT_TRUE(p->track == 6 || p->track == 7);
    EXPECT_EQ(p->start, 3840);
    EXPECT_EQ(p->end, 3840 + 7680);
    EXPECT_EQ(song_->trackPlayers[p->track], OwnPlayerId) << "Part's Player";
    // Byte 1 of the MIDI word is the key. Each new sequence holds a single key, so its first event
    // tells which track and name to expect.
    const int firstKey = MidiWordByte(p->sequence->events->data, 1);
    EXPECT_EQ(p->track, firstKey == 60 ? 6 : 7);
    EXPECT_STREQ(p->sequence->name, firstKey == 60 ? "Bass-C3" : "Bass-E3");
  }
  EXPECT_EQ(parts, 2);
}

TEST_F(WholeSequenceTest, ExtractorOverTwoPartsCountsEveryNewSequence) {
  SelectedPartOf(NotesSequence({{0, 60}, {10, 61}, {20, 62}}), 0, 0);
  SelectedPartOf(NotesSequence({{0, 70}, {10, 71}, {20, 72}}), 0, 1);
  ExtractEvents(kExtractByKey, false);
  EXPECT_EQ(DoneSequences().size(), 6u);
  EXPECT_EQ(song_->parts->Next()->Next(), nullptr) << "no new parts unless asked";
}

TEST_F(WholeSequenceTest, ExtractorClassesTogetherHoldEveryEventExactlyOnce) {
  std::mt19937 random(17);
  for (const std::int32_t kind : {std::int32_t{kExtractByPlayer}, std::int32_t{kExtractByKey}}) {
    for (int round = 0; round < 8; ++round) {
      Sequence* source = MakeSequence("Mix", 3840);
      std::uniform_int_distribution<int> type(0, 9), byte(0, 127), player(0, 200), position(0, 3839);
      for (int i = 0; i < 300; ++i) {
        const int t = type(random);
        AddEvent(source, t, position(random),
                 MidiWord(static_cast<std::uint8_t>(0x90), static_cast<std::uint8_t>(byte(random)), 1),
                 static_cast<PlayerId>(player(random)));
      }
      Part* part = SelectedPartOf(source, 0);
      const std::vector<Fields> before = FieldsOf(source);
      ExtractEvents(kind, false);
      std::vector<Fields> together;
      for (const Sequence* s : DoneSequences()) {
        const std::vector<Fields> f = FieldsOf(s);
        together.insert(together.end(), f.begin(), f.end());
      }
      // Extraction regroups events by class, so both sides are sorted before comparing. A lost
      // event or one put in two classes makes the lists differ.
      std::vector<Fields> sorted = before;
      std::sort(sorted.begin(), sorted.end());
      std::sort(together.begin(), together.end());
      EXPECT_EQ(together, sorted) << "kind " << kind << " round " << round;
      EXPECT_EQ(FieldsOf(source), before);
      // The extra one leaves room for a sequence beside the classes. Should a round draw more
      // players or keys than the limit, the comparison above still demands that their events turn
      // up somewhere.
      EXPECT_LE(DoneSequences().size(), static_cast<std::size_t>(kMostExtractClasses + 1));
      // Unselected, this round's part stays out of the next extraction, which would otherwise take
      // in its events as well.
      part->flags &= static_cast<std::uint16_t>(~kSelected);
    }
  }
}

}  // namespace
}  // namespace velto::test
