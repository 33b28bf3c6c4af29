/*
 * Turns frames of a wave into pixel columns and back, and works out zoom and offset for what is
 * shown. The functions keep nothing themselves; SpanFrames gives the zoom, scroll and column
 * functions the visible length. Products of width and zoom are taken in 64 bits, since they can
 * pass the 32-bit range.
 */
#include "wavelabo/view/WaveViewMath.h"

#include <algorithm>
#include <limits>

namespace velto {

std::int64_t SpanFrames(const WaveViewSpan& span) { return static_cast<std::int64_t>(span.width) * span.zoom; }

void ZoomSpanToRange(WaveViewSpan& span, std::int64_t start, std::int64_t end) {
  if (span.width <= 0) return;
  start = std::max<std::int64_t>(start, 0);
  end = std::min<std::int64_t>(end, span.frames);
  const std::int64_t length = std::max<std::int64_t>(end - start, 0);
  // Rounded up so the range fits: 250 frames from 1000 over 100 columns give zoom 3, so 300 are
  // shown and the spare 50 are split evenly, offset 975.
  span.zoom = static_cast<std::int32_t>(std::clamp<std::int64_t>((length + span.width - 1) / span.width, 1, kMaxWaveZoom));
  const std::int64_t offset = start - (SpanFrames(span) - length) / 2;
  span.offset = static_cast<std::int32_t>(std::clamp<std::int64_t>(offset, 0, std::numeric_limits<std::int32_t>::max()));
}

void ZoomSpanIn(WaveViewSpan& span) {
  if (span.zoom > 1) span.zoom /= 2;
}

void ZoomSpanOut(WaveViewSpan& span) {
  if (span.width <= 0 || SpanFrames(span) >= span.frames) return;
  span.zoom = std::min(span.zoom * 2, kMaxWaveZoom);
  // When doubling passes the wave, the smallest fitting zoom is taken: 1000 frames over 300
  // columns go from 3 to 4, not 6.
  if (span.frames < SpanFrames(span)) {
    span.zoom = std::clamp((span.frames + span.width - 1) / span.width, 1, kMaxWaveZoom);
  }
}

void ScrollSpan(WaveViewSpan& span, int direction, bool coarse) {
  const std::int64_t step = SpanFrames(span) / (coarse ? 2 : 8);
  std::int64_t offset = span.offset + (direction < 0 ? -step : step);
  if (offset >= span.frames) offset = span.frames - 1;
  span.offset = static_cast<std::int32_t>(std::max<std::int64_t>(offset, 0));
}

std::int32_t FrameAtColumn(const WaveViewSpan& span, std::int32_t x) {
  const std::int64_t frame = static_cast<std::int64_t>(x) * span.zoom + span.offset;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(frame, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

std::int32_t ColumnOfFrame(const WaveViewSpan& span, std::int64_t frame) {
  if (frame < span.offset) return -1;
  if (frame >= span.offset + SpanFrames(span)) return 32767;
  return static_cast<std::int32_t>((frame - span.offset) / span.zoom);
}

std::int32_t SampleRow(std::int32_t value, std::int32_t top, std::int32_t bottom) {
  const std::int64_t scaled = (static_cast<std::int64_t>(value) + 32768) * (bottom - top);
  // Rounds down below zero too, where plain division rounds towards zero. Between 0 and 100,
  // -32768 lands on row 99, 32767 on row 0.
  const std::int64_t down = scaled >= 0 ? scaled / 65536 : -((-scaled + 65535) / 65536);
  return static_cast<std::int32_t>(bottom - down - 1);
}

}  // namespace velto
