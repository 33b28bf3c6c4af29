/*
 * Shows the start-up picture over the client area, or a plain version box when a picture cannot be
 * loaded. ShowSplash opens a single static frame, whose Draw tiles the back picture, reads the
 * settings file and lays the fore picture over the tiles. PlaceSplash and SplashVersionBox do the
 * geometry without drawing. Pictures and settings are loaded afresh at each draw, so skin files
 * are needed for as long as the frame may be redrawn.
 */
#include "shell/Splash.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "gui/skin/Bitmap.h"
#include "gui/canvas/Canvas.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/fonts/Font.h"
#include "gui/screen/Frame.h"
#include "gui/skin/Layout.h"
#include "gui/screen/Screen.h"
#include "gui/fonts/TextInRect.h"
#include "kernel/files/FileObject.h"
#include "kernel/text/Number.h"
#include "kernel/system/ScreenMetrics.h"
#include "shell/RunProgram.h"

namespace velto {
namespace {

constexpr const char* kSplashBack = "@AF\\Skins\\SplashBack.Bmp";
constexpr const char* kSplashFore = "@AF\\Skins\\SplashFore.Bmp";
constexpr const char* kSplashSettings = "@AF\\Skins\\Splash.Set";

// Loads a bitmap at the screen's depth; null when it is missing or unreadable
// (the missing splash is no error: the fallback stands in).
BitmapHandle LoadSplashBitmap(const char* path) {
  FileObject file;
  file.SetName(path);
  if (!file.Exists()) return nullptr;
  return LoadBitmapFile(file, 0, nullptr, -1);
}

class SplashFrame final : public Frame {
 public:
  SplashFrame() {
    // Static because the frame keeps pointers to it after the constructor returns.
    static const std::int32_t kNoBorder = kGreyLayoutId;
    titleLayout = &kNoBorder;
    workLayout = &kNoBorder;
    castsShadow = 0;
  }
  std::int32_t Draw(FourCC) override;
  bool fellBack = false;
};

SplashFrame& TheSplash() {
  static SplashFrame splash;
  return splash;
}

// Draws the foreground picture; false when it is missing.
bool DrawForeground(const SplashSettings& settings, std::int32_t height, std::int32_t width) {
  BitmapHandle fore = LoadSplashBitmap(kSplashFore);
  const Canvas* canvas = BitmapCanvas(fore);
  if (canvas == nullptr) return false;
  const std::int32_t pictureWidth = canvas->Width();
  const SplashPlacement placed = PlaceSplash(settings.type, canvas->Height(), pictureWidth, height, width);
  // Height 0 comes from an unknown type or a picture too low to split. Nothing is drawn then, yet
  // the result is true, so the tiled back stands without the fallback.
  if (placed.height > 0) {
    if (placed.maskOffset == 0) {
      DrawBitmap(*canvas, placed.sourceY, 0, placed.height, pictureWidth, placed.top, placed.left);
    } else {
      const std::int32_t bands = settings.type == 3 ? 1 : 2;
      const FourCC kind = MaskKindOf(*canvas, placed.height, bands, 0, 0, placed.height, pictureWidth);
      DrawBitmapMasked(*canvas, placed.sourceY, 0, placed.height, pictureWidth, placed.top, placed.left, kind,
                       placed.maskOffset);
    }
    // A negative versionHeight switches the version text off; 0 still draws it, in a default
    // strip.
    if (settings.versionHeight >= 0) {
      SetColours(settings.textColour, kBlack);
      DrawTextInRect(SplashVersionBox(settings, placed, pictureWidth, FontHeight(kSmallFont)), kSmallFont,
                     VersionText(), kAlignCentre, kAlignCentre, 0);
    }
  }
  FreeBitmap(fore);
  return true;
}

void DrawFallback(std::int32_t height, std::int32_t width) {
  FillRect(0, 0, height, width, kBlack);
  const std::int32_t line = FontHeight(kLargeFont);
  const std::int32_t boxWidth = TextWidth(VersionText(), kLargeFont) + 40;
  // The 8 makes room for the four rings, 4 pixels on each side. With a line of 20 the box is 108
  // high and 100 remain inside, the text on the second of five lines.
  const std::int32_t boxHeight = 5 * line + 8;
  Rect box = MakeRect((height - boxHeight) / 2, (width - boxWidth) / 2, boxHeight, boxWidth);
  // Each pass leaves a one-pixel red edge and shrinks the box by it, so the four together form a
  // solid border.
  for (int ring = 0; ring < 4; ++ring) {
    FillRect(box.top, box.left, box.height, box.width, kRed);
    FillRect(box.top + 1, box.left + 1, box.height - 2, box.width - 2, kBlack);
    box = MakeRect(box.top + 1, box.left + 1, box.height - 2, box.width - 2);
  }
  SetColours(kRed, kBlack);
  const Rect text = MakeRect(box.top + line, box.left, line, box.width);
  DrawTextInRect(text, kLargeFont, VersionText(), kAlignTop, kAlignCentre, 0);
}

std::int32_t SplashFrame::Draw(FourCC) {
  const Rect bounds = Bounds();
  BeginIactorDraw(*this, false);
  bool drawn = false;
  // The fore picture is tried only once the back has loaded; if either is missing, the fallback
  // paints over the whole area.
  if (BitmapHandle back = LoadSplashBitmap(kSplashBack); BitmapCanvas(back) != nullptr) {
    const Canvas& tile = *BitmapCanvas(back);
    TileBitmap(0, 0, bounds.height, bounds.width, tile, 0, 0, tile.Height(), tile.Width(), 0, 0, kMaskNone, 0);
    FreeBitmap(back);
    drawn = DrawForeground(ReadSplashSettings(), bounds.height, bounds.width);
  }
  if (!drawn) DrawFallback(bounds.height, bounds.width);
  fellBack = !drawn;
  EndIactorDraw(*this);
  return 0;
}

}  // namespace

SplashSettings ReadSplashSettings() {
  SplashSettings settings;
  settings.textColour = kRed;
  FileObject file;
  file.SetName(kSplashSettings);
  if (!file.Exists()) return settings;
  // Read through a buffer: each look-up reads the file from its start, a
  // byte at a time.
  const bool buffered = Succeeded(file.UseBuffer(-1));
  if (!Succeeded(file.Open())) {
    if (buffered) IgnoreOutcome(file.UseBuffer(0), "giving the buffer back fails only while the file is open");
    return settings;
  }
  char value[256];
  // A key that is not found leaves its field alone, so a partial file keeps the defaults for the
  // rest. The cast follows the field's own type, letting one lambda serve them all.
  const auto number = [&](const char* key, auto& field) {
    if (!file.FindSetting(key, value)) return;
    field = static_cast<std::remove_reference_t<decltype(field)>>(TextToInt(value, -1));
  };
  number("SplashType", settings.type);
  number("VersionY", settings.versionY);
  number("VersionX", settings.versionX);
  number("VersionH", settings.versionHeight);
  number("VersionW", settings.versionWidth);
  if (file.FindSetting("TextColor", value)) settings.textColour = TextToColor(value);
  IgnoreOutcome(file.Close(), "only read: closing loses nothing");
  if (buffered) IgnoreOutcome(file.UseBuffer(0), "giving the buffer back fails only while the file is open");
  return settings;
}

// Splits the picture into equal parts stacked vertically and centres the part to show. With a
// height of 300, type 4 gives height 100, sourceY 200 and maskOffset -200, so the mask is taken
// from row 0; type 3 gives 150, 150 and -150. Types 1 and 2 set no mask offset.
SplashPlacement PlaceSplash(std::int32_t type, std::int32_t pictureHeight, std::int32_t pictureWidth,
                            std::int32_t screenHeight, std::int32_t screenWidth) {
  SplashPlacement placed;
  switch (type) {
    case 1: placed.height = pictureHeight; break;
    case 2:
      placed.height = pictureHeight / 2;
      placed.sourceY = placed.height;
      break;
    case 3:
      placed.height = pictureHeight / 2;
      placed.sourceY = placed.height;
      placed.maskOffset = -placed.height;
      break;
    case 4:
      placed.height = pictureHeight / 3;
      placed.sourceY = 2 * placed.height;
      placed.maskOffset = -2 * placed.height;
      break;
    default: return SplashPlacement{};
  }
  // Rounds down below zero too, where plain division rounds towards zero: a picture 5 rows higher
  // than the screen gives -3, not -2.
  const auto floorHalf = [](std::int32_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
  placed.top = floorHalf(screenHeight - placed.height);
  placed.left = floorHalf(screenWidth - pictureWidth);
  return placed;
}

Rect SplashVersionBox(const SplashSettings& settings, const SplashPlacement& placed, std::int32_t pictureWidth,
                      std::int32_t smallFontHeight) {
  // Height 0 asks for a strip one small line high, 2 pixels in from the picture's edges. With top
  // 50, height 100 and a font height of 12 it starts at row 136.
  if (settings.versionHeight == 0) {
    return MakeRect(placed.top + placed.height - smallFontHeight - 2, placed.left + 2, smallFontHeight,
                    pictureWidth - 4);
  }
  return MakeRect(placed.top + settings.versionY, placed.left + settings.versionX, settings.versionHeight,
                  settings.versionWidth);
}

void ShowSplash() {
  SplashFrame& splash = TheSplash();
  // The same static frame serves each call, so one still open is closed before it is set up again.
  if (splash.IsOpen()) CloseIactor(splash);
  SetupFrameSized(splash, nullptr, nullptr, ScreenMetrics.clientHeight, ScreenMetrics.clientWidth, nullptr);
  OpenIactor(splash, nullptr, 0, 0);
  ShowIactor(splash, true, true);
  UpdateScreen();
}

bool SplashIsOpen() { return TheSplash().IsOpen(); }

void CloseSplash() {
  if (TheSplash().IsOpen()) CloseIactor(TheSplash());
}

// Tells about the latest draw, and is false before the first.
bool SplashFellBack() { return TheSplash().fellBack; }

}  // namespace velto
