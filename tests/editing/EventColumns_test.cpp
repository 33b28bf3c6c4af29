// The six columns of every event type and the field that edits each.
#include <bit>
#include <cstring>
#include <string>

#include "EditingFixture.h"
#include "controls/updaters/Updater.h"
#include "editing/events/EventColumns.h"
#include "editing/events/EventFields.h"
#include "model/objects/PlayerId.h"

namespace velto::test {
namespace {

constexpr Ticks kColumnsBar = 4 * kTicksPerBeat;

// There is no part here on purpose: the tests pass nullptr to see an event on its own, and add a
// part where its start or its player matters.
class EventColumnsTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    song_ = MakeComposition(kSongComposition, "Song");
    sequence_ = MakeSequence("Riff", 4 * kColumnsBar);
  }

  // All events sit 480 ticks into the second bar of the sequence, which reads as 2.1.480 without a
  // part.
  Event* Add(int type, std::uint32_t data, std::uint32_t length = 0, PlayerId player = 0) {
    Event* e = NewEventWith(type, player, kColumnsBar + 480, data, length);
    InsertEvent(sequence_, e, nullptr);
    return e;
  }

  // The buffer starts uninitialised, so EventFieldText must write a terminated string even when
  // the column has nothing to show.
  static std::string Text(const Part* part, const Event* e, std::int32_t column) {
    char text[kColumnTextSize];
    EventFieldText(part, e, column, text);
    return text;
  }

  // Packs a mute event's data: the track, counted from 0, in byte 0 and the on/off switch in byte
  // 1.
  static std::uint32_t TrackMuteWord(int track, int on) {
    std::uint32_t word = 0;
    SetMidiWordByte(word, 0, static_cast<std::uint8_t>(track));
    SetMidiWordByte(word, 1, static_cast<std::uint8_t>(on));
    return word;
  }

  Composition* song_ = nullptr;
  Sequence* sequence_ = nullptr;
};

// Tempo is stored in thousandths, so 120500 reads 120.500. Tracks are stored from 0 and shown from
// 1, so 5 reads 6. Program change and after touch carry a 9 in their second byte to show that it
// stays out of the text.
TEST_F(EventColumnsTest, EveryTypeShowsItsOwnValueTexts) {
  const struct {
    int type;
    std::uint32_t data;
    std::uint32_t length;
    const char* value1;
    const char* value2;
  } cases[] = {
      {kNoteEvent, MidiWord(0x90, 60, 100), 239, "C3", "   100"},
      {kPolyPressureEvent, MidiWord(0xA0, 61, 30), 0, "    61", "    30"},
      {kProgramChangeEvent, MidiWord(0xC0, 5, 9), 0, "     5", ""},
      {kAfterTouchEvent, MidiWord(0xD0, 44, 9), 0, "    44", ""},
      {kPitchBendEvent, MidiWord(0xE0, 1, 64), 0, "     1", "    64"},
      {kTempoEvent, 120500, 0, "120.500", ""},
      {kTrackMuteEvent, TrackMuteWord(5, 1), 0, "     6", "ON "},
      {kTrackMuteEvent, TrackMuteWord(0, 0), 0, "     1", "OFF"},
      {kPlayerMuteEvent, TrackMuteWord(0, 1), 0, "", "ON "},
      {kCompositionSwitchEvent, 3, 0, "", ""},
  };
  for (const auto& c : cases) {
    const Event* e = Add(c.type, c.data, c.length);
    EXPECT_EQ(Text(nullptr, e, kValue1Column), c.value1) << EventTypeName(c.type);
    EXPECT_EQ(Text(nullptr, e, kValue2Column), c.value2) << EventTypeName(c.type);
    EXPECT_EQ(Text(nullptr, e, kTypeColumn), EventTypeName(c.type));
    EXPECT_EQ(Text(nullptr, e, 1), EventTypeName(c.type)) << "numbers 0 to 5 stand for the columns";
  }
}

// The event is at 4320 in the sequence and the part starts at 7680, so its song position is 12000:
// three full bars and 480 ticks, shown as 4.1.480. A length counts bars from 0, so one beat is
// 0.1.000. The bend has 500 in its length field, which must not appear.
TEST_F(EventColumnsTest, PositionIsASongPositionThroughThePartAndLengthOnlyForNotes) {
  Part* part = AddPart(song_, sequence_, 0, 2 * kColumnsBar, 6 * kColumnsBar);
  const Event* note = Add(kNoteEvent, MidiWord(0x90, 60, 100), kTicksPerBeat);
  const Event* bend = Add(kPitchBendEvent, MidiWord(0xE0, 0, 64), 500);
  EXPECT_EQ(Text(nullptr, note, kPositionColumn), "   2.1.480");
  EXPECT_EQ(Text(part, note, kPositionColumn), "   4.1.480");
  EXPECT_EQ(Text(part, note, kLengthColumn), "   0.1.000");
  EXPECT_EQ(Text(part, bend, kLengthColumn), "");
  EXPECT_EQ(Text(part, nullptr, kPositionColumn), "") << "no event, no text";
  EXPECT_EQ(Text(part, note, 'Z'), "") << "no such column";
}

