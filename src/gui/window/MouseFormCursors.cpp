// The mouse forms as the window's cursors: each made from the skin's
// mouse-form picture (its first frame, made transparent by the mask row) with
// the form's hot spot, when first shown and again after a skin change.
#include <algorithm>
#include <array>

#include "gui/events/InputOutlets.h"
#include "gui/window/MainWindow.h"
#include "gui/window/MouseFormHotSpots.h"
#include "gui/skin/SkinResources.h"
#include "platform/window/MainWindow.h"
#include "platform/window/MouseCursors.h"

namespace velto {
namespace {

constexpr std::int32_t kCursorSide = 16;

// The bitmap each cursor was made from, so a new skin's forms are noticed.
// Held, so that a new bitmap cannot take the old one's address unnoticed.
std::array<BitmapHandle, kMouseFormCount> madeFrom{};

std::uint32_t Alpha(ColourWord mask) {
  // A black mask shows the picture, white lets the background through.
  const std::int32_t light = (RedOf(mask) + GreenOf(mask) + BlueOf(mask)) / 3;
  return static_cast<std::uint32_t>(255 - light);
}

bool CursorPixels(const Picture& picture, std::array<std::uint32_t, 256>& pixels) {
  const Canvas* canvas = picture.bitmap != nullptr ? picture.bitmap->canvas.get() : nullptr;
  if (canvas == nullptr) return false;
  const bool masked = picture.maskKind != kMaskNone;
  const std::int32_t frameTop = masked ? picture.frameHeight : 0;
  const std::int32_t height = std::min<std::int32_t>(kCursorSide, picture.frameHeight);
  const std::int32_t width = std::min<std::int32_t>(kCursorSide, picture.frameWidth);
  if (frameTop + height > canvas->Height() || width > canvas->Width()) return false;
  pixels.fill(0);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const ColourWord colour = canvas->ColourAt(frameTop + y, x);
      const std::uint32_t alpha = masked ? Alpha(canvas->ColourAt(y, x)) : 255;
      pixels[static_cast<std::size_t>(y * kCursorSide + x)] =
          (alpha << 24) | (static_cast<std::uint32_t>(RedOf(colour)) << 16) |
          (static_cast<std::uint32_t>(GreenOf(colour)) << 8) | static_cast<std::uint32_t>(BlueOf(colour));
    }
  }
  return true;
}

bool MakeCursor(std::int32_t index) {
  const Picture& picture = MouseFormPicture(index);
  const BitmapHandle& source = picture.bitmap;
  if (source == nullptr) return false;
  if (madeFrom[static_cast<std::size_t>(index)] == source) return true;
  std::array<std::uint32_t, 256> pixels{};
  if (!CursorPixels(picture, pixels)) return false;
  const HotSpot hot = MouseFormHotSpot(index);
  if (!platform::MakeColourCursor(index, pixels.data(), kCursorSide, kCursorSide, hot.y, hot.x)) return false;
  madeFrom[static_cast<std::size_t>(index)] = source;
  return true;
}

}  // namespace

std::int32_t LoadMouseForms() { return -1; }

void FreeMouseForms() {
  platform::FreeCursors();
  madeFrom.fill(nullptr);
  TheMainWindowInput().mouseForm = -1;
}

void SetMouseForm(std::int32_t index) {
  if (index < 0 || index >= kMouseFormCount) return;
  TheMainWindowInput().mouseForm = index;
  if (MakeCursor(index)) platform::ShowCursorOfSlot(index);
}

bool MouseFormCursorPixels(std::int32_t index, std::array<std::uint32_t, 256>& pixels) {
  if (index < 0 || index >= kMouseFormCount) return false;
  return CursorPixels(MouseFormPicture(index), pixels);
}

bool SetMousePosition(std::int32_t y, std::int32_t x) {
  MainWindowInput& input = TheMainWindowInput();
  input.mouseY = static_cast<std::int16_t>(y);
  input.mouseX = static_cast<std::int16_t>(x);
  CursorState.y = input.mouseY;
  CursorState.x = input.mouseX;
  return platform::WarpPointerInWindow(y, x);
}

}  // namespace velto
