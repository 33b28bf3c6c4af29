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

// Gains as powers of two, 2^(t / 512) for t steps of 1/512 octave: the
// nearest whole step from a table of one octave's steps (4 KB, kept in the
// cache by a rendering sampler), its octaves added straight into the
// double's exponent, and the rest of a step, under 1/1024 octave, from a
// cubic. No division, no call of exp, one branch taken only past a
// thousand octaves.
inline constexpr int kStepBits = 9;
inline constexpr std::int64_t kStepsPerOctave = std::int64_t{1} << kStepBits;
// Adding 1.5 x 2^52 to a step count leaves the nearest whole step in the
// low bits of the sum.
inline constexpr double kRoundShift = 0x1.8p52;
// Per step i of an octave, the bits of 2^(i / 512) less what the sum's bits
// bring along once shifted into the exponent (the step i itself and the
// round shift): adding the shifted sum to the entry leaves 2^(i / 512) with
// the step's whole octaves in its exponent.
using OctaveSteps = std::array<std::uint64_t, kStepsPerOctave>;
extern const OctaveSteps kOctaveSteps;
// Octaves whose power of two is a normal double; beyond (and NaN) exp2 answers.
inline constexpr std::int64_t kMostSteps = 1000 * kStepsPerOctave;
double Exp2(double octaves);

// 2^(t / kStepsPerOctave).
inline double PowerOfTwoInSteps(double t) {
  const double shifted = t + kRoundShift;
  const auto bits = std::bit_cast<std::uint64_t>(shifted);
  // Read as a whole number, the sum's bits hold the step; a t past 2^51
  // steps, infinite or NaN leaves bits far outside the range as well.
  const std::uint64_t step = bits - std::bit_cast<std::uint64_t>(kRoundShift);
  if (step + static_cast<std::uint64_t>(kMostSteps) > static_cast<std::uint64_t>(2 * kMostSteps)) [[unlikely]] {
    return Exp2(t / kStepsPerOctave);
  }
  const double rest = t - (shifted - kRoundShift);  // |rest| <= 1/2 step
  // e^(a x) for a = ln 2 / 512: the Taylor cubic with its square term raised
  // so that its error is spread over the half step (1.5e-15 at most), while
  // a rest of 0, as at 0 dB, still gives exactly 1.
  constexpr double a = std::numbers::ln2 / kStepsPerOctave;
  constexpr double kSquare = a * a / 2 + (std::numbers::sqrt2 - 1) / 12 * (a * a / 4) * (a * a);
  // In two halves that the processor works on side by side.
  const double fraction = (1.0 + a * rest) + (rest * rest) * (kSquare + rest * (a * a * a / 6));
  const std::uint64_t power = kOctaveSteps[bits & (kStepsPerOctave - 1)] + (bits << (52 - kStepBits));
  return std::bit_cast<double>(power) * fraction;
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

// 10^(dB / 20), as 2^(dB × log2(10) / 20); within 5e-15 of the exact value,
// relatively, wherever the gain is a normal double (about -6000..6000 dB);
// exactly 1 at 0 dB, 0 at -inf and below, inf above, NaN for NaN.
inline double DbToGain(double decibels) {
  constexpr double kStepsPerDecibel = std::numbers::ln10 / std::numbers::ln2 / 20.0 * sound_values::kStepsPerOctave;
  return sound_values::PowerOfTwoInSteps(decibels * kStepsPerDecibel);
}
// 20 × log10(gain).
double GainToDb(double gain);

}  // namespace velto
