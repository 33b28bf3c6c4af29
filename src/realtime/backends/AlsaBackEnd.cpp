// The ALSA back-end (driver type 2, and the input of types 1 and 2): PCM
// devices with a buffer of `count` periods of `size` bytes, opened
// non-blocking and polled by the timer tick, a period at a time, through a
// staging period in the device module's areas.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "kernel/messages/Errors.h"
#include "kernel/messages/Log.h"
#include "kernel/messages/Message.h"
#include "platform/audio/AlsaPcm.h"
#include "platform/system/HostClock.h"
#include "realtime/backends/AudioBackEnd.h"
#include "realtime/backends/AudioBackEnds.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "realtime/backends/OutputPacer.h"
#include "realtime/core/RealTimeErrors.h"
#include "realtime/core/SampleFormats.h"

namespace velto {
namespace {

// One frame is a left and a right 16-bit sample, interleaved; every conversion between bytes and
// frames here rests on this.
constexpr std::int32_t kFrameBytes = 4;
constexpr std::int32_t kAreaBytes = static_cast<std::int32_t>(kDeviceAreaBytes);
// The longest time, in milliseconds, that a full output buffer may last; ClampAlsaBuffers enforces
// it.
constexpr std::int32_t kMostHeldMs = 450;
constexpr std::int32_t kMinCount = 2;
constexpr std::int32_t kMaxCount = 128;
// Period sizes in bytes, in ascending order: ClampAlsaBuffers steps down a row to get a smaller
// period, and each size is a whole number of frames.
constexpr std::array<std::int32_t, 16> kSizes = {1024, 1536, 2048, 2560, 3072, 4096, 5120, 6144,
                                                 8192, 10240, 12288, 16384, 20480, 24576, 28672, 32768};
constexpr std::array<std::int32_t, 6> kRecordRates = {11025, 22050, 32000, 44100, 48000, 88200};
// With 768 bytes, or 192 frames, to a period, 128 periods make 24576 frames, about 557 ms at 44100
// Hz.
constexpr std::int32_t kRecordBufferCount = 128;
constexpr std::int32_t kRecordBufferSize = 768;
constexpr std::int32_t kInputLatency = 2048;
constexpr DeviceSampleFormat kPcmFormat{kIntegerSamples, 16, kLittleEndian};

// The whole state of one direction. There is one for output and one for input, so at most one ALSA
// device plays and one records at a time.
struct AlsaDirection {
  platform::AlsaPcm pcm;
  std::int16_t* staging = nullptr;  // one period, in the device area
  std::uint32_t periodFrames = 0;
  std::uint32_t frames = 0;         // written (output) or captured (input) since the start
  bool goneReported = false;
  OutputPacer pacer;  // the output's
  // A copy of the pacer's verdict, atomic so that AlsaOutputSelfPaced can read it without touching
  // the pacer; it also limits the log line to one per start.
  std::atomic<bool> selfPaced{false};
};

AlsaDirection& OutputSide() {
  static AlsaDirection side;
  return side;
}

AlsaDirection& InputSide() {
  static AlsaDirection side;
  return side;
}

// A name that fills its whole field has no terminating zero, so the search for the end stops at
// the field's size.
std::string NameOf(const AudioDevice& device) {
  return {device.settings.name, strnlen(device.settings.name, sizeof device.settings.name)};
}

std::int32_t ListNames(platform::PcmStream stream, AudioDeviceList& list, const char* what) {
  list = AudioDeviceList{};
  const std::vector<std::string> names = platform::AlsaPcmNames(stream, 64);
  for (const std::string& name : names) {
    // A name the settings cannot hold whole could not be opened again.
    if (name.size() >= kAudioDeviceNameWidth) continue;
    // The row number is the count before the add, so names skipped above leave no gaps. The log
    // line uses count - 1 because the add has raised it by then.
    if (!AddAudioDevice(list, name.c_str(), list.count)) break;
    Log(kAudioEngineModule, 867, "alsa %s device %i=%s", what, list.count - 1, name.c_str());
  }
  return list.count;
}

void ReportOpenFailure(int code) {
  const std::string reason = platform::AlsaPcm::ErrorText(code);
  ReportError(1, kAudioEngineModule, 1011, "Couldn't open ALSA device\nReason = %i\n\n%s", code, reason.c_str());
}

// A period size the staging area holds; at least 16 frames.
std::uint32_t PeriodFrames(std::int32_t bytes) {
  // The clamp is in bytes and comes before the division: 1024 bytes give 256 frames, while zero or
  // a negative size gives 16.
  return static_cast<std::uint32_t>(std::clamp(bytes, 16 * kFrameBytes, kAreaBytes) / kFrameBytes);
}

// The device is gone: said once, and from then on the tick does nothing
// with it until the engine is restarted.
bool Gone(AlsaDirection& side, long result, FourCC number) {
  // Zero and above are frame counts, not errors. Errors other than a lost device also answer
  // false, so callers must still check the sign themselves.
  if (result >= 0 || !platform::AlsaDeviceGone(static_cast<int>(result))) return false;
  if (!side.goneReported) {
    side.goneReported = true;
    CountRealTimeError(kAudioOutError);
    Log(kAudioEngineModule, static_cast<std::int32_t>(number), "alsa device gone:%i", static_cast<std::int32_t>(result));
  }
  return true;
}

// RenderOutputBlock calls this with the staging period as context. The offset counts frames, so a
// slice at frame 64 starts at byte 256; left goes to byte 0 of each frame and right to byte 2.
void DeliverToStaging(AudioBuffer* const* buffers, std::int32_t count, void* context, std::int32_t frames,
                      std::int32_t offset) {
  if (count < 2) return;
  auto* bytes = static_cast<std::uint8_t*>(context) + static_cast<std::ptrdiff_t>(offset) * kFrameBytes;
  for (int side = 0; side < 2; ++side) {
    ConvertToDeviceFormat(*buffers[side], 0, frames, 0, {bytes, kFrameBytes, 2 * side}, kPcmFormat);
  }
}

// Both directions open here, each with its own device area as staging. The settings are only a
// request: the period and rate the device granted are read back afterwards and used from then on.
Outcome OpenSide(AlsaDirection& side, AudioDevice& device, platform::PcmStream stream, int area) {
  side.staging = reinterpret_cast<std::int16_t*>(DeviceArea(area));
  if (side.staging == nullptr) return Outcome::Failed;
  const std::uint32_t period = PeriodFrames(device.settings.bufferSize);
  const auto count = static_cast<unsigned>(std::clamp(device.settings.bufferCount, kMinCount, kMaxCount));
  Log(kAudioEngineModule, 1111, "%s", NameOf(device).c_str());
  const int error = side.pcm.Open(NameOf(device), stream, static_cast<unsigned>(device.settings.sampleRate), period,
                                  count);
  if (error < 0) {
    ReportOpenFailure(error);
    return Outcome::Failed;
  }
  // The device may choose a larger period than the staging area holds.
  side.periodFrames = std::min<std::uint32_t>(side.pcm.PeriodFrames(), kAreaBytes / kFrameBytes);
  // Opening again is what brings a vanished device back into the polls, which skip a side while
  // this flag is set.
  side.goneReported = false;
  Log(kAudioEngineModule, 1112, "alsa card : %s", side.pcm.CardInfo().c_str());
  // The granted rate replaces the requested one, so OpenAlsaOutput passes the engine the rate the
  // device really runs at.
  device.settings.sampleRate = static_cast<std::int32_t>(side.pcm.Rate());
  device.bufferFrames.store(side.periodFrames);
  // Stored last, so a thread that sees the device open also finds its period length set.
  device.state.store(kDeviceOpen);
  return Outcome::Done;
}

// The staging pointer needs no release: its memory belongs to the device module's areas.
Outcome CloseSide(AlsaDirection& side, AudioDevice& device) {
  side.pcm.Close();
  device.state.store(0);
  return Outcome::Done;
}

// Mono from the left or the right, or both: the capture buffers of one
// slice of the staging period.
void DeliverCapture(AudioDevice& device, const std::int16_t* frames, std::int32_t count) {
  // Bit 0 selects the left channel and bit 1 the right, so 1 is left, 2 is right and 3 is both.
  const auto flags = static_cast<std::uint32_t>(device.settings.inputChannels);
  // A period may be longer than an engine block and is then cut up: 256 frames with a block of 100
  // go out as 100, 100 and 56. The floor of 1 keeps the loop moving if the block size is zero.
  const std::int32_t block = std::max(EngineBlockFrames(), 1);
  for (std::int32_t offset = 0; offset < count; offset += block) {
    const std::int32_t n = std::min(block, count - offset);
    auto* bytes = reinterpret_cast<std::uint8_t*>(const_cast<std::int16_t*>(frames + 2 * offset));
    std::array<AudioBuffer*, 2> captured{};
    std::int32_t channels = 0;
    for (int side = 0; side < 2; ++side) {
      if ((flags >> side & 1u) == 0) continue;
      // Capture buffers are filled without gaps: with only the right channel selected, it lands in
      // buffer 0.
      AudioBuffer& buffer = GroupBuffer(BufferGroup::Capture, channels);
      buffer.frames = std::min(n, buffer.capacity);
      ConvertFromDeviceFormat(buffer, 0, buffer.frames, 0, {bytes, kFrameBytes, 2 * side}, kPcmFormat);
      captured[static_cast<std::size_t>(channels++)] = &buffer;
    }
    DeliverCaptureBlock(device, captured.data(), channels, n);
  }
}

}  // namespace

// ---- lists and setup

bool ClampAlsaBuffers(std::int32_t& count, std::int32_t& sizeRow, std::int32_t rate) {
  // Both values are changed in place and stay within their ranges even when the answer is false.
  count = std::clamp(count, kMinCount, kMaxCount);
  sizeRow = std::clamp(sizeRow, 0, static_cast<std::int32_t>(kSizes.size()) - 1);
  const std::int64_t perSecond = std::max(rate, 1);
  const auto fits = [&] {
    const std::int64_t bytes = static_cast<std::int64_t>(count) * kSizes[static_cast<std::size_t>(sizeRow)];
    // Bytes / 4 * 1000 / rate, shortened to bytes * 250 / rate, is the buffer's length in
    // milliseconds: 72 periods of 1024 bytes at 44100 Hz last 417 ms and pass.
    return bytes <= kAreaBytes && bytes * 250 / perSecond <= kMostHeldMs;
  };
  while (!fits()) {
    // The period shrinks first and the count only once the smallest size is reached. At 44100 Hz,
    // 128 periods of 1024 bytes would last 743 ms, so the count falls to 77, which lasts 446 ms,
    // if the area holds that much.
    if (sizeRow > 0) {
      --sizeRow;
    } else if (count >= 3) {
      --count;
    } else {
      // Reached with two of the smallest periods still too much, for instance at 1000 Hz, where
      // 2048 bytes last 512 ms.
      SystemError(kAudioEngineModule, 1179);
      return false;
    }
  }
  return true;
}

namespace {

Outcome AlsaOutputSetup(AudioOutputSetup& setup, FourCC mode) {
  AudioDeviceSettings& working = setup.working;
  // The defaults are written without a dialog; any other mode shows the page. Cancelling the page
  // also answers Done, with the working settings untouched.
  if (mode == kSetupInit) {
    working.sampleRate = 44100;
    working.inputChannels = 3;
    working.outputChannels = 3;
    working.bufferCount = 72;
    working.bufferSize = 1024;
    working.modus = 0;
    return Outcome::Done;
  }
  AudioDevicePage page;
  page.kind = DevicePageKind::Alsa;
  page.title = working.name;
  page.rates = {11025, 22050, 44100};
  page.rateRow = RateRow(page.rates, working.sampleRate);
  page.bufferCount = std::clamp(working.bufferCount, kMinCount, kMaxCount);
  page.sizes.assign(kSizes.begin(), kSizes.end());
  const auto size = std::find(kSizes.begin(), kSizes.end(), working.bufferSize);
  // A stored size that is not in the table shows as the smallest one.
  page.sizeRow = size != kSizes.end() ? static_cast<std::int32_t>(size - kSizes.begin()) : 0;
  page.useDevicePosition = (working.modus & 1) != 0;
  if (!TheAudioSetupSeams().runDevicePage(page)) return Outcome::Done;
  // The rate has to be settled before the clamp, since it decides how long the buffer lasts: 72
  // periods of 1024 bytes fit at 44100 Hz, but at 22050 Hz they last 835 ms and are cut to 38.
  working.sampleRate = RateOfRow(page.rates, page.rateRow, working.sampleRate);
  std::int32_t count = page.bufferCount;
  std::int32_t sizeRow = page.sizeRow;
  ClampAlsaBuffers(count, sizeRow, working.sampleRate);
  working.bufferCount = count;
  working.bufferSize = kSizes[static_cast<std::size_t>(sizeRow)];
  // The page owns only bit 0; the other bits of modus are carried over.
  working.modus = (working.modus & ~1) | (page.useDevicePosition ? 1 : 0);
  return Outcome::Done;
}

// ---- the output

Outcome OpenAlsaOutput(AudioDevice& device) {
  const Outcome opened = OpenSide(OutputSide(), device, platform::PcmStream::Playback, 0);
  // Must follow the open, which has just put the granted rate into the settings.
  if (Succeeded(opened)) SetEngineRate(device.settings.sampleRate);
  return opened;
}

// The order matters: silence is queued, then the device starts, and then the pacer is told how
// many frames are already written.
Outcome StartAlsaOutput(AudioDevice& device) {
  AlsaDirection& side = OutputSide();
  side.frames = 0;
  device.latencyFrames.store(side.pcm.BufferFrames());
  // Every period of the buffer goes out silent first, as the queue of
  // buffers did.
  std::fill_n(side.staging, 2 * side.periodFrames, std::int16_t{0});
  // Only whole periods that still fit are queued: a buffer of 18432 frames takes 72 periods of
  // 256. The silence counts as written, because the device's delay includes it too. A refused
  // write ends the filling without failing the start.
  for (std::uint32_t queued = 0; queued + side.periodFrames <= side.pcm.BufferFrames();) {
    const long written = side.pcm.Write(side.staging, side.periodFrames);
    if (written <= 0) break;
    queued += static_cast<std::uint32_t>(written);
    side.frames += static_cast<std::uint32_t>(written);
  }
  const int error = side.pcm.Start();
  if (error < 0) {
    ReportError(1, kAudioEngineModule, 1251, "ec=%i", error);
    return Outcome::Failed;
  }
  const auto rate = static_cast<std::uint32_t>(std::max(device.settings.sampleRate, 1));
  // The fourth value is one period plus ten milliseconds: 256 + 441 = 697 frames at 44100 Hz.
  side.pacer.Start(platform::SystemMicroseconds(), side.frames, side.pcm.BufferFrames(),
                   side.periodFrames + rate / 100, device.settings.sampleRate);
  // Cleared for each run, so a device that does not pace is found and logged anew.
  side.selfPaced.store(false);
  device.state.store(kDeviceStarted);
  return Outcome::Done;
}

// Drop throws away what is still queued instead of playing it out. If it fails, the device keeps
// its started state.
Outcome StopAlsaOutput(AudioDevice& device) {
  const int error = OutputSide().pcm.Drop();
  if (error < 0) {
    ReportError(0, kAudioEngineModule, 1057, "%i", error);
    return Outcome::Failed;
  }
  device.state.store(kDeviceOpen);
  return Outcome::Done;
}

Outcome CloseAlsaOutput(AudioDevice& device) { return CloseSide(OutputSide(), device); }

// Where the device is: its own report of what it played, or for a device
// the clock paces, what was written less the buffer it stands for.
void AdvanceOutputClock(AlsaDirection& side, AudioDevice& device) {
  if (side.pacer.SelfPaced()) {
    // With 20000 frames written and a buffer of 18432, the position is 1568. The inner minimum
    // keeps the unsigned difference from wrapping while less than a buffer has been written.
    device.AdvanceDeviceClock(side.frames - std::min(side.frames, side.pcm.BufferFrames()));
    return;
  }
  // The delay is what is written but not yet heard: 20000 written with a delay of 18000 puts the
  // clock at 2000. A negative delay is an error and leaves the clock where it was.
  const long delay = side.pcm.Delay();
  if (delay >= 0) device.AdvanceDeviceClock(side.frames - static_cast<std::uint32_t>(delay));
}

// Each pass needs room for a whole period and the pacer's leave, then moves the clock, renders
// into staging and writes. The first condition that fails ends the tick's work, and the next tick
// starts over.
void PollAlsaOutput(AudioDevice& device) {
  AlsaDirection& side = OutputSide();
  if (side.goneReported || side.periodFrames == 0) return;
  // A device that always has room (the null device) is filled at most one
  // buffer a tick, and only as fast as the clock plays once it is known.
  const std::uint32_t most = std::max(side.pcm.BufferFrames() / side.periodFrames, 1u);
  for (std::uint32_t refills = 0; refills < most; ++refills) {
    const long available = side.pcm.Available();
    if (Gone(side, available, 1106)) return;
    // The comparison is signed, so an error that does not mean a lost device leaves here as well.
    if (available < static_cast<long>(side.periodFrames)) return;
    const std::uint32_t allowed =
        side.pacer.Allowed(platform::SystemMicroseconds(), side.frames, static_cast<std::uint32_t>(available));
    // The exchange runs only once the pacer has decided, and yields false just the first time, so
    // the line is logged once per start.
    if (side.pacer.SelfPaced() && !side.selfPaced.exchange(true)) {
      Log(kAudioEngineModule, 1106, "alsa device %s does not pace: the clock does", NameOf(device).c_str());
    }
    if (allowed < side.periodFrames) return;
    // Done before rendering, while the frame count still leaves out the block about to be made.
    AdvanceOutputClock(side, device);
    RenderOutputBlock(device, static_cast<std::int32_t>(side.periodFrames), DeliverToStaging, side.staging);
    const long written = side.pcm.Write(side.staging, side.periodFrames);
    if (Gone(side, written, 1106)) return;
    if (written < 0) {
      CountRealTimeError(kAudioOutError);
      Log(kAudioEngineModule, 1106, "wow nok:%i", static_cast<std::int32_t>(written));
      return;
    }
    // Adds what the device accepted, since the clock is worked out from this count.
    side.frames += static_cast<std::uint32_t>(written);
    device.driverCounter += static_cast<std::int32_t>(side.periodFrames);
  }
}

// ---- the input (Record Audio with SDL or ALSA)

Outcome OpenAlsaInput(AudioDevice& device) {
  // Uses area 1, so capture never overwrites the output's staging in area 0. Unlike the output,
  // the input leaves the engine's rate alone.
  return OpenSide(InputSide(), device, platform::PcmStream::Capture, 1);
}

Outcome StartAlsaInput(AudioDevice& device) {
  AlsaDirection& side = InputSide();
  side.frames = 0;
  // A fixed figure of 2048 frames, about 46 ms at 44100 Hz, not one taken from the opened buffer.
  device.latencyFrames.store(kInputLatency);
  const int error = side.pcm.Start();
  if (error < 0) {
    ReportError(1, kAudioEngineModule, 1126, "ec=%i", error);
    return Outcome::Failed;
  }
  device.state.store(kDeviceStarted);
  return Outcome::Done;
}

Outcome StopAlsaInput(AudioDevice& device) {
  // The state changes before the drop and stays changed if it fails: the error is reported, but
  // the input still counts as stopped, unlike the output.
  device.state.store(kDeviceOpen);
  const int error = InputSide().pcm.Drop();
  if (error < 0) ReportError(1, kAudioEngineModule, 1132, "ec=%i", error);
  return Outcome::Done;
}

Outcome CloseAlsaInput(AudioDevice& device) { return CloseSide(InputSide(), device); }

void PollAlsaInput(AudioDevice& device) {
  AlsaDirection& side = InputSide();
  if (side.goneReported || side.periodFrames == 0) return;
  // At most one buffer's worth of periods is taken in a tick, so a device that always has data
  // cannot hold the tick for good.
  const std::uint32_t most = std::max(side.pcm.BufferFrames() / side.periodFrames, 1u);
  for (std::uint32_t taken = 0; taken < most; ++taken) {
    const long available = side.pcm.Available();
    if (Gone(side, available, 1234)) return;
    if (available < static_cast<long>(side.periodFrames)) return;
    const long read = side.pcm.Read(side.staging, side.periodFrames);
    if (Gone(side, read, 1234)) return;
    if (read <= 0) {
      // Read errors share the output's error counter; a read of zero frames ends the turn without
      // being counted.
      if (read < 0) CountRealTimeError(kAudioOutError);
      return;
    }
    side.frames += static_cast<std::uint32_t>(read);
    // The capture clock is simply the number of frames read, this period included, and moves on
    // before the period is delivered.
    device.AdvanceDeviceClock(side.frames);
    DeliverCapture(device, side.staging, static_cast<std::int32_t>(read));
    device.driverCounter += static_cast<std::int32_t>(read);
  }
}

// ---- the back-end

class AlsaSystem final : public AudioBackEnd {
 public:
  // The class holds no state of its own: each call goes to the functions of the device's
  // direction, which work on that side's static record.
  Outcome Open(AudioDevice& device) override {
    return device.IsOutput() ? OpenAlsaOutput(device) : OpenAlsaInput(device);
  }
  Outcome Start(AudioDevice& device) override {
    return device.IsOutput() ? StartAlsaOutput(device) : StartAlsaInput(device);
  }
  Outcome Stop(AudioDevice& device) override {
    return device.IsOutput() ? StopAlsaOutput(device) : StopAlsaInput(device);
  }
  Outcome Close(AudioDevice& device) override {
    return device.IsOutput() ? CloseAlsaOutput(device) : CloseAlsaInput(device);
  }
  // An output whose device vanished goes on for the engine's sake, on silence.
  void Poll(AudioDevice& device) override {
    if (!device.IsOutput()) {
      PollAlsaInput(device);
    } else if (OutputSide().goneReported) {
      DriveOnSilence(device);
    } else {
      PollAlsaOutput(device);
    }
  }
  std::int32_t ListDevices(DeviceDirection direction, AudioDeviceList& list) override {
    return direction == DeviceDirection::Output ? ListNames(platform::PcmStream::Playback, list, "out")
                                                : ListNames(platform::PcmStream::Capture, list, "in");
  }
  Outcome Setup(AudioOutputSetup& setup, FourCC mode) override { return AlsaOutputSetup(setup, mode); }
  std::vector<std::string> ChannelNames() const override { return {"ALSA Left*Right"}; }
};

}  // namespace

AudioBackEnd& AlsaBackEnd() {
  static AlsaSystem backEnd;
  return backEnd;
}

// Turns true at the first refill after the pacer decides and stays so after a stop, until the next
// start clears it.
bool AlsaOutputSelfPaced() { return OutputSide().selfPaced.load(); }

// ---- Record Audio Setup

std::int32_t RecordAudioSetup(AudioDeviceSettings& capture) {
  // Answers -1 when the user accepted and 0 when there is no device or the dialog was cancelled;
  // with 0 the capture settings are untouched.
  AudioDeviceList list;
  AudioBackEndOf(kDriverAlsa)->ListDevices(DeviceDirection::Input, list);
  if (list.count <= 0) {
    Message("No input devices found");
    return 0;
  }
  RecordSetupChoices choices;
  for (std::int32_t i = 0; i < std::min(list.count, kAudioDeviceRows); ++i) {
    choices.devices.emplace_back(list.names[static_cast<std::size_t>(i)].data());
  }
  // A stored row that no longer exists in the fresh list falls back to the first device.
  choices.deviceRow = capture.deviceIndex >= 0 && capture.deviceIndex < list.count ? capture.deviceIndex : 0;
  choices.rates.assign(kRecordRates.begin(), kRecordRates.end());
  choices.rateRow = RateRow(choices.rates, capture.sampleRate);
  // Channel bits become dialog rows: left (1) is row 0, right (2) is row 1 and anything else is
  // row 2, both. Adding 1 to the row below turns it back into the bits.
  choices.formatRow = capture.inputChannels == 1 ? 0 : capture.inputChannels == 2 ? 1 : 2;
  if (!TheAudioSetupSeams().runRecordSetup(choices)) return 0;
  const std::int32_t row = std::clamp(choices.deviceRow, 0, list.count - 1);
  // The driver type follows the output's current choice, although the list above always comes from
  // ALSA.
  capture.driverType = AudioOutDriverType;
  capture.systemId = row;
  capture.deviceIndex = row;
  std::memcpy(capture.name, list.names[static_cast<std::size_t>(row)].data(), sizeof capture.name);
  const auto rateRow = std::clamp<std::int32_t>(choices.rateRow, 0, static_cast<std::int32_t>(kRecordRates.size()) - 1);
  capture.sampleRate = kRecordRates[static_cast<std::size_t>(rateRow)];
  capture.inputChannels = std::clamp(choices.formatRow, 0, 2) + 1;
  capture.bufferCount = kRecordBufferCount;
  capture.bufferSize = kRecordBufferSize;
  return -1;
}

}  // namespace velto
