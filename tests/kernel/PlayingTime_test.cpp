#include "kernel/text/PlayingTime.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace velto {
namespace {

TEST(PlayingTime, SaysHoursMinutesOrSecondsAsTheLengthCalls) {
  const struct {
    std::int64_t frames;
    std::int32_t rate;
    const char* text;
  } cases[] = {
      {0, 44100, "0.0 s"},
      {4994, 44100, "0.1 s"},
      {44100 * 59 + 44099, 44100, "59.9 s"},
      {48000 * 200, 48000, "3 min 20 s"},
      {std::int64_t{44100} * 6060, 44100, "1 h 41 min"},
      // Past 32 bits of frames: 17 hours of a 1 GiB MP3, and a day of RF64.
      {std::int64_t{44100} * 61200, 44100, "17 h 0 min"},
      {std::int64_t{96000} * 86400, 96000, "24 h 0 min"},
      {-5, 44100, "0.0 s"},
      {100, 0, "1 min 40 s"},
  };
  for (const auto& c : cases) EXPECT_EQ(PlayingTime(c.frames, c.rate), c.text) << c.frames << " at " << c.rate;
}

}  // namespace
}  // namespace velto
