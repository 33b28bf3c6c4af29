// The frame's off-screen bitmap and its place in the frame memory.
//
// The frame memory keeps the budget of all frame bitmaps: each bitmap holds
// a handle of BitmapSize bytes there, so the FrameSpace setting bounds them,
// the memory compacts itself when it is fragmented, and the shut-down leak
// check sees bitmaps that were never given back. The pixels themselves live
// in the Canvas, which cannot yet be laid over handle memory that moves.
#include <algorithm>

#include "gui/skin/Bitmap.h"
#include "gui/skin/BmpFile.h"
#include "gui/canvas/Canvas.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/screen/Frame.h"
#include "gui/FrameServiceSeams.h"
#include "gui/screen/Screen.h"
#include "kernel/messages/Message.h"
#include "kernel/system/ScreenMetrics.h"

namespace velto {
namespace {

constexpr const char* kOutOfFrameMemory = "Out of frame-memory !\nIncrease the FrameSpace parameter !";

bool warnedOutOfFrameMemory = false;

// The screen's pixel layout (the screen canvas's when there is one).
PixelType ScreenPixelType(std::int32_t& bitsPerPixel) {
  if (const Canvas* screen = ScreenCanvas()) {
    bitsPerPixel = screen->BitsPerPixel();
    return screen->Type();
  }
  PixelType type = PixelType::Rgb32;
  bitsPerPixel = PixelTypeOfBits(ScreenMetrics.bitsPerPixel, type) ? ScreenMetrics.bitsPerPixel : 32;
  if (!PixelTypeOfBits(bitsPerPixel, type)) type = PixelType::Rgb32;
  return type;
}

// The width with rows padded to whole 32-bit words.
std::int32_t PaddedWidth(std::int32_t width, std::int32_t bitsPerPixel) {
  const std::int32_t bytesPerPixel = bitsPerPixel / 8;
  const std::int32_t rowBytes = (width * bytesPerPixel + 3) & ~3;
  return rowBytes / bytesPerPixel;
}

void MarkSubtreeForRedraw(Frame& frame) {
  frame.flags |= kFullRedraw;
  for (Iactor* m = WalkDescendants(frame, WalkStep::kFirst); m != nullptr;
       m = WalkDescendants(frame, WalkStep::kNext)) {
    m->flags |= kFullRedraw;
  }
  ScreenUpdatePending = true;
}

void WarnOutOfFrameMemory() {
  if (warnedOutOfFrameMemory) return;
  warnedOutOfFrameMemory = true;
  OsMessageBox(kOutOfFrameMemory);
}

}  // namespace

Canvas* AllocFrameBitmap(Frame& frame) {
  const Rect bounds = frame.Bounds();
  if (bounds.height <= 0 || bounds.width <= 0) {
    FreeFrameBitmap(frame);
    return nullptr;
  }
  std::int32_t bits = 32;
  const PixelType type = ScreenPixelType(bits);
  const std::int32_t height = bounds.height;
  const std::int32_t width = PaddedWidth(bounds.width, bits);
  if (frame.bitmap != nullptr) {
    if (frame.bitmap->Height() == height && frame.bitmap->Width() == width) return frame.bitmap.get();
    FreeFrameBitmap(frame);
  }
  Handle handle = TheFrameMemory().NewHandle(static_cast<std::int64_t>(BitmapSize(height, width, bits)));
  std::unique_ptr<Canvas> canvas = handle != nullptr ? Canvas::Create(type, height, width) : nullptr;
  if (canvas == nullptr) {
    TheFrameMemory().FreeHandle(handle);
    WarnOutOfFrameMemory();
    return nullptr;
  }
  canvas->ResetCanvas();
  frame.bitmapHandle = handle;
  frame.bitmap = std::move(canvas);
  MarkSubtreeForRedraw(frame);
  return frame.bitmap.get();
}

void FreeFrameBitmap(Frame& frame) {
  if (frame.bitmap != nullptr) {
    ForgetCanvasInContext(frame.bitmap.get());
    frame.bitmap.reset();
  }
  if (frame.bitmapHandle != nullptr) {
    TheFrameMemory().FreeHandle(frame.bitmapHandle);
    frame.bitmapHandle = nullptr;
  }
}

Outcome SaveFrameBitmap(Frame& frame, const char* path) {
  if (frame.bitmap == nullptr) return Outcome::Failed;
  char chosen[256] = {};
  if (path == nullptr) {
    if (!TheFrameServiceSeams().askSavePath("Save frame as bitmap", chosen)) return Outcome::Failed;
    path = chosen;
  }
  const Rect bounds = frame.Bounds();
  const std::int32_t height = std::min<std::int32_t>(bounds.height, frame.bitmap->Height());
  const std::int32_t width = std::min<std::int32_t>(bounds.width, frame.bitmap->Width());
  return SaveBitmapFile(*frame.bitmap, 0, 0, height, width, path);
}

void ResetFrameMemoryWarning() { warnedOutOfFrameMemory = false; }

}  // namespace velto
