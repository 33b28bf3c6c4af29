#pragma once
// The rendering loop of the wave functions: every frame of a cursor's range
// from its current frame on (or back to the first) becomes one frame of the
// result, in blocks, with the progress and its abort question once a block.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "wavelabo/processing/ResultWriter.h"
#include "wavelabo/processing/WaveCursor.h"

namespace velto {

struct StereoFrame {
  std::int32_t left = 0;
  std::int32_t right = 0;
};

inline constexpr std::int32_t kRenderBlock = 4096;

// A product made a sample value: + 0.5, truncated toward zero; held inside
// 32 bits first, so a huge gain cannot make the conversion undefined.
inline std::int32_t RoundedSample(double value) {
  return static_cast<std::int32_t>(std::clamp(value + 0.5, -2147483647.0, 2147483647.0));
}

// Frame n of the cursor's range, n inside it.
inline StereoFrame FrameInsideCursor(const WaveCursor& c, std::int32_t n) {
  const std::uint8_t* at = c.start + static_cast<std::int64_t>(n) * c.channels * 2;
  std::int16_t l = 0;
  std::int16_t r = 0;
  std::memcpy(&l, at, 2);
  if (c.channels == 2) {
    std::memcpy(&r, at + 2, 2);
  } else {
    r = l;
  }
  return {l, r};
}

// Frame n of the cursor's range as read at fraction 0 (values 0 outside).
inline StereoFrame FrameOfCursor(const WaveCursor& c, std::int32_t n) {
  if (n < 0 || n >= WaveCursorLength(c)) return {};
  return FrameInsideCursor(c, n);
}

// `make(left, right, position)` gives the frame written for the frame read
// at `position` of the range. True when the range (or the result's room)
// ended, false when the user aborted.
template <class Make>
bool RenderFrames(WaveCursor& c, Make make, bool backwards = false) {
  if (c.step != kCursorUnitStep || c.fraction != 0) {
    // Reads between frames: one at a time through the cursor itself.
    while (ReadWaveCursor(c)) {
      const StereoFrame v = make(c.left, c.right, WaveCursorPosition(c));
      if (!AddStereoToResult(v.left, v.right)) return true;
      if (backwards) {
        StepWaveCursorBack(c);
      } else {
        AdvanceWaveCursor(c);
      }
      NextResultFrame();
      if (ShowResultProgress()) return false;
    }
    return true;
  }
  std::array<std::int32_t, 2 * kRenderBlock> pairs{};
  for (std::int32_t at = WaveCursorPosition(c); at >= 0; at = WaveCursorPosition(c)) {
    const std::int32_t count = std::min(kRenderBlock, backwards ? at + 1 : WaveCursorLength(c) - at);
    for (std::int32_t k = 0; k < count; ++k) {
      const std::int32_t p = backwards ? at - k : at + k;
      const StereoFrame in = FrameInsideCursor(c, p);
      const StereoFrame out = make(in.left, in.right, p);
      pairs[static_cast<std::size_t>(2 * k)] = out.left;
      pairs[static_cast<std::size_t>(2 * k + 1)] = out.right;
    }
    const std::int32_t written = AddStereoFrames(pairs.data(), count);
    SeekWaveCursor(c, backwards ? at - count : at + count, 0);
    if (written < count) return true;
    if (ShowResultProgress()) return false;
  }
  return true;
}

}  // namespace velto
