// An output whose device vanished (a JACK server that stopped, an ALSA
// device unplugged) keeps the engine running on silence: the tick renders
// what the clock says was due and hands it to no one, so the sequencer and
// its MIDI go on until the user restarts the engine.
#include <algorithm>

#include "platform/system/HostClock.h"
#include "realtime/backends/AudioBackEnds.h"
#include "realtime/mix/AudioEngine.h"

namespace velto {
namespace {

struct SilentClock {
  bool running = false;
  std::uint64_t startUs = 0;
  std::uint64_t frames = 0;
};

SilentClock& Clock() {
  static SilentClock clock;
  return clock;
}

void DeliverNowhere(AudioBuffer* const*, std::int32_t, void*, std::int32_t, std::int32_t) {}

}  // namespace

void ResetSilentDrive() { Clock() = SilentClock{}; }

void DriveOnSilence(AudioDevice& device) {
  SilentClock& clock = Clock();
  const std::uint64_t now = platform::SystemMicroseconds();
  if (!clock.running) {
    clock = SilentClock{true, now, 0};
    return;
  }
  const auto rate = static_cast<std::uint64_t>(std::max(device.settings.sampleRate, 1));
  const auto slice = static_cast<std::uint64_t>(std::max(EngineBlockFrames(), 1));
  const std::uint64_t due = (now - clock.startUs) * rate / 1'000'000u;
  // A tick that came very late catches up at most a second.
  for (std::uint64_t rendered = 0; clock.frames + slice <= due && rendered < rate; rendered += slice) {
    clock.frames += slice;
    device.AdvanceDeviceClock(static_cast<std::uint32_t>(clock.frames));
    RenderOutputBlock(device, static_cast<std::int32_t>(slice), DeliverNowhere, nullptr);
  }
}

}  // namespace velto
