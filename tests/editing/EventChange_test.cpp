// Carrying one event's edit over to the other selected events.
#include <bit>
#include <vector>

#include "EditingFixture.h"
#include "editing/events/EventChange.h"
#include "editing/events/EventColumns.h"
#include "model/objects/Undo.h"

namespace velto::test {
namespace {

// Holds a sequence of 16 beats in one part that starts at 0, so song time and part time agree
// unless a test moves the part. The edited part is set in the shared edit module because
// CopyEditToSelected is handed only the event, the column and the old and new values.
class EventChangeTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    song_ = MakeComposition(kSongComposition, "Song");
    sequence_ = MakeSequence("Riff", 16 * kTicksPerBeat);
    part_ = AddPart(song_, sequence_, 0, 0, 16 * kTicksPerBeat);
    TheEditModule().editedPart = part_;
  }

  // Every note has key 60, so only velocity, length and position tell two notes apart. Notes are
  // selected unless the caller says otherwise, since the selection decides who receives a copied
  // edit.
  Event* Note(Ticks at, int velocity, std::uint32_t length = 239, bool selected = true) {
    Event* e = NewEventWith(kNoteEvent, 0, at, MidiWord(0x90, 60, static_cast<std::uint8_t>(velocity)), length);
    InsertEvent(sequence_, e, nullptr);
    if (selected) e->flags |= kSelected;
    return e;
  }

  // The number fills the whole data word and the float's bits go into the length field. A change
  // of a parameter's second value therefore shows up in `length`, not in a MIDI byte.
  Event* Parameter(Ticks at, std::int32_t number, float value) {
    Event* e = NewEventWith(kParameterEvent, 0, at, static_cast<std::uint32_t>(number), std::bit_cast<std::uint32_t>(value));
    InsertEvent(sequence_, e, nullptr);
    e->flags |= kSelected;
    return e;
  }

  // Answers the copy question with Absolute (0), Relative (1), Procentual (2) or Cancel (-1).
  static void Answer(int button) { QuestionAnswer() = button; }

  static int Velocity(const Event* e) { return MidiWordByte(e->data, 2); }

  Composition* song_ = nullptr;
  Sequence* sequence_ = nullptr;
  Part* part_ = nullptr;
};

// The edit is 100 to 110. Relative adds 10: 80 becomes 90, and 120 would be 130 but stops at 127.
// Procentual multiplies by 1.1: 80 becomes 88, and 120 would be 132 but stops at 127. Cancel
// leaves both as they were.
TEST_F(EventChangeTest, VelocityEditsCopyAbsoluteRelativeOrProportional) {
  const struct {
    int answer;
    int first;
    int second;
  } cases[] = {{0, 110, 110}, {1, 90, 127}, {2, 88, 127}, {-1, 80, 120}};
  for (const auto& c : cases) {
    ClearSequence(sequence_);
    // The edited note already carries the new velocity and is itself selected. It must come out at
    // 110 under each answer; a relative copy that included it would give 120.
    Event* edited = Note(0, 110);
    Event* a = Note(480, 80);
    Event* b = Note(960, 120);
    Event* unselected = Note(1440, 50, 239, false);
    Answer(c.answer);
    CopyEditToSelected(edited, kValue2Column, 100, 110);
    EXPECT_EQ(Velocity(edited), 110) << "answer " << c.answer;
    EXPECT_EQ(Velocity(a), c.first) << "answer " << c.answer;
    EXPECT_EQ(Velocity(b), c.second) << "answer " << c.answer;
    EXPECT_EQ(Velocity(unselected), 50);
    EXPECT_FALSE(TheEditModule().filter.onlyMarked) << "the filter is put back";
  }
  EXPECT_TRUE(ShowedMessage("Copy edit to selecteds ..."));
}

// From 0 to 10 there is no ratio to multiply by, so the other note keeps its 80.
TEST_F(EventChangeTest, ProportionalFromZeroChangesNothing) {
  Event* edited = Note(0, 10);
  Event* other = Note(480, 80);
  Answer(2);
  CopyEditToSelected(edited, kValue2Column, 0, 10);
  EXPECT_EQ(Velocity(other), 80);
}

