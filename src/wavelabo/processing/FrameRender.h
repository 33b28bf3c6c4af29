#pragma once
// The rendering loop of the wave functions: every frame of a cursor's range
// from its current frame on (or back to the first) becomes one frame of the
// result, in blocks, the progress told and asked whether to stop once a
// block.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "wavelabo/processing/WaveCursor.h"
#include "wavelabo/processing/WaveProgress.h"
#include "wavelabo/processing/WaveResult.h"

namespace velto {

struct StereoFrame {
  std::int32_t left = 0;
  std::int32_t right = 0;
};

inline constexpr std::int32_t kRenderBlock = 1024;

// A product made a sample value: + 0.5, truncated toward zero; held inside
// 32 bits first, so a huge gain cannot make the conversion undefined.
inline std::int32_t RoundedSample(double value) {
  return static_cast<std::int32_t>(std::clamp(value + 0.5, -2147483647.0, 2147483647.0));
}

// The same for a value known to lie well inside 32 bits: no limit to test,
// so a loop of them vectorises.
inline std::int32_t RoundedSmall(double value) { return static_cast<std::int32_t>(value + 0.5); }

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

// Frames first, first + 1, ... of the range (backwards: first, first - 1,
// ...) as left and right values, one pair a frame (right = left for one
// channel); every frame asked for lies inside the range.
inline void ReadFramePairs(const WaveCursor& c, std::int32_t first, std::int32_t count, bool backwards,
                           std::int32_t* pairs) {
  const std::int32_t lowest = backwards ? first - count + 1 : first;
  const std::int32_t channels = c.channels == 2 ? 2 : 1;
  // Frames start on whole samples: the range is read as its values.
  const std::int16_t* in = reinterpret_cast<const std::int16_t*>(c.start) + static_cast<std::int64_t>(lowest) * channels;
  if (channels == 2 && !backwards) {
    for (std::int32_t k = 0; k < 2 * count; ++k) pairs[k] = in[k];
  } else if (channels == 2) {
    for (std::int32_t k = 0; k < count; ++k) {
      pairs[2 * k] = in[2 * (count - 1 - k)];
      pairs[2 * k + 1] = in[2 * (count - 1 - k) + 1];
    }
  } else {
    for (std::int32_t k = 0; k < count; ++k) {
      const std::int32_t v = in[backwards ? count - 1 - k : k];
      pairs[2 * k] = v;
      pairs[2 * k + 1] = v;
    }
  }
}

// `block(in, out, count, first)` makes `count` frames of left and right
// values (`out`) from those read (`in`): pair k was read at position
// first + k, or first - k going backwards. Blocks of at most kRenderBlock
// frames, the progress told and asked once a block. True when the range
// (or the result's room) ended, false when the progress stopped it. The
// cursor steps one whole frame at a time. A block that makes its frames
// from nothing (`kReads` false) gets no frames read.
template <bool kReads = true, class Block>
bool RenderBlocks(WaveCursor& c, WaveResult& result, WaveProgress& progress, Block block, bool backwards = false) {
  std::array<std::int32_t, 2 * kRenderBlock> in{};
  std::array<std::int32_t, 2 * kRenderBlock> out{};
  for (std::int32_t at = WaveCursorPosition(c); at >= 0; at = WaveCursorPosition(c)) {
    const std::int32_t count = std::min(kRenderBlock, backwards ? at + 1 : WaveCursorLength(c) - at);
    if constexpr (kReads) ReadFramePairs(c, at, count, backwards, in.data());
    block(static_cast<const std::int32_t*>(in.data()), out.data(), count, at);
    const std::int32_t written = result.AddStereoFrames(out.data(), count);
    SeekWaveCursor(c, backwards ? at - count : at + count, 0);
    if (written < count) return true;
    if (ReportAndCheckStop(progress, result.Position())) return false;
  }
  return true;
}

// `make(left, right, position)` gives the frame written for the frame read
// at `position` of the range. True when the range (or the result's room)
// ended, false when the progress stopped it.
template <class Make>
bool RenderFrames(WaveCursor& c, WaveResult& result, WaveProgress& progress, Make make, bool backwards = false) {
  if (c.step != kCursorUnitStep || c.fraction != 0) {
    // Reads between frames: one at a time through the cursor itself.
    while (ReadWaveCursor(c)) {
      const StereoFrame v = make(c.left, c.right, WaveCursorPosition(c));
      if (!result.AddStereo(v.left, v.right)) return true;
      if (backwards) {
        StepWaveCursorBack(c);
      } else {
        AdvanceWaveCursor(c);
      }
      result.Next();
      if (ReportAndCheckStop(progress, result.Position())) return false;
    }
    return true;
  }
  const std::int32_t direction = backwards ? -1 : 1;
  return RenderBlocks(
      c, result, progress,
      [&make, direction](const std::int32_t* in, std::int32_t* out, std::int32_t count, std::int32_t first) {
        for (std::int32_t k = 0; k < count; ++k) {
          const StereoFrame v = make(in[2 * k], in[2 * k + 1], first + direction * k);
          out[2 * k] = v.left;
          out[2 * k + 1] = v.right;
        }
      },
      backwards);
}

}  // namespace velto
