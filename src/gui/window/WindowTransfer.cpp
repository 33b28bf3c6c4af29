// Canvas rectangles to the main window: clipped to the client area, in
// strips under the SmoothGrafixTransfers budget, converted from the canvas's
// 8, 16 or 32 bits to the window's pixels.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <vector>

#include "gui/canvas/Canvas.h"
#include "gui/canvas/Colour.h"
#include "gui/window/MainWindow.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/system/ScreenMetrics.h"
#include "platform/window/MainWindow.h"

namespace velto {
namespace {

constexpr std::int32_t kLargestBudget = 1 << 20;  // setting 1; each step halves it
constexpr std::int32_t kMaxSmoothSetting = 8;
constexpr std::int32_t kMinStripRows = 4;
// The window's pixels are opaque whatever the canvas's fourth byte says.
constexpr std::uint32_t kOpaque = 0xFF000000u;

std::int32_t transferCount = 0;

std::uint32_t WindowPixelOf(ColourWord colour) {
  return kOpaque | (static_cast<std::uint32_t>(RedOf(colour)) << 16) |
         (static_cast<std::uint32_t>(GreenOf(colour)) << 8) | static_cast<std::uint32_t>(BlueOf(colour));
}

std::uint32_t Widen5(std::uint32_t value) { return (value << 3) | (value >> 2); }

void ConvertRow32(const std::uint8_t* from, std::uint32_t* to, std::int32_t width) {
  // Memory order blue, green, red, 0 on every host. On a little-endian host
  // those four bytes read as one word already are the window's pixel but
  // for its top byte: a word copy the compiler turns into vector moves,
  // where the byte shuffle went one pixel at a time through every update.
  if constexpr (std::endian::native == std::endian::little) {
    for (std::int32_t i = 0; i < width; ++i) {
      std::uint32_t pixel = 0;
      std::memcpy(&pixel, from + 4 * static_cast<std::ptrdiff_t>(i), 4);
      to[i] = kOpaque | pixel;
    }
  } else {
    for (std::int32_t i = 0; i < width; ++i, from += 4) {
      to[i] = kOpaque | (std::uint32_t{from[2]} << 16) | (std::uint32_t{from[1]} << 8) | from[0];
    }
  }
}

void ConvertRow15(const std::uint8_t* from, std::uint32_t* to, std::int32_t width) {
  for (std::int32_t i = 0; i < width; ++i, from += 2) {
    std::uint16_t pixel = 0;
    std::memcpy(&pixel, from, 2);
    to[i] = kOpaque | (Widen5((pixel >> 10) & 31) << 16) | (Widen5((pixel >> 5) & 31) << 8) | Widen5(pixel & 31);
  }
}

void ConvertRow8(const std::uint8_t* from, std::uint32_t* to, std::int32_t width,
                 const std::array<std::uint32_t, 256>& palette) {
  for (std::int32_t i = 0; i < width; ++i) to[i] = palette[from[i]];
}

std::array<std::uint32_t, 256> WindowPalette() {
  std::array<std::uint32_t, 256> table{};
  const std::array<ColourWord, 256>& palette = Palette();
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = WindowPixelOf(palette[i]);
  return table;
}

// A rectangle of canvas coordinates and where it lands in the window.
struct Transfer {
  std::int32_t top = 0, left = 0, height = 0, width = 0;
  std::int32_t dy = 0, dx = 0;
};

// Cut to the canvas and to the window (the client area and the window's
// pixels, which may have become smaller than the client area).
bool ClipTransfer(const Canvas& canvas, Transfer& t, std::int32_t windowHeight, std::int32_t windowWidth) {
  auto cut = [](std::int32_t& start, std::int32_t& size, std::int32_t offset, std::int32_t limit,
                std::int32_t outer) {
    const std::int64_t low = std::max<std::int64_t>(0, -std::int64_t{offset});
    if (start < low) {
      size -= static_cast<std::int32_t>(low - start);
      start = static_cast<std::int32_t>(low);
    }
    const std::int64_t high = std::min<std::int64_t>(limit, std::int64_t{outer} - offset);
    if (std::int64_t{start} + size > high) size = static_cast<std::int32_t>(high - start);
  };
  cut(t.top, t.height, t.dy, canvas.Height(), windowHeight);
  cut(t.left, t.width, t.dx, canvas.Width(), windowWidth);
  return t.height > 0 && t.width > 0;
}

// Writes the rectangle into the window's pixels, converted; returns where
// it lands in the window.
platform::PixelRect ConvertForWindow(const Canvas& canvas, const Transfer& t, const platform::WindowPixels& window) {
  std::array<std::uint32_t, 256> palette{};
  if (canvas.Type() == PixelType::Index8) palette = WindowPalette();
  for (std::int32_t row = 0; row < t.height; ++row) {
    const std::uint8_t* from = canvas.PixelAddress(t.top + row, t.left);
    std::uint32_t* to = window.pixels + static_cast<std::ptrdiff_t>(t.top + row + t.dy) * window.pitch + t.left + t.dx;
    switch (canvas.Type()) {
      case PixelType::Rgb32: ConvertRow32(from, to, t.width); break;
      case PixelType::Rgb15: ConvertRow15(from, to, t.width); break;
      case PixelType::Index8: ConvertRow8(from, to, t.width, palette); break;
    }
  }
  ++transferCount;
  return platform::PixelRect{t.top + t.dy, t.left + t.dx, t.height, t.width};
}

void Blit(const Canvas& canvas, const Transfer& t, const platform::WindowPixels& window) {
  const platform::PixelRect shown = ConvertForWindow(canvas, t, window);
  platform::ShowWindowPixels(shown.y, shown.x, shown.height, shown.width);
}

// Horizontal strips of `strip` rows, top to bottom, each its own transfer to
// the display; only the wait for the display is shared.
void BlitInStrips(const Canvas& canvas, const Transfer& t, std::int32_t strip, const platform::WindowPixels& window) {
  std::vector<platform::PixelRect> strips;
  strips.reserve(static_cast<std::size_t>((t.height + strip - 1) / strip));
  for (std::int32_t done = 0; done < t.height; done += strip) {
    Transfer part = t;
    part.top = t.top + done;
    part.height = std::min(strip, t.height - done);
    strips.push_back(ConvertForWindow(canvas, part, window));
  }
  platform::ShowWindowPixelRects(strips);
}

}  // namespace

std::int32_t TransferStripRows(std::int32_t smoothSetting, std::int32_t width, std::int32_t bytesPerPixel) {
  if (smoothSetting <= 0 || width <= 0 || bytesPerPixel <= 0) return 0;
  const std::int32_t budget = kLargestBudget >> (std::min(smoothSetting, kMaxSmoothSetting) - 1);
  const std::int64_t rowBytes = std::int64_t{width} * bytesPerPixel;
  return static_cast<std::int32_t>(std::max<std::int64_t>(kMinStripRows, budget / rowBytes));
}

void UpdateScreenRect(const Canvas& canvas, std::int32_t top, std::int32_t left, std::int32_t height,
                      std::int32_t width, std::int32_t dy, std::int32_t dx) {
  platform::WindowPixels window;
  if (!platform::WindowPixelBuffer(window)) return;
  Transfer t{top, left, height, width, dy, dx};
  const std::int32_t windowHeight = std::min(ScreenMetrics.clientHeight, window.height);
  const std::int32_t windowWidth = std::min(ScreenMetrics.clientWidth, window.width);
  if (!ClipTransfer(canvas, t, windowHeight, windowWidth)) return;
  const std::int32_t strip = TransferStripRows(SmoothGrafixTransfers, t.width, canvas.BitsPerPixel() / 8);
  if (strip == 0) return Blit(canvas, t, window);
  BlitInStrips(canvas, t, strip, window);
}

void BlitToWindow(const Canvas& canvas, std::int32_t top, std::int32_t left, std::int32_t height,
                  std::int32_t width, std::int32_t dy, std::int32_t dx) {
  platform::WindowPixels window;
  if (!platform::WindowPixelBuffer(window)) return;
  // Unclipped as far as the caller knows; the window's memory is still kept.
  Transfer t{top, left, height, width, dy, dx};
  if (ClipTransfer(canvas, t, window.height, window.width)) Blit(canvas, t, window);
}

std::int32_t WindowTransferCount() { return transferCount; }
void ResetWindowTransferCount() { transferCount = 0; }

}  // namespace velto