// The note-off velocity is byte 3 of the data word and the velocity is byte 2. Adding 10 turns 40
// into 50 in byte 3 alone.
TEST_F(EventChangeTest, NoteOffVelocityCopiesLeaveTheVelocities) {
  Event* edited = Note(0, 100);
  Event* other = Note(480, 70);
  SetMidiWordByte(other->data, 3, 40);
  Answer(1);
  CopyEditToSelected(edited, kNoteOffVelocityColumn, 50, 60);
  EXPECT_EQ(MidiWordByte(other->data, 3), 50);
  EXPECT_EQ(Velocity(other), 70);
}

// A result below the shortest length has to stop at 1, because 0 marks a trigger note. Growth past
// the largest length does become endless: 0x7FFF000 plus 0x7000000. In the proportional case 100
// to 300 the factor is 3, so 239 becomes 717.
TEST_F(EventChangeTest, LengthsNeverTurnEndlessByShrinking) {
  const struct {
    int answer;
    std::uint32_t oldLength, newLength, otherLength, expected;
  } cases[] = {
      {1, 500, 100, 239, 1},              // 239 - 400 is below 0: the shortest length
      {1, 500, 600, 0, 0},                // a trigger note stays one
      {2, 100, 300, 239, 717},
      {2, 100, 50, 1, 1},                 // 0.5 rounds up to 1
      {1, 0, 0x7000000, 0x7FFF000, kEndless},  // grown past the largest length
      {0, 100, 480, 10, 480},
  };
  for (const auto& c : cases) {
    ClearSequence(sequence_);
    Event* edited = Note(0, 100, c.newLength);
    Event* other = Note(480, 100, c.otherLength);
    Answer(c.answer);
    CopyEditToSelected(edited, kLengthColumn, c.oldLength, c.newLength);
    EXPECT_EQ(other->length, c.expected) << c.oldLength << " -> " << c.newLength << " on " << c.otherLength;
  }
}

// Calls the change directly, without the question. An absolute value is a fraction of full scale,
// so 2.0 and -1.0 lie outside it and are clipped to 127 and 0. The result is 1 even for a clipped
// change, and 0 for the position column, which takes no such change.
TEST_F(EventChangeTest, AbsoluteDataBytesStayInRange) {
  Event* e = Note(0, 100);
  TheEditModule().filter = EditFilter{};
  EXPECT_EQ(ApplyEventChange(sequence_, kValue2Column, kChangeAbsolute, 0, 2.0), 1);
  EXPECT_EQ(Velocity(e), 127) << "a value above full scale stops at 127";
  EXPECT_EQ(ApplyEventChange(sequence_, kValue2Column, kChangeAbsolute, 0, -1.0), 1);
  EXPECT_EQ(Velocity(e), 0);
  EXPECT_EQ(ApplyEventChange(sequence_, kPositionColumn, kChangeAbsolute, 0, 1.0), 0);
}

// Notes count to 127 and parameters to 1.0, so an absolute copy between them goes through the
// fraction of full scale: 127 arrives as 1.0.
TEST_F(EventChangeTest, AbsoluteValuesMapFullScaleOntoFullScale) {
  Event* edited = Note(0, 127);
  Event* parameter = Parameter(480, 3, 0.25f);
  Answer(0);
  CopyEditToSelected(edited, kValue2Column, 100, 127);
  EXPECT_FLOAT_EQ(std::bit_cast<float>(parameter->length), 1.0f);

  Event* note = Note(960, 10);
  // The parameter itself holds 1.0 since the first copy. The note still gets 64, because the copy
  // uses the new value passed in, 0.5, and not what the edited event stores.
  CopyEditToSelected(parameter, kValue2Column, std::bit_cast<std::uint32_t>(0.25f), std::bit_cast<std::uint32_t>(0.5f));
  EXPECT_EQ(Velocity(note), 64) << "0.5 x 127 + 0.5 cut";
}

// A relative copy of 10 to 12 would turn number 3 into 5, a different parameter altogether. That
// answer leaves the number alone, while Absolute writes 12.
TEST_F(EventChangeTest, ParameterNumbersCopyOnlyAbsolutely) {
  Event* edited = Parameter(0, 12, 0.5f);
  Event* other = Parameter(480, 3, 0.5f);
  Answer(1);
  CopyEditToSelected(edited, kValue1Column, 10, 12);
  EXPECT_EQ(other->data, 3u);
  Answer(0);
  CopyEditToSelected(edited, kValue1Column, 10, 12);
  EXPECT_EQ(other->data, 12u);
}

