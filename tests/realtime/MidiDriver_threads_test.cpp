// The MIDI driver's threads meeting: an input callback thread filling a
// port's ring while the timer thread collects, GUI sends handed to a running
// timer, sysex sent from the GUI through the timer mailbox, and several
// threads writing the hand-over queue at once. Runs under ThreadSanitizer.
#include <atomic>
#include <thread>

#include "MidiFake.h"
#include "support/WaitFor.h"
#include "realtime/midi/MidiShortQueue.h"

namespace velto::test {
namespace {

// The engine runs audio-clocked with no audio device: the timer ticks, the
// player stays put.
using MidiDriverThreadsTest = MidiDriverTest;

std::uint32_t Numbered(int n) { return MidiWord(0xB0, static_cast<std::uint8_t>(n & 127), static_cast<std::uint8_t>((n >> 7) & 127)); }
int NumberOf(std::uint32_t word) { return MidiWordByte(word, 1) | (MidiWordByte(word, 2) << 7); }

// Short messages the driver has sent or given up on.
std::uint32_t HandledShorts() {
  return MidiCounters().outData.load(std::memory_order_relaxed) + MidiCounters().outError.load(std::memory_order_relaxed);
}

TEST_F(MidiDriverThreadsTest, TheCallbackThreadFillsWhatTheTimerThreadCollects) {
  OpenPortOne();
  constexpr int kMessages = 6000;
  std::atomic<bool> sent{false};
  std::thread callbackThread([&] {
    for (int n = 0; n < kMessages; ++n) {
      fake.Receive(0, Numbered(n));
      if (n % 64 == 0) std::this_thread::yield();
    }
    sent.store(true);
  });
  std::vector<int> received;
  auto collect = [&] {
    CollectMidiInput();
    MidiInputEntry entry{};
    while (MidiInputRing().Pop(entry)) received.push_back(NumberOf(entry.word));
  };
  // The callback thread ends by itself; the collecting loop is bounded all
  // the same, so a stuck callback fails the test instead of hanging it.
  const bool allSent = SpinFor([&] {
    collect();
    return sent.load();
  });
  callbackThread.join();
  collect();
  ASSERT_TRUE(allSent);
  EXPECT_EQ(received.size() + MidiCounters().inLost.load(), static_cast<std::size_t>(kMessages));
  EXPECT_TRUE(std::is_sorted(received.begin(), received.end()));
  EXPECT_EQ(MidiCounters().inData.load(), static_cast<std::uint32_t>(kMessages));
}

TEST_F(MidiDriverThreadsTest, GuiSendsReachThePortThroughTheRunningTimer) {
  MidiOutDevice[0] = 0;
  CountOutputPorts();
  ASSERT_EQ(StartRealTime(), 1);
  ASSERT_EQ(TimerState(), kTimerRunning);
  // Batches well inside the hand-over queue, each taken by the timer before
  // the next: however slowly the timer runs, nothing is lost.
  constexpr int kMessages = 2000;
  constexpr int kBatch = 50;
  bool drained = true;
  for (int n = 0; n < kMessages && drained; n += kBatch) {
    for (int k = n; k < n + kBatch; ++k) SendShortMidi(0, Numbered(k));
    drained = WaitFor([&] { return HandledShorts() >= static_cast<std::uint32_t>(n + kBatch); });
  }
  StopRealTime(0);
  EXPECT_TRUE(drained) << "the timer took no message for a minute";
  std::vector<int> sent;
  for (const std::uint32_t word : fake.out[0].shorts) sent.push_back(NumberOf(word));
  EXPECT_EQ(sent.size(), static_cast<std::size_t>(kMessages));
  EXPECT_EQ(MidiCounters().outError.load(), 0u);
  EXPECT_TRUE(std::is_sorted(sent.begin(), sent.end()));
}

TEST_F(MidiDriverThreadsTest, TheGuiSendsSysexThroughTheTimerAndWaitsForIt) {
  MidiOutDevice[0] = 0;
  CountOutputPorts();
  ASSERT_EQ(StartRealTime(), 1);
  std::vector<std::uint8_t> message(700, 0x33);
  message.front() = 0xF0;
  message.back() = 0xF7;
  EXPECT_TRUE(SendSysexAndWait(0, message.data(), 0));  // length counted up to the $F7
  StopRealTime(0);
  std::vector<std::uint8_t> sent;
  for (const auto& chunk : fake.out[0].chunks) sent.insert(sent.end(), chunk.begin(), chunk.end());
  EXPECT_EQ(sent, message);
  EXPECT_EQ(fake.out[0].chunks.size(), 3u);
}

TEST(MidiShortQueueThreadsTest, SeveralWritersOneReaderNothingLostOrReordered) {
  static MidiShortQueue queue;
  constexpr int kWriters = 3;
  constexpr int kPerWriter = 20000;
  // Writers give up on a full queue once the reader has given up.
  std::atomic<bool> readerGaveUp{false};
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([w, &readerGaveUp] {
      for (int n = 0; n < kPerWriter; ++n) {
        while (!queue.Push(w, static_cast<std::uint32_t>(n))) {
          if (readerGaveUp.load()) return;
          std::this_thread::yield();
        }
      }
    });
  }
  std::vector<std::uint32_t> next(kWriters, 0);
  int taken = 0;
  bool inOrder = true;
  const bool allTaken = SpinFor([&] {
    std::int32_t writer = 0;
    std::uint32_t value = 0;
    while (queue.Pop(writer, value)) {
      inOrder = inOrder && writer >= 0 && writer < kWriters && value == next[static_cast<std::size_t>(writer)];
      if (writer >= 0 && writer < kWriters) next[static_cast<std::size_t>(writer)] = value + 1;
      ++taken;
    }
    return taken >= kWriters * kPerWriter;
  });
  readerGaveUp.store(!allTaken);
  for (std::thread& writer : writers) writer.join();
  ASSERT_TRUE(allTaken) << taken << " taken";
  EXPECT_TRUE(inOrder);
  std::int32_t writer = 0;
  std::uint32_t value = 0;
  EXPECT_FALSE(queue.Pop(writer, value));
}

}  // namespace
}  // namespace velto::test
