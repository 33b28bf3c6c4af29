/*
 * Feeds short and sysex MIDI messages through the input processing and checks where they end up:
 * as records for the GUI, as sound on a port or in a destination's ring, and as recorded events.
 * Receive queues the words, runs the processing once and drains the GUI ring, so a test first sets
 * up the player's filter, the routing or the assignments and then calls it. Tests that record also
 * fill the event pools and publish a position beforehand. Sysex bypasses Receive: its bytes go to
 * ParseSysexInput, and RecordSysexInput then turns finished messages into events.
 */
#include <bit>
#include <cstring>

#include "TransportFixture.h"
#include "model/objects/MidiPlayer.h"
#include "realtime/midi/MidiSysex.h"
#include "realtime/player/KeyMapPlayer.h"

namespace velto::test {
namespace {

class MidiInputTest : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so the failure has to be
    // looked for here before the project is used.
    if (HasFatalFailure()) return;
    player_ = MidiPlayerAt(0);
    InitMidiPlayer(player_);
    project()->midiInputPlayer = 0;
    // Every route starts at the project's input player, here MIDI player 0; tests override single
    // entries.
    for (PlayerId& route : project()->midiInputRouting) route = MidiInputPlayerId;
    // Both rings outlive a test, and a leftover message would appear in the first Receive.
    GuiMidiRing().Clear();
    MidiInputRing().Clear();
    InstallMidiInputHook();
  }

  void TearDown() override {
    RemoveMidiInputHook();
    // 255 lies above every MIDI controller number, so no message matches the tempo controller
    // afterwards.
    TheTempoController().controller.store(255);
    MidiInputBlockCount.store(0);
    TransportTest::TearDown();
  }

  // Feeds short messages through the input processing; returns the GUI records.
  static std::vector<MidiInputRecord> Receive(std::initializer_list<std::uint32_t> words) {
    // All the words are queued before the one processing call, so several messages are handled in
    // a single pass. The time 1234 is expected unchanged in the records.
    for (std::uint32_t word : words) MidiInputRing().Push({1234, word});
    ProcessMidiInput();
    std::vector<MidiInputRecord> records;
    MidiInputRecord record;
    while (GuiMidiRing().Pop(record)) records.push_back(record);
    return records;
  }
  static std::string Payload(const MidiInputRecord& record) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X", record.payload[0], record.payload[1], record.payload[2],
                  record.payload[3]);
    return text;
  }

  MidiPlayer* player_ = nullptr;
};

TEST_F(MidiInputTest, ChannelMessagesBecomeRecordsThroughThePlayersFilter) {
  // Key 60 becomes 65, or 41 hex, and velocity 100 becomes 80, or 50 hex. Velocity 10 would fall
  // to -10 but is held at 1, since 0 would turn the note-on into a release. Key 125 would reach
  // 130 and is held at 127.
  player_->transpose = 5;
  player_->velocity = -20;
  const struct {
    std::uint32_t word;
    int type;
    const char* payload;
  } cases[] = {
      {MidiWord(0x83, 60, 33), kNoteEvent, "93 41 00 21"},          // note-off: velocity 0, release in data 3
      {MidiWord(0x93, 60, 100), kNoteEvent, "93 41 50 00"},
      {MidiWord(0x93, 60, 0), kNoteEvent, "93 41 00 00"},           // velocity 0 stays 0
      {MidiWord(0x93, 60, 10), kNoteEvent, "93 41 01 00"},          // a note-on stays a note-on
      {MidiWord(0x93, 125, 100), kNoteEvent, "93 7F 50 00"},        // clamped at the top, not dropped
      {MidiWord(0xA3, 60, 70), kPolyPressureEvent, "A3 3C 46 00"},  // no transpose
      {MidiWord(0xC3, 12, 0), kProgramChangeEvent, "C3 0C 00 00"},
      {MidiWord(0xD3, 90, 0), kAfterTouchEvent, "D3 5A 00 00"},
      {MidiWord(0xE3, 1, 64), kPitchBendEvent, "E3 01 40 00"},
  };
  for (const auto& c : cases) {
    const std::vector<MidiInputRecord> records = Receive({c.word});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].type, c.type);
    EXPECT_EQ(records[0].pass, 255);
    EXPECT_EQ(records[0].destination, 0u);
    EXPECT_EQ(records[0].time, 1234u);
    EXPECT_EQ(Payload(records[0]), c.payload);
  }
}

