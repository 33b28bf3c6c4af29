/*
 * Composes the screen picture on a given canvas: visible parts are copied from the frames'
 * bitmaps, the background region is tiled or filled black, and shadows darken the result. Saving
 * runs the same composition on a temporary bitmap of the screen canvas's size and depth, rather
 * than on the screen canvas itself.
 */
#include "gui/screen/ScreenPicture.h"

#include "gui/skin/Bitmap.h"
#include "gui/skin/BmpFile.h"
#include "gui/canvas/Canvas.h"
#include "gui/canvas/Colour.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/screen/Frame.h"
#include "gui/FrameServiceSeams.h"
#include "gui/screen/Screen.h"
#include "gui/screen/ScreenInternal.h"

namespace velto {
namespace {

void DrawFrameParts(Frame& frame) {
  ResetPen(frame.bitmap->pen);
  const Rect bounds = frame.Bounds();
  // Bands are relative to the frame, so they index its bitmap directly and need the frame's corner
  // added for the canvas: with bounds.top 100, a band at y1 10 lands on row 110.
  frame.onScreenVisible.ForEachNode([&](const RegionNode& band) {
    DrawBitmap(*frame.bitmap, band.y1, band.x1, band.y2 - band.y1, band.x2 - band.x1, band.y1 + bounds.top,
               band.x1 + bounds.left);
  });
}

void DrawBackground() {
  const Canvas* texture = BackgroundTextureCanvas();
  BackgroundRegion().ForEachNode([&](const RegionNode& band) {
    const std::int32_t height = band.y2 - band.y1;
    const std::int32_t width = band.x2 - band.x1;
    if (texture == nullptr) return FillRect(band.y1, band.x1, height, width, kBlack);
    TileBitmap(band.y1, band.x1, height, width, *texture, 0, 0, texture->Height(), texture->Width(), 0, 0,
               kMaskNone, 0);
  });
}

}  // namespace

void DrawFramesOnto(Canvas& canvas) {
  PushCanvas(&canvas);
  for (Iactor* o = OpenList; o != nullptr; o = o->openListNext) {
    Frame* frame = o->shown != 0 ? AsFrame(o) : nullptr;
    if (frame != nullptr && frame->bitmap != nullptr) DrawFrameParts(*frame);
  }
  DrawBackground();
  // Shadows come last because ApplyShadow scales the colours already on the canvas; pixels drawn
  // afterwards would stay undarkened.
  if (ShadowMask() != nullptr) {
    ShadowRegion().ForEachNode([&](const RegionNode& band) {
      ApplyShadow(canvas, band.y1, band.x1, band.y2 - band.y1, band.x2 - band.x1);
    });
  }
  PopCanvas();
}

// 0 unless the whole picture reached the file: a write that failed (the
// file layer has told the user why) must not read as a saved screen.
std::int32_t SaveScreenAsBitmap() {
  char path[256] = {};
  if (!TheFrameServiceSeams().askSavePath("Save screen as bitmap", path)) return 0;
  const Canvas* screen = ScreenCanvas();
  if (screen == nullptr) return 0;
  // A failed allocation gives a null handle, which BitmapCanvas passes on as null, so saved stays
  // false and the result is 0.
  BitmapHandle bitmap = NewBitmap(screen->Height(), screen->Width(), screen->BitsPerPixel());
  Canvas* canvas = BitmapCanvas(bitmap);
  bool saved = false;
  if (canvas != nullptr) {
    DrawFramesOnto(*canvas);
    saved = Succeeded(SaveBitmapFile(*canvas, 0, 0, -1, -1, path));
  }
  FreeBitmap(bitmap);
  return saved ? -1 : 0;
}

}  // namespace velto
