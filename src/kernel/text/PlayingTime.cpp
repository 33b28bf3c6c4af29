/*
 * Turns a frame count into a short duration text whose units depend on its length; negative counts
 * play for zero seconds.
 */
#include "kernel/text/PlayingTime.h"

#include <algorithm>

namespace velto {

std::string PlayingTime(std::int64_t frames, std::int32_t rate) {
  const std::int64_t count = std::max<std::int64_t>(frames, 0);
  const std::int64_t perSecond = std::max(rate, 1);
  const std::int64_t seconds = count / perSecond;
  if (seconds >= 3600) return std::to_string(seconds / 3600) + " h " + std::to_string(seconds % 3600 / 60) + " min";
  if (seconds >= 60) return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
  // Multiplying before dividing keeps the tenth: 22050 leftover frames at 44100 give 5, not 0.
  return std::to_string(seconds) + "." + std::to_string(count % perSecond * 10 / perSecond) + " s";
}

}  // namespace velto
