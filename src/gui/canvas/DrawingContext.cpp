/*
 * Keeps a stack of canvases and forwards drawing calls to the one on top, doing nothing when none
 * is current. PushCanvas saves the pen of the canvas below and starts the new one with a fresh
 * pen; PopCanvas puts both back, so the two must be paired. Origin, clip and colours live in the
 * current canvas's pen and thus last only until its pop. BeginScreenDraw and EndScreenDraw wrap
 * the same stack around the screen canvas and pass its changed area to a transfer function.
 */
#include "gui/canvas/DrawingContext.h"

#include <array>
#include <cmath>
#include <numbers>

#include "gui/canvas/Colour.h"
#include "gui/KernelSeam.h"

namespace velto {
namespace {

constexpr std::int32_t kErrorStackFull = 7991;

// Entry i of both arrays describes what was current before push i. The pen in an entry has meaning
// only if the canvas there is not null.
struct DrawingContext {
  Canvas* current = nullptr;
  std::array<Canvas*, kDrawingStackDepth> savedCanvases{};
  std::array<Pen, kDrawingStackDepth> savedPens{};
  std::int32_t depth = 0;
};

DrawingContext& Context() {
  static DrawingContext context;
  return context;
}

// The top canvas, for the forwarders below; null when none is current.
Canvas* Top() { return Context().current; }

}  // namespace

void ResetDrawingContext() {
  DrawingContext& context = Context();
  context.current = nullptr;
  context.savedCanvases.fill(nullptr);
  for (Pen& pen : context.savedPens) ResetPen(pen);
  context.depth = 0;
}

// The depth stays as it is, so outstanding pops still match their pushes. A pop that reaches a
// cleared entry leaves no canvas current, and drawing calls then do nothing.
void ForgetCanvasInContext(const Canvas* canvas) {
  DrawingContext& context = Context();
  if (context.current == canvas) context.current = nullptr;
  for (Canvas*& saved : context.savedCanvases) {
    if (saved == canvas) saved = nullptr;
  }
}

Canvas* PushCanvas(Canvas* canvas) {
  DrawingContext& context = Context();
  if (context.depth >= kDrawingStackDepth) {
    // The canvas replaces the current one; nothing is saved.
    KernelSeam::ReportKernelError(1, kErrorStackFull);
  } else {
    context.savedCanvases[context.depth] = context.current;
    // The pen must be saved before ResetPen below, because the pushed canvas may be the current
    // one, and both uses share a single pen.
    if (context.current != nullptr) context.savedPens[context.depth] = context.current->pen;
    ++context.depth;
  }
  context.current = canvas;
  if (canvas != nullptr) {
    ResetPen(canvas->pen);
    // Only the first of nested pushes resets the canvas, so an inner use does not discard the
    // changed area recorded by an outer one.
    if (canvas->useCount == 0) canvas->ResetCanvas();
    ++canvas->useCount;
  }
  return canvas;
}

// Returns the popped canvas only when its last use ends and it has a changed area, otherwise null.
// For a canvas pushed twice and drawn on, the first pop gives null and the second gives the
// canvas.
Canvas* PopCanvas() {
  DrawingContext& context = Context();
  Canvas* popped = context.current;
  Canvas* result = nullptr;
  if (popped != nullptr) {
    if (popped->useCount > 0) --popped->useCount;
    if (popped->useCount == 0 && !popped->dirtyBounds.IsEmpty()) result = popped;
  }
  // At depth 0 an extra pop reads entry 0 again. That entry is null, as the bottom push finds no
  // canvas current, so the extra pop leaves none current.
  if (context.depth > 0) --context.depth;
  context.current = context.savedCanvases[context.depth];
  if (context.current != nullptr) context.current->pen = context.savedPens[context.depth];
  return result;
}

Canvas* CurrentCanvas() { return Top(); }
std::int32_t DrawingDepth() { return Context().depth; }

// Replaces the origin and does not add to the old one. The clip rect is stored in canvas
// coordinates and stays where it is: with its top at 10, GetClipRect reports 0 under origin 10 and
// -10 under origin 20.
void SetOrigin(std::int32_t y, std::int32_t x) {
  if (Canvas* canvas = Top()) {
    canvas->pen.originY = ClampTo16(y);
    canvas->pen.originX = ClampTo16(x);
  }
}

const Region* SetClipRegion(const Region* region) {
  Canvas* canvas = Top();
  if (canvas == nullptr) return nullptr;
  const Region* previous = canvas->pen.clipRegion;
  // Only the pointer is kept, so the region must outlive its use by the pen. The previous one is
  // returned so that the caller can put it back.
  canvas->pen.clipRegion = region;
  return previous;
}

void ClipTo(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width) {
  Canvas* canvas = Top();
  if (canvas == nullptr) return;
  Rect& clip = canvas->pen.clipRect;
  // The sum is formed in 64 bits so that a large coordinate plus the origin cannot overflow before
  // it is limited.
  const std::int32_t top = LimitCoordinate(std::int64_t{y} + canvas->pen.originY);
  const std::int32_t left = LimitCoordinate(std::int64_t{x} + canvas->pen.originX);
  // Clipping to an area the clip rect does not reach leaves nothing to draw
  // (not the old clip rect).
  if (!clip.IntersectRect(top, left, height, width)) clip = Rect{0, 0, 0, 0};
}

void ClipToRect(const Rect& rect) { ClipTo(rect.top, rect.left, rect.height, rect.width); }

// The result is relative to the origin, and SetClipRect adds the origin again. A saved rect
// therefore returns to its old place only if the origin is the same at both calls, which also
// holds for ClipGuard.
void GetClipRect(Rect& rect) {
  const Canvas* canvas = Top();
  if (canvas == nullptr) {
    rect = Rect{};
    return;
  }
  const Pen& pen = canvas->pen;
  rect = MakeRect(pen.clipRect.top - pen.originY, pen.clipRect.left - pen.originX,
                  pen.clipRect.height, pen.clipRect.width);
}

void SetClipRect(const Rect& rect) {
  if (Canvas* canvas = Top()) {
    Pen& pen = canvas->pen;
    pen.clipRect = MakeRect(rect.top + pen.originY, rect.left + pen.originX, rect.height,
                            rect.width);
  }
}

void SetColours(ColourWord fore, ColourWord back) {
  Canvas* canvas = Top();
  if (canvas == nullptr) return;
  // Picks the writing colour for a single given side: on a grey of 200 the light test sums 300 +
  // 500 + 200 = 1000, above 624, so the other side becomes black.
  auto contrasting = [](ColourWord colour) { return IsLightColour(colour) ? kBlack : kWhite; };
  if (fore == kPenForeColour && back == kPenForeColour) {
    fore = kWhite;
    back = kBlack;
  } else if (fore == kPenForeColour) {
    fore = contrasting(back);
  } else if (back == kPenForeColour) {
    back = contrasting(fore);
  }
  canvas->pen.fore = fore;
  canvas->pen.back = back;
}

ColourWord GetPixel(std::int32_t y, std::int32_t x) {
  const Canvas* canvas = Top();
  return canvas != nullptr ? canvas->GetCanvasPixel(y, x) : 0;
}

void SetPixel(std::int32_t y, std::int32_t x, ColourWord colour) {
  if (Canvas* canvas = Top()) canvas->SetPixel(y, x, colour);
}

void DrawHLine(std::int32_t y, std::int32_t x1, std::int32_t x2, ColourWord colour) {
  if (Canvas* canvas = Top()) canvas->DrawLine(y, x1, y, x2, colour);
}

void DrawVLine(std::int32_t x, std::int32_t y1, std::int32_t y2, ColourWord colour) {
  if (Canvas* canvas = Top()) canvas->DrawLine(y1, x, y2, x, colour);
}

void DrawLine(std::int32_t y1, std::int32_t x1, std::int32_t y2, std::int32_t x2,
              ColourWord colour) {
  if (Canvas* canvas = Top()) canvas->DrawLine(y1, x1, y2, x2, colour);
}

// Inversion travels as a special colour value, so it shares the path of ordinary lines; InvertRect
// and DimRect do the same with fills.
void InvertLine(std::int32_t y1, std::int32_t x1, std::int32_t y2, std::int32_t x2) {
  DrawLine(y1, x1, y2, x2, kInvertColour);
}

void FillRect(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width,
              ColourWord colour) {
  if (Canvas* canvas = Top()) canvas->FillRect(y, x, height, width, colour);
}

void FillBoxes(const Canvas::ColouredBox* boxes, std::int32_t count) {
  if (Canvas* canvas = Top()) canvas->FillBoxes(boxes, count);
}

void InvertRect(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width) {
  FillRect(y, x, height, width, kInvertColour);
}

void DimRect(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width) {
  FillRect(y, x, height, width, kGreyOutColour);
}

void FillRamp(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width,
              std::int32_t direction, ColourWord colour1, ColourWord colour2,
              std::int32_t steps) {
  if (Canvas* canvas = Top()) {
    canvas->FillRamp(y, x, height, width, direction, colour1, colour2, steps);
  }
}

// A tile height or width of -1 takes the source's full size, and a pattern coordinate of -1 starts
// the pattern at the area's own top or left edge.
void TileBitmap(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width,
                const Canvas& source, std::int32_t tileY, std::int32_t tileX,
                std::int32_t tileHeight, std::int32_t tileWidth, std::int32_t patternY,
                std::int32_t patternX, FourCC maskKind, std::int32_t maskOffset) {
  if (Canvas* canvas = Top()) {
    canvas->TileRect(y, x, height, width, source, tileY, tileX, tileHeight, tileWidth,
                     patternY, patternX, maskKind, maskOffset);
  }
}

void DrawBitmap(const Canvas& source, std::int32_t sourceY, std::int32_t sourceX,
                std::int32_t height, std::int32_t width, std::int32_t y, std::int32_t x) {
  if (Canvas* canvas = Top()) canvas->CopyRect(source, sourceY, sourceX, height, width, y, x);
}

void DrawBitmapMasked(const Canvas& source, std::int32_t sourceY, std::int32_t sourceX,
                      std::int32_t height, std::int32_t width, std::int32_t y, std::int32_t x,
                      FourCC maskKind, std::int32_t maskOffset) {
  if (Canvas* canvas = Top()) {
    canvas->CopyRectMasked(source, sourceY, sourceX, height, width, y, x, maskKind, maskOffset);
  }
}

void ScrollArea(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width,
                std::int32_t n) {
  if (Canvas* canvas = Top()) canvas->ScrollVertical(y, x, height, width, n);
}

void ScrollAreaSideways(std::int32_t y, std::int32_t x, std::int32_t height,
                        std::int32_t width, std::int32_t n) {
  if (Canvas* canvas = Top()) canvas->ScrollHorizontal(y, x, height, width, n);
}

void DrawKnobPointer(const Rect& rect, float value, ColourWord colour) {
  // Maps 0 to 225 degrees (lower left), 0.5 to 90 (straight up) and 1 to -45 (lower right), a
  // clockwise sweep of 270 degrees.
  const double angle = (225.0 - 270.0 * value) * std::numbers::pi / 180.0;
  const std::int32_t centreY = rect.top + (rect.height >> 1);
  const std::int32_t centreX = rect.left + (rect.width >> 1);
  // The sine is subtracted because y grows downwards. For top 0, height 10 and value 0.5 the
  // centre is 5 and the end is 5 - 5 + 0.5, cut to 0.
  const auto endY = static_cast<std::int32_t>(centreY - std::sin(angle) * (rect.height >> 1) + 0.5);
  const auto endX = static_cast<std::int32_t>(centreX + std::cos(angle) * (rect.width >> 1) + 0.5);
  // With an even size the middle falls between two pixels and the centre is the lower or right
  // one. A pointer going up or left starts one pixel earlier: height 10 pointing up starts at 4,
  // not 5.
  const std::int32_t startY = centreY - (rect.height % 2 == 0 && endY < centreY ? 1 : 0);
  const std::int32_t startX = centreX - (rect.width % 2 == 0 && endX < centreX ? 1 : 0);
  DrawLine(startY, startX, endY, endX, colour);
}

// --- Screen drawing ---------------------------------------------------------

namespace {

struct ScreenLink {
  Canvas* canvas = nullptr;
  ScreenTransfer transfer = nullptr;
};

ScreenLink& Screen() {
  static ScreenLink link;
  return link;
}

}  // namespace

void SetScreenCanvas(Canvas* canvas, ScreenTransfer transfer) {
  Screen() = ScreenLink{canvas, transfer};
}

// Pushes even when no screen canvas is set, so that the pop in EndScreenDraw still has its match.
void BeginScreenDraw() { PushCanvas(Screen().canvas); }

void EndScreenDraw() {
  PopCanvas();
  Canvas* screen = Screen().canvas;
  if (screen == nullptr) return;
  // The bounds come from the canvas and not from PopCanvas, which returns null while an outer use
  // remains. Bottom and right are exclusive: top 10 and bottom 30 transfer 20 rows.
  const DirtyBounds dirty = screen->dirtyBounds;
  if (!dirty.IsEmpty() && Screen().transfer != nullptr) {
    Screen().transfer(*screen, dirty.top, dirty.left, dirty.bottom - dirty.top,
                      dirty.right - dirty.left);
  }
  // The reset must follow the transfer, which needs the drawn area. It also runs when nothing was
  // transferred.
  screen->ResetCanvas();
}

}  // namespace velto
