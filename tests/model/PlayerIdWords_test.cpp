// Player ids, MIDI words, the state tables, grid snapping, writing events
// into parts and the common messages.
#include <cstring>
#include <vector>

#include "ModelFixture.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/Grids.h"
#include "model/objects/MidiPlayerTable.h"
#include "model/objects/MidiWords.h"
#include "support/TestTicks.h"

namespace velto::test {
namespace {

class PlayerIdTest : public ModelTest {
 protected:
  std::string Name(PlayerId id, FourCC context = 0) {
    char text[256];
    PlayerName(id, text, context);
    return text;
  }
  // A grid sequence of `length` with points at `positions`.
  Sequence* Grid(Ticks length, std::initializer_list<Ticks> positions) {
    Sequence* grid = NewSequence(project(), "Grid");
    for (Ticks p : positions) AddNote(grid, p, 60);
    grid->length = length;
    return grid;
  }
  // Takes the position by value, so the table's cases stay unchanged while SnapToGrid writes
  // through the pointer.
  Ticks Snap(Ticks position, const Sequence* grid, int mode) {
    SnapToGrid(&position, grid, mode);
    return position;
  }
};

TEST_F(PlayerIdTest, KindsSizesAndSpecialNames) {
  EXPECT_EQ(PlayerKindSize(0), 128);
  EXPECT_EQ(PlayerKindSize(1), 1024);
  EXPECT_EQ(PlayerKindSize(2), 128);
  EXPECT_EQ(PlayerKindSize(3), 0x1000000);
  EXPECT_EQ(PlayerKindSize(0xFF), 0x1000000);
  EXPECT_EQ(PlayerKindSize(7), 0);
  // An id carries its kind in the top byte. Here kind 3 is followed by the three arguments, one
  // byte each: 02, 07, 0F. The synth rack id uses kind 4 and leaves the second byte 0.
  EXPECT_EQ(MixerPlayerId(2, 7, 15), 0x0302070Fu);
  EXPECT_EQ(SynthRackPlayerId(4, 15), 0x0400040Fu);

  EXPECT_EQ(Name(MidiInputPlayerId), "MIDI Input Player");
  // OwnPlayerId has no fixed name: the context says whose player it defers to, and a context
  // without wording of its own gives "Object's Player".
  EXPECT_EQ(Name(OwnPlayerId, kTrackPlayerContext), "Part's Player");
  EXPECT_EQ(Name(OwnPlayerId, kPartPlayerContext), "Event's Player");
  EXPECT_EQ(Name(OwnPlayerId, MakeCode("ARNG")), "Object's Player");
  EXPECT_EQ(Name(KeyMapPlayerId), "KeyMap Player");
  EXPECT_EQ(Name(NoPlayerId), "No Player");
  EXPECT_EQ(Name(0xFF000007u), "Undefined");
  EXPECT_EQ(Name(0x09000000u), "Undefined");
  // A known kind whose index leads to no object reads "?", unlike the unknown kind 9 above, which
  // is "Undefined".
  EXPECT_EQ(Name(MakePlayerId(kMidiPlayerKind, 3)), "?");
  EXPECT_EQ(Name(MakePlayerId(kPatchKind, 3)), "?");
  EXPECT_EQ(Name(MakePlayerId(kProgramKind, 200)), "?");
  NewProgram(project(), "Pads");
  EXPECT_EQ(Name(MakePlayerId(kProgramKind, 0)), "Pads");
  EXPECT_STREQ(PlayerIconPath(MakePlayerId(kProgramKind, 0)), "@GF\\IconMultiPlayer.Bmp");
  EXPECT_EQ(PlayerIconPath(NoPlayerId), nullptr);
}

TEST_F(PlayerIdTest, MidiPlayersResolveOnlyWithANonEmptyName) {
  static MidiPlayer table[kMidiPlayerCount];
  // A zeroed entry has an empty name and counts as absent, so only index 0 resolves. A patch id is
  // refused for its kind, even with index 0.
  std::memset(table, 0, sizeof table);
  std::strcpy(table[0].name, "Synth");
  AttachMidiPlayerTable(table);
  EXPECT_NE(MidiPlayerOf(0), nullptr);
  EXPECT_EQ(MidiPlayerOf(1), nullptr);
  EXPECT_EQ(MidiPlayerOf(MakePlayerId(kPatchKind, 0)), nullptr);
  EXPECT_EQ(Name(0), "Synth");
  EXPECT_EQ(Name(1), "?");
  // Detaches the table so that later tests do not find its player.
  AttachMidiPlayerTable(nullptr);
}

TEST_F(PlayerIdTest, PreviewCyclesThroughFourOctaves) {
  // Static because the hook is a lambda without captures.
  static std::vector<int> keys;
  keys.clear();
  TheSoundObjectSeams().shell.dispatchUserEvent = [](int, PlayerId, std::uint32_t word, std::uint32_t) {
    // A velocity of 0 is a note-off and is skipped, leaving one entry per note played.
    if (MidiWordByte(word, 2) != 0) keys.push_back(MidiWordByte(word, 1));
  };
  // Each preview plays the current key and then moves it up 12; after 72 it returns to 36.
  PreviewKey() = 36;
  for (int k = 0; k < 5; ++k) PreviewPlayer(MakePlayerId(kPatchKind, 0));
  EXPECT_EQ(keys, (std::vector<int>{36, 48, 60, 72, 36}));

  Program* program = NewProgram(project(), "Kit");
  program->zones[50].destination = MakePlayerId(kPatchKind, 1);
  keys.clear();
  // A program is searched upward from the preview key for a zone with a destination. From 40 that
  // is zone 50, and the key is left one past it, at 51.
  PreviewKey() = 40;
  PreviewPlayer(MakePlayerId(kProgramKind, 0));
  EXPECT_EQ(keys, (std::vector<int>{50}));
  EXPECT_EQ(PreviewKey(), 51);
  // A mixer id plays nothing, so the count stays at 1.
  PreviewPlayer(MakePlayerId(kMixerKind, 0));
  EXPECT_EQ(keys.size(), 1u);
}

TEST_F(PlayerIdTest, MidiWordOperations) {
  const std::uint32_t word = PackMidiWord(0x93, 60, 100, 0);
  EXPECT_EQ(MidiWordByte(word, 0), 0x93);
  EXPECT_EQ(MidiWordByte(word, 1), 60);
  EXPECT_EQ(MidiWordByte(word, 2), 100);
  EXPECT_EQ(MidiWordByte(NoteOffWord(word), 2), 0);

  std::uint32_t made = 0;
  MakeMidiWord(&made, kControllerEvent, 7, 99);
  EXPECT_EQ(made, PackMidiWord(0xB0, 7, 99, 0));
  SetMidiChannel(&made, 9);
  EXPECT_EQ(MidiWordByte(made, 0), 0xB9);
  // This kind writes its two values to bytes 0 and 1 only, so the 99 of the earlier controller
  // word survives in byte 2.
  MakeMidiWord(&made, kTrackMuteEvent, 1, 2);
  EXPECT_EQ(made, PackMidiWord(1, 2, 99, 0));

  // Note-on and note-off match, and velocity is ignored. The last argument decides whether the
  // channel must agree: 0x91 and 0x90 differ with true and match with false.
  EXPECT_TRUE(IsSameNote(PackMidiWord(0x90, 60, 1, 0), PackMidiWord(0x80, 60, 0, 0), true));
  EXPECT_FALSE(IsSameNote(PackMidiWord(0x91, 60, 1, 0), PackMidiWord(0x90, 60, 1, 0), true));
  EXPECT_TRUE(IsSameNote(PackMidiWord(0x91, 60, 1, 0), PackMidiWord(0x90, 60, 1, 0), false));
  EXPECT_FALSE(IsSameNote(PackMidiWord(0x90, 61, 1, 0), PackMidiWord(0x90, 60, 1, 0), false));
  // The mask's leading byte applies to byte 0: 0xB3 & 0xF0 drops the channel, 0xFF keeps the
  // controller number, and the rest is cleared.
  EXPECT_EQ(MaskMidiWord(PackMidiWord(0xB3, 7, 99, 5), 0xF0FF0000u), PackMidiWord(0xB0, 7, 0, 0));
}

TEST_F(PlayerIdTest, StateTablesIgnorePortsOutside) {
  ClearMidiStateTables();
  SetLastControllerValue(7, 15, 127, 200);
  // Values are kept to 7 bits, so 200 is read back as 72.
  EXPECT_EQ(LastControllerValue(7, 15, 127), 200 & 0x7F);
  // Ports run from 0 to 7. A write to port 8 is dropped and a read outside the range gives 0, as
  // does a program read for channel 16.
  SetLastControllerValue(8, 0, 0, 5);
  EXPECT_EQ(LastControllerValue(8, 0, 0), 0);
  EXPECT_EQ(LastControllerValue(-1, 0, 0), 0);
  SetLastProgram(2, 3, 42);
  EXPECT_EQ(LastProgram(2, 3), 42);
  EXPECT_EQ(LastProgram(2, 16), 0);
  ClearMidiStateTables();
  EXPECT_EQ(LastProgram(2, 3), 0);
}

TEST_F(PlayerIdTest, SnapToGrid) {
  const Sequence* halves = Grid(3840, {0, 1920});
  const Sequence* offset = Grid(960, {480});
  const Sequence* endless = Grid(kEndless, {500});
  struct Case {
    const Sequence* grid;
    Ticks position;
    int mode;
    Ticks expected;
  };
  // The grid repeats by its length, so 3840 is the first point of the second pass. 2880 lies
  // midway between 1920 and 3840, and nearest takes the earlier. Before 480 the offset grid's last
  // point is 480 - 960 = -480: kSnapBefore raises it to 0, while kSnapAtOrBefore returns it. An
  // endless grid does not repeat, so with nothing before 100 the answer is 0. The unknown mode 9
  // leaves the position alone.
  const Case cases[] = {
      {halves, 2880, kSnapNearest, 1920}, {halves, 2880, kSnapAfter, 3840},   {halves, 1920, kSnapAtOrAfter, 1920},
      {halves, 1920, kSnapBefore, 0},     {halves, 100, kSnapBefore, 0},       {halves, 5000, kSnapAtOrBefore, 3840},
      {offset, 100, kSnapBefore, 0},      {offset, 100, kSnapAtOrBefore, -480}, {endless, 100, kSnapAfter, 500},
      {endless, 100, kSnapAtOrBefore, 0}, {halves, 1000, 9, 1000},
      {BuiltInGrid(11), 1234, kSnapNearest, 1234}, {BuiltInGrid(10), 960, kSnapAtOrBefore, 959},
  };
  for (const Case& c : cases) EXPECT_EQ(Snap(c.position, c.grid, c.mode), c.expected) << c.position << " mode " << c.mode;
  Sequence* empty = NewSequence(project(), "Empty");
  EXPECT_EQ(Snap(77, empty, kSnapNearest), 77);
  Sequence* flat = Grid(0, {0});  // a zero length snaps nothing instead of dividing by zero
  EXPECT_EQ(Snap(77, flat, kSnapNearest), 77);
  // The next beat is strictly later, so a position already on a beat moves a full 960.
  EXPECT_EQ(NextBeat(960), 1920);
  EXPECT_EQ(NextBeat(959), 960);
}

TEST_F(PlayerIdTest, WriteEventToPartUpdatesOrInserts) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  Sequence* sequence = MakeSequence("Moves", 3840);
  Part* part = AddPart(song, sequence, 0, 1920, 1920 + 3840);
  Event* volume = NewEventWith(kControllerEvent, 4, 480, PackMidiWord(0xB0, 7, 10, 0), 0);
  InsertEvent(sequence, volume, nullptr);

