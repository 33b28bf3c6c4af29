// The capture ring between the input's thread and Record Audio: frames the
// input delivers on a thread of its own arrive whole and in order in the
// take that the GUI thread drains while they come, and an input closed
// while it delivers never writes into a ring that is gone.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "realtime/backends/AudioDevice.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "realtime/door/AudioInput.h"
#include "support/FakeAudioBackEnd.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

constexpr std::int32_t kBlock = 256;
constexpr std::int32_t kBlocks = 2000;  // about twelve seconds: the ring wraps

// The frame's value on both sides, as the capture writes it.
std::int16_t ValueOf(std::int64_t frame) { return static_cast<std::int16_t>(frame % 30000); }

void Deliver(std::int64_t first) {
  static std::array<std::array<float, kBlock>, 2> data{};
  static std::array<AudioBuffer, 2> buffers{};
  std::array<AudioBuffer*, 2> pointers{};
  for (int side = 0; side < 2; ++side) {
    for (std::int32_t f = 0; f < kBlock; ++f) data[side][f] = static_cast<float>(ValueOf(first + f)) / 32767.0f;
    buffers[side] = AudioBuffer{};
    buffers[side].capacity = buffers[side].frames = kBlock;
    buffers[side].data = data[side].data();
    buffers[side].state = kBufferUnscannedSignal;
    pointers[side] = &buffers[side];
  }
  DeliverCaptureBlock(AudioInputDevice(), pointers.data(), 2, kBlock);
}

// The input on a back-end of the test's in ALSA's place, closed at first.
class RecordCaptureThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    alsa_.opens = true;
    AudioOutDriverType = kDriverAlsa;
    AudioInputDevice().state.store(0);
  }
  void TearDown() override { AudioOutDriverType = savedDriver_; }

 private:
  FakeAudioBackEnd alsa_{kDriverAlsa};
  std::int32_t savedDriver_ = AudioOutDriverType;
};

TEST_F(RecordCaptureThreads, FramesDeliveredOnTheInputThreadArriveWholeAndInOrder) {
  ASSERT_TRUE(OpenAudioInput());
  ASSERT_EQ(AudioInputChannels(), 2);
  StartCapture();
  std::atomic<std::int64_t> drained{0};
  std::atomic<bool> stop{false};
  std::thread input([&] {
    for (std::int32_t b = 0; b < kBlocks && !stop.load(); ++b) {
      // A second ahead of the reader at most: the ring holds ten.
      while (std::int64_t{b} * kBlock - drained.load() > 44100 && !stop.load()) std::this_thread::yield();
      Deliver(std::int64_t{b} * kBlock);
    }
  });
  std::vector<std::int16_t> take;
  const std::int64_t total = std::int64_t{kBlocks} * kBlock;
  const bool whole = WaitFor([&] {
    TakeCapturedFrames(take, 1 << 20);
    drained.store(static_cast<std::int64_t>(take.size()) / 2);
    return static_cast<std::int64_t>(take.size()) >= 2 * total;
  });
  stop.store(true);
  input.join();
  CloseAudioInput();
  ASSERT_TRUE(whole) << take.size() / 2 << " of " << total << " frames";
  ASSERT_EQ(static_cast<std::int64_t>(take.size()), 2 * total);
  for (std::int64_t f = 0; f < total; ++f) {
    ASSERT_EQ(take[2 * f], ValueOf(f)) << "frame " << f;
    ASSERT_EQ(take[2 * f + 1], ValueOf(f)) << "frame " << f;
  }
}

// A device's period may see the input started just before the GUI stops
// and closes it (the user ends Record Audio): that period's frames must not
// be written through a record buffer the close takes away.
TEST_F(RecordCaptureThreads, AnInputClosedWhileItDeliversWritesNothingThroughItsGoneRing) {
  std::atomic<bool> stop{false};
  std::thread input([&] {
    for (std::int64_t b = 0; !stop.load(); ++b) {
      if (AudioInputDevice().IsDeviceStarted()) Deliver(b * kBlock);
    }
  });
  constexpr int kRounds = 1000;
  int opened = 0;
  int delivered = 0;
  for (int round = 0; round < kRounds; ++round) {
    if (OpenAudioInput()) ++opened;
    // Closed while blocks arrive one after the other.
    if (WaitFor([] { return AudioInputDevice().blocksDone.load() > 0; })) ++delivered;
    CloseAudioInput();
  }
  stop.store(true);
  input.join();
  EXPECT_EQ(opened, kRounds);
  EXPECT_EQ(delivered, kRounds);
  EXPECT_EQ(AudioInputDevice().recordWrite.load(), nullptr);
}

}  // namespace
}  // namespace velto::test
