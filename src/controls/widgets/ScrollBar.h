#pragma once
// ScrollBar: a vertical or horizontal bar with two arrow buttons, optional
// zoom buttons, a trough and a draggable thumb showing which part of a range
// is in view. It reports SBAR to its parent: SCRL (code, view start, view
// end) when the view moved, ZOM- and ZOM+ (code, amount) from the zoom
// buttons.
#include <cstdint>

#include "controls/widgets/Button.h"
#include "gui/objects/Iactor.h"
#include "gui/regions/Rect.h"

namespace velto {

inline constexpr FourCC kVertical = MakeCode("VER");
inline constexpr FourCC kVerticalZoom = MakeCode("VER+");
inline constexpr FourCC kHorizontal = MakeCode("HOR");
inline constexpr FourCC kHorizontalZoom = MakeCode("HOR+");
inline constexpr FourCC kArrowBackCode = MakeCode("ARW-");
inline constexpr FourCC kArrowForwardCode = MakeCode("ARW+");

class ScrollBar : public Iactor {
 public:
  ScrollBar();  // ConstructScrollBar
  std::int32_t Draw(FourCC code) override;  // DrawScrollBar
  std::int32_t HandleEvent() override;      // HandleScrollBarEvent

  bool IsVertical() const { return orientation == kVertical; }

  FourCC orientation = kVertical;
  std::int32_t rangeMin = 0;
  std::int32_t viewStart = 0;
  std::int32_t viewEnd = 0;
  std::int32_t rangeMax = 0;
  std::int32_t step = 1;
  std::int32_t largeStep = 10;
  Button arrowBack;
  Button zoomOut;
  Button zoomIn;
  Button arrowForward;
  Rect arrowBackRect, zoomOutRect, troughRect, zoomInRect, arrowForwardRect;
  std::int16_t troughStart = 0, thumbStart = 0, thumbEnd = 0, troughEnd = 0;
  std::int32_t code = 0;
  std::uint8_t iconSizeClass = 2;
  std::uint8_t keysEnabled = 0;
};

// Lays out a bar that is not open: orientation VER, VER+ (with zoom
// buttons), HOR, or anything else for a horizontal bar with zoom buttons.
void OpenScrollBar(ScrollBar& bar, std::int32_t length, FourCC orientation, std::int32_t minimum,
                   std::int32_t maximum, std::int32_t code);
void SetScrollBar(ScrollBar& bar, std::int32_t minimum, std::int32_t start, std::int32_t end, std::int32_t maximum);
void SetScrollRange(ScrollBar& bar, std::int32_t minimum, std::int32_t maximum);
void SetScrollView(ScrollBar& bar, std::int32_t start, std::int32_t end);
void ScrollBy(ScrollBar& bar, std::int32_t n);
void ComputeScrollThumb(ScrollBar& bar);
// The trough's length along the bar's axis.
std::int32_t TroughLength(const ScrollBar& bar);

}  // namespace velto
