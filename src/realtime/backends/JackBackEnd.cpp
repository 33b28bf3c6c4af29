// The JACK back-end (driver type 0): a client of the running server whose
// process callback is the buffer switch. The server decides the rate and
// the period; our ports are the channels, named so that other programs
// can wire them.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "kernel/messages/Errors.h"
#include "kernel/messages/Log.h"
#include "kernel/messages/Message.h"
#include "platform/system/HostClock.h"
#include "platform/audio/JackAudio.h"
#include "realtime/backends/AudioBackEnd.h"
#include "realtime/backends/AudioBackEnds.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "realtime/core/BoundedWait.h"
#include "realtime/core/RealTimeEngine.h"
#include "realtime/core/SampleFormats.h"

namespace velto {
namespace {

constexpr const char* kClientName = "velto";
constexpr const char* kNoServerText =
    "No JACK server !\n\nPlease goto System menu:Audio Hardware and select a proper JACK server.\nOr choose another "
    "Audio Driver Type.";
constexpr std::uint32_t kChannelMask = (1u << kJackChannels) - 1u;
constexpr DeviceSampleFormat kJackFormat{kFloatSamples, 32, kLittleEndian};
// How long StartJackInput waits for a period to take the start.
constexpr std::uint32_t kInputStartPatienceMs = 3000;
// How long StopJack waits for a period that is still rendering.
constexpr std::uint32_t kPeriodPatienceMs = 1000;

struct JackState {
  platform::JackAudioClient client;
  RealTimeGate periods;  // the process callback's, waited out by a stop
  std::atomic<std::uint32_t> framesSinceStart{0};
  std::atomic<std::uint32_t> periodCount{0};
  std::atomic<std::uint32_t> xruns{0};
  std::atomic<std::uint32_t> nested{0};
  std::atomic<std::uint32_t> late{0};
  std::atomic<bool> serverGone{false};
  std::atomic<bool> goneReported{false};
  // The input rides on the output's periods.
  std::atomic<bool> inputStartRequest{false};
  std::atomic<std::uint32_t> inputStartFrame{0};
  std::vector<std::string> inputNames;
  std::vector<std::string> outputNames;
};

JackState& TheJackState() {
  static JackState state;
  return state;
}

const AudioDevice& Output() { return AudioOutputDevice(); }

void DeliverToPorts(AudioBuffer* const* buffers, std::int32_t count, void* context, std::int32_t frames,
                    std::int32_t offset) {
  const auto& delivery = *static_cast<const DeliveryContext*>(context);
  const std::int32_t n = std::min<std::int32_t>(count, kDeviceOutputBuffers);
  for (std::int32_t i = 0; i < n; ++i) {
    std::uint8_t* destination = delivery.destinations[static_cast<std::size_t>(i)];
    if (destination == nullptr || buffers[i] == nullptr) continue;
    ConvertToDeviceFormat(*buffers[i], 0, frames, 0, {destination + static_cast<std::ptrdiff_t>(offset) * 4, 4, 0},
                          kJackFormat);
  }
}

// The input's period, in slices of at most an engine block, into the
// capture buffers: the flagged inputs in the order they were created.
void DeliverInput(AudioDevice& input, const platform::JackCycle& cycle) {
  const auto flags = static_cast<std::uint32_t>(input.settings.inputChannels);
  const std::int32_t block = std::max(EngineBlockFrames(), 1);
  const auto total = static_cast<std::int32_t>(cycle.frames);
  for (std::int32_t offset = 0; offset < total; offset += block) {
    const std::int32_t frames = std::min(block, total - offset);
    std::array<AudioBuffer*, kDeviceOutputBuffers> captured{};
    std::int32_t count = 0;
    for (int i = 0; i < cycle.inputCount && count < kDeviceOutputBuffers; ++i) {
      if ((flags >> i & 1u) == 0) continue;
      AudioBuffer& buffer = GroupBuffer(BufferGroup::Capture, count);
      buffer.frames = std::min(frames, buffer.capacity);
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(cycle.inputs[i] + offset);
      ConvertFromDeviceFormat(buffer, 0, buffer.frames, 0, {const_cast<std::uint8_t*>(bytes), 4, 0}, kJackFormat);
      captured[static_cast<std::size_t>(count++)] = &buffer;
    }
    DeliverCaptureBlock(input, captured.data(), count, frames);
  }
}

void ServeInput(JackState& state, std::uint32_t hot, const platform::JackCycle& cycle) {
  AudioDevice& input = AudioInputDevice();
  // The settings are copied in while the device is closed, before its state moves.
  if (input.state.load() == 0 || input.settings.driverType != kDriverJack) return;
  if (state.inputStartRequest.load(std::memory_order_acquire)) {
    state.inputStartFrame.store(state.framesSinceStart.load(std::memory_order_relaxed), std::memory_order_relaxed);
    input.state.store(kDeviceStarted);
    state.inputStartRequest.store(false, std::memory_order_release);
  }
  if (!input.IsDeviceStarted()) return;
  input.AdvanceDeviceClock(hot - state.inputStartFrame.load(std::memory_order_relaxed));
  DeliverInput(input, cycle);
}

// One period: the buffer switch on JACK's real-time thread.
void Process(void*, const platform::JackCycle& cycle) {
  JackState& state = TheJackState();
  for (int i = 0; i < cycle.outputCount; ++i) std::fill_n(cycle.outputs[i], cycle.frames, 0.0f);
  if (!state.periods.Enter()) {
    state.nested.fetch_add(1, std::memory_order_relaxed);
    AudioOutputDevice().underrunCount.fetch_add(1);
    state.periods.Leave();
    return;
  }
  // Open but not started: the ports stay wired and play silence. (The
  // period enters first, so that the stop, which lowers the state first,
  // either finds this period running or is seen by it.)
  if (!AudioOutputDevice().IsDeviceStarted()) {
    state.periods.Leave();
    return;
  }
  AudioDevice& output = AudioOutputDevice();
  const std::uint32_t hot = state.framesSinceStart.load(std::memory_order_relaxed) + cycle.framesSinceCycleStart;
  output.AdvanceDeviceClock(hot);
  ServeInput(state, hot, cycle);
  DeliveryContext delivery;
  for (int i = 0; i < std::min(cycle.outputCount, kDeviceOutputBuffers); ++i) {
    delivery.destinations[static_cast<std::size_t>(i)] = reinterpret_cast<std::uint8_t*>(cycle.outputs[i]);
  }
  // The render's own processor time: what it cost, not how long the
  // machine let the thread wait. Each reading of that clock is a system
  // call; the system clock's is not, and a render that took no longer than
  // the period by it cannot have cost more, so the second reading is taken
  // only for a render that did.
  const std::uint64_t wallBegin = platform::SystemMicroseconds();
  const std::uint64_t begin = platform::ThreadCpuMicroseconds();
  RenderOutputBlock(output, static_cast<std::int32_t>(cycle.frames), DeliverToPorts, &delivery);
  const auto overPeriod = [&](std::uint64_t us) {
    return us * static_cast<std::uint64_t>(std::max(output.settings.sampleRate, 1)) >
           static_cast<std::uint64_t>(cycle.frames) * 1'000'000u;
  };
  if (overPeriod(platform::SystemMicroseconds() - wallBegin) &&
      overPeriod(platform::ThreadCpuMicroseconds() - begin)) {
    state.late.fetch_add(1, std::memory_order_relaxed);
  }
  state.framesSinceStart.fetch_add(cycle.frames, std::memory_order_relaxed);
  state.periodCount.fetch_add(1, std::memory_order_relaxed);
  state.periods.Leave();
}

// The server missed a period somewhere in its graph: an underrun of ours
// while we play.
void OnXrun(void*) {
  if (!AudioOutputDevice().IsDeviceStarted()) return;
  TheJackState().xruns.fetch_add(1, std::memory_order_relaxed);
  AudioOutputDevice().underrunCount.fetch_add(1);
}

// A new period size: the next period renders it; the engine is offered a
// reset so the latency and the clock's weight are taken again.
void OnPeriodChanged(void*, std::uint32_t frames) {
  AudioDevice& output = AudioOutputDevice();
  if (output.state.load() == 0) return;
  output.bufferFrames.store(frames);
  output.driverRequests.fetch_or(kDriverAsksReset);
}

// The server went away: nothing calls us any more; the tick drives the
// engine on silence. The reset request it raises is answered by telling
// the user and offering to reconnect once a server answers again.
void OnShutdown(void*) {
  JackState& state = TheJackState();
  state.serverGone.store(true);
  AudioOutputDevice().driverRequests.fetch_or(kDriverAsksReset);
}

std::string ServerOf(const AudioDevice& device) {
  const std::string name(device.settings.name, strnlen(device.settings.name, sizeof device.settings.name));
  return name == "default" ? std::string() : name;
}

std::vector<std::string> ChannelNames(const char* prefix, std::uint32_t mask) {
  std::vector<std::string> names;
  for (int i = 0; i < kJackChannels; ++i) {
    if ((mask >> i & 1u) != 0) names.push_back(prefix + std::to_string(i + 1));
  }
  return names;
}

void ReportGoneOnce(JackState& state) {
  if (!state.serverGone.load() || state.goneReported.exchange(true)) return;
  Log(kJackModule, 0, "JACK server has gone; the engine runs without audio output");
}

}  // namespace

// ---- lists and setup

bool JackServerNamedAnswers(const char* name) {
  const std::string server(name, strnlen(name, kAudioDeviceNameWidth));
  return platform::JackServerAnswers(server == "default" ? std::string() : server);
}

namespace {

std::int32_t JackDeviceList(AudioDeviceList& list) {
  list = AudioDeviceList{};
  const std::string server = platform::DefaultJackServerName();
  if (!platform::JackServerAnswers(server == "default" ? std::string() : server)) return 0;
  AddAudioDevice(list, server.c_str(), 0);
  Log(0, 0, "jack out device %i=%s", 0, server.c_str());
  return list.count;
}

Outcome JackSetup(AudioOutputSetup& setup, FourCC mode) {
  AudioDeviceSettings& working = setup.working;
  if (mode == kSetupInit) {
    working.sampleRate = 44100;
    working.inputChannels = 3;
    working.outputChannels = static_cast<std::int32_t>(kChannelMask);
    working.bufferSize = 2048;
    return Outcome::Done;
  }
  AudioDevicePage page;
  page.kind = DevicePageKind::Jack;
  page.title = working.name;
  page.rates = {11025, 22050, 32000, 44100, 48000, 88200, 96000};
  page.rateRow = RateRow(page.rates, working.sampleRate);
  page.inputNames = ChannelNames("in_", kChannelMask);
  page.outputNames = ChannelNames("out_", kChannelMask);
  page.inputMask = working.inputChannels & static_cast<std::int32_t>(kChannelMask);
  page.outputMask = working.outputChannels & static_cast<std::int32_t>(kChannelMask);
  if (!TheAudioSetupSeams().runDevicePage(page)) return Outcome::Done;
  working.sampleRate = RateOfRow(page.rates, page.rateRow, working.sampleRate);
  working.inputChannels = page.inputMask & static_cast<std::int32_t>(kChannelMask);
  working.outputChannels = page.outputMask & static_cast<std::int32_t>(kChannelMask);
  return Outcome::Done;
}

// ---- the output

Outcome OpenJackOutput(AudioDevice& device) {
  if (device.settings.name[0] == '\0') {
    Message(kNoServerText);
    return Outcome::Failed;
  }
  JackState& state = TheJackState();
  state.serverGone.store(false);
  state.goneReported.store(false);
  const auto inputs = static_cast<std::uint32_t>(device.settings.inputChannels) & kChannelMask;
  const auto outputs = static_cast<std::uint32_t>(device.settings.outputChannels) & kChannelMask;
  const platform::JackAudioCallbacks callbacks{Process, OnXrun, OnPeriodChanged, OnShutdown};
  std::string error;
  if (!state.client.Open(ServerOf(device), kClientName, inputs, outputs, callbacks, nullptr, error)) {
    Log(kJackModule, 0, "jack open failed : %s", error.c_str());
    return Outcome::Failed;
  }
  state.inputNames = ChannelNames("in_", inputs);
  state.outputNames = ChannelNames("out_", outputs);
  const auto rate = static_cast<std::int32_t>(state.client.SampleRate());
  // The engine renders at 11025 to 96000 Hz: a server outside that would
  // play every sound at the wrong pitch and speed.
  if (rate < kLowestEngineRate || rate > kHighestEngineRate) {
    Message("The JACK server runs at %l Hz; Velto plays at %l to %l Hz.\n\nSet the server to a rate in between, or "
            "choose another Audio Driver Type.",
            rate, kLowestEngineRate, kHighestEngineRate);
    state.client.Close();
    return Outcome::Failed;
  }
  if (rate != device.settings.sampleRate) {
    ReportError(0, kJackModule, 274, "Failed to set samplerate to %l Hz", device.settings.sampleRate);
    device.settings.sampleRate = rate;
  }
  SetEngineRate(rate);
  device.bufferFrames.store(state.client.PeriodFrames());
  // Active from the open on, so that the wiring made by the user or other
  // programs stays while the engine stops and starts.
  if (!state.client.Activate(true)) {
    Log(kJackModule, 0, "jack activate failed");
    state.client.Close();
    return Outcome::Failed;
  }
  device.state.store(kDeviceOpen);
  return Outcome::Done;
}

Outcome StartJackOutput(AudioDevice& device) {
  JackState& state = TheJackState();
  state.periods.Reset();
  state.framesSinceStart.store(0);
  state.periodCount.store(0);
  state.xruns.store(0);
  state.nested.store(0);
  state.late.store(0);
  state.inputStartRequest.store(false);
  Log(kJackModule, 0, "%11l : jack start", static_cast<std::int32_t>(ReadMicrosecondClock()));
  const std::uint32_t latency = state.client.OutputLatency();
  device.latencyFrames.store(latency != 0 ? latency : device.bufferFrames.load());
  device.state.store(kDeviceStarted);
  return Outcome::Done;
}

Outcome StopJackOutput(AudioDevice& device) {
  device.state.store(kDeviceOpen);
  // A period that began before the stop ends before the engine moves on.
  TheJackState().periods.WaitIdleFor(kPeriodPatienceMs);
  ReportGoneOnce(TheJackState());
  return Outcome::Done;
}

Outcome CloseJackOutput(AudioDevice& device) {
  JackState& state = TheJackState();
  state.client.Close();
  // A closed output has no server left to lose: what is told about a gone
  // server belongs to the output that had it.
  state.serverGone.store(false);
  state.goneReported.store(false);
  device.state.store(0);
  return Outcome::Done;
}

// ---- the input: follows the running output

bool OutputRunsOnJack() { return Output().settings.driverType == kDriverJack && Output().IsDeviceStarted(); }

Outcome OpenJackInput(AudioDevice& device) {
  if (!OutputRunsOnJack() || device.state.load() != 0) return Outcome::Failed;
  device.settings.sampleRate = Output().settings.sampleRate;
  device.bufferFrames.store(Output().bufferFrames.load());
  device.state.store(kDeviceOpen);
  return Outcome::Done;
}

Outcome StartJackInput(AudioDevice& device) {
  if (!OutputRunsOnJack() || device.state.load() != kDeviceOpen) return Outcome::Failed;
  JackState& state = TheJackState();
  // What the server reports for the capture ports, else a period.
  const std::uint32_t latency = state.client.InputLatency();
  device.latencyFrames.store(latency != 0 ? latency : device.bufferFrames.load());
  state.inputStartRequest.store(true, std::memory_order_release);
  WaitBounded([&] { return !state.inputStartRequest.load(std::memory_order_acquire); }, kInputStartPatienceMs);
  state.inputStartRequest.store(false);
  return OutcomeOf(device.IsDeviceStarted());
}

Outcome StopJackInput(AudioDevice& device) {
  if (device.state.load() != kDeviceStarted) return Outcome::Failed;
  device.state.store(kDeviceOpen);
  return Outcome::Done;
}

Outcome CloseJackInput(AudioDevice& device) {
  if (device.state.load() != kDeviceOpen) return Outcome::Failed;
  device.state.store(0);
  return Outcome::Done;
}

// ---- the inputs Record Audio records: at most two of the created ones

// The first two set bits of `mask` below `count`.
std::int32_t FirstTwo(std::int32_t mask, std::size_t count) {
  std::int32_t kept = 0;
  int taken = 0;
  for (std::size_t i = 0; i < count && i < 32 && taken < 2; ++i) {
    if ((static_cast<std::uint32_t>(mask) >> i & 1u) == 0) continue;
    kept |= static_cast<std::int32_t>(1u << i);
    ++taken;
  }
  return kept;
}
}  // namespace

std::int32_t JackInputsSetup(AudioDeviceSettings& capture) {
  AudioDevicePage page;
  page.kind = DevicePageKind::Jack;
  page.title = "JACK Inputs Setup";
  page.inputNames = TheJackState().inputNames;
  page.inputMask = FirstTwo(capture.inputChannels, page.inputNames.size());
  if (!TheAudioSetupSeams().runDevicePage(page)) return 0;
  capture.inputChannels = FirstTwo(page.inputMask, page.inputNames.size());
  return -1;
}

// ---- names

namespace {

std::vector<std::string> OutputPairNames() {
  const std::vector<std::string>& names = TheJackState().outputNames;
  std::vector<std::string> pairs;
  for (std::size_t i = 0; i < names.size() && i < kDeviceOutputBuffers; i += 2) {
    std::string pair = i + 1 < names.size() ? names[i] + "+" + names[i + 1].substr(4) : names[i];
    pairs.push_back(pair.substr(0, 31));
  }
  return pairs;
}

}  // namespace

std::vector<std::string> JackInputNames() { return TheJackState().inputNames; }
std::string JackOutputPortName(int port) { return TheJackState().client.OutputPortName(port); }
std::string JackInputPortName(int port) { return TheJackState().client.InputPortName(port); }

bool JackServerGone() { return TheJackState().serverGone.load(); }

JackCounters JackBackEndCounters() {
  const JackState& state = TheJackState();
  return {state.periodCount.load(), state.xruns.load(), state.nested.load(), state.late.load(), state.serverGone.load()};
}

// ---- the back-end

namespace {

class JackSystem final : public AudioBackEnd {
 public:
  Outcome Open(AudioDevice& device) override {
    return device.IsOutput() ? OpenJackOutput(device) : OpenJackInput(device);
  }
  Outcome Start(AudioDevice& device) override {
    return device.IsOutput() ? StartJackOutput(device) : StartJackInput(device);
  }
  Outcome Stop(AudioDevice& device) override {
    return device.IsOutput() ? StopJackOutput(device) : StopJackInput(device);
  }
  Outcome Close(AudioDevice& device) override {
    return device.IsOutput() ? CloseJackOutput(device) : CloseJackInput(device);
  }
  // The server calls us for every period; only a server that went away
  // leaves the output to the tick.
  void Poll(AudioDevice& device) override {
    if (NeedsPolls(device)) DriveOnSilence(device);
  }
  bool NeedsPolls(const AudioDevice& device) const override { return device.IsOutput() && JackServerGone(); }
  // The inputs ride on the output's client: one list, the server's.
  std::int32_t ListDevices(DeviceDirection, AudioDeviceList& list) override { return JackDeviceList(list); }
  Outcome Setup(AudioOutputSetup& setup, FourCC mode) override { return JackSetup(setup, mode); }
  std::vector<std::string> ChannelNames() const override { return OutputPairNames(); }
};

}  // namespace

AudioBackEnd& JackBackEnd() {
  static JackSystem backEnd;
  return backEnd;
}

}  // namespace velto
