// The SDL back-end (driver type 1): a ring of 24,576 stereo frames in the
// output area. SDL's audio thread plays it, moves the frames-played cursor
// and wakes the timer; the timer tick renders a slice a fixed latency ahead
// of the cursor for every slice the cursor has moved. The timer need not
// come at every period for that (SDL takes 512 frames at a time), so while
// it plays it sleeps until SDL's next call or the next scheduled MIDI.
//
// The two threads share the ring through two counters: SDL's thread
// publishes what it played (release) before the tick overwrites it, and the
// tick publishes how far the ring holds written frames (release) before
// SDL's thread reads them. A frame SDL wants beyond that is played as
// silence and counted, never as a stale lap of the ring.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "kernel/messages/Errors.h"
#include "kernel/messages/Log.h"
#include "platform/audio/SdlAudio.h"
#include "realtime/backends/AudioBackEnd.h"
#include "realtime/backends/AudioBackEnds.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "realtime/core/SampleFormats.h"
#include "realtime/core/RealTimeEngine.h"

namespace velto {
namespace {

constexpr const char* kDefaultDevice = "Default";
constexpr std::int32_t kSdlFrameBytes = 4;
constexpr std::int32_t kSdlBufferFrames = 512;
constexpr std::int32_t kMaxLatencyMs = 450;
constexpr DeviceSampleFormat kRingFormat{kIntegerSamples, 16, kLittleEndian};

struct SdlState {
  platform::SdlAudioOutput output;
  std::int16_t* ring = nullptr;  // kSdlRingFrames frames, left first
  std::atomic<std::uint32_t> played{0};
  std::atomic<std::uint32_t> written{0};
  std::atomic<std::uint32_t> starved{0};
  std::uint32_t playedSlices = 0;  // the tick's
  std::uint32_t sliceFrames = 256;
};

SdlState& TheSdlState() {
  static SdlState state;
  return state;
}

struct RingDelivery {
  std::int16_t* ring;
  std::uint32_t writeFrame;
};

// SDL's audio thread: the ring from the play cursor on.
void Fill(void* context, std::int16_t* frames, int count) {
  SdlState& state = TheSdlState();
  auto& device = *static_cast<AudioDevice*>(context);
  const std::uint32_t played = state.played.load(std::memory_order_relaxed);
  const std::uint32_t written = state.written.load(std::memory_order_acquire);
  const auto ready = static_cast<int>(std::min<std::uint32_t>(written - played, static_cast<std::uint32_t>(count)));
  const auto valid = static_cast<std::int32_t>(written - played) > 0 ? ready : 0;
  for (int f = 0; f < valid; ++f) {
    const std::size_t at = (played + static_cast<std::uint32_t>(f)) % kSdlRingFrames * 2;
    frames[2 * f] = state.ring[at];
    frames[2 * f + 1] = state.ring[at + 1];
  }
  if (valid < count) {
    std::fill(frames + 2 * valid, frames + 2 * count, std::int16_t{0});
    state.starved.fetch_add(static_cast<std::uint32_t>(count - valid), std::memory_order_relaxed);
    device.underrunCount.fetch_add(1);
  }
  state.played.store(played + static_cast<std::uint32_t>(count), std::memory_order_release);
  // The tick renders the slices just played: a timer asleep until the next
  // scheduled MIDI (or at rest) comes for them now instead.
  WakeTimerForOutput();
}

void ConvertPair(AudioBuffer* const* buffers, std::int32_t from, std::int32_t frames, std::uint8_t* bytes) {
  for (int side = 0; side < 2; ++side) {
    ConvertToDeviceFormat(*buffers[side], from, frames, 0, {bytes, kSdlFrameBytes, 2 * side}, kRingFormat);
  }
}

// Output 1 into the ring at the slice's frame, in two pieces where the ring
// wraps. Outputs 2 to 8 are not played by this driver type.
void DeliverToRing(AudioBuffer* const* buffers, std::int32_t count, void* context, std::int32_t frames,
                   std::int32_t offset) {
  if (count < 2 || frames <= 0) return;
  const auto& delivery = *static_cast<const RingDelivery*>(context);
  const auto start =
      static_cast<std::int32_t>((delivery.writeFrame + static_cast<std::uint32_t>(offset)) % kSdlRingFrames);
  const std::int32_t first = std::min(frames, kSdlRingFrames - start);
  auto* ring = reinterpret_cast<std::uint8_t*>(delivery.ring);
  ConvertPair(buffers, 0, first, ring + static_cast<std::ptrdiff_t>(start) * kSdlFrameBytes);
  if (first < frames) ConvertPair(buffers, first, frames - first, ring);
}

std::int32_t SliceFrames(std::int32_t rate) {
  return std::min(8 * BlockSizeForLatency(static_cast<double>(rate)), EngineBlockFrames());
}

}  // namespace

std::uint32_t SdlLatencyFrames(std::int32_t ms, std::int32_t rate, std::uint32_t sliceFrames) {
  const double wanted = std::round(std::clamp(ms, 1, kMaxLatencyMs) * static_cast<double>(std::max(rate, 0)) / 1000.0);
  // At least one slice beyond SDL's own buffer, so that SDL finds the next
  // slice written; at most the ring less two slices, so that what is
  // written lies ahead of the cursor (450 ms do not fit above 54,613 Hz).
  const double least = static_cast<double>(sliceFrames + kSdlBufferFrames);
  const double most = static_cast<double>(kSdlRingFrames - 2 * static_cast<std::int32_t>(sliceFrames));
  return static_cast<std::uint32_t>(std::clamp(wanted, least, most));
}

std::uint32_t SdlStarvedFrames() { return TheSdlState().starved.load(); }

namespace {

std::int32_t SdlDeviceList(AudioDeviceList& list) {
  list = AudioDeviceList{};
  std::vector<std::string> names;
  if (!platform::SdlAudioOutputNames(names)) return 0;
  AddAudioDevice(list, kDefaultDevice, -1);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!AddAudioDevice(list, names[i].c_str(), static_cast<std::int32_t>(i))) break;
    Log(0, 0, "sdl out device %i=%s", static_cast<std::int32_t>(i), names[i].c_str());
  }
  return list.count;
}

