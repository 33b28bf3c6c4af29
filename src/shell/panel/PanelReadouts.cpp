/*
 * Turns raw figures into what the control panel shows: lamp columns, time code texts and bar
 * levels, with out-of-range input brought back into range.
 */
#include "shell/panel/PanelReadouts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velto {

// Data bytes give -1; 0x90 gives column 2, 0xE0 column 7, and the system messages start with 0xF0
// at column 8.
std::int32_t ActivityColumn(std::uint8_t status) {
  if (status < 0x80) return -1;
  if (status < 0xF0) return (status - 0x80) / 16 + 1;
  return status - 0xE8;
}

std::int32_t LatencyQuarterFrames(std::int32_t frameRate, std::int64_t latencySamples, std::int32_t sampleRate) {
  if (sampleRate <= 0 || frameRate <= 0 || latencySamples <= 0) return 0;
  // At 25 frames, 4800 samples at a rate of 48000 give 10 quarter frames; the cap keeps the cast
  // within 32 bits.
  const double quarters = 4.0 * frameRate * static_cast<double>(latencySamples) / sampleRate;
  return static_cast<std::int32_t>(std::min(std::trunc(quarters + 0.5), 1.0e9));
}

TimeCode HeardTimeCode(TimeCode t, std::int32_t latency, std::int32_t frameRate) {
  const std::int32_t perSecond = 4 * std::max(frameRate, 1);
  // At 25 frames, second 1 and quarter frame 2 less a latency of 10 become second 0, quarter frame
  // 92. A time before zero comes back as zero.
  t.quarterFrames -= std::max(latency, 0);
  // A latency longer than a second borrows as many seconds as it takes.
  while (t.quarterFrames < 0) {
    t.quarterFrames += perSecond;
    if (--t.seconds >= 0) continue;
    t.seconds = 59;
    if (--t.minutes >= 0) continue;
    t.minutes = 59;
    if (--t.hours >= 0) continue;
    return TimeCode{};
  }
  return t;
}

void TimeCodeText(const TimeCode& t, char* text) {
  const auto two = [](std::int32_t value) { return std::clamp(value, 0, 99); };
  std::snprintf(text, 24, "%d:%2d:%2d:%2d", std::clamp(t.hours, 0, 9999), two(t.minutes), two(t.seconds),
                two(t.quarterFrames / 4));
}

float BarLevel(double fraction) {
  // The negated test also sends NaN to 0.
  if (!(fraction > 0.0)) return 0.0f;
  return static_cast<float>(std::min(fraction, 1.0));
}

}  // namespace velto
