#pragma once
// How much a plug-in costs against passing its block by: the render is held,
// 256 blocks of 128 frames of noise go through the plug-in bypassed and then
// active, and the user is shown "Plug's CPU weight factor = %l" (active time
// × 1000 / bypassed time, in milliseconds, the bypassed time at least 1).
// The bypass comes back as it was and the plug-in is reset. GUI thread.
#include <cstdint>

namespace velto {

struct AudioPlugIn;

// The factor shown; -1 when the insert slot holds no plug-in.
std::int64_t MeasurePlugInCpuWeight(std::int32_t section, std::int32_t strip, std::int32_t slot);
std::int64_t MeasurePlugInCpuWeight(AudioPlugIn& instance);

}  // namespace velto
