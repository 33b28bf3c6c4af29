#pragma once
// The arithmetic of the wave view: frames per pixel column (1 to 32768),
// the first frame shown, zooming to a range, the zoom steps, scrolling and
// the height of a sample value in a column. Pure functions, so the rules
// are tested without a window.
#include <cstdint>

namespace velto {

inline constexpr std::int32_t kMaxWaveZoom = 32768;

struct WaveViewSpan {
  std::int32_t frames = 0;  // N, the wave's frame count
  std::int32_t width = 0;   // W, pixel columns of the wave area
  std::int32_t zoom = 1;    // frames per column
  std::int32_t offset = 0;  // first frame shown
};

// Frames start..end as large as fits, centred, never before frame 0.
void ZoomSpanToRange(WaveViewSpan& span, std::int64_t start, std::int64_t end);
// Halves the zoom (the offset stays).
void ZoomSpanIn(WaveViewSpan& span);
// Doubles it while the wave does not fit, stopping where it just fits.
void ZoomSpanOut(WaveViewSpan& span);
// By an eighth of the view (a half with `coarse`); the offset stays in 0..N-1.
void ScrollSpan(WaveViewSpan& span, int direction, bool coarse);
// Frames on screen (W x zoom).
std::int64_t SpanFrames(const WaveViewSpan& span);
std::int32_t FrameAtColumn(const WaveViewSpan& span, std::int32_t x);
// The column of a frame; -1 before the view, 32767 at or after its end.
std::int32_t ColumnOfFrame(const WaveViewSpan& span, std::int64_t frame);
// The row of a 16-bit value in the wave area between top and bottom.
std::int32_t SampleRow(std::int32_t value, std::int32_t top, std::int32_t bottom);

}  // namespace velto