TEST_F(MidiInputTest, APassSwitchFiltersItsKindButTheGuiStillHearsIt) {
  // Switch 0 governs notes. The note's record carries pass 0 and nothing is sent for it, while the
  // program change goes both ways.
  player_->pass[0] = 0;
  const std::vector<MidiInputRecord> records = Receive({MidiWord(0x90, 60, 100), MidiWord(0xC0, 1, 0)});
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].pass, 0);
  EXPECT_EQ(records[1].pass, 255);
  EXPECT_EQ(SentTexts(), std::vector<std::string>{"C0 01 00"});  // only the program is played
}

TEST_F(MidiInputTest, SystemMessagesMissingPlayersAndBlockedInputMakeNoRecords) {
  EXPECT_TRUE(Receive({MidiWord(0xF8, 0, 0), MidiWord(0x40, 1, 2)}).empty());
  // The input player has to resolve to a real MIDI player; otherwise the message is dropped before
  // a GUI record is made.
  project()->midiInputPlayer = 7;  // no such player
  EXPECT_TRUE(Receive({MidiWord(0x90, 60, 100)}).empty());
  project()->midiInputPlayer = OwnPlayerId;  // no destination of its own
  EXPECT_TRUE(Receive({MidiWord(0x90, 60, 100)}).empty());
  project()->midiInputPlayer = 0;
  MidiInputBlockCount.store(1);
  EXPECT_TRUE(Receive({MidiWord(0x90, 60, 100)}).empty());
  MidiInputBlockCount.store(0);
  // The note that came while input was blocked was taken from the ring and dropped, so lifting the
  // block brings nothing back.
  EXPECT_TRUE(Receive({}).empty());  // lost, not delayed
  EXPECT_TRUE(Sent().empty());
}

TEST_F(MidiInputTest, ControllersFollowAssignmentsAndTheControllerMapInOrder) {
  // An assignment's last two numbers are the ends of the range the controller value is spread
  // over: from 0.2 to 0.8, value 127 gives 0.8 and value 0 gives 0.2.
  ControllerAssignment& global = project()->globalAssignments[0][20];
  global = {255, kParameterEvent, MixerPlayerId(0, 1, 2), 7, 0.2f, 0.8f};
  // The table is indexed by the destination's kind less one and applies when the route leads to a
  // player of that kind. Controller 21 becomes 9, and the record keeps the routed player as its
  // destination, not the 0 stored in the assignment.
  ControllerAssignment& mixer = project()->kindAssignments[kMixerKind - 1][21];
  mixer = {255, kControllerEvent, 0, 9, 0, 1};
  // This map belongs to the MIDI player, so controller 22 becomes 30 on the player's own route but
  // stays 22 when routed to the mixer.
  player_->controllerMap[22] = 30;
  const struct {
    PlayerId route;
    std::int8_t learning;
    std::uint32_t word;
    int type;
    int pass;
    PlayerId destination;
    std::uint32_t first;
    float value;  // kind 11 only
  } cases[] = {
      {0, 0, MidiWord(0xB0, 20, 127), kParameterEvent, 255, MixerPlayerId(0, 1, 2), 7, 0.8f},
      {0, 0, MidiWord(0xB0, 20, 0), kParameterEvent, 255, MixerPlayerId(0, 1, 2), 7, 0.2f},
      {0, 1, MidiWord(0xB0, 20, 5), kControllerEvent, 255, 0, MidiWord(0xB0, 20, 5), 0},  // the dialog listens
      {0, 0, MidiWord(0xB0, 22, 5), kControllerEvent, 255, 0, MidiWord(0xB0, 30, 5), 0},
      {0, 0, MidiWord(0xB0, 123, 0), kControllerEvent, 0, 0, MidiWord(0xB0, 123, 0), 0},  // all notes off filtered
      {MixerPlayerId(0, 1, 15), 0, MidiWord(0xB0, 21, 9), kControllerEvent, 255, MixerPlayerId(0, 1, 15),
       MidiWord(0xB0, 9, 9), 0},
      {MixerPlayerId(0, 1, 15), 0, MidiWord(0xB0, 22, 9), kControllerEvent, 255, MixerPlayerId(0, 1, 15),
       MidiWord(0xB0, 22, 9), 0},
  };
  for (const auto& c : cases) {
    project()->midiInputRouting[0] = c.route;
    // While a controller is being learned the global assignment is passed over, so controller 20
    // arrives as itself.
    project()->controllerLearningCount = c.learning;
    const std::vector<MidiInputRecord> records = Receive({c.word});
    ASSERT_EQ(records.size(), 1u);
    const MidiInputRecord& r = records[0];
    EXPECT_EQ(r.type, c.type);
    EXPECT_EQ(r.pass, c.pass);
    EXPECT_EQ(r.destination, c.destination);
    // The first payload word holds the MIDI message or, for a parameter event, the parameter
    // number. The second holds the bits of a float, hence the bit_cast below.
    std::uint32_t first, second;
    std::memcpy(&first, r.payload, 4);
    std::memcpy(&second, r.payload + 4, 4);
    EXPECT_EQ(first, c.first) << WordText(c.word);
    if (c.type == kParameterEvent) {
      EXPECT_FLOAT_EQ(std::bit_cast<float>(second), c.value);
    }
  }
  project()->controllerLearningCount = 0;
}

