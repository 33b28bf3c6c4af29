// The pacer tells a device that plays from one that takes whatever it is
// given, on a clock of the test's making: the first is never held back,
// the second runs no faster than the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "realtime/backends/OutputPacer.h"

namespace velto {
namespace {

constexpr std::int32_t kRate = 44100;
constexpr std::uint32_t kPeriod = 256;
constexpr std::uint32_t kBuffer = 72 * kPeriod;
constexpr std::uint32_t kMargin = kPeriod + kRate / 100;
constexpr std::uint64_t kTickUs = 1000;

// A device with a buffer of kBuffer that plays `ppm` faster than the
// system's clock (a negative ppm: slower), freeing whole periods; or, when
// `plays` is false, one that frees everything at once.
struct FakeDevice {
  bool plays = true;
  double ppm = 0.0;
  std::uint32_t written = 0;
  double played = 0.0;

  std::uint32_t Room(std::uint64_t elapsedUs) {
    if (!plays) return kBuffer;
    played = std::min<double>(static_cast<double>(elapsedUs) * kRate * (1.0 + ppm / 1e6) / 1e6, written);
    const std::uint32_t held = written - static_cast<std::uint32_t>(played);
    return (kBuffer - held) / kPeriod * kPeriod;
  }
};

struct PlayResult {
  std::uint32_t written = 0;
  bool selfPaced = false;
  std::uint32_t heldBack = 0;  // ticks a playing device had room the pacer refused
};

// Polls every millisecond for `seconds` as the ALSA back-end does: a period
// at a time while the device has room and the pacer allows it.
PlayResult Play(FakeDevice device, double seconds) {
  OutputPacer pacer;
  device.written = kBuffer;  // the start fills the buffer
  const std::uint64_t startUs = 5'000'000;
  pacer.Start(startUs, device.written, kBuffer, kMargin, kRate);
  PlayResult run;
  for (std::uint64_t t = 0; t <= static_cast<std::uint64_t>(seconds * 1e6); t += kTickUs) {
    for (int refill = 0; refill < 72; ++refill) {
      const std::uint32_t room = device.Room(t);
      if (room < kPeriod) break;
      if (pacer.Allowed(startUs + t, device.written, room) < kPeriod) {
        if (device.plays) ++run.heldBack;
        break;
      }
      device.written += kPeriod;
    }
  }
  run.written = device.written;
  run.selfPaced = pacer.SelfPaced();
  return run;
}

TEST(OutputPacerTest, ADeviceThatPlaysIsNeverHeldBackWhateverItsClock) {
  for (const double ppm : {0.0, 300.0, -300.0, 2000.0}) {
    FakeDevice device;
    device.ppm = ppm;
    const PlayResult run = Play(device, 20.0);
    EXPECT_FALSE(run.selfPaced) << ppm << " ppm";
    EXPECT_EQ(run.heldBack, 0u) << ppm << " ppm";
    // It was kept full: what it played plus its buffer, less a period.
    const double played = 20.0 * kRate * (1.0 + ppm / 1e6);
    EXPECT_GE(run.written + kPeriod, static_cast<std::uint32_t>(played) + kBuffer - kPeriod) << ppm << " ppm";
  }
}

TEST(OutputPacerTest, ADeviceThatTakesEverythingRunsAtTheClocksPace) {
  FakeDevice device;
  device.plays = false;
  for (const double seconds : {0.0, 0.001, 1.0, 10.0}) {
    const PlayResult run = Play(device, seconds);
    EXPECT_TRUE(run.selfPaced) << seconds << " s";
    // Nothing beyond the start's buffer and what the clock played since.
    const auto due = static_cast<std::uint32_t>(seconds * kRate);
    EXPECT_LE(run.written, kBuffer + due) << seconds << " s";
    EXPECT_GE(run.written + kPeriod, kBuffer + due) << seconds << " s";
  }
}

}  // namespace
}  // namespace velto
