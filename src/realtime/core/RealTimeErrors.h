#pragma once
// Failures on the real-time threads are only counted there; the GUI thread's
// main loop reports them later (ShowRealTimeErrors).
#include <atomic>
#include <cstdint>

namespace velto {

// Numbers of the counters in use.
enum RealTimeError : int {
  kPoolUnderrun = 0,         // event or sysex pool empty; a part without wheel link; no wheel node
  kSysexOutputOverflow = 1,  // sysex output queue slot busy or chunk refused
  kSysexInputNotOk = 2,      // sysex input buffer not taken back or not done
  kAudioOutError = 3,        // audio back-end failures
  kVoiceSourceError = 4,     // voice start or stop from an unexpected source
  kSysexSourceError = 5,     // sysex transmission asked with an unexpected source
  kOutputRingFull = 6,       // an output, scheduled or position ring refused a record
  kRecordRingFull = 7,       // a record ring is full
};
inline constexpr int kRealTimeErrorCounterCount = 256;

// Adds one (sticking at 255); any thread.
void CountRealTimeError(int number);
// The counter's value (tests and the GUI).
std::uint8_t RealTimeErrorCount(int number);
// All counters to 0 (StartRealTime).
void ClearRealTimeErrors();

// `AudioEngineState` of the audio mix: -1 rendering, 48 switched off because
// the system was too slow, 0 switched off and reported. Written by the render
// and the GUI thread.
extern std::atomic<std::int32_t> AudioEngineState;

// GUI main loop: reports counters 0 to 7 that are not 0 (shown at most once
// a second while `ErrorTreshold` is 0, otherwise only logged) and the
// "too slow" state of the audio engine. Not re-entered while it runs.
void ShowRealTimeErrors();

}  // namespace velto