// A sysex message needs the 0xF0 start and an ID byte after it. An ID without a known name is
// shown in hex; a missing start or a lone 0xF0 is invalid, which is kept apart from having no data
// at all.
TEST_F(EventColumnsTest, SysexShowsItsMakerOrWhyNot) {
  const struct {
    std::vector<std::uint8_t> bytes;
    const char* text;
  } cases[] = {
      {{0xF0, 0x41, 0x10, 0xF7}, "Roland"},
      {{0xF0, 0x6A, 0xF7}, "Sysex ID $6A"},
      {{0x41, 0x10, 0xF7}, "Invalid Sysex"},
      {{0xF0}, "Invalid Sysex"},
      {{}, "No Sysex Data"},
  };
  for (const auto& c : cases) {
    Event* e = Add(kSysexEvent, 0);
    if (!c.bytes.empty()) {
      // The block is made two bytes larger than needed and cut to the real count after the copy,
      // so the text is read from resized data.
      e->sysex = NewSysexData(static_cast<std::int32_t>(c.bytes.size()) + 2, false);
      ASSERT_NE(e->sysex, nullptr);
      e->sysex->owner = e;
      std::memcpy(e->sysex->Bytes(), c.bytes.data(), c.bytes.size());
      ResizeSysexData(e->sysex, static_cast<std::int32_t>(c.bytes.size()));
    }
    EXPECT_EQ(Text(nullptr, e, kValue1Column), c.text) << testing::PrintToString(c.bytes);
  }
}

// The player is settled from the outside in: the part's own player wins over the event's, and the
// event's counts only when track and part both leave it open or no part is given.
TEST_F(EventColumnsTest, APartThatSetsThePlayerIsTheColumnsPlayer) {
  Part* part = AddPart(song_, sequence_, 0, 0, 4 * kColumnsBar);
  song_->trackPlayers[0] = OwnPlayerId;  // the track leaves the player to the part
  const Event* e = Add(kNoteEvent, MidiWord(0x90, 60, 100), 239, MakePlayerId(kMidiPlayerKind, 3));
  EXPECT_EQ(ColumnPlayer(part, e), MakePlayerId(kMidiPlayerKind, 3)) << "the part plays each event's own player";
  part->player = MakePlayerId(kPatchKind, 7);
  EXPECT_EQ(ColumnPlayer(part, e), MakePlayerId(kPatchKind, 7));
  EXPECT_EQ(ColumnPlayer(nullptr, e), MakePlayerId(kMidiPlayerKind, 3));
}

// Zone names replace key names only when the program has a zone for each of the 128 keys; the key
// is then the index, so key 36 shows the label of zone 36. With 64 zones the key name C1 stays.
// The same event gives both texts, so the name is looked up at each call.
TEST_F(EventColumnsTest, ANoteOnAProgramOfOneZonePerKeyShowsTheZoneName) {
  Program* program = NewProgram(project(), "Drums");
  ASSERT_NE(program, nullptr);
  const PlayerId drums = MakePlayerId(kProgramKind, program->word);
  const Event* e = Add(kNoteEvent, MidiWord(0x90, 36, 100), 239, drums);
  program->zoneCount = 64;
  EXPECT_EQ(Text(nullptr, e, kValue1Column), "C1");
  program->zoneCount = 128;
  std::strcpy(program->zones[36].label, "Kick");
  EXPECT_EQ(Text(nullptr, e, kValue1Column), "Kick");
}

// Having a field is not the same as having a text. Program change and after touch offer a second
// value field though that column is blank, and sysex shows a text for its first value but has no
// field for it.
TEST_F(EventColumnsTest, FieldsExistWhereTheTypeHasThem) {
  const struct {
    int type;
    bool player, value1, value2, length;
  } cases[] = {
      {kNoteEvent, true, true, true, true},           {kProgramChangeEvent, true, true, true, false},
      {kAfterTouchEvent, true, true, true, false},    {kSysexEvent, true, false, false, false},
      {kTempoEvent, false, true, false, false},       {kTrackMuteEvent, false, true, true, false},
      {kPlayerMuteEvent, true, false, true, false},   {kCompositionSwitchEvent, false, false, false, false},
  };
  for (const auto& c : cases) {
    EventFields fields{};
    fields.type = static_cast<std::int8_t>(c.type);
    Updater field;
    EXPECT_TRUE(SetupEventField(fields, kPositionColumn, field)) << EventTypeName(c.type);
    // The same Updater was set up for the position just before, so the null variable checked next
    // means a refused column does not keep the earlier binding.
    EXPECT_FALSE(SetupEventField(fields, kTypeColumn, field));
    EXPECT_EQ(field.variable, nullptr) << "a column without a field leaves it empty";
    EXPECT_EQ(SetupEventField(fields, kPlayerColumn, field), c.player) << EventTypeName(c.type);
    EXPECT_EQ(SetupEventField(fields, kValue1Column, field), c.value1) << EventTypeName(c.type);
    EXPECT_EQ(SetupEventField(fields, kValue2Column, field), c.value2) << EventTypeName(c.type);
    EXPECT_EQ(SetupEventField(fields, kLengthColumn, field), c.length) << EventTypeName(c.type);
  }
}

// Loading adds the part's start and storing takes it off again: 4320 + 7680 gives 12000, which is
// three bars and 480.
TEST_F(EventColumnsTest, StoredFieldsKeepDataBytesInRangeAndPositionsAtZeroOrLater) {
  Event* e = Add(kNoteEvent, MidiWord(0x90, 60, 100), 239);
  EventFields fields = LoadEventFields(*e, 2 * kColumnsBar);
  EXPECT_EQ(fields.position, 3 * kColumnsBar + 480);
  EXPECT_EQ(fields.data1, 60);
  // Stored back this would be 3840 - 7680 = -3840, so the position stops at 0. The fields are
  // signed and can hold such values, and the limits are applied on storing.
  fields.position = kColumnsBar;  // before the part's start
  fields.data2 = -3;
  StoreEventFields(fields, 2 * kColumnsBar, *e);
  EXPECT_EQ(e->position, 0);
  EXPECT_EQ(MidiWordByte(e->data, 2), 0);
  EXPECT_EQ(MidiWordByte(e->data, 0), 0x90) << "the status stays";
}

}  // namespace
}  // namespace velto::test
