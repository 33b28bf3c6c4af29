#pragma once
#include <cstdint>

namespace velto {

// The screen and the main window's client area, in pixels.
struct ScreenMetricsRecord {
  std::int32_t screenTop = 0;  // always 0
  std::int32_t screenLeft = 0;
  std::int32_t screenHeight = 0;
  std::int32_t screenWidth = 0;
  std::int32_t clientY = 0;  // client origin on the screen
  std::int32_t clientX = 0;
  std::int32_t clientHeight = 0;
  std::int32_t clientWidth = 0;  // kept even
  std::int32_t bitsPerPixel = 32;  // 8, 16 or 32
};
extern ScreenMetricsRecord ScreenMetrics;

// Reads the screen's size and depth: 8 stays 8, 15 and 16 become 16, 24 and
// 32 become 32, and with no display at all the screen counts as 32 bits.
// Any other depth is the error "Unsupported ColorDepth" and 0.
std::int32_t CheckColorDepth();
// The depth rule alone: the depth used for a reported one, or 0.
std::int32_t ScreenDepthFor(std::int32_t reportedBits);

// A rectangle of the screen: top, left, height and width as 16-bit values.
struct ScreenRect {
  std::int16_t top = 0;
  std::int16_t left = 0;
  std::int16_t height = 0;
  std::int16_t width = 0;
};

// The main window's rectangle for a size preset: `FULL`, `LARG`, `MEDM`,
// `SMAL`, or any other code for the rectangle stored in the OSWindow settings.
ScreenRect WindowSizePreset(const ScreenRect& screen, std::uint32_t presetCode);

}  // namespace velto
