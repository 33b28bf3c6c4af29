/*
 * Follows MIDI input from the engine's ring to the GUI's event queue. Publish pushes a record into
 * the GUI ring, PumpInput or PumpMidiRing moves it over as an event, and NextQueuedEvent hands
 * that event out. The rings own no memory, so the fixture attaches its own storage before a test
 * and detaches it afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "IactorTestSupport.h"
#include "gui/events/MidiRing.h"

namespace velto {
namespace {

// The engine's input rings on storage of the test's own.
class InputMidiTest : public test::InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    AttachInputRings(midiInput_.data(), sysexPointers_.data(), sysexBuffers_.data(), guiMidi_.data());
  }
  void TearDown() override {
    // The vectors die with the fixture, so the rings must let go of them here.
    AttachInputRings(nullptr, nullptr, nullptr, nullptr);
    InputTest::TearDown();
  }

  static bool Publish(std::uint8_t type, std::uint32_t destination, std::uint8_t status, std::uint8_t d1,
                      std::uint8_t d2, std::uint8_t d3) {
    MidiInputRecord record{};
    record.type = type;
    record.pass = 255;
    record.destination = destination;
    record.payload[0] = status;
    record.payload[1] = d1;
    record.payload[2] = d2;
    record.payload[3] = d3;
    return GuiMidiRing().Push(record);
  }

 private:
  // The rings hold plain pointers into these vectors, which must not be resized while attached.
  std::vector<MidiInputEntry> midiInput_ = std::vector<MidiInputEntry>(256);
  std::vector<std::uint8_t*> sysexPointers_ = std::vector<std::uint8_t*>(128);
  std::vector<std::uint8_t> sysexBuffers_ = std::vector<std::uint8_t>(128 * 256);
  std::vector<MidiInputRecord> guiMidi_ = std::vector<MidiInputRecord>(384);
};

TEST_F(InputMidiTest, ANoteOffArrivesAsANoteWithVelocityZeroAndItsReleaseVelocity) {
  // Status 0x92 is a note on channel 2. Velocity 0 marks the note off, and the third data byte
  // carries the release velocity of 40.
  ASSERT_TRUE(Publish(kMidiNote, 0x00000003, 0x92, 64, 0, 40));
  PumpInput();
  const InputEvent* event = NextQueuedEvent();
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->kind, kMidi);
  EXPECT_EQ(event->subKind, 0u);
  EXPECT_EQ(event->midi.status, 0x90);
  EXPECT_EQ(event->midi.channel, 2);
  EXPECT_EQ(event->midi.data1, 64);
  EXPECT_EQ(event->midi.data2, 0);
  EXPECT_EQ(event->midi.data3, 40);
  EXPECT_EQ(event->midi.destination, 3u);
}

TEST_F(InputMidiTest, OnlyTheSixMidiTypesBecomeEvents) {
  for (int type = 0; type < 256; ++type) {
    ASSERT_TRUE(Publish(static_cast<std::uint8_t>(type), 0, 0xB0, 7, 100, 0));
    // The count is of records taken from the ring, so it is 1 even for a type that makes no event.
    // Pumping after each push also keeps the ring from filling up.
    EXPECT_EQ(PumpMidiRing(), 1);
  }
  std::vector<std::uint32_t> types;
  while (const InputEvent* event = NextQueuedEvent()) types.push_back(event->subKind);
  EXPECT_EQ(types, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
}

TEST_F(InputMidiTest, StrayBytesStayInsideTheirRanges) {
  for (int status = 0; status < 256; status += 7) {
    ASSERT_TRUE(Publish(kMidiController, 0, static_cast<std::uint8_t>(status), 0xFF, 0x80, 0xFE));
    PumpInput();
    const InputEvent* event = NextQueuedEvent();
    ASSERT_NE(event, nullptr);
    EXPECT_LT(event->midi.channel, 16);
    EXPECT_LE(event->midi.data1, 127);
    EXPECT_LE(event->midi.data2, 127);
    EXPECT_LE(event->midi.data3, 127);
    // The fields are brought into range, but the raw status stays as it was sent.
    EXPECT_EQ(event->midi.raw[0], status);
  }
}

TEST_F(InputMidiTest, FlushDropsWhatIsPending) {
  ASSERT_TRUE(Publish(kMidiNote, 0, 0x90, 60, 100, 0));
  ASSERT_TRUE(Publish(kMidiNote, 0, 0x90, 62, 100, 0));
  FlushMidiInput();
  PumpInput();
  EXPECT_EQ(NextQueuedEvent(), nullptr);
  ASSERT_TRUE(Publish(kMidiPitchBend, 0, 0xE0, 0, 64, 0));
  ClearInputState();  // start-up drops pending MIDI input too
  PumpInput();
  EXPECT_EQ(NextQueuedEvent(), nullptr);
}

TEST_F(InputMidiTest, AnUnattachedRingIsEmpty) {
  AttachInputRings(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(PumpMidiRing(), 0);
  // With no storage attached, flushing has to return without touching a record.
  FlushMidiInput();
}

}  // namespace
}  // namespace velto
