/*
 * Converts sample lengths between frames and the unit that the length fields share. That unit sits
 * in one static record; LengthToUnits makes the number to show and UnitsToLength turns an entry
 * back into frames. Both directions round, so a trip there and back can miss the first frame
 * count: 100 frames at 44100 show as 2 ms, and 2 ms give 88 frames.
 */
#include "sound/fields/LengthUnits.h"

#include "kernel/bytes/Integers.h"
#include "model/base/MusicalTime.h"
#include "model/objects/Project.h"

namespace velto {

LengthFieldChoices& TheLengthFieldChoices() {
  static LengthFieldChoices choices;
  return choices;
}

void ForgetLengthFieldChoices() { TheLengthFieldChoices() = {}; }

namespace {

// Ticks a second at the tempo: (tempo / 60000) beats of 960 ticks.
double TicksPerSecond(std::int32_t tempo) { return tempo / 60000.0 * kTicksPerBeat; }

}  // namespace

char NextLengthUnit(char unit) {
  if (unit == kUnitSamples) return kUnitMilliseconds;
  if (unit == kUnitMilliseconds) return kUnitMusical;
  return kUnitSamples;
}

std::int32_t LengthToUnits(std::int32_t frames, char unit, std::int32_t rate, std::int32_t tempo) {
  double units = frames;
  if (unit == kUnitMilliseconds || unit == kUnitMusical) {
    if (rate <= 0) return 0;
    // At rate 44100 and tempo 120000 there are 1920 ticks a second, so 22050 frames give 960
    // ticks, or 500 ms.
    units = unit == kUnitMilliseconds ? frames * 1000.0 / rate : TicksPerSecond(tempo) * frames / rate;
  }
  const std::int32_t rounded = RoundToInt(units);
  return rounded < 0 ? 0 : rounded;
}

std::int32_t LengthToUnits(std::int32_t frames, char unit, std::int32_t rate) {
  return LengthToUnits(frames, unit, rate, LengthUnitTempo());
}

std::optional<std::int32_t> UnitsToLength(std::int32_t value, char unit, std::int32_t rate, std::int32_t tempo) {
  const double v = value < 0 ? 0.0 : value;
  if (unit == kUnitMilliseconds) {
    return RoundToInt(v * rate / 1000.0);
  }
  if (unit == kUnitMusical) {
    const double perSecond = TicksPerSecond(tempo);
    // Without a current project LengthUnitTempo gives 0, and ticks then have no length in frames.
    if (perSecond <= 0.0) return std::nullopt;
    return RoundToInt(v * rate / perSecond);
  }
  return static_cast<std::int32_t>(v);
}

std::int32_t LengthUnitTempo() {
  const Project* project = CurrentProject();
  return project != nullptr ? project->tempo : 0;
}

}  // namespace velto
