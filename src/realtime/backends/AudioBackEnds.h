#pragma once
// What the three audio back-ends (AudioBackEnd.h) offer besides the device
// operations: JACK's ports, counters and server checks, the SDL ring's
// limits, ALSA's buffer limits, the Record Audio set-ups, and the poll and
// silent drive the tick runs.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/bytes/FourCC.h"
#include "realtime/backends/AudioDevice.h"

namespace velto {

// What an output back-end hands the render cycle: one destination per
// output channel.
struct DeliveryContext {
  std::array<std::uint8_t*, kDeviceOutputBuffers> destinations{};
};

inline constexpr FourCC kAudioEngineModule = MakeCode("AENG");
inline constexpr FourCC kJackModule = MakeCode("ASIO");

// ---- the devices
// The stereo outputs' names for the mixing desk, by the output's driver type.
std::vector<std::string> GetOutputChannelNames();
// The tick's poll of the started devices' back-ends: the timer-fed ones
// (SDL output, ALSA both ways), and an output whose device vanished.
void PollAudioBackEnds();
// Whether a started device's back-end needs the tick's poll at every period.
bool AudioBackEndsNeedPolls();
// Renders what the system clock says was due into nothing (an output whose
// device vanished); the first call only starts the clock.
void DriveOnSilence(AudioDevice& device);
void ResetSilentDrive();

// The chosen output did not open: the first device of another driver type
// that opens (one that plays, if any does), noted for the main loop's
// message; -1 when one opened. After the same choice failed before in this
// run, the output that played then opens first and nothing is told again.
std::int32_t OpenFallbackOutput(AudioDevice& device);
// True when the settings are the choice that did not open before.
bool ChosenOutputFailedBefore(const AudioDeviceSettings& settings);

// ---- JACK (type 0)
inline constexpr int kJackChannels = 16;  // ports offered each way
// The capture settings' inputs: at most two of the open client's inputs.
std::int32_t JackInputsSetup(AudioDeviceSettings& capture);
std::vector<std::string> JackInputNames();
// The full names of the open client's ports ("velto:out_1"), for wiring.
std::string JackOutputPortName(int port);
std::string JackInputPortName(int port);
// True when the JACK server of that name ("default": the default one) answers.
bool JackServerNamedAnswers(const char* name);
// The JACK output's own underrun and notice counters (tests, the log).
struct JackCounters {
  std::uint32_t periods = 0;  // rendered since the start
  std::uint32_t xruns = 0;    // the server's notices
  std::uint32_t nested = 0;   // periods that came while one still ran
  std::uint32_t late = 0;     // periods our render used more processor time than
  bool serverGone = false;
};
JackCounters JackBackEndCounters();
// True once the server of the open client has gone.
bool JackServerGone();

// ---- SDL ring (type 1)
inline constexpr std::int32_t kSdlRingFrames = 24576;  // 98304 bytes of 16-bit stereo
// Latency frames for `ms` at `rate`, limited so that what is written stays
// ahead of the play cursor in the ring.
std::uint32_t SdlLatencyFrames(std::int32_t ms, std::int32_t rate, std::uint32_t sliceFrames);
// Frames SDL's thread found nothing written for (played as silence).
std::uint32_t SdlStarvedFrames();

// ---- ALSA (type 2)
// The setup's limits: count x size within the 98304-byte area and at most
// 450 ms held; false (AENG 1179 reported) when even the smallest fails.
bool ClampAlsaBuffers(std::int32_t& count, std::int32_t& sizeRow, std::int32_t rate);
// True once the started ALSA output was found not to pace (OutputPacer.h).
bool AlsaOutputSelfPaced();

}  // namespace velto
