// The frame of the Sequence-menu functions: which sequences, how often,
// the filter around the cut, undo, and the in-place changes of type,
// player and key with the order they leave.
#include <functional>
#include <string>
#include <vector>

#include "FunctionFixture.h"
#include "editing/functions/Calculation.h"
#include "editing/functions/FunctionEvents.h"
#include "editing/session/RedrawRequests.h"
#include "kernel/messages/Errors.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Event.h"
#include "model/objects/ModelSeams.h"
#include "editing/functions/SequenceLength.h"

namespace velto::test {
namespace {

// Runs the sequence functions against small built sequences and reads back positions, keys, types,
// players and list order to pin down what the shared frame around them promises. A test either
// sends a menu code through DoUserFunc, which brings in the selected parts and the undo, or calls
// a pass directly. Set-up clears the function options and points FunctionComposition at the
// fixture's song, which has to happen before a function looks for selected parts. One test also
// swaps the real-time hold seam for a recorder, to see what a sequence contained around each hold.
class FunctionFrameTest : public FunctionTest {
 protected:
  void SetUp() override {
    FunctionTest::SetUp();
    ResetEventFunctionOptions();
    FunctionComposition = song_;
  }
  // Adds 1 through the frame to the value 'K' selects, so the result counts the visits: a key of
  // 60 reads 61 after one visit and would read 62 if a second selected part brought the sequence
  // round again.
  static void TransposeByOne() {
    ForEachSelectedSequence([](Sequence* sequence, Part& part) {
      CalculateInSequence(sequence, 'K', kCalcAdd, 1, 0, part.start);
      return true;
    });
  }
  Event* AddEvent(Sequence* sequence, int type, Ticks position, std::uint32_t data) {
    Event* event = NewEventWith(type, 0, position, data, 0);
    InsertEvent(sequence, event, nullptr);
    return event;
  }
  static std::vector<int> Types(const Sequence* sequence) {
    std::vector<int> types;
    for (const Event* e = sequence->events; e != nullptr; e = e->Next()) types.push_back(e->type);
    return types;
  }
};

TEST_F(FunctionFrameTest, ASequenceOfTwoSelectedPartsIsProcessedOnce) {
  Sequence* shared = MakeSequence("Shared", 3840);
  AddNote(shared, 0, 60);
  SelectedPartOf(shared, 0, 0);
  SelectedPartOf(shared, 3840, 1);
  Sequence* half = MakeSequence("Half", 3840);
  AddNote(half, 0, 60);
  SelectedPartOf(half, 0, 2);
  AddPart(song_, half, 3, 0, 3840);  // unselected: plays the change too
  TransposeByOne();
  EXPECT_EQ(MidiWordByte(shared->events->data, 1), 61);
  EXPECT_EQ(MidiWordByte(half->events->data, 1), 61);
}

// The two notes go to different 240-tick grid lines, 130 to 240 and 370 to 480, and a single Undo
// brings both back, which works only if one snapshot holds both sequences.
TEST_F(FunctionFrameTest, OneSnapshotNamedAfterTheCommandUndoesEverySequence) {
  Part* first = SelectedPart({130});
  Part* second = SelectedPart({370});
  EXPECT_EQ(DoUserFunc(kQuantizeNotesCode), Outcome::Done);
  EXPECT_EQ(Positions(first->sequence), std::vector<Ticks>{240});
  EXPECT_EQ(Positions(second->sequence), std::vector<Ticks>{480});
  Undo(project());
  EXPECT_EQ(Positions(first->sequence), std::vector<Ticks>{130});
  EXPECT_EQ(Positions(second->sequence), std::vector<Ticks>{370});
}

TEST_F(FunctionFrameTest, WithoutSelectedPartsTheUndoIsDroppedAndNothingChanges) {
  Part* part = SelectedPart({130});
  part->flags &= static_cast<std::uint16_t>(~kSelected);
  // Puts a titled snapshot in place first, so that the empty text below shows the command dropped
  // it and not that there was none.
  TakeUndoSnapshot(project(), part->sequence, false, "Before");
  EXPECT_EQ(DoUserFunc(kQuantizeNotesCode), Outcome::Done);
  EXPECT_EQ(Positions(part->sequence), std::vector<Ticks>{130});
  EXPECT_EQ(project()->undo.text[0], '\0');
  EXPECT_NE(TheEditModule().redrawWord & kRedrawLanes, 0u);
}

TEST_F(FunctionFrameTest, TheMovePassLeavesTheFilterAsItWasAndConcernsOnlySelectedEvents) {
  Part* part = SelectedPart({130, 370});
  // Both notes are in range but only the first is selected, so the selection alone decides: 130
  // moves to 240, while 370 stays although the grid would take it to 480.
  part->sequence->events->flags |= kSelected | kInRange;
  part->sequence->events->Next()->flags |= kInRange;
  TheEditModule().filter = EditFilter{true, true, false};
  QuantizeSequence(part->sequence, kNoteEvent, 100, project()->grid);
  EXPECT_EQ(Positions(part->sequence), (std::vector<Ticks>{240, 370}));
  EXPECT_TRUE(TheEditModule().filter.onlyInRange);
  EXPECT_TRUE(TheEditModule().filter.onlySelected);
  EXPECT_FALSE(TheEditModule().filter.onlyMarked);
}

// What a playing engine could see of a sequence: its events as text.
std::string EventsSeen(const Sequence* sequence) {
  // A note at 130 with key 60 and length 100 reads 130:60/100, and the sequence length follows
  // after the bar. Only position, data byte 1 and the two lengths are in the text, so a change to
  // velocity, player, flags or quantizeShift alone does not show.
  std::string seen;
  for (const Event* e = sequence->events; e != nullptr; e = e->Next()) {
    seen += std::to_string(e->position) + ":" + std::to_string(MidiWordByte(e->data, 1)) + "/" +
            std::to_string(e->length) + " ";
  }
  return seen + "| " + std::to_string(sequence->length);
}

// The holds of one sequence, with what it held when each outer hold began
// and ended: every change must fall between the two. Watches while it
// lives; the seam is given back however the test ends.
class HoldWatch {
 public:
  // The seam is a bare function pointer and can carry no object, so the state is static and only
  // one watch may live at a time. The old function is saved before Hold goes in; the other way
  // round Hold would call itself without end.
  explicit HoldWatch(const Sequence* sequence) {
    watched = sequence;
    atOuterHolds.clear();
    inner = TheModelSeams().realTime.holdSequence;
    TheModelSeams().realTime.holdSequence = Hold;
  }
  ~HoldWatch() {
    TheModelSeams().realTime.holdSequence = inner;
    watched = nullptr;
  }
  HoldWatch(const HoldWatch&) = delete;
  HoldWatch& operator=(const HoldWatch&) = delete;

