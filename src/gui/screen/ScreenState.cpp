// The canvases, regions and window transfer of the screen composition.
#include <algorithm>
#include <memory>

#include "gui/skin/Bitmap.h"
#include "gui/canvas/Canvas.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/screen/Screen.h"
#include "gui/screen/ScreenInternal.h"

namespace velto {
namespace {

void NoTransfer(const Canvas&, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                std::int32_t) {}

struct ScreenState {
  std::unique_ptr<Canvas> screen;
  std::unique_ptr<Canvas> shadowMask;
  WindowTransfer transfer = NoTransfer;
  std::uint32_t transfers = 0;
  Region background;
  Region pendingBackground;
};

ScreenState& TheScreenState() {
  static ScreenState state;
  return state;
}

// The drawing context's screen transfer: the screen canvas lies at the
// window's corner.
void TransferScreenCanvas(const Canvas& canvas, std::int32_t top, std::int32_t left, std::int32_t height,
                          std::int32_t width) {
  screen_detail::TransferToWindow(canvas, top, left, height, width, 0, 0);
}

}  // namespace

void SetWindowTransfer(WindowTransfer transfer) { TheScreenState().transfer = transfer != nullptr ? transfer : NoTransfer; }
bool HasWindow() { return TheScreenState().transfer != NoTransfer; }
std::uint32_t ScreenTransferCount() { return TheScreenState().transfers; }

bool SetUpScreenCanvases(std::int32_t height, std::int32_t width, std::int32_t bitsPerPixel, bool withShadows) {
  FreeScreenCanvases();
  ScreenState& state = TheScreenState();
  PixelType type = PixelType::Rgb32;
  if (!PixelTypeOfBits(bitsPerPixel, type)) return false;
  state.screen = Canvas::Create(type, height, width);
  if (state.screen == nullptr) return false;
  // A new canvas holds zero bits: black already, except where a palette
  // puts black elsewhere. A second pass over a screen-sized buffer is a
  // noticeable part of the start.
  if (state.screen->PixelOf(kBlack) != 0) state.screen->FillAll(kBlack);
  state.screen->ResetCanvas();
  if (withShadows) state.shadowMask = Canvas::CreateFilled(PixelType::Index8, height, width, kNoShadowShade);
  SetScreenCanvas(state.screen.get(), TransferScreenCanvas);
  state.background.SetRegionRect(0, 0, height, width);
  state.pendingBackground.SetRegionRect(0, 0, height, width);
  // The mask is made clear; only what remembers shadows is left to empty.
  TakeClearShadowMask();
  return true;
}

void FreeScreenCanvases() {
  ScreenState& state = TheScreenState();
  if (state.screen != nullptr) {
    ForgetCanvasInContext(state.screen.get());
    SetScreenCanvas(nullptr, nullptr);
  }
  state.screen.reset();
  state.shadowMask.reset();
}

Canvas* ScreenCanvas() { return TheScreenState().screen.get(); }
Canvas* ShadowMask() { return TheScreenState().shadowMask.get(); }

Region& BackgroundRegion() { return TheScreenState().background; }
Region& PendingBackground() { return TheScreenState().pendingBackground; }

namespace screen_detail {

void TransferToWindow(const Canvas& canvas, std::int32_t top, std::int32_t left, std::int32_t height,
                      std::int32_t width, std::int32_t dy, std::int32_t dx) {
  if (height <= 0 || width <= 0) return;
  ++TheScreenState().transfers;
  TheScreenState().transfer(canvas, top, left, height, width, dy, dx);
}

}  // namespace screen_detail
}  // namespace velto
