/*
 * Turns a gain factor into decibels and a panning from 0 to 1 into a side with its percentage, 0.5
 * being the centre.
 */
#include "sound/fields/SoundTexts.h"

#include <cmath>
#include <cstdint>

#include "kernel/text/Format.h"

namespace velto {
namespace {

// Percent of the way from the centre to one side, rounded; NaN is 0.
std::int32_t SidePercent(float away) {
  const float percent = away / 0.5f * 100.0f + 0.5f;
  // The negated test also catches NaN, which fails every ordered comparison.
  if (!(percent >= 0.0f)) return 0;
  // The cap comes before the cast, as converting a float beyond the integer's range is undefined.
  return percent > 1e9f ? 1000000000 : static_cast<std::int32_t>(percent);
}

}  // namespace

std::string GainToText(float gain) {
  char text[kFormatCapacity];
  if (gain > 0.0f) {
    // A gain of 1 gives 0 dB and 0.5 about -6 dB.
    const float decibels = 20.0f * std::log10(gain);
    Format("%1f dB", text, decibels);
  } else {
    Format("-oo dB", text);
  }
  return text;
}

std::string PanToText(float pan) {
  char text[kFormatCapacity];
  if (pan == 0.5f) {
    Format("Center", text);
  } else if (pan < 0.5f) {
    // A pan of 0.25 is 0.25 away from the centre, which makes 50 % Left.
    Format("%i %% Left", text, SidePercent(0.5f - pan));
  } else {
    Format("%i %% Right", text, SidePercent(pan - 0.5f));
  }
  return text;
}

}  // namespace velto