  // What the sequence held at each outer hold's begin and end, in turn.
  static const std::vector<std::string>& Seen() { return atOuterHolds; }

 private:
  // A begin is recorded before the call is passed on and an end after it, both at hold count 0, so
  // nested holds add nothing. Entries therefore alternate: even indexes are begins, odd ones ends.
  static void Hold(Sequence* sequence, bool on) {
    if (sequence == watched && on && sequence->holdCount == 0) atOuterHolds.push_back(EventsSeen(sequence));
    inner(sequence, on);
    if (sequence == watched && !on && sequence->holdCount == 0) atOuterHolds.push_back(EventsSeen(sequence));
  }
  static inline const Sequence* watched = nullptr;
  static inline void (*inner)(Sequence*, bool) = nullptr;
  static inline std::vector<std::string> atOuterHolds;
};

// Each pass that takes events out, changes them or puts them back, or sets
// the length, does so while the sequence is held, so a playing engine never
// walks a list being relinked nor loops on a length that does not fit the
// events: checked without ThreadSanitizer, by what the sequence held
// whenever its hold began and ended.
TEST_F(FunctionFrameTest, EveryPassChangesTheSequenceOnlyWhileItIsHeld) {
  static const Sequence* changed = nullptr;
  static int changesUnheld = 0;
  // Called from inside a pass for each event it changes, this catches a change made outside a hold
  // even if the text comes out the same.
  const auto noteUnheld = [] { changesUnheld += changed->holdCount == 0 ? 1 : 0; };
  // Undo quantize needs a shift to take back, or it would change nothing and fail the check for
  // that. The shift is set before the hold, which the watch does not notice because quantizeShift
  // is not part of the recorded text.
  const auto allShifted = [](Sequence* s) {
    for (Event* e = s->events; e != nullptr; e = e->Next()) e->quantizeShift = 5;
  };
  const struct {
    const char* what;
    std::function<void(Sequence*)> pass;
  } passes[] = {
      {"move pass", [&](Sequence* s) { MovePass(s, nullptr, [&](Event& e) { noteUnheld(); e.position += 7; }, "Moving"); }},
      {"move pass, untitled", [&](Sequence* s) { MovePass(s, nullptr, [&](Event& e) { noteUnheld(); e.position /= 2; }, nullptr); }},
      {"in-place pass", [&](Sequence* s) {
         InPlacePass(s, nullptr, [&](Event& e) { noteUnheld(); e.data = MidiWord(0x90, 40, 90); }, true);
       }},
      {"quantize", [this](Sequence* s) { QuantizeSequence(s, kNoteEvent, 100, project()->grid); }},
      {"undo quantize", [&](Sequence* s) { allShifted(s); UndoQuantizeSequence(s); }},
      {"stretch", [](Sequence* s) { StretchSequence(s, 1.5, true); }},
      {"length: repeat", [](Sequence* s) { ChangeSequenceLength(s, 7680, kRepeat); }},
      {"length: stretch", [](Sequence* s) {
         ScriptAnswers({1});  // not the note lengths
         ChangeSequenceLength(s, 7680, kStretch);
       }},
      {"length: cut", [](Sequence* s) { ChangeSequenceLength(s, 500, kCut); }},
      {"length: rotate", [](Sequence* s) { ChangeSequenceLength(s, 500, kRotate); }},
      {"length: shrink", [](Sequence* s) {
         ScriptAnswers({0});  // the note lengths too
         ChangeSequenceLength(s, 1920, kShrink);
       }},
  };
  for (const auto& p : passes) {
    SCOPED_TRACE(p.what);
    Sequence* sequence = MakeSequence("Held", 3840);
    for (const Ticks at : {130, 370, 1000, 2000}) AddNote(sequence, at, 60);
    changed = sequence;
    changesUnheld = 0;
    const std::string before = EventsSeen(sequence);
    {
      const HoldWatch watch(sequence);
      p.pass(sequence);
      EXPECT_EQ(ScriptedAnswersLeft(), 0);
      EXPECT_EQ(changesUnheld, 0);
      EXPECT_NE(EventsSeen(sequence), before) << "the pass changed nothing";
      const std::vector<std::string>& seen = HoldWatch::Seen();
      EXPECT_FALSE(seen.empty()) << "no hold taken";
      std::string last = before;
      // With two holds the record has four entries: entry 0 must equal the text before the pass,
      // entry 2 must equal entry 1, and the final text must equal entry 3. A difference is a
      // change made outside the holds.
      for (std::size_t i = 0; i < seen.size(); i += 2) {
        EXPECT_EQ(seen[i], last) << "changed before hold " << i / 2;
        if (i + 1 < seen.size()) last = seen[i + 1];
      }
      EXPECT_EQ(EventsSeen(sequence), last) << "changed after the last hold";
    }
    EXPECT_EQ(sequence->holdCount, 0);
    // Clears what a failed pass left unasked, so it cannot answer the next pass's questions.
    ClearScriptedAnswers();
  }
  changed = nullptr;
}

TEST_F(FunctionFrameTest, CutMarkedEventsKeepsTheirOrderOrFreesThem) {
  Sequence* sequence = MakeSequence("Cut", 3840);
  for (Ticks p : {0, 10, 20, 30}) AddNote(sequence, p, 60)->flags |= kSelected;
  Event* sysex = AddEvent(sequence, kSysexEvent, 15, 0);
  sysex->sysex = NewSysexData(4, true);
  sysex->sysex->owner = sysex;
  sysex->flags |= kSelected;
  // Takes the first note out of the selection, so the cut takes 10, 15, 20 and 30 and leaves 0 and
  // the later 50.
  sequence->events->flags &= static_cast<std::uint16_t>(~kSelected);
  TheEditModule().filter.onlySelected = true;
  Sequence holding{};
  InitSequence(&holding);
  AddNote(sequence, 50, 60);
  Sequence* full = MakeSequence("Full", 3840);
  AddNote(full, 0, 60);
  EXPECT_EQ(CutMarkedEvents(sequence, full), 0) << "a target with events takes none";
  EXPECT_EQ(Positions(sequence).size(), 6u);
  EXPECT_EQ(CutMarkedEvents(sequence, &holding), 4);
  EXPECT_EQ(Positions(&holding), (std::vector<Ticks>{10, 15, 20, 30}));
  EXPECT_EQ(Positions(sequence), (std::vector<Ticks>{0, 50}));
  // Back again, then freed with the sysex bytes (the object check finds no orphan).
  for (Event* e = holding.events; e != nullptr;) {
    // InsertEvent relinks the event, so its successor is read first.
    Event* next = e->Next();
    InsertEvent(sequence, e, nullptr);
    e = next;
  }
  // The events belong to the sequence again; a head left here would make two lists share them.
  holding.events = nullptr;
  // With no target the cut events are freed, and the count is still returned. They kept their
  // selection through both moves, so the same four are found.
  EXPECT_EQ(CutMarkedEvents(sequence, nullptr), 4);
  EXPECT_EQ(Positions(sequence), (std::vector<Ticks>{0, 50}));
}

TEST_F(FunctionFrameTest, ChangeTypeChangesOnlyMidiChannelEventsAndKeepsTheOrder) {
  Part* part = SelectedPart({});
  Sequence* sequence = part->sequence;
  AddEvent(sequence, kNoteEvent, 0, MidiWord(0x90, 70, 100));
  AddEvent(sequence, kControllerEvent, 0, MidiWord(0xB0, 10, 5));
  AddEvent(sequence, kSysexEvent, 0, 0);
  AddEvent(sequence, kTempoEvent, 10, 120000);
  // The note with key 70 becomes a controller at the same position as controller 10, so the two
  // must change places, while sysex and tempo keep their type.
  ChangeTypeInSequence(sequence, kControllerEvent);
  EXPECT_EQ(Types(sequence), (std::vector<int>{kControllerEvent, kControllerEvent, kSysexEvent, kTempoEvent}));
  EXPECT_EQ(MidiWordByte(sequence->events->data, 1), 10) << "the run is back in key order";
  EXPECT_EQ(MidiWordByte(sequence->events->Next()->data, 1), 70);
  ExpectEvents(*sequence);
}

TEST_F(FunctionFrameTest, ChangeTypeOfSelectedEventsPutsTheRunBackInOrder) {
  Part* part = SelectedPart({});
  Sequence* sequence = part->sequence;
  AddEvent(sequence, kNoteEvent, 0, MidiWord(0x90, 70, 100))->flags |= kSelected;
  AddEvent(sequence, kControllerEvent, 0, MidiWord(0xB0, 10, 5));
  TheEditModule().filter.onlySelected = true;
  // Only the selected note changes type. It stood before the controller at position 0, and as a
  // program change it has to stand after it.
  ChangeTypeInSequence(sequence, kProgramChangeEvent);
  EXPECT_EQ(Types(sequence), (std::vector<int>{kControllerEvent, kProgramChangeEvent}));
  ExpectEvents(*sequence);
}

TEST_F(FunctionFrameTest, ChangePlayerReachesSysexButNotTempoMuteParameterOrXProgram) {
  Part* part = SelectedPart({0});
  Sequence* sequence = part->sequence;
  for (int type : {kXProgramEvent, kSysexEvent, kTempoEvent, kTrackMuteEvent, kPlayerMuteEvent, kParameterEvent}) {
    AddEvent(sequence, type, 100, 0);
  }
  ChangePlayerInSequence(sequence, 5);
  std::vector<std::pair<int, PlayerId>> players;
  for (const Event* e = sequence->events; e != nullptr; e = e->Next()) players.emplace_back(e->type, e->player);
  EXPECT_EQ(players, (std::vector<std::pair<int, PlayerId>>{{kNoteEvent, 5}, {kXProgramEvent, 0}, {kSysexEvent, 5},
                                                            {kTempoEvent, 0}, {kTrackMuteEvent, 0},
                                                            {kPlayerMuteEvent, 0}, {kParameterEvent, 0}}));
}

TEST_F(FunctionFrameTest, DuplicateGivesEachSelectedPartItsOwnCopy) {
  Sequence* shared = MakeSequence("Shared", 3840);
  AddNote(shared, 100, 60);
  // Three selected parts and one unselected part play the same sequence; each selected part, the
  // first included, must leave it for a copy, and the unselected one keeps it.
  Part* parts[] = {SelectedPartOf(shared, 0, 0), SelectedPartOf(shared, 0, 1), SelectedPartOf(shared, 0, 2)};
  Part* other = AddPart(song_, shared, 3, 0, 3840);
  ASSERT_EQ(DoUserFunc(kDuplicateSequenceCode), Outcome::Done);
  std::vector<int> duplicates;
  for (Part* part : parts) {
    EXPECT_NE(part->sequence, shared);
    EXPECT_STREQ(part->sequence->name, "Shared");
    EXPECT_EQ(Positions(part->sequence), std::vector<Ticks>{100});
    duplicates.push_back(part->sequence->duplicate);
  }
  // The copies keep the name, so the duplicate number tells them apart; it goes up by one from
  // part to part.
  EXPECT_EQ(duplicates[1], duplicates[0] + 1);
  EXPECT_EQ(duplicates[2], duplicates[1] + 1);
  EXPECT_EQ(other->sequence, shared);
}

}  // namespace
}  // namespace velto::test
