#pragma once
// "Performance Test" of the Info Desk's system list: how many sampler voices
// of a looped test sound start, clean and filtered, before the processor
// slows down. The answers of its boxes and its progress go to the user.
#include "realtime/sampler/Sampler.h"

namespace velto {

PolyphonyResult RunPerformanceTest();

}  // namespace velto
