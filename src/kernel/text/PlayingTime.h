#pragma once
// How long sound plays, as people say it in a message.
#include <cstdint>
#include <string>

namespace velto {

// `frames` at `rate` frames a second: "1 h 41 min" from an hour on,
// "3 min 20 s" from a minute on, "12.5 s" below it (tenths, rounded down).
// A rate below 1 counts as 1.
std::string PlayingTime(std::int64_t frames, std::int32_t rate);

}  // namespace velto
