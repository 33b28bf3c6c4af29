// The frames' drop shadows: a one-byte-per-pixel mask over the window
// (255 no shadow, smaller darker) and the region of the pixels it darkens.
#include <algorithm>

#include "gui/canvas/Canvas.h"
#include "gui/screen/Frame.h"
#include "gui/screen/Screen.h"
#include "kernel/system/KernelSettings.h"

namespace velto {
namespace {

bool ShadowsOn() { return Shadowing != 0 && ShadowMask() != nullptr; }

// Where the shadows drawn since the mask was last cleared may lie: every
// recomposition clears the mask, and clearing a screen-sized mask whole
// each time, when the frames' shadows cover a small part of it, was most of
// a recomposition's cost. A mask other than the one the box was kept for
// is cleared whole.
struct ShadedArea {
  const Canvas* mask = nullptr;
  Box box;
};

ShadedArea& TheShadedArea() {
  static ShadedArea shaded;
  return shaded;
}

void NoteShaded(const Canvas& mask, const Box& box) {
  ShadedArea& shaded = TheShadedArea();
  if (shaded.mask != &mask) return;  // its next clearing is whole anyway
  const Box within = Intersect(box, mask.Bounds());
  if (within.IsEmpty()) return;
  if (shaded.box.IsEmpty()) {
    shaded.box = within;
    return;
  }
  shaded.box = Box{std::min(shaded.box.top, within.top), std::min(shaded.box.left, within.left),
                   std::max(shaded.box.bottom, within.bottom), std::max(shaded.box.right, within.right)};
}

void FillMask(Canvas& mask, const Box& box, std::uint8_t value) {
  const Box within = Intersect(box, mask.Bounds());
  for (std::int32_t y = within.top; y < within.bottom; ++y) {
    std::fill_n(mask.PixelAddress(y, within.left), within.Width(), value);
  }
}

// The fade factor of step i, steps past the table taking its last entry.
std::int32_t Fade(std::int32_t i) {
  const std::int32_t n = ShadowOutWidth();
  return ShadowFadeTable()[static_cast<std::size_t>(std::min(i, n - 1))];
}

// Shades the cells first..last (inclusive) of a row or, `vertical`, a column.
void ShadeRun(Canvas& mask, bool vertical, std::int32_t at, std::int32_t first, std::int32_t last,
              std::int32_t factor) {
  if (last < first) return;
  if (vertical) {
    mask.ShadeMaskLine(first, at, last + 1, at, factor);
  } else {
    mask.ShadeMaskLine(at, first, at, last + 1, factor);
  }
}

// A fading line: its first two cells fade from F[i + 2] and F[i + 1], its
// last cell (rows only) takes F[i + 1], the rest F[i].
void ShadeFadingLine(Canvas& mask, bool vertical, std::int32_t at, std::int32_t first, std::int32_t last,
                     std::int32_t i, bool fadeLastCell) {
  for (std::int32_t cell = first; cell <= last && cell < first + 2; ++cell) {
    ShadeRun(mask, vertical, at, cell, cell, Fade(i + 2 - (cell - first)));
  }
  const bool lastApart = fadeLastCell && last >= first + 2;
  ShadeRun(mask, vertical, at, first + 2, lastApart ? last - 1 : last, Fade(i));
  if (lastApart) ShadeRun(mask, vertical, at, last, last, Fade(i + 1));
}

// Adds the part of `area` over each frame's on-screen region (front to
// back) to that frame's pending region; the rest to the background.
void HandOutShadowArea(Region& area) {
  for (Iactor* o = OpenList; o != nullptr && !area.IsEmpty(); o = o->openListNext) {
    Frame* frame = AsFrame(o);
    if (frame == nullptr || frame->onScreenVisible.IsEmpty()) continue;
    const Rect bounds = frame->Bounds();
    Region part;
    frame->onScreenVisible.CopyRegion(part, bounds.top, bounds.left);
    part.IntersectRegion(area);
    if (part.IsEmpty()) continue;
    area.SubtractRegion(part);
    part.OffsetRegion(-bounds.top, -bounds.left);
    frame->pendingScreen.UnionRegion(part);
  }
  PendingBackground().UnionRegion(area);
}

void InvalidateOneShadow(const Frame& frame) {
  if (frame.shown == 0 || frame.castsShadow == 0) return;
  const std::int32_t n = ShadowOutWidth();
  const std::int32_t s = ShadowInWidth();
  const Rect r = frame.Bounds();
  Region area;
  area.SetRegionRect(r.top + n, r.left + r.width - s, r.height, s + n);
  area.UnionRectRegion(MakeRect(r.top + r.height - s, r.left + n, s + n, r.width));
  HandOutShadowArea(area);
}

}  // namespace

std::int32_t ShadowOutWidth() { return std::clamp(ShadowOutSize, 2, kMaxShadowOutSize); }
std::int32_t ShadowInWidth() { return std::clamp(ShadowInSize, 0, 256); }

const std::array<std::int32_t, kMaxShadowOutSize>& ShadowFadeTable() {
  static std::array<std::int32_t, kMaxShadowOutSize> table{};
  static std::int32_t builtFor = 0;
  const std::int32_t n = ShadowOutWidth();
  if (builtFor != n) {
    for (std::int32_t i = 0; i < n; ++i) {
      const double x = static_cast<double>(n - i) / n;
      table[static_cast<std::size_t>(i)] = static_cast<std::int32_t>((1.0 - x * x) * 2560.0) + 1536;
    }
    builtFor = n;
  }
  return table;
}

void ClearShadowMask() {
  ShadowRegion().ClearRegion();
  Canvas* mask = ShadowMask();
  if (mask == nullptr) return;
  ShadedArea& shaded = TheShadedArea();
  if (shaded.mask != mask) {
    shaded = ShadedArea{mask, mask->Bounds()};
  }
  FillMask(*mask, shaded.box, kNoShadowShade);
  shaded.box = Box{};
}

void TakeClearShadowMask() {
  ShadowRegion().ClearRegion();
  TheShadedArea() = ShadedArea{ShadowMask(), Box{}};
}

void DrawFrameShadow(std::int32_t top, std::int32_t left, std::int32_t height, std::int32_t width,
                     const Region& uncovered) {
  if (!ShadowsOn()) return;
  Canvas& mask = *ShadowMask();
  ResetPen(mask.pen);
  mask.pen.clipRegion = &uncovered;
  const std::int32_t n = ShadowOutWidth();
  const std::int32_t s = ShadowInWidth();
  const std::int32_t bottom = top + height;
  const std::int32_t right = left + width;
  NoteShaded(mask, BoxOf(std::int64_t{top} - s, std::int64_t{left} - s, std::int64_t{height} + n + s,
                         std::int64_t{width} + n + s));
  for (std::int32_t c = 0; c < s; ++c) ShadeRun(mask, true, right - s + c, top + n, bottom - 1, Fade(0));
  for (std::int32_t r = 0; r < s; ++r) ShadeRun(mask, false, bottom - s + r, left + n, right - s - 1, Fade(0));
  for (std::int32_t i = 0; i < n; ++i) {
    ShadeFadingLine(mask, false, bottom + i, left + n, right + i, i, true);
    ShadeFadingLine(mask, true, right + i, top + n, bottom + i - 1, i, false);
  }
  ResetPen(mask.pen);
}

void InvalidateShadowArea(Iactor& object, bool withChildren) {
  if (!ShadowsOn()) return;
  Frame* frame = AsFrame(&object);
  if (frame == nullptr || frame->shown == 0) return;
  InvalidateOneShadow(*frame);
  if (withChildren) {
    for (Iactor* m = WalkDescendants(*frame, WalkStep::kFirst); m != nullptr;
         m = WalkDescendants(*frame, WalkStep::kNext)) {
      if (const Frame* inner = AsFrame(m)) InvalidateOneShadow(*inner);
    }
  }
  ScreenUpdatePending = true;
}

void ApplyShadow(Canvas& canvas, std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width) {
  const Canvas* mask = ShadowMask();
  if (mask == nullptr) return;
  const Box area = Intersect(Intersect(BoxOf(y, x, height, width), canvas.Bounds()), mask->Bounds());
  for (std::int32_t row = area.top; row < area.bottom; ++row) {
    const std::uint8_t* shade = mask->PixelAddress(row, area.left);
    for (std::int32_t column = area.left; column < area.right; ++column, ++shade) {
      if (*shade == kNoShadowShade) continue;
      const ColourWord colour = canvas.ColourAt(row, column);
      const ColourWord dark =
          MakeColour(RedOf(colour) * *shade / 256, GreenOf(colour) * *shade / 256, BlueOf(colour) * *shade / 256);
      canvas.StoreRawPixel(row, column, canvas.PixelOf(dark));
    }
  }
}

}  // namespace velto
