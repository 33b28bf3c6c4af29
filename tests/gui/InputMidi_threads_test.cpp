// The engine's timer thread publishes MIDI input records while the GUI
// thread pumps them into the event queue: every record arrives once, whole
// and in order.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "gui/events/EventQueue.h"
#include "gui/events/InputWatch.h"
#include "gui/events/MidiRing.h"
#include "support/WaitFor.h"

namespace velto {
namespace {

constexpr int kRecords = 20000;

// Record i carries i in its destination and, spread over its data bytes,
// values the GUI can check against the destination.
MidiInputRecord RecordNumber(int i) {
  MidiInputRecord record{};
  record.type = static_cast<std::uint8_t>(i % 7);  // type 6 makes no event
  record.pass = 255;
  record.destination = static_cast<std::uint32_t>(i);
  record.payload[0] = static_cast<std::uint8_t>(0x80 | (i & 0x7F));
  record.payload[1] = static_cast<std::uint8_t>((i >> 7) & 0x7F);
  record.payload[2] = static_cast<std::uint8_t>(i % 128);
  record.payload[3] = static_cast<std::uint8_t>(i % 100);
  return record;
}

// The event the GUI takes for record `expected` carries that record whole.
bool Matches(const InputEvent& event, int expected) {
  const MidiInputRecord sent = RecordNumber(expected);
  return event.kind == kMidi && event.midi.destination == static_cast<std::uint32_t>(expected) &&
         event.subKind == sent.type && event.midi.raw[0] == sent.payload[0] && event.midi.data1 == sent.payload[1] &&
         event.midi.data2 == sent.payload[2] && event.midi.data3 == sent.payload[3];
}

TEST(InputMidiThreads, EveryPublishedRecordArrivesOnceInOrder) {
  std::vector<MidiInputEntry> midiInput(256);
  std::vector<std::uint8_t*> sysexPointers(128);
  std::vector<std::uint8_t> sysexBuffers(128 * 256);
  std::vector<MidiInputRecord> guiMidi(384);
  AttachInputRings(midiInput.data(), sysexPointers.data(), sysexBuffers.data(), guiMidi.data());
  ResetInputWatch();
  ClearEventQueue();

  std::atomic<bool> done{false};
  std::atomic<bool> gaveUp{false};
  std::thread timer([&] {
    for (int i = 0; i < kRecords && !gaveUp.load(); ++i) {
      const MidiInputRecord record = RecordNumber(i);
      if (!test::SpinFor([&] { return GuiMidiRing().Push(record); })) gaveUp.store(true);
    }
    done.store(true);
  });

  int expected = 0;
  const auto nextWithEvent = [](int i) {
    while (i < kRecords && i % 7 == 6) ++i;
    return i;
  };
  expected = nextWithEvent(0);
  int firstMismatch = -1;
  bool finished = false;
  const auto deadline = std::chrono::steady_clock::now() + test::kGenerousLimit;
  while (!finished) {
    finished = done.load();
    if (std::chrono::steady_clock::now() > deadline) gaveUp.store(true);
    PumpInput();
    // The queue is drained even after a mismatch, so the timer thread can
    // finish; the mismatch is reported once it has been joined.
    while (const InputEvent* event = NextQueuedEvent()) {
      if (firstMismatch < 0 && !Matches(*event, expected)) firstMismatch = expected;
      expected = nextWithEvent(expected + 1);
    }
  }
  timer.join();
  EXPECT_FALSE(gaveUp.load()) << "the records stopped flowing";
  EXPECT_EQ(firstMismatch, -1) << "first record that arrived wrong or out of order";
  PumpInput();
  EXPECT_EQ(NextQueuedEvent(), nullptr);
  EXPECT_EQ(expected, kRecords);
  EXPECT_EQ(DroppedEventCount(), 0u);
  AttachInputRings(nullptr, nullptr, nullptr, nullptr);
}

}  // namespace
}  // namespace velto