// A player id names a player and is no amount to add or scale, so the id is taken over whole even
// though the answer here is Relative.
TEST_F(EventChangeTest, PlayersCopyAsTheNewPlayerWhateverTheAnswer) {
  Event* edited = Note(0, 100);
  Event* other = Note(480, 100);
  Answer(1);
  CopyEditToSelected(edited, kPlayerColumn, 0, MakePlayerId(kMidiPlayerKind, 5));
  EXPECT_EQ(other->player, MakePlayerId(kMidiPlayerKind, 5));
}

TEST_F(EventChangeTest, CopyIfSelectedNeedsTwoSelectedEventsAndTakesTheSequenceSnapshot) {
  Event* edited = Note(0, 100);
  Answer(0);
  CopyEditIfSelected(part_, edited, kValue2Column, 90, 100);
  EXPECT_FALSE(ShowedMessage("Copy edit to selecteds ...")) << "one selected event asks nothing";

  Event* other = Note(480, 30);
  CopyEditIfSelected(part_, edited, kValue2Column, 90, 100);
  EXPECT_EQ(Velocity(other), 100);
  Undo(project());
  // The note is read from the list again, not through `other`, so the check does not depend on
  // undo keeping the same Event object.
  EXPECT_EQ(Velocity(sequence_->events->Next()), 30) << "undo gives the copied event back";
}

}  // namespace
}  // namespace velto::test

namespace velto::test {
namespace {

// Each refusal has its own reason: a column that cannot be edited for this type, a sysex event
// without data, or a player already fixed elsewhere.
TEST_F(EventChangeTest, FieldsThatCannotBeEditedSaySoAndOpenNothing) {
  Event* tempo = NewEventWith(kTempoEvent, 0, 0, 120000, 0);
  InsertEvent(sequence_, tempo, nullptr);
  Event* sysex = NewEventWith(kSysexEvent, 0, 10, 0, 0);
  InsertEvent(sequence_, sysex, nullptr);
  Event* note = Note(20, 100);
  const struct {
    Event* event;
    std::int32_t column;
    const char* message;
  } cases[] = {
      {note, kTypeColumn, "Not updatable"},
      {tempo, kValue2Column, "Not updatable"},
      {tempo, kPlayerColumn, "Not updatable"},
      {tempo, kLengthColumn, "Not updatable"},
      {sysex, kValue1Column, "Empty Sysex"},
  };
  for (const auto& c : cases) {
    // Several cases in a row expect the same text, so the messages of the previous round must go
    // or they would satisfy the next check.
    Messages().clear();
    EditEventField(part_, c.event, 0, 0, c.column);
    EXPECT_TRUE(ShowedMessage(c.message)) << EventTypeName(c.event->type) << " column " << c.column;
  }
  song_->trackPlayers[0] = MakePlayerId(kMidiPlayerKind, 2);  // the track fixes the player
  Messages().clear();
  EditEventField(part_, note, 0, 0, kPlayerColumn);
  EXPECT_TRUE(ShowedMessage("Player set by Track/Part"));
}

// PlaceEventAt takes a song position and subtracts the part's start. Beat 1 is 960 and the part
// starts at 3840, which gives -2880 and is raised to 0. The event must also move ahead of the note
// at 100 to keep the list in order; at 1000 it goes back behind it.
TEST_F(EventChangeTest, AnEditedPositionBeforeThePartPutsTheEventAtZeroInOrder) {
  part_->start = 4 * kTicksPerBeat;
  Note(100, 1);
  Event* moved = Note(960, 2);
  PlaceEventAt(part_, moved, kTicksPerBeat);
  EXPECT_EQ(sequence_->events, moved) << "moved to the front of the list";
  EXPECT_EQ(moved->position, 0);
  PlaceEventAt(part_, moved, 4 * kTicksPerBeat + 1000);
  EXPECT_EQ(sequence_->events->Next(), moved);
  EXPECT_EQ(moved->position, 1000);
  Event loose{};
  InitEvent(&loose);
  PlaceEventAt(nullptr, &loose, 77);
  EXPECT_EQ(loose.position, 77) << "without a part the position is set directly";
}

}  // namespace
}  // namespace velto::test
