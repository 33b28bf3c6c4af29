#pragma once
// The composition of the frames onto the main window. Objects draw into
// their frame's off-screen bitmap; UpdateScreen redraws what is dirty and
// sends only changed rectangles to the window. RecomposeScreen decides which
// part of the window each shown frame owns (front to back), which parts of
// the background are exposed and where the frames' drop shadows fall.
//
// Pixels that must be mixed (greyed frames, shadows) go through the screen
// canvas, a window-sized canvas; everything else goes straight from the
// frame bitmaps and the background texture to the window through the
// window transfer (UpdateScreenRect of the main window).
#include <array>
#include <cstdint>

#include "gui/regions/Region.h"

namespace velto {

class Canvas;
class Iactor;
class Frame;

// Copies a rectangle of a canvas to the window, the canvas lying at (dy, dx)
// of the window's client area (UpdateScreenRect).
using WindowTransfer = void (*)(const Canvas& canvas, std::int32_t top, std::int32_t left, std::int32_t height,
                                std::int32_t width, std::int32_t dy, std::int32_t dx);
void SetWindowTransfer(WindowTransfer transfer);
// Whether a window receives the screen (one was given to SetWindowTransfer).
bool HasWindow();
// How many rectangles the screen has sent to the window so far: while it
// stays the same, nothing on the window was drawn anew.
std::uint32_t ScreenTransferCount();

// ---- the canvases (made at start-up for the window's client area)
// The screen canvas in the screen's depth and, while Shadowing is on, the
// shadow mask; both regions of the background become the whole window. The
// screen canvas is handed to the drawing context. False when the screen
// canvas cannot be made.
bool SetUpScreenCanvases(std::int32_t height, std::int32_t width, std::int32_t bitsPerPixel, bool withShadows);
void FreeScreenCanvases();
Canvas* ScreenCanvas();
Canvas* ShadowMask();  // null without shadows

// ---- program-wide state of the composition
Region& BackgroundRegion();   // window area covered by no shown frame
Region& PendingBackground();  // background parts waiting to be painted
// The time of the last update pass and of the last idle redraw requests.
std::uint32_t LastScreenUpdateTime();
// Forgets the composition's regions and times (program start and tests).
void ResetScreenState();

// ---- the update
void UpdateScreen();
void RecomposeScreen(bool redrawFrames);
void CopyFrameToScreen(Iactor& frame, std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width);
void PaintBackground(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width);
void InvalidateBackground();
// Recomposes that window area from the frames' bitmaps and the background
// and sends it to the window.
void RedrawScreenArea(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width);

// ---- shadows
inline constexpr std::int32_t kMaxShadowOutSize = 32;
// The fade factors of ShadowOutSize (in 1/4096), rebuilt when it changed.
const std::array<std::int32_t, kMaxShadowOutSize>& ShadowFadeTable();
// The fade width and band width in use: the settings, kept in their ranges.
std::int32_t ShadowOutWidth();
std::int32_t ShadowInWidth();
// The shadow mask's byte where nothing is darkened.
inline constexpr std::uint8_t kNoShadowShade = 255;
// Takes the shadows off the mask: where they were drawn since the last
// clearing; the whole mask for a mask new to it.
void ClearShadowMask();
// A mask just made clear (a new screen) has nothing shaded yet: only the
// shadow region is emptied.
void TakeClearShadowMask();
void DrawFrameShadow(std::int32_t top, std::int32_t left, std::int32_t height, std::int32_t width,
                     const Region& uncovered);
void InvalidateShadowArea(Iactor& frame, bool withChildren);
// Darkens the canvas's pixels (window coordinates) by the shadow mask.
void ApplyShadow(Canvas& canvas, std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width);

// More frames than this are not drawn in one pass (KRNL 10738).
inline constexpr std::int32_t kMaxComposedFrames = 256;

}  // namespace velto