  Event written{};
  InitEvent(&written);
  SetEvent(&written, kControllerEvent, 4, 0, PackMidiWord(0xB0, 7, 99, 0), 0);
  // The position passed here decides, not the event's own 0. Controller 7 already has an event at
  // 480, so that one takes the new value; controller 10 below has none there and gets a new event.
  EXPECT_EQ(WriteEventToPart(&written, 480, part), Outcome::Done);
  EXPECT_TRUE(ShowedMessage("Event updated"));
  EXPECT_EQ(MidiWordByte(volume->data, 2), 99);
  EXPECT_EQ(volume->Next(), nullptr);

  SetEvent(&written, kControllerEvent, 4, 0, PackMidiWord(0xB0, 10, 64, 0), 0);
  EXPECT_EQ(WriteEventToPart(&written, 480, part), Outcome::Done);
  EXPECT_TRUE(ShowedMessage("Event created"));
  ASSERT_NE(volume->Next(), nullptr);
  EXPECT_EQ(volume->Next()->position, 480);

  QuestionAnswer() = -1;  // Cancel
  // Positions count from the part's start, but the message shows song time: 4000 + 1920 = 5920 is
  // one bar of 3840, two beats of 960 and 160 ticks, hence 2.3.160.
  EXPECT_EQ(WriteEventToPart(&written, 4000, part), Outcome::Failed);
  EXPECT_TRUE(ShowedMessage("Position 2.3.160 is out of Moves's write range from 1.3.0 to 2.3.0"));
  QuestionAnswer() = 0;
  TheSoundObjectSeams().shell.editWritePosition = [](Ticks* position) {
    *position += 960;
    return true;
  };
  EXPECT_EQ(WriteEventToPart(&written, -5, part), Outcome::Done);
  // The hook added 960 and the event landed at 960, not 955, so it was handed 0 in place of -5.
  EXPECT_EQ(sequence->LastEvent()->position, 960);
}

TEST_F(PlayerIdTest, CommonMessages) {
  CommonMessage(kNoCurrentProject);
  EXPECT_TRUE(ShowedMessage("No current Project"));
  Messages().clear();
  // Codes outside the message table show nothing.
  CommonMessage(12);
  CommonMessage(-1);
  EXPECT_TRUE(Messages().empty());
  EXPECT_STREQ(CommonMessageText(kNothingSelected), "Nothing selected");
  EXPECT_STREQ(CommonMessageText(kNoCurrentComposition), "No current Composition");
  EXPECT_STREQ(CommonMessageText(kNoCurrentPart), "No current Part");
}

// The score is 2^31 - 1 over the milliseconds the fixed workload took, read
// from the tick count (here the test clock, moving on by a fixed step at
// every reading, so the workload "takes" exactly that step).
TEST(ProcessorSpeedTest, ScoreIsTheWorkloadOverItsMilliseconds) {
  struct Case {
    std::uint32_t start;
    std::uint32_t elapsed;
    std::int32_t score;
  };
  // An elapsed time of 0 counts as 1, which avoids a division by zero. Results are rounded:
  // 2147483647 / 2 = 1073741823.5 gives 1073741824. In the last case the count runs from
  // 0xFFFFFFFA over to 4, and the unsigned difference is still 10.
  const Case cases[] = {
      {1000, 0, 2147483647},  {1000, 1, 2147483647},        {1000, 2, 1073741824},
      {1000, 1000, 2147484},  {0xFFFFFFFAu, 10, 214748365},  // across the wrap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsed);
    UseTestTicks(c.start - c.elapsed);  // the first reading steps to the start
    SetTestTickStep(c.elapsed);
    EXPECT_EQ(MeasureProcessorSpeed(), c.score);
    StopTestTicks();
  }
}

}  // namespace
}  // namespace velto::test