TEST_F(MidiInputTest, AssignmentsOfKindsThatCarryNoControllerValueAreNotUsed) {
  // A sysex assignment cannot take a controller's value, so the message stays an ordinary
  // controller event.
  project()->globalAssignments[0][20] = {255, kSysexEvent, 0, 7, 0, 1};
  const std::vector<MidiInputRecord> records = Receive({MidiWord(0xB0, 20, 1)});
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].type, kControllerEvent);
}

TEST_F(MidiInputTest, TheTempoControllerSetsTheProjectTempo) {
  TheTempoController().controller.store(16);
  // The values 0 to 127 span 84000 to 180000, and fractions are cut off: 64 gives 84000 + 96000 *
  // 64 / 127 = 132377.95, stored as 132377.
  const struct {
    int value;
    std::int32_t tempo;
  } cases[] = {{0, 84000}, {127, 180000}, {64, 132377}};
  for (const auto& c : cases) {
    Receive({MidiWord(0xB0, 16, static_cast<std::uint8_t>(c.value))});
    EXPECT_EQ(project()->tempo, c.tempo) << c.value;
  }
  // The tempo controller is consumed; it is not also played on the port.
  EXPECT_TRUE(Sent().empty());
}

TEST_F(MidiInputTest, WhileRecordingNotesAreRecordedWithTheirLengthsLeftOpen) {
  RecordMode.store(kRecordMidi);
  // Recorded events are taken from the pools, which must be filled before any message arrives.
  for (int i = 0; i < 4; ++i) RefillEventPools();
  // The recorder stamps events with the published song position, so the note is expected at 480.
  PublishPositions(480, 480, 0);
  Receive({MidiWord(0x90, 60, 100), MidiWord(0xB0, 123, 0), MidiWord(0xB0, 7, 90)});
  const Event* e = RecordedEvents();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->position, 480);
  // All bits set marks a note whose end is not known yet; no note-off arrives in this test.
  EXPECT_EQ(e->length, 0xFFFFFFFFu);
  ASSERT_NE(e->Next(), nullptr);
  EXPECT_EQ(e->Next()->type, kControllerEvent);  // the filtered controller is not recorded
  EXPECT_EQ(e->Next()->Next(), nullptr);
  EXPECT_EQ(SentTexts(), (std::vector<std::string>{"90 3C 64", "B0 07 5A"}));
}

