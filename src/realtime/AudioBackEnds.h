#pragma once
// The three audio back-ends behind the driver types and the dispatch that
// chooses among them: 0 JACK (the server calls us for every period), 1 SDL
// (a ring fed by the timer tick and drained by SDL's audio thread), 2 ALSA
// (periods written and read like a queue of buffers, polled by the tick).
//
// Each back-end turns its system's calls into the device operations of
// AudioDevice (state OPEN, STRT, closed; -1 done, 0 failed) and feeds the
// render cycle. They are offered to the seams below and wired by the
// program; a driver type outside 0..2 answers 0 to every operation.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/FourCC.h"
#include "realtime/AudioDevice.h"

namespace velto {

struct AudioOutputSetup;
struct AudioDeviceList;
struct AudioDriverSeams;
struct AudioSetupSeams;
struct EngineSeams;

// What an output back-end hands the render cycle: one destination per
// output channel.
struct DeliveryContext {
  std::array<std::uint8_t*, kDeviceOutputBuffers> destinations{};
};

inline constexpr FourCC kAudioEngineModule = MakeCode("AENG");
inline constexpr FourCC kJackModule = MakeCode("ASIO");

// ---- dispatch by driver type
std::int32_t OpenOutputDriver(AudioDevice& device);
std::int32_t StartOutputDriver(AudioDevice& device);
std::int32_t StopOutputDriver(AudioDevice& device);
std::int32_t CloseOutputDriver(AudioDevice& device);
std::int32_t OpenInputDriver(AudioDevice& device);
std::int32_t StartInputDriver(AudioDevice& device);
std::int32_t StopInputDriver(AudioDevice& device);
std::int32_t CloseInputDriver(AudioDevice& device);
// The stereo outputs' names for the mixing desk, by the output's type.
std::vector<std::string> GetOutputChannelNames();
// The tick's poll of the timer-fed back-ends (SDL output, ALSA both ways),
// and of an output whose device vanished.
void PollAudioBackEnds();
// Renders what the system clock says was due into nothing (an output whose
// device vanished); the first call only starts the clock.
void DriveOnSilence(AudioDevice& device);
void ResetSilentDrive();

// The chosen output did not open: the first device of another driver type
// that opens, noted for the main loop's message; -1 when one opened.
std::int32_t OpenFallbackOutput(AudioDevice& device);

// The offers to the program's wiring.
void AudioBackEndsForAudioDriver(AudioDriverSeams& seams);
void AudioBackEndsForAudioSetup(AudioSetupSeams& seams);
void AudioBackEndsForEngine(EngineSeams& seams);

// ---- JACK (type 0)
inline constexpr int kJackChannels = 16;  // ports offered each way
std::int32_t JackDeviceList(AudioDeviceList& list);
std::int32_t JackSetup(AudioOutputSetup& setup, FourCC mode);
std::int32_t OpenJack(AudioDevice& device);
std::int32_t StartJack(AudioDevice& device);
std::int32_t StopJack(AudioDevice& device);
std::int32_t CloseJack(AudioDevice& device);
std::int32_t OpenJackInput(AudioDevice& device);
std::int32_t StartJackInput(AudioDevice& device);
std::int32_t StopJackInput(AudioDevice& device);
std::int32_t CloseJackInput(AudioDevice& device);
// The capture settings' inputs: at most two of the open client's inputs.
std::int32_t JackInputsSetup(AudioDeviceSettings& capture);
std::vector<std::string> JackOutputPairNames();
std::vector<std::string> JackInputNames();
// The full names of the open client's ports ("velto:out_1"), for wiring.
std::string JackOutputPortName(int port);
std::string JackInputPortName(int port);
bool JackAnswers();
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
std::int32_t SdlDeviceList(AudioDeviceList& list);
std::int32_t SdlSetup(AudioOutputSetup& setup, FourCC mode);
std::int32_t OpenSdlOutput(AudioDevice& device);
std::int32_t StartSdlOutput(AudioDevice& device);
std::int32_t StopSdlOutput(AudioDevice& device);
std::int32_t CloseSdlOutput(AudioDevice& device);
void PollSdlOutput(AudioDevice& device);
// Latency frames for `ms` at `rate`, limited so that what is written stays
// ahead of the play cursor in the ring.
std::uint32_t SdlLatencyFrames(std::int32_t ms, std::int32_t rate, std::uint32_t sliceFrames);
// Frames SDL's thread found nothing written for (played as silence).
std::uint32_t SdlStarvedFrames();

// ---- ALSA (type 2)
std::int32_t AlsaOutputDeviceList(AudioDeviceList& list);
std::int32_t AlsaInputDeviceList(AudioDeviceList& list);
std::int32_t AlsaOutputSetup(AudioOutputSetup& setup, FourCC mode);
// The setup's limits: count x size within the 98304-byte area and at most
// 450 ms held; false (AENG 1179 reported) when even the smallest fails.
bool ClampAlsaBuffers(std::int32_t& count, std::int32_t& sizeRow, std::int32_t rate);
std::int32_t OpenAlsaOutput(AudioDevice& device);
std::int32_t StartAlsaOutput(AudioDevice& device);
std::int32_t StopAlsaOutput(AudioDevice& device);
std::int32_t CloseAlsaOutput(AudioDevice& device);
void PollAlsaOutput(AudioDevice& device);
// True once the output's device has gone (reported once).
bool AlsaOutputGone();
std::int32_t OpenAlsaInput(AudioDevice& device);
std::int32_t StartAlsaInput(AudioDevice& device);
std::int32_t StopAlsaInput(AudioDevice& device);
std::int32_t CloseAlsaInput(AudioDevice& device);
void PollAlsaInput(AudioDevice& device);

}  // namespace velto
