#pragma once
#include <cstdint>

#include "gui/canvas/Canvas.h"

// The one program-wide drawing context: a stack of at most 50 current
// canvases. Every drawing call acts on the canvas on top and does nothing
// (a reading call returns 0) while no canvas is current.
namespace velto {

inline constexpr std::int32_t kDrawingStackDepth = 50;

// Makes the canvas current with a fresh pen, keeping the previous canvas and
// its pen; a canvas pushed for its first use is reset. Returns the canvas.
Canvas* PushCanvas(Canvas* canvas);
// Brings back the previous canvas and its pen. Returns the popped canvas
// when its last use ended and something was drawn on it, else null.
Canvas* PopCanvas();
Canvas* CurrentCanvas();
std::int32_t DrawingDepth();
// Clears the stack (program start); every saved pen is reset.
void ResetDrawingContext();
// Removes every reference to a canvas that is going away.
void ForgetCanvasInContext(const Canvas* canvas);

void SetOrigin(std::int32_t y, std::int32_t x);
// Returns the previous clip region (null when no canvas is current).
const Region* SetClipRegion(const Region* region);
void ClipTo(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width);
void ClipToRect(const Rect& rect);
// The clip rect relative to the origin (all 0 when no canvas is current).
void GetClipRect(Rect& rect);
void SetClipRect(const Rect& rect);
// -1 for either lets the context choose a contrasting colour.
void SetColours(ColourWord fore, ColourWord back);

ColourWord GetPixel(std::int32_t y, std::int32_t x);
void SetPixel(std::int32_t y, std::int32_t x, ColourWord colour);
void DrawHLine(std::int32_t y, std::int32_t x1, std::int32_t x2, ColourWord colour);
void DrawVLine(std::int32_t x, std::int32_t y1, std::int32_t y2, ColourWord colour);
void DrawLine(std::int32_t y1, std::int32_t x1, std::int32_t y2, std::int32_t x2,
              ColourWord colour);
void InvertLine(std::int32_t y1, std::int32_t x1, std::int32_t y2, std::int32_t x2);
void FillRect(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width,
              ColourWord colour);
// Canvas::FillBoxes on the current canvas.
void FillBoxes(const Canvas::ColouredBox* boxes, std::int32_t count);
void InvertRect(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width);
void DimRect(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width);
void FillRamp(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width,
              std::int32_t direction, ColourWord colour1, ColourWord colour2,
              std::int32_t steps);
void TileBitmap(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width,
                const Canvas& source, std::int32_t tileY, std::int32_t tileX,
                std::int32_t tileHeight, std::int32_t tileWidth, std::int32_t patternY,
                std::int32_t patternX, FourCC maskKind, std::int32_t maskOffset);
void DrawBitmap(const Canvas& source, std::int32_t sourceY, std::int32_t sourceX,
                std::int32_t height, std::int32_t width, std::int32_t y, std::int32_t x);
void DrawBitmapMasked(const Canvas& source, std::int32_t sourceY, std::int32_t sourceX,
                      std::int32_t height, std::int32_t width, std::int32_t y, std::int32_t x,
                      FourCC maskKind, std::int32_t maskOffset);
void ScrollArea(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width,
                std::int32_t n);
void ScrollAreaSideways(std::int32_t y, std::int32_t x, std::int32_t height,
                        std::int32_t width, std::int32_t n);
// A line from the centre of the rectangle towards its rim: value 0 lower
// left, 0.5 straight up, 1 lower right.
void DrawKnobPointer(const Rect& rect, float value, ColourWord colour);

// Drawing straight onto the screen canvas. The screen canvas and the copy to
// the window are handed in by whoever owns them.
using ScreenTransfer = void (*)(const Canvas& canvas, std::int32_t top, std::int32_t left,
                                std::int32_t height, std::int32_t width);
void SetScreenCanvas(Canvas* canvas, ScreenTransfer transfer);
void BeginScreenDraw();
void EndScreenDraw();

}  // namespace velto
