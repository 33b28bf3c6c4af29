#pragma once
// The sampler's values in the user's units: pitch ratios (20 fraction bits,
// kUnitPitch is a sound at its own pitch) in cents, gains in decibels. The
// rendering thread calls CentsToRatio and DbToGain while it renders: both
// are pure, take no lock, and are inline, since on the sampler's path a call
// alone would cost more than the conversion.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace velto {

inline constexpr std::int32_t kCentsPerOctave = 1200;
// The cents a pitch field reaches: eight octaves either way.
inline constexpr std::int32_t kLeastCents = -9600;
inline constexpr std::int32_t kMostCents = 9600;

namespace sound_values {

// CentsToRatio for every cent a pitch field reaches. Built while the program
// starts (no call comes before main), so lookups pay for no guard.
using RatioTable = std::array<std::uint32_t, kMostCents - kLeastCents + 1>;
extern const RatioTable kRatios;
std::uint32_t ComputeRatio(std::int32_t cents);

// Gains as powers of two: 2^(i / 2048) for the steps of one octave (16 KB,
// kept in the cache by a rendering sampler), and the octaves themselves put
// straight into a double's exponent. The rest of a step, below 1/4096
// octave, takes a short series, so a gain costs a few multiplications
// instead of a call of exp.
inline constexpr int kStepBits = 11;
inline constexpr std::int64_t kStepsPerOctave = std::int64_t{1} << kStepBits;
using OctaveSteps = std::array<double, kStepsPerOctave>;
extern const OctaveSteps kOctaveSteps;
// Octaves whose power of two is a normal double; beyond (and NaN) exp2 answers.
inline constexpr double kMostOctaves = 1000.0;
double Exp2(double octaves);

// 2^(t / kStepsPerOctave).
inline double PowerOfTwoInSteps(double t) {
  constexpr double kMostSteps = kMostOctaves * kStepsPerOctave;
  if (!(std::abs(t) < kMostSteps)) return Exp2(t / kStepsPerOctave);
  // Adding 1.5 × 2^52 leaves the nearest whole step in the low bits.
  constexpr double kRoundShift = 0x1.8p52;
  const double shifted = t + kRoundShift;
  const std::int64_t step = std::bit_cast<std::int64_t>(shifted) - std::bit_cast<std::int64_t>(kRoundShift);
  const double x = (t - (shifted - kRoundShift)) * (std::numbers::ln2 / kStepsPerOctave);  // |x| < 0.00017
  const double rest = 1.0 + x * (1.0 + x * (1.0 / 2 + x * (1.0 / 6)));
  // The whole octaves go into the exponent of the step's power of two
  // (rounding down for negative steps too).
  const std::uint64_t octave = static_cast<std::uint64_t>(step >> kStepBits) << 52;
  const auto power = std::bit_cast<std::uint64_t>(kOctaveSteps[static_cast<std::size_t>(step & (kStepsPerOctave - 1))]);
  return std::bit_cast<double>(power + octave) * rest;
}

}  // namespace sound_values

// 2^(|k| / 1200) (its inverse for negative k) times 1048576, plus 0.5,
// truncated. From a table for -9600..9600; beyond, computed and held below
// 2^32.
inline std::uint32_t CentsToRatio(std::int32_t cents) {
  if (cents < kLeastCents || cents > kMostCents) return sound_values::ComputeRatio(cents);
  return sound_values::kRatios[static_cast<std::size_t>(cents - kLeastCents)];
}
// 1200 × log2 of the ratio (of its inverse below 1.0, then negated), plus
// 0.5, truncated: symmetric about 0, so every k of -9600..9600 comes back
// from CentsToRatio(k). A ratio of 0 counts as the smallest, 1.
std::int32_t RatioToCents(std::uint32_t ratio);

// 10^(dB / 20), as 2^(dB × log2(10) / 20); within 1e-14 of the exact value,
// relatively, from -400 to 400 dB.
inline double DbToGain(double decibels) {
  constexpr double kStepsPerDecibel = std::numbers::ln10 / std::numbers::ln2 / 20.0 * sound_values::kStepsPerOctave;
  return sound_values::PowerOfTwoInSteps(decibels * kStepsPerDecibel);
}
// 20 × log10(gain).
double GainToDb(double gain);

}  // namespace velto
