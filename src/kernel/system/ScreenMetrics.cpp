/*
 * Turns the display mode the host reports into the shared ScreenMetrics record, and a preset code
 * into a window rectangle. CheckColorDepth fills the record and returns -1, or 0 for a depth it
 * cannot use. WindowSizePreset does not read that record: it works from the screen passed in and,
 * for a stored window, from the OSWindow settings.
 */
#include "kernel/system/ScreenMetrics.h"

#include <algorithm>

#include "kernel/messages/Errors.h"
#include "kernel/bytes/FourCC.h"
#include "kernel/system/KernelSettings.h"
#include "platform/window/Display.h"

namespace velto {

ScreenMetricsRecord ScreenMetrics;

std::int32_t ScreenDepthFor(std::int32_t reportedBits) {
  switch (reportedBits) {
    case 8: return 8;
    case 15:
    case 16: return 16;
    case 24:
    case 32: return 32;
    default: return 0;
  }
}

std::int32_t CheckColorDepth() {
  platform::DisplayMode mode;
  const bool haveDisplay = platform::ReadDisplayMode(mode);
  ScreenMetrics.screenTop = 0;
  ScreenMetrics.screenLeft = 0;
  if (!haveDisplay || mode.bitsPerPixel == 0) {
    // Headless: draw into a 32-bit screen of a common size.
    mode.height = haveDisplay && mode.height > 0 ? mode.height : 768;
    mode.width = haveDisplay && mode.width > 0 ? mode.width : 1024;
    mode.bitsPerPixel = 32;
  }
  ScreenMetrics.screenHeight = mode.height;
  ScreenMetrics.screenWidth = mode.width;
  const std::int32_t depth = ScreenDepthFor(mode.bitsPerPixel);
  // The screen's origin and size are already stored by now; a refusal leaves the depth and client
  // area as they were.
  if (depth == 0) {
    UserError("Unsupported ColorDepth");
    return 0;
  }
  ScreenMetrics.bitsPerPixel = depth;
  // Until the main window reports its client area, it is the whole screen.
  ScreenMetrics.clientY = 0;
  ScreenMetrics.clientX = 0;
  ScreenMetrics.clientHeight = mode.height;
  // Clears the lowest bit to make the width even: 1367 becomes 1366.
  ScreenMetrics.clientWidth = mode.width & ~1;
  return -1;
}

namespace {

std::int32_t MakeEven(std::int32_t value) { return (value & 1) != 0 ? value + 1 : value; }

// A centred fraction of the screen, at least 480 × 640.
ScreenRect Fraction(const ScreenRect& screen, double f) {
  // On a screen 768 high, 0.7 gives 537.6, rounded to 538; 0.5 gives 384, raised to 480 and then
  // centred with a top offset of 144.
  const auto height = std::max(480, MakeEven(static_cast<std::int32_t>(screen.height * f + 0.5)));
  const auto width = std::max(640, MakeEven(static_cast<std::int32_t>(screen.width * f + 0.5)));
  ScreenRect r;
  r.height = static_cast<std::int16_t>(height);
  r.width = static_cast<std::int16_t>(width);
  r.top = static_cast<std::int16_t>(screen.top + (screen.height - height) / 2);
  r.left = static_cast<std::int16_t>(screen.left + (screen.width - width) / 2);
  return r;
}

// A stored position moved so that the window lies on the screen.
std::int32_t KeepOnScreen(std::int32_t stored, std::int32_t size, std::int32_t screenStart,
                          std::int32_t screenSize) {
  // Relies on size being no larger than screenSize, which Stored ensures; otherwise the next
  // return could lie before screenStart. With a screen of 0 to 1080, a stored 900 and size 480
  // give 600.
  if (stored < screenStart) return screenStart;
  if (stored + size > screenStart + screenSize) return screenStart + screenSize - size;
  return stored;
}

ScreenRect Stored(const ScreenRect& screen) {
  // The screen's limit is applied last, so it wins over the minimum of 480 on a smaller screen.
  const auto height = std::min<std::int32_t>(std::max(480, MakeEven(OSWindow_H)), screen.height);
  const auto width = std::min<std::int32_t>(std::max(640, MakeEven(OSWindow_W)), screen.width);
  ScreenRect r;
  r.height = static_cast<std::int16_t>(height);
  r.width = static_cast<std::int16_t>(width);
  r.top = static_cast<std::int16_t>(KeepOnScreen(OSWindow_Y, height, screen.top, screen.height));
  r.left = static_cast<std::int16_t>(KeepOnScreen(OSWindow_X, width, screen.left, screen.width));
  return r;
}

}  // namespace

ScreenRect WindowSizePreset(const ScreenRect& screen, std::uint32_t presetCode) {
  switch (presetCode) {
    case MakeCode("FULL"): return screen;
    case MakeCode("LARG"): return Fraction(screen, 0.9);
    case MakeCode("MEDM"): return Fraction(screen, 0.7);
    case MakeCode("SMAL"): return Fraction(screen, 0.5);
    // Any code not listed above also ends here.
    default: return Stored(screen);
  }
}

}  // namespace velto
