#pragma once
// The sampler's values in the user's units: pitch ratios (20 fraction bits,
// kUnitPitch is a sound at its own pitch) in cents, gains in decibels. The
// rendering thread calls CentsToRatio and DbToGain while it renders: both
// are pure and take no lock.
#include <cstdint>

namespace velto {

inline constexpr std::int32_t kCentsPerOctave = 1200;
// The cents a pitch field reaches: eight octaves either way.
inline constexpr std::int32_t kLeastCents = -9600;
inline constexpr std::int32_t kMostCents = 9600;

// 2^(|k| / 1200) (its inverse for negative k) times 1048576, plus 0.5,
// truncated. From a table for -9600..9600; beyond, computed and held below
// 2^32.
std::uint32_t CentsToRatio(std::int32_t cents);
// 1200 × log2 of the ratio (of its inverse below 1.0, then negated), plus
// 0.5, truncated: symmetric about 0, so every k of -9600..9600 comes back
// from CentsToRatio(k). A ratio of 0 counts as the smallest, 1.
std::int32_t RatioToCents(std::uint32_t ratio);

// 10^(dB / 20) and 20 × log10(gain).
double DbToGain(double decibels);
double GainToDb(double gain);

}  // namespace velto
