#pragma once
// The one unit every sample-length field shows its value in: sample frames
// ('S', at every start), milliseconds ('m') or ticks shown as bar.beat.tick
// ('M'). It is not saved; a click on a length field's unit icon moves it on.
#include <cstdint>
#include <optional>

namespace velto {

inline constexpr char kUnitSamples = 'S';
inline constexpr char kUnitMilliseconds = 'm';
inline constexpr char kUnitMusical = 'M';

// What the length fields keep while the program runs.
struct LengthFieldChoices {
  char unit = kUnitSamples;
};
LengthFieldChoices& TheLengthFieldChoices();
inline char LengthUnit() { return TheLengthFieldChoices().unit; }
// Samples again, as a new run starts.
void ForgetLengthFieldChoices();

// 'S' -> 'm' -> 'M' -> 'S'.
char NextLengthUnit(char unit);
// The length of `frames` in the unit at the sample rate (and the tempo in
// thousandths of a beat per minute for 'M'), rounded half away from zero,
// never negative; any other unit gives the frames. A rate of 0 gives 0.
std::int32_t LengthToUnits(std::int32_t frames, char unit, std::int32_t rate, std::int32_t tempo);
// As above at the current project's tempo.
std::int32_t LengthToUnits(std::int32_t frames, char unit, std::int32_t rate);
// The frames of `value` units (negative taken as 0), rounded half away
// from zero; none when a rate or tempo of 0 would divide.
std::optional<std::int32_t> UnitsToLength(std::int32_t value, char unit, std::int32_t rate, std::int32_t tempo);
// The tempo the 'M' unit reckons with: the current project's, 0 without one.
std::int32_t LengthUnitTempo();

}  // namespace velto