Outcome SdlSetup(AudioOutputSetup& setup, FourCC mode) {
  AudioDeviceSettings& working = setup.working;
  if (mode == kSetupInit) {
    working.sampleRate = 44100;
    working.inputChannels = 3;
    working.outputChannels = 3;
    working.bufferSize = 100;
    return Outcome::Done;
  }
  AudioDevicePage page;
  page.kind = DevicePageKind::Sdl;
  page.title = working.name;
  page.rates = {11025, 22050, 32000, 44100, 48000, 88200, 96000};
  page.rateRow = RateRow(page.rates, working.sampleRate);
  page.latencyMs = std::clamp(working.bufferSize, 1, kMaxLatencyMs);
  if (!TheAudioSetupSeams().runDevicePage(page)) return Outcome::Done;
  working.sampleRate = RateOfRow(page.rates, page.rateRow, working.sampleRate);
  working.bufferSize = std::clamp(page.latencyMs, 1, kMaxLatencyMs);
  return Outcome::Done;
}

Outcome OpenSdlOutput(AudioDevice& device) {
  SdlState& state = TheSdlState();
  state.ring = reinterpret_cast<std::int16_t*>(DeviceArea(0));
  if (state.ring == nullptr) return Outcome::Failed;
  const std::string name(device.settings.name, strnlen(device.settings.name, sizeof device.settings.name));
  if (name.empty()) return Outcome::Failed;
  std::vector<std::string> names;
  platform::SdlAudioOutputNames(names);
  if (name != kDefaultDevice && std::find(names.begin(), names.end(), name) == names.end()) return Outcome::Failed;
  std::string error;
  if (!state.output.Open(name == kDefaultDevice ? std::string() : name, device.settings.sampleRate, kSdlBufferFrames,
                         Fill, &device, error)) {
    ReportError(1, kAudioEngineModule, 945, "Couldn't open SDL audio device\nReason = %s", error.c_str());
    return Outcome::Failed;
  }
  device.settings.sampleRate = state.output.Rate();
  SetEngineRate(device.settings.sampleRate);
  state.sliceFrames = static_cast<std::uint32_t>(SliceFrames(device.settings.sampleRate));
  device.bufferFrames.store(state.sliceFrames);
  device.state.store(kDeviceOpen);
  return Outcome::Done;
}

