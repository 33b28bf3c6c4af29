/*
 * Fills the two tables behind the header's inline conversions and computes the conversions that
 * use no table. BuildRatioTable and BuildOctaveSteps each run once at start-up; the tables are
 * constant afterwards, so threads can read them without a lock.
 */
#include "model/sound/SoundValues.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "model/objects/Patch.h"

namespace velto {
namespace sound_values {
namespace {

constexpr double kUnit = kUnitPitch;

RatioTable BuildRatioTable() {
  RatioTable built{};
  for (std::size_t i = 0; i < built.size(); ++i) built[i] = ComputeRatio(static_cast<std::int32_t>(i) + kLeastCents);
  return built;
}

OctaveSteps BuildOctaveSteps() {
  OctaveSteps built{};
  constexpr int kIntoExponent = 52 - kStepBits;
  const std::uint64_t shiftBits = std::bit_cast<std::uint64_t>(kRoundShift) << kIntoExponent;
  for (std::size_t i = 0; i < built.size(); ++i) {
    const auto power = std::bit_cast<std::uint64_t>(std::exp2(static_cast<double>(i) / kStepsPerOctave));
    // The reader shifts its sum by 43 bits, which puts the step in bits 43 to 51 and whole octaves
    // in the exponent. The unsigned subtraction may wrap; the reader's addition wraps it back.
    built[i] = power - (std::uint64_t{i} << kIntoExponent) - shiftBits;
  }
  return built;
}

}  // namespace

std::uint32_t ComputeRatio(std::int32_t cents) {
  double x = std::exp2(std::abs(static_cast<double>(cents)) / kCentsPerOctave);
  if (cents < 0) x = 1.0 / x;
  const double scaled = x * kUnit + 0.5;
  constexpr double kMost = std::numeric_limits<std::uint32_t>::max();
  // Converting a double too large for the type is undefined, so it is held at the maximum: 14400
  // cents would need 2^32.
  return scaled >= kMost ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint32_t>(scaled);
}

const RatioTable kRatios = BuildRatioTable();
const OctaveSteps kOctaveSteps = BuildOctaveSteps();

double Exp2(double octaves) { return std::exp2(octaves); }

}  // namespace sound_values

std::int32_t RatioToCents(std::uint32_t ratio) {
  double x = static_cast<double>(ratio == 0 ? 1 : ratio) / sound_values::kUnit;
  const bool below = x < 1.0;
  // Inverting first makes the rounding act on the size alone: 524288 is 0.5, becomes 2, gives
  // 1200.5, then 1200, and returns as -1200.
  if (below) x = 1.0 / x;
  const auto cents = static_cast<std::int32_t>(kCentsPerOctave * std::log2(x) + 0.5);
  return below ? -cents : cents;
}

double GainToDb(double gain) { return 20.0 * std::log10(gain); }

}  // namespace velto
