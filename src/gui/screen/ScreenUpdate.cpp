// One update pass: redraw what is dirty into the frames' bitmaps and send
// the changed rectangles, the pending frame parts and the exposed background
// to the window.
#include <array>

#include "gui/canvas/Canvas.h"
#include "gui/screen/Frame.h"
#include "gui/KernelSeam.h"
#include "gui/screen/RunLoop.h"
#include "gui/screen/Screen.h"
#include "gui/objects/OpenList.h"
#include "gui/screen/ScreenInternal.h"
#include "kernel/base/OsClock.h"
#include "platform/window/MainWindow.h"

namespace velto {
namespace {

constexpr std::int32_t kErrorTooManyFrames = 10738;

std::uint32_t lastUpdateTime = 0;

// The frames of the OpenList, front to back, at most kMaxComposedFrames.
struct ComposedFrames {
  std::array<Frame*, kMaxComposedFrames> frames{};
  std::array<Canvas*, kMaxComposedFrames> held{};
  std::int32_t count = 0;
};

// Keeps the frame's canvas in use for the whole pass, so every drawing only
// widens its one changed rectangle. The drawing stack (50 deep) cannot hold
// 256 frames, so the canvas is held by its use count directly.
Canvas* HoldFrameCanvas(Frame& frame) {
  if (frame.shown == 0) return nullptr;
  Canvas* canvas = frame.bitmap != nullptr ? frame.bitmap.get() : AllocFrameBitmap(frame);
  if (canvas == nullptr) return nullptr;
  if (canvas->useCount == 0) canvas->ResetCanvas();
  ++canvas->useCount;
  return canvas;
}

// Ends the pass's use; the last use sends the changed rectangle.
void ReleaseFrameCanvas(Frame& frame, Canvas* held) {
  if (held == nullptr || frame.bitmap.get() != held || held->useCount <= 0) return;
  if (--held->useCount > 0 || held->dirtyBounds.IsEmpty()) return;
  const DirtyBounds changed = held->dirtyBounds;
  const Rect rect = MakeRect(changed.top, changed.left, changed.bottom - changed.top, changed.right - changed.left);
  CopyFrameToScreen(frame, rect.top, rect.left, rect.height, rect.width);
  frame.pendingScreen.SubtractRectRegion(rect);
}

void CollectFrames(ComposedFrames& collected) {
  for (Iactor* o = OpenList; o != nullptr; o = o->openListNext) {
    Frame* frame = AsFrame(o);
    if (frame == nullptr) continue;
    if (collected.count == kMaxComposedFrames) {
      KernelSeam::ReportKernelError(1, kErrorTooManyFrames);
      return;
    }
    collected.frames[static_cast<std::size_t>(collected.count++)] = frame;
  }
}

void RedrawDirtyObject(Iactor& object) {
  if ((object.flags & kFullRedraw) != 0) {
    object.Draw(0);
    object.flags &= ~kFullRedraw;
    object.dirty.ClearRegion();
    if (Frame* frame = AsFrame(&object)) frame->pendingScreen.ClearRegion();
  } else if (!object.dirty.IsEmpty()) {
    const Rect bounds = object.dirty.Bounds();
    const Rect partial =
        MakeRect(bounds.top - IactorTopInFrame(object), bounds.left - IactorLeftInFrame(object), bounds.height,
                 bounds.width);
    object.partialRedraw = &partial;
    object.Draw(0);
    object.partialRedraw = nullptr;
    object.dirty.ClearRegion();
  } else if ((object.flags & kRedrawAlways) != 0) {
    SendEvent(object, kDraw, kRedrawRequest);
  }
}

void SendPending(Frame& frame) {
  frame.pendingScreen.ForEachNode([&](const RegionNode& band) {
    CopyFrameToScreen(frame, band.y1, band.x1, band.y2 - band.y1, band.x2 - band.x1);
  });
  frame.pendingScreen.ClearRegion();
}

void PaintPendingBackground() {
  Region exposed;
  IntersectRegions(PendingBackground(), BackgroundRegion(), exposed);
  PendingBackground().ClearRegion();
  exposed.ForEachNode([](const RegionNode& band) {
    PaintBackground(band.y1, band.x1, band.y2 - band.y1, band.x2 - band.x1);
  });
}

// With nothing to draw, objects that redraw on their own are asked to. What
// they all drew reaches the display in one go: each sending of its own waits
// for the display once, a wake of the program each.
void SendIdleRedrawRequests() {
  const platform::ShownRectsTogether together;
  ForEachOpenObject([](Iactor& object) {
    if ((object.flags & (kRedrawOnce | kRedrawAlways)) == 0) return;
    object.flags &= ~kRedrawOnce;
    SendEvent(object, kDraw, kRedrawRequest);
  });
}

}  // namespace

void UpdateScreen() {
  const std::uint32_t now = TickCount();
  if (!ScreenUpdatePending) {
    if (TicksBetween(lastUpdateTime, now) >= kPollInterval) {
      lastUpdateTime = now;
      SendIdleRedrawRequests();
    }
    return;
  }
  ScreenUpdatePending = false;
  // Every frame redrawn reaches the display in one go.
  const platform::ShownRectsTogether together;
  ComposedFrames collected;
  CollectFrames(collected);
  for (std::int32_t i = 0; i < collected.count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    collected.held[at] = HoldFrameCanvas(*collected.frames[at]);
  }
  ForEachOpenObject(RedrawDirtyObject);
  for (std::int32_t i = collected.count - 1; i >= 0; --i) {
    const auto at = static_cast<std::size_t>(i);
    Frame& frame = *collected.frames[at];
    ReleaseFrameCanvas(frame, collected.held[at]);
    SendPending(frame);
  }
  PaintPendingBackground();
  lastUpdateTime = TickCount();
}

std::uint32_t LastScreenUpdateTime() { return lastUpdateTime; }

void ResetScreenState() {
  BackgroundRegion().ClearRegion();
  PendingBackground().ClearRegion();
  ShadowRegion().ClearRegion();
  lastUpdateTime = 0;
}

}  // namespace velto
