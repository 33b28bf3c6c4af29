// Which part of the window each frame owns, and the copies of frame pixels
// and background to the window.
#include <algorithm>

#include "gui/canvas/Canvas.h"
#include "gui/canvas/Colour.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/screen/Frame.h"
#include "gui/screen/RunLoop.h"
#include "gui/screen/Screen.h"
#include "gui/screen/ScreenInternal.h"
#include "kernel/system/ScreenMetrics.h"
#include "platform/window/MainWindow.h"

namespace velto {
namespace {

using screen_detail::TransferToWindow;

// With onScreenVisible empty, all that the frame owns when it is shown again counts as gained and
// is copied anew. The objects' own visible regions are lost too, and only a recomposition with
// redrawFrames computes them again here.
void ForgetScreenRegions(Iactor& object) {
  if (Frame* frame = AsFrame(&object)) {
    frame->onScreenVisible.ClearRegion();
    frame->pendingScreen.ClearRegion();
  }
  object.visible.ClearRegion();
  object.dirty.ClearRegion();
}

// Gives the frame what is still uncovered of its shape; what it newly owns
// is waiting to be copied.
void TakeScreenPart(Frame& frame, Region& uncovered, bool redrawFrames) {
  const Rect bounds = frame.Bounds();
  Region part;
  IntersectRegions(uncovered, frame.shape, part);
  // Taken away at once, so that frames further back can claim only what is left and no two frames
  // own the same pixel.
  uncovered.SubtractRegion(part);
  // From window to frame coordinates: for a frame at top 100, rows 120 to 140 become 20 to 40.
  part.OffsetRegion(-bounds.top, -bounds.left);
  Region gained;
  // Must come before the swap below, while onScreenVisible still holds the part owned until now.
  SubtractRegions(part, frame.onScreenVisible, gained);
  frame.pendingScreen.UnionRegion(gained);
  frame.onScreenVisible.SwapRegions(part);
  if (frame.castsShadow != 0) DrawFrameShadow(bounds.top, bounds.left, bounds.height, bounds.width, uncovered);
  if (redrawFrames) ComputeVisibleRegions(frame);
}

// Copies a rectangle of the frame's bitmap (frame coordinates) through the
// screen canvas, greyed and shadowed as asked, and sends it to the window.
void MixOnScreen(const Frame& frame, Canvas& screen, const RegionNode& band, bool greyed, bool shadowed) {
  const Rect bounds = frame.Bounds();
  const std::int32_t height = band.y2 - band.y1;
  const std::int32_t width = band.x2 - band.x1;
  const std::int32_t y = band.y1 + bounds.top;
  const std::int32_t x = band.x1 + bounds.left;
  // Fresh pixels replace the old ones first; otherwise dimming and shadow would darken an already
  // darkened area again at each copy.
  CopyCanvasArea(*frame.bitmap, band.y1, band.x1, height, width, screen, y, x);
  if (greyed) screen.DimRect(y, x, height, width);
  if (shadowed) ApplyShadow(screen, y, x, height, width);
  TransferToWindow(screen, y, x, height, width, 0, 0);
}

// Sends a window rectangle straight from the texture, in pieces that follow
// the texture's tiling grid anchored at the window's corner.
void SendTextureTiles(const Canvas& texture, const RegionNode& band) {
  const std::int32_t tileHeight = texture.Height();
  const std::int32_t tileWidth = texture.Width();
  for (std::int32_t row = band.y1; row < band.y2;) {
    // The remainder of a negative row is negative in C++, so the tile height is added and the
    // remainder taken again: row -5 with height 64 gives 59.
    const std::int32_t textureY = ((row % tileHeight) + tileHeight) % tileHeight;
    // A piece ends at the tile's or the band's edge, whichever comes first: rows 50 to 150 with
    // height 64 go out as 14, 64 and 22 rows.
    const std::int32_t pieceHeight = std::min(tileHeight - textureY, band.y2 - row);
    for (std::int32_t column = band.x1; column < band.x2;) {
      const std::int32_t textureX = ((column % tileWidth) + tileWidth) % tileWidth;
      const std::int32_t pieceWidth = std::min(tileWidth - textureX, band.x2 - column);
      // The last two arguments say where the texture's own corner would lie in the window: row 50
      // with textureY 50 gives 0, row 64 with textureY 0 gives 64.
      TransferToWindow(texture, textureY, textureX, pieceHeight, pieceWidth, row - textureY, column - textureX);
      column += pieceWidth;
    }
    row += pieceHeight;
  }
}

// Paints a band of the background on the screen canvas (texture tiled from
// the window's corner, black without texture), shadowed when asked, and
// sends it to the window.
void PaintBandOnScreen(const RegionNode& band, bool shadowed) {
  Canvas* screen = ScreenCanvas();
  if (screen == nullptr) return;
  const std::int32_t height = band.y2 - band.y1;
  const std::int32_t width = band.x2 - band.x1;
  BeginScreenDraw();
  if (const Canvas* texture = BackgroundTextureCanvas()) {
    TileBitmap(band.y1, band.x1, height, width, *texture, 0, 0, texture->Height(), texture->Width(), 0, 0,
               kMaskNone, 0);
  } else {
    FillRect(band.y1, band.x1, height, width, kBlack);
  }
  if (shadowed) ApplyShadow(*screen, band.y1, band.x1, height, width);
  EndScreenDraw();
}

}  // namespace

void RecomposeScreen(bool redrawFrames) {
  const platform::ShownRectsTogether together;
  // The shadows are drawn anew while the frames take their parts, so the old ones must be gone
  // before the loop.
  ClearShadowMask();
  Region uncovered;
  uncovered.SetRegionRect(0, 0, ScreenMetrics.clientHeight, ScreenMetrics.clientWidth);
  // The list runs from front to back, and the order decides who owns an overlap.
  for (Iactor* o = OpenList; o != nullptr; o = o->openListNext) {
    if (o->shown == 0) {
      ForgetScreenRegions(*o);
    } else if (Frame* frame = AsFrame(o)) {
      TakeScreenPart(*frame, uncovered, redrawFrames);
    }
  }
  Region exposed;
  // BackgroundRegion still holds the former background here. Where a frame has just been hidden,
  // the area is uncovered now but was not background before, so it alone waits for painting.
  SubtractRegions(uncovered, BackgroundRegion(), exposed);
  PendingBackground().UnionRegion(exposed);
  BackgroundRegion().SwapRegions(uncovered);
  ShadowRegion().SubtractRegion(BackgroundRegion());
  // Another object may now lie under a mouse that has not moved.
  TrackHover();
  ScreenUpdatePending = true;
}

// The rectangle is in frame coordinates and may reach beyond the frame, as it is cut to the part
// the frame owns on screen. What remains is split into a plain and a shadowed part that do not
// overlap, so each pixel is sent once.
void CopyFrameToScreen(Iactor& object, std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width) {
  Frame* frame = AsFrame(&object);
  if (frame == nullptr || frame->bitmap == nullptr) return;
  const Rect bounds = frame->Bounds();
  Region visiblePart;
  visiblePart.SetRegionRect(y, x, height, width);
  visiblePart.IntersectRegion(frame->onScreenVisible);
  Region bitmapArea;
  bitmapArea.SetRegionRect(0, 0, frame->bitmap->Height(), frame->bitmap->Width());
  // The owned part comes from the frame's shape, so it is also cut to the bitmap to keep the
  // copies from reading outside it.
  visiblePart.IntersectRegion(bitmapArea);
  if (visiblePart.IsEmpty()) return;
  Canvas* screen = ScreenCanvas();
  Region shadowed;  // window coordinates
  if (screen != nullptr) {
    visiblePart.CopyRegion(shadowed, bounds.top, bounds.left);
    shadowed.IntersectRegion(ShadowRegion());
    Region shadowedHere;
    shadowed.CopyRegion(shadowedHere, -bounds.top, -bounds.left);
    visiblePart.SubtractRegion(shadowedHere);
  }
  // Without a screen canvas there is nowhere to mix: the frame goes out ungreyed, and `shadowed`
  // stays empty, so the second loop never uses the null canvas.
  const bool greyed = frame->greyCount > 0 && screen != nullptr;
  if (screen != nullptr) ResetPen(screen->pen);
  visiblePart.ForEachNode([&](const RegionNode& band) {
    if (greyed) {
      MixOnScreen(*frame, *screen, band, true, false);
    } else {
      TransferToWindow(*frame->bitmap, band.y1, band.x1, band.y2 - band.y1, band.x2 - band.x1, bounds.top,
                       bounds.left);
    }
  });
  shadowed.ForEachNode([&](const RegionNode& band) {
    // MixOnScreen adds the frame's position itself, so the band goes back to frame coordinates
    // first.
    const RegionNode local{static_cast<std::int16_t>(band.y1 - bounds.top),
                           static_cast<std::int16_t>(band.x1 - bounds.left),
                           static_cast<std::int16_t>(band.y2 - bounds.top),
                           static_cast<std::int16_t>(band.x2 - bounds.left), kNoNode};
    MixOnScreen(*frame, *screen, local, greyed, true);
  });
}

// The rectangle is not cut to BackgroundRegion here; the caller must do that, as RedrawScreenArea
// does, or frames are painted over.
void PaintBackground(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width) {
  Region direct;
  direct.SetRegionRect(y, x, height, width);
  Region shadowed;
  IntersectRegions(direct, ShadowRegion(), shadowed);
  direct.SubtractRegion(shadowed);
  const Canvas* texture = BackgroundTextureCanvas();
  direct.ForEachNode([&](const RegionNode& band) {
    if (texture != nullptr) {
      SendTextureTiles(*texture, band);
    } else {
      // Black has no bitmap to send from, so it is filled on the screen canvas first.
      PaintBandOnScreen(band, false);
    }
  });
  shadowed.ForEachNode([](const RegionNode& band) { PaintBandOnScreen(band, true); });
}

void InvalidateBackground() {
  PendingBackground().UnionRegion(BackgroundRegion());
  ScreenUpdatePending = true;
}

void RedrawScreenArea(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width) {
  if (height <= 0 || width <= 0) return;
  for (Iactor* o = OpenList; o != nullptr; o = o->openListNext) {
    if (o->shown == 0 || o->isFrame == 0) continue;
    const Rect bounds = o->Bounds();
    // A rectangle at y 120 starts at 20 in a frame whose top is 100. Frames that it misses are
    // left with an empty region and return early.
    CopyFrameToScreen(*o, y - bounds.top, x - bounds.left, height, width);
  }
  Region background;
  background.SetRegionRect(y, x, height, width);
  background.IntersectRegion(BackgroundRegion());
  background.ForEachNode([](const RegionNode& band) {
    PaintBackground(band.y1, band.x1, band.y2 - band.y1, band.x2 - band.x1);
  });
}

}  // namespace velto