Outcome StartSdlOutput(AudioDevice& device) {
  SdlState& state = TheSdlState();
  std::fill_n(state.ring, 2 * kSdlRingFrames, std::int16_t{0});
  const std::uint32_t latency = SdlLatencyFrames(device.settings.bufferSize, device.settings.sampleRate, state.sliceFrames);
  device.latencyFrames.store(latency);
  state.playedSlices = 0;
  state.starved.store(0);
  state.played.store(0, std::memory_order_relaxed);
  // The zeroed frames up to the latency are the first SDL plays.
  state.written.store(latency, std::memory_order_release);
  state.output.Play(true);
  device.state.store(kDeviceStarted);
  return Outcome::Done;
}

Outcome StopSdlOutput(AudioDevice& device) {
  TheSdlState().output.Play(false);
  device.state.store(kDeviceOpen);
  return Outcome::Done;
}

Outcome CloseSdlOutput(AudioDevice& device) {
  TheSdlState().output.Close();
  device.state.store(0);
  return Outcome::Done;
}

void PollSdlOutput(AudioDevice& device) {
  SdlState& state = TheSdlState();
  const std::uint32_t latency = device.latencyFrames.load(std::memory_order_relaxed);
  // A tick that came very late catches up at most one ring.
  for (std::uint32_t rendered = 0; rendered < static_cast<std::uint32_t>(kSdlRingFrames);) {
    const std::uint32_t position = state.played.load(std::memory_order_acquire);
    if (position - state.playedSlices < state.sliceFrames) break;
    state.playedSlices += state.sliceFrames;
    const auto counter = static_cast<std::uint32_t>(device.driverCounter);
    const RingDelivery delivery{state.ring, counter + latency};
    device.AdvanceDeviceClock(position);
    RenderOutputBlock(device, static_cast<std::int32_t>(state.sliceFrames), DeliverToRing,
                      const_cast<RingDelivery*>(&delivery));
    device.driverCounter = static_cast<std::int32_t>(counter + state.sliceFrames);
    state.written.store(counter + state.sliceFrames + latency, std::memory_order_release);
    rendered += state.sliceFrames;
  }
}

// ---- the back-end: SDL has no input of its own, it records through ALSA

class SdlSystem final : public AudioBackEnd {
 public:
  Outcome Open(AudioDevice& device) override {
    return device.IsOutput() ? OpenSdlOutput(device) : AlsaBackEnd().Open(device);
  }
  Outcome Start(AudioDevice& device) override {
    return device.IsOutput() ? StartSdlOutput(device) : AlsaBackEnd().Start(device);
  }
  Outcome Stop(AudioDevice& device) override {
    return device.IsOutput() ? StopSdlOutput(device) : AlsaBackEnd().Stop(device);
  }
  Outcome Close(AudioDevice& device) override {
    return device.IsOutput() ? CloseSdlOutput(device) : AlsaBackEnd().Close(device);
  }
  // SDL's thread wakes the timer for the output (Fill); the input is ALSA's.
  bool NeedsPolls(const AudioDevice& device) const override {
    return !device.IsOutput() && AlsaBackEnd().NeedsPolls(device);
  }
  void Poll(AudioDevice& device) override {
    if (device.IsOutput()) {
      PollSdlOutput(device);
    } else {
      AlsaBackEnd().Poll(device);
    }
  }
  std::int32_t ListDevices(DeviceDirection direction, AudioDeviceList& list) override {
    return direction == DeviceDirection::Output ? SdlDeviceList(list) : AlsaBackEnd().ListDevices(direction, list);
  }
  Outcome Setup(AudioOutputSetup& setup, FourCC mode) override { return SdlSetup(setup, mode); }
  std::vector<std::string> ChannelNames() const override { return {"SDL Left*Right"}; }
};

}  // namespace

AudioBackEnd& SdlBackEnd() {
  static SdlSystem backEnd;
  return backEnd;
}

}  // namespace velto