TEST_F(MidiInputTest, SoundDestinationsGoToTheirRingsAndTheKeyMapperGetsOnlyItsOwn) {
  // Keys 60 to 62 are Chordal keys of one note each: a key sounds only when
  // its note reached the KeyMap Player.
  for (int key = 60; key <= 62; ++key) {
    Sequence* mapped = MakeSequence("Mapped", 3840);
    AddNoteWith(mapped, 0, key + 12, 100);
    project()->keyMapParts[key].mode = kChordalMode;
    AssignKeyMapSequence(&project()->keyMapParts[key], mapped, MakePlayerId(kMidiPlayerKind, 0));
  }
  // The channel in the status byte picks the route: 91 hex goes to the patch, 92 to the KeyMap
  // Player and 93 to no player.
  project()->midiInputRouting[1] = MakePlayerId(kPatchKind, 3);
  project()->midiInputRouting[2] = KeyMapPlayerId;
  project()->midiInputRouting[3] = NoPlayerId;
  RecordMode.store(kRecordMidi);
  for (int i = 0; i < 4; ++i) RefillEventPools();
  Receive({MidiWord(0x91, 60, 100), MidiWord(0x92, 61, 100), MidiWord(0x93, 62, 100)});
  EXPECT_EQ(TimerClockRings().Ring(OutputRingKind::Patch).Count(), 1u);
  // The Extra ring holds the KeyMap Player's note and the one with no player. PassInputToKeyMapper
  // empties the ring but sounds only key 61, so it must look at each entry's destination.
  EXPECT_EQ(TimerClockRings().Ring(OutputRingKind::Extra).Count(), 2u);
  PassInputToKeyMapper(ThePlayer());
  EXPECT_EQ(SoundingChordNotes(&project()->keyMapParts[60]), 0);
  EXPECT_EQ(SoundingChordNotes(&project()->keyMapParts[61]), 1);
  EXPECT_EQ(SoundingChordNotes(&project()->keyMapParts[62]), 0);
  EXPECT_TRUE(TimerClockRings().Ring(OutputRingKind::Extra).IsEmpty());
  int recorded = 0;
  for (const Event* e = RecordedEvents(); e != nullptr; e = e->Next()) ++recorded;
  EXPECT_EQ(recorded, 2);  // not what went to the Keyboard Mapper
}

TEST_F(MidiInputTest, WholeSysexMessagesAreRecordedWhileRecording) {
  RecordSysexPort = 0;
  RecordMode.store(kRecordMidi);
  for (int i = 0; i < 4; ++i) RefillEventPools();
  PublishPositions(960, 960, 0);
  // The message is split between two buffers, so the parser has to keep the unfinished part from
  // one call to the next. The first F7 completes five bytes; the second has no message to end.
  const std::uint8_t first[] = {0xF0, 0x43, 0x10};
  const std::uint8_t rest[] = {0x4C, 0xF7, 0xF7};
  ParseSysexInput(first, first + sizeof first);
  ParseSysexInput(rest, rest + sizeof rest);
  RecordSysexInput();
  EXPECT_EQ(LastReceivedStatus(), 0xF0);
  const Event* e = RecordedEvents();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->type, kSysexEvent);
  EXPECT_EQ(e->position, 960);
  ASSERT_NE(e->sysex, nullptr);
  EXPECT_EQ(std::vector<std::uint8_t>(e->sysex->Bytes(), e->sysex->Bytes() + e->sysex->byteCount),
            (std::vector<std::uint8_t>{0xF0, 0x43, 0x10, 0x4C, 0xF7}));
  // The sysex block points back to the event that holds it, so the link has to agree in both
  // directions.
  EXPECT_EQ(e->sysex->owner, e);
  EXPECT_EQ(e->Next(), nullptr);  // the stray F7 was only counted
  RecordMode.store(kRecordOff);
  ReleaseRealTimePools();
}

TEST_F(MidiInputTest, SysexWithEmptyPoolsIsCountedNotRecorded) {
  RecordSysexPort = 0;
  RecordMode.store(kRecordMidi);
  // With the pools emptied there is no event to take: the complete message is given up and the
  // underrun counter rises by one.
  ReleaseRealTimePools();
  const std::uint8_t message[] = {0xF0, 0x01, 0xF7};
  ParseSysexInput(message, message + sizeof message);
  RecordSysexInput();
  EXPECT_EQ(RecordedEvents(), nullptr);
  EXPECT_EQ(RealTimeErrorCount(kPoolUnderrun), 1);
}

}  // namespace
}  // namespace velto::test
