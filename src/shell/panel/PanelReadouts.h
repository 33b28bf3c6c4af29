#pragma once
// The figures the control panel shows, worked out apart from the drawing:
// the column of the MIDI activity lamp, the time code moved back by the
// audio output's latency and its text, and the level of a bar.
#include <cstdint>

namespace velto {

// The lamp of a status byte: 1 to 7 for the channel messages 0x80 to 0xEF,
// 8 to 23 for the system bytes 0xF0 to 0xFF; -1 below 0x80 (nothing new).
std::int32_t ActivityColumn(std::uint8_t status);
// Milliseconds after which a lamp goes back to idle.
inline constexpr std::uint32_t kActivityIdleMs = 250;

struct TimeCode {
  std::int32_t hours = 0;
  std::int32_t minutes = 0;
  std::int32_t seconds = 0;
  std::int32_t quarterFrames = 0;
};

// The output latency in quarter frames, rounded to the nearest: what the
// listener hears lags the counters by this much.
std::int32_t LatencyQuarterFrames(std::int32_t frameRate, std::int64_t latencySamples, std::int32_t sampleRate);
// The time moved back by that many quarter frames, borrowing seconds,
// minutes and hours; before zero it is all zero.
TimeCode HeardTimeCode(TimeCode time, std::int32_t latency, std::int32_t frameRate);
// "h:mm:ss:ff" with blanks in place of leading zeros ("0: 1: 5: 3"); the
// hours in full. At least 24 bytes.
void TimeCodeText(const TimeCode& time, char* text);
// A load or a fill as a bar's share, 0 to 1.
float BarLevel(double fraction);

}  // namespace velto
