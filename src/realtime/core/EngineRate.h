#pragma once
// The rate the engine renders at, in frames a second: taken from the setting
// when the audio engine's module starts and from a device that opened at a
// rate of its own; read by the voices and the devices on every thread.
#include <atomic>
#include <cstdint>

namespace velto {

// The rates the engine renders at.
inline constexpr std::int32_t kLowestEngineRate = 11025;
inline constexpr std::int32_t kHighestEngineRate = 96000;

double EngineRate();
// Sets the rate, kept within the engine's rates.
void SetEngineRate(std::int32_t rate);
// The rate as it is kept, unchecked: for tests of a rate no device gives.
std::atomic<std::int32_t>& EngineRateWord();

}  // namespace velto
