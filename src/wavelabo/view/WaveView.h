#pragma once
// The wave view of the sample editor: the time bar with the locator labels
// at the top, the wave below it drawn one pixel column at a time from the
// smallest and largest sample of the column's frames, the selection behind
// it and the locator lines over it. Its mouse handling drags locators and
// selects ranges itself and reports the other clicks to its window.
#include <array>
#include <cstdint>
#include <memory>

#include "gui/regions/Rect.h"
#include "gui/objects/Iactor.h"
#include "wavelabo/processing/WaveRange.h"
#include "wavelabo/view/WaveViewMath.h"

namespace velto {

struct Wave;

// What the view reports to its window.
inline constexpr FourCC kTimeBarClick = MakeCode("TBMS");   // click kind, frame
inline constexpr FourCC kWaveClick = MakeCode("WVMS");      // click kind, frame; or LASO, start, end
inline constexpr FourCC kLassoDrag = MakeCode("LASO");
inline constexpr FourCC kLocatorClick = MakeCode("LOCL");   // locator, position
inline constexpr FourCC kLocatorMoved = MakeCode("LOCH");   // locator, position

class WaveView final : public Iactor {
 public:
  using Reporter = void (*)(FourCC what, std::int32_t a, std::int32_t b, std::int32_t c);
  WaveView();
  std::int32_t Draw(FourCC code) override;  // DrawWaveView
  std::int32_t HandleEvent() override;      // WaveViewHandleEvent

  Wave* wave = nullptr;
  float pitchRatio = 1.0f;
  Rect timeBar{};
  Rect waveArea{};
  std::array<Rect, 128> labels{};
  WaveViewSpan span;           // zoom, first frame shown (kept in the wave too)
  std::int32_t timeMode = 0;   // 0 frames, 1 m:ss:mmm, 2 bar.beat.tick
  Reporter report = nullptr;
  // The wave area is composed here row by row, then copied in one piece.
  std::unique_ptr<Canvas> scratch;
};

// The time bar's height from the two skin layouts and the small font.
std::int32_t WaveTimeBarHeight();
// Sizes the view and its rectangles; a height or width <= 0 empties them.
void LayOutWaveView(WaveView& view, Wave* wave, std::int32_t height, std::int32_t width);
// The span's frame count and offset from the wave (offset bounded to the
// wave, whatever a file or an earlier wave left there).
void ReadWaveSpan(WaveView& view);
// The offset back into the wave.
void WriteWaveSpan(WaveView& view);
// Draws the wave area (columns, selection, background) on the current
// canvas, the view's origin at the canvas's.
void DrawWaveArea(WaveView& view);
// Redraws the whole view now (when shown).
void RedrawWaveView(WaveView& view);
// Sets a locator's position and redraws the old column, the time bar, the
// labels and the locator lines.
void MoveLocator(WaveView& view, int locator, std::int32_t frame);
// Moves the play line from one column of the wave area to another (-1:
// none): the old one's columns are drawn again, the new one is drawn over
// the wave in the skin's position-line picture.
void DrawPlayLine(WaveView& view, std::int32_t oldColumn, std::int32_t newColumn);
// The frame under a column, snapped to the signal by the matching mode.
std::int32_t SnappedFrameAt(const WaveView& view, std::int32_t x);

}  // namespace velto
