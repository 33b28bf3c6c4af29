#include "model/SoundValues.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "model/Patch.h"

namespace velto {
namespace {

constexpr double kUnit = kUnitPitch;
constexpr std::int32_t kTableSize = kMostCents - kLeastCents + 1;

std::uint32_t ComputeRatio(std::int32_t cents) {
  double x = std::exp2(std::abs(static_cast<double>(cents)) / kCentsPerOctave);
  if (cents < 0) x = 1.0 / x;
  const double scaled = x * kUnit + 0.5;
  constexpr double kMost = std::numeric_limits<std::uint32_t>::max();
  return scaled >= kMost ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint32_t>(scaled);
}

using RatioTable = std::array<std::uint32_t, kTableSize>;

RatioTable BuildRatioTable() {
  RatioTable built{};
  for (std::int32_t i = 0; i < kTableSize; ++i) built[static_cast<std::size_t>(i)] = ComputeRatio(i + kLeastCents);
  return built;
}

// Built while the program starts (no call comes before main), so the
// rendering thread's lookups pay for no guard.
const RatioTable kRatios = BuildRatioTable();

}  // namespace

std::uint32_t CentsToRatio(std::int32_t cents) {
  if (cents < kLeastCents || cents > kMostCents) return ComputeRatio(cents);
  return kRatios[static_cast<std::size_t>(cents - kLeastCents)];
}

std::int32_t RatioToCents(std::uint32_t ratio) {
  double x = static_cast<double>(ratio == 0 ? 1 : ratio) / kUnit;
  const bool below = x < 1.0;
  if (below) x = 1.0 / x;
  const auto cents = static_cast<std::int32_t>(kCentsPerOctave * std::log2(x) + 0.5);
  return below ? -cents : cents;
}

// 10^(dB / 20) as e^(dB × ln 10 / 20): the same value, at a third of pow's cost.
double DbToGain(double decibels) { return std::exp(decibels * (std::numbers::ln10 / 20.0)); }

double GainToDb(double gain) { return 20.0 * std::log10(gain); }

}  // namespace velto
