// Showing, hiding, visible and dirty regions, and drawing into the frame.
#include "gui/canvas/Canvas.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/objects/Iactor.h"
#include "gui/objects/IactorLayout.h"

namespace velto {
namespace {

// Flagging alone shows nothing: ScreenUpdatePending is raised with it, so that the mark and the
// request for a screen update go together.
void MarkForFullRedraw(Iactor& object) {
  object.flags |= kFullRedraw;
  ScreenUpdatePending = true;
}

// Shows one hidden, open object that has a frame; true when it did.
bool ShowOne(Iactor& object) {
  // A false result also covers an object that was shown already, so ShowIactor reacts to real
  // changes only.
  if (object.open == 0 || object.frame == nullptr || object.shown != 0) return false;
  object.shown = kByteOn;
  if (object.isFrame != 0) {
    // A frame without a canvas has no pixels kept from an earlier showing, so it and its shown
    // descendants are all marked for drawing. A frame that still has its canvas is not marked. The
    // walk keeps its cursor in this frame, so it does not disturb a walk that ShowIactor runs from
    // an ancestor.
    if (object.FrameCanvas() == nullptr) {
      MarkForFullRedraw(object);
      for (Iactor* m = WalkDescendants(object, WalkStep::kFirst); m != nullptr;
           m = WalkDescendants(object, WalkStep::kNext)) {
        if (m->shown != 0) MarkForFullRedraw(*m);
      }
      object.InvalidateShadow();
    }
  } else {
    MarkForFullRedraw(object);
  }
  return true;
}

// Hides one shown object (not its descendants).
void HideOne(Iactor& object) {
  if (object.isFrame != 0) {
    object.InvalidateShadow();
    // What was still waiting to reach the screen for this frame is dropped, since the frame is no
    // longer on it.
    if (Region* pending = object.PendingScreen()) pending->ClearRegion();
  }
  if (HoverIactor == &object) HoverIactor = nullptr;
  object.shown = 0;
  // A hidden object keeps no outstanding redraw; ShowOne marks it again when it needs one.
  object.flags &= ~kFullRedraw;
  object.dirty.ClearRegion();
}

// Adds to `object.dirty` what of `region` was not in its old visible region,
// then makes `region` its visible region.
void TakeVisibleRegion(Iactor& object, Region& region) {
  // Only newly uncovered area needs drawing. If the old region spans columns 0 to 50 and the new
  // one 0 to 80, columns 50 to 80 join the dirty region. The subtraction must come before the
  // swap, which leaves the old visible region in the caller's variable.
  Region exposed;
  if (SubtractRegions(region, object.visible, exposed)) object.dirty.UnionRegion(exposed);
  object.visible.SwapRegions(region);
}

// The current canvas's clip rectangle (canvas coordinates) meets the box.
bool MeetsCurrentClip(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width) {
  const Canvas* canvas = CurrentCanvas();
  // With no canvas there is no clip to compare with, so the box counts as met.
  if (canvas == nullptr) return true;
  return canvas->pen.clipRect.RectsOverlap(MakeRect(y, x, height, width));
}

constexpr std::uint32_t PartBit(int index) { return 1u << index; }
bool AnyTransparent(const LayoutBorders& layout, std::uint32_t parts) {
  return (layout.transparentParts & parts) != 0;
}

}  // namespace

// Shows the object first, then its descendants if asked. With `atOnce` false only flags and marks
// change, and the caller has to bring the visible regions and the screen order up to date.
// Otherwise one ScreenOrderChanged call, on the first frame that became shown, serves all the
// frames, and one region pass over the object's own frame serves the other objects.
void ShowIactor(Iactor& object, bool withChildren, bool atOnce) {
  Iactor* shownFrame = nullptr;
  bool shownOther = false;
  const auto show = [&](Iactor& member) {
    if (!ShowOne(member)) return;
    if (member.isFrame == 0) {
      shownOther = true;
    } else if (shownFrame == nullptr) {
      shownFrame = &member;
    }
  };
  show(object);
  if (withChildren && object.open != 0) {
    for (Iactor* m = WalkDescendants(object, WalkStep::kFirst); m != nullptr;
         m = WalkDescendants(object, WalkStep::kNext)) {
      show(*m);
    }
  }
  if (!atOnce) return;
  if (shownFrame != nullptr) shownFrame->ScreenOrderChanged();
  if (shownOther && object.frame != nullptr) ComputeVisibleRegions(*object.frame);
}

void HideIactor(Iactor& object, bool withChildren, bool atOnce) {
  if (object.open == 0 || object.frame == nullptr) return;
  const bool wasShown = object.shown != 0;
  if (wasShown) HideOne(object);
  // Stays 0 when the descendants are hidden too; otherwise it counts those that keep their shown
  // state.
  std::int32_t stillShown = 0;
  for (Iactor* m = WalkDescendants(object, WalkStep::kFirst); m != nullptr;
       m = WalkDescendants(object, WalkStep::kNext)) {
    if (m->shown == 0) continue;
    if (withChildren) {
      HideOne(*m);
    } else {
      ++stillShown;
    }
  }
  // Descendants draw into the frame's canvas, so it is given up only when none of them is still
  // shown. This also runs for a frame that was hidden before the call.
  if (object.isFrame != 0 && stillShown == 0) object.DiscardFrameCanvas();
  if (!atOnce || !wasShown) return;
  if (object.isFrame != 0) {
    object.ScreenOrderChanged();
  } else {
    ComputeVisibleRegions(*object.frame);
  }
}

// Hidden members are passed over, because ShowOne does the marking they need when they appear.
void InvalidateIactor(Iactor& object, bool withChildren) {
  if (object.shown != 0) MarkForFullRedraw(object);
  if (!withChildren) return;
  for (Iactor* m = WalkDescendants(object, WalkStep::kFirst); m != nullptr;
       m = WalkDescendants(object, WalkStep::kNext)) {
    if (m->shown != 0) MarkForFullRedraw(*m);
  }
}

// Shares out the frame's shape among its objects from front to back. Each shown object takes what
// is left of the area under its own shape, and the frame gets the remainder. Shapes are in the
// same coordinates as the frame's Bounds(), while visible regions are relative to the frame's
// corner: with the frame at top 100, a part at 110 is stored at 10.
void ComputeVisibleRegions(Iactor& frame) {
  // While redrawing is deferred the old regions stand, so a later call has to bring them up to
  // date.
  if (frame.RedrawDeferral() > 0) return;
  const Rect frameBounds = frame.Bounds();
  Region remaining;
  frame.shape.CopyRegion(remaining, 0, 0);
  // Descendants come before their frame on OpenList, so the walk can stop at the frame.
  for (Iactor* o = OpenList; o != nullptr && o != &frame; o = o->openListNext) {
    if (o->frame != &frame) continue;
    // A hidden object takes nothing from `remaining`, so whatever lies behind it receives that
    // area.
    if (o->shown == 0) {
      o->visible.ClearRegion();
      o->dirty.ClearRegion();
      continue;
    }
    Region part;
    IntersectRegions(remaining, o->shape, part);
    remaining.SubtractRegion(part);
    // The shift comes after the subtraction, because `remaining` is still in the coordinates of
    // the shapes.
    part.OffsetRegion(-frameBounds.top, -frameBounds.left);
    TakeVisibleRegion(*o, part);
  }
  remaining.OffsetRegion(-frameBounds.top, -frameBounds.left);
  TakeVisibleRegion(frame, remaining);
  if (!frame.dirty.IsEmpty()) ScreenUpdatePending = true;
}

// Must be paired with EndIactorDraw. A canvas is pushed even when it is null, so that the pop
// there stays balanced when the object is hidden or has no frame. The frame's canvas is allocated
// on the first drawing that needs it.
void BeginIactorDraw(Iactor& object, bool clientOrigin) {
  Canvas* canvas = nullptr;
  if (object.shown != 0 && object.frame != nullptr) {
    canvas = object.frame->FrameCanvas();
    if (canvas == nullptr) canvas = object.frame->AllocateFrameCanvas();
  }
  PushCanvas(canvas);  // null: the drawing goes nowhere
  if (canvas == nullptr) return;
  // The visible region is relative to the frame's corner, as is the frame's canvas.
  SetClipRegion(&object.visible);
  std::int32_t originY = IactorTopInFrame(object);
  std::int32_t originX = IactorLeftInFrame(object);
  if (object.isFrame != 0) {
    originY = clientOrigin ? object.ClientOffsetY() : 0;
    originX = clientOrigin ? object.ClientOffsetX() : 0;
  }
  SetOrigin(originY, originX);
  if (object.isFrame != 0 && clientOrigin) {
    ClipTo(0, 0, object.ClientHeight(), object.ClientWidth());
  }
  if (object.partialRedraw != nullptr && object.partialClipCount >= 1) {
    // The rectangle is relative to the object (a frame: to its corner).
    const Rect& r = *object.partialRedraw;
    const std::int32_t objectY = object.isFrame != 0 ? 0 : originY;
    const std::int32_t objectX = object.isFrame != 0 ? 0 : originX;
    // Turns the rectangle into coordinates of the origin set above. For an ordinary object the two
    // offsets cancel out. For a frame with a client origin of 20, a rectangle at top 30 is clipped
    // at 10.
    ClipTo(r.top + objectY - originY, r.left + objectX - originX, r.height, r.width);
  }
}

// Copies just the bounds that the drawing changed to the screen, then takes them off the frame's
// pending region so that they are not copied a second time.
void EndIactorDraw(Iactor& object) {
  Canvas* finished = PopCanvas();
  if (finished == nullptr || object.frame == nullptr) return;
  const DirtyBounds changed = finished->dirtyBounds;
  Iactor& frame = *object.frame;
  const std::int32_t height = changed.bottom - changed.top;
  const std::int32_t width = changed.right - changed.left;
  frame.CopyToScreen(changed.top, changed.left, height, width);
  if (Region* pending = frame.PendingScreen()) {
    pending->SubtractRectRegion(MakeRect(changed.top, changed.left, height, width));
  }
}

// A draw callback replaces the whole default drawing, including the begin and end calls, and is
// the only user of `code`. By default the parent is painted first, because the layout drawn over
// it may let it show through.
std::int32_t DrawIactor(Iactor& object, FourCC code) {
  if (object.drawCallback != nullptr) return object.drawCallback(object, code);
  BeginIactorDraw(object, true);
  DrawParentBehindLayout(object, nullptr, 0, 0, -1, -1);
  const Rect bounds = object.Bounds();
  DrawLayoutOf(object.layoutReference, 0, 0, 0, bounds.height, bounds.width);
  EndIactorDraw(object);
  return 0;
}

// Paints the parent only under strips holding a transparent part: the top row over the full width,
// then the left and right columns below it, then centre and bottom between them. With height 100,
// top 10 and bottom 20, the middle is 70 and the side columns are 90 high.
void DrawParentBehindLayout(Iactor& object, const std::int32_t* layoutReference, std::int32_t y, std::int32_t x,
                            std::int32_t height, std::int32_t width) {
  if (object.isFrame != 0 || object.parent == nullptr) return;
  const Rect bounds = object.Bounds();
  if (layoutReference == nullptr) layoutReference = object.layoutReference;
  if (height == -1) height = bounds.height;
  if (width == -1) width = bounds.width;
  const LayoutBorders layout = LayoutBordersOf(layoutReference);
  std::int32_t top = layout.top, bottom = layout.bottom, left = layout.left, right = layout.right;
  std::int32_t middle = 0;
  // A box too small for both borders is split between them. Height 9 gives top 4 and bottom 5, and
  // the middle stays 0, for which DrawParentBackground draws nothing.
  if (height < top + bottom) {
    top = height / 2;
    bottom = height - top;
  } else {
    middle = height - top - bottom;
  }
  if (width < left + right) {
    left = width / 2;
    right = width - left;
  }
  if (AnyTransparent(layout, PartBit(0) | PartBit(1) | PartBit(2))) DrawParentBackground(object, y, x, top, width);
  if (height - top <= 0) return;
  if (AnyTransparent(layout, PartBit(3) | PartBit(6))) DrawParentBackground(object, y + top, x, height - top, left);
  if (width - left <= 0) return;
  if (AnyTransparent(layout, PartBit(5) | PartBit(8))) {
    DrawParentBackground(object, y + top, x + width - right, height - top, right);
  }
  if (width - left - right <= 0) return;
  if (AnyTransparent(layout, PartBit(4))) DrawParentBackground(object, y + top, x + left, middle, width - left - right);
  if (AnyTransparent(layout, PartBit(7)) && bottom > 0) {
    DrawParentBackground(object, y + top + middle, x + left, bottom, width - left - right);
  }
}

// Lets the parent draw its own background inside the given rectangle, which is relative to the
// object. If the parent is drawn by DrawIactor without a callback, its transparent parts bring in
// its own parent in turn, up to the frame.
void DrawParentBackground(Iactor& object, std::int32_t y, std::int32_t x, std::int32_t height,
                          std::int32_t width) {
  if (object.isFrame != 0 || object.parent == nullptr) return;
  const Rect bounds = object.Bounds();
  if (height == -1) height = bounds.height;
  if (width == -1) width = bounds.width;
  if (height <= 0 || width <= 0) return;
  const std::int32_t frameY = IactorTopInFrame(object) + y;
  const std::int32_t frameX = IactorLeftInFrame(object) + x;
  if (!MeetsCurrentClip(frameY, frameX, height, width)) return;
  Iactor& parent = *object.parent;
  Region behind;
  // Confined to what the object itself shows, so the parent cannot paint over objects in front of
  // it.
  behind.SetRegionRect(frameY, frameX, height, width);
  behind.IntersectRegion(object.visible);
  const Rect relativeToParent =
      MakeRect(frameY - IactorTopInFrame(parent), frameX - IactorLeftInFrame(parent), height, width);
  // For the time of the call the parent's visible region is replaced by the small one, which makes
  // BeginIactorDraw clip to it. The second swap puts the real region back.
  parent.visible.SwapRegions(behind);
  const Rect* savedRectangle = parent.partialRedraw;
  parent.partialRedraw = &relativeToParent;
  parent.Draw(kDrawBackground);
  // The pointer refers to a local rectangle, so it must be put back before returning; an outer
  // partial redraw of the parent may also still be using the saved one.
  parent.partialRedraw = savedRectangle;
  parent.visible.SwapRegions(behind);
}

}  // namespace velto
