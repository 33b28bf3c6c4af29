/*
 * Shows a wave as a trace with a time bar and locator labels above it, and turns mouse clicks into
 * locator drags, selections or reports to the owner. The span ties frames to columns: column k
 * covers zoom frames from offset + k * zoom. A full draw reads the offset back from the wave, so a
 * changed span must be stored with WriteWaveSpan first. Drawing the labels also records their
 * rectangles, which later clicks are tested against. Moving a locator or the play line redraws
 * single columns, which must look just as the full draw leaves them.
 */
#include "wavelabo/view/WaveView.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "controls/tracking/IactorTracking.h"
#include "gui/canvas/Canvas.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/canvas/PixelRows.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputTests.h"
#include "gui/fonts/Font.h"
#include "gui/fonts/FontDrawing.h"
#include "gui/fonts/TextInRect.h"
#include "gui/objects/IactorLayout.h"
#include "editing/session/EditorDrawing.h"
#include "gui/skin/Layout.h"
#include "gui/skin/Picture.h"
#include "model/objects/Wave.h"
#include "model/sound/WaveSearch.h"
#include "shell/ShellSettings.h"
#include "shell/frames/MainPictures.h"
#include "shell/sounds/WaveOverview.h"
#include "wavelabo/WaveLaboSettings.h"

namespace velto {
namespace {

const Layout& TimeBarLayout() { return GetLayout(&WaveLaboLayouts[kWaveLaboTimebarLayout]); }
const Layout& LocatorLayout() { return GetLayout(&WaveLaboLayouts[kWaveLaboLocatorLayout]); }
ColourWord Colour(int which) { return WaveLaboColours[static_cast<std::size_t>(which)]; }
// A layout that gives no text colour gets white.
ColourWord Fore(const Layout& layout) {
  return layout.foreColours[0] == kColourNotGiven ? kWhite : layout.foreColours[0];
}

// Height of a box in this layout around one line of small text.
std::int32_t LayoutExtra(const Layout& layout) {
  return MarginOrNone(layout.topMargin) + MarginOrNone(layout.bottomMargin) + FontHeight(kSmallFont);
}

bool AnyModifier(const InputEvent& e) { return e.shift != 0 || e.control != 0 || e.alt != 0 || e.cmd != 0; }

// Text merged over what is drawn, in the colour.
void DrawTextOver(std::int32_t y, std::int32_t x, const char* text, ColourWord colour) {
  Canvas* canvas = CurrentCanvas();
  if (canvas == nullptr) return;
  const std::int32_t mode = canvas->pen.copyMode;
  canvas->pen.copyMode = 1;
  SetColours(colour, kBlack);
  DrawSmallText(y, x, "%s", text);
  canvas->pen.copyMode = mode;
}

bool IsOnScreen(const WaveView& view, std::int32_t frame) {
  return frame >= view.span.offset && frame < view.span.offset + SpanFrames(view.span);
}

struct Column {
  std::int32_t from = 0;
  std::int32_t to = 0;
  bool selected = false;
};

// With offset 1000 and zoom 50, column 3 covers frames 1150 up to 1200. Both ends are cut to the
// wave's length, so a column past the end comes out empty, with from equal to to. The sums are
// 64-bit because a far column may exceed 32 bits.
Column ColumnAt(const WaveView& view, std::int32_t k) {
  Column c;
  const std::int64_t from = view.span.offset + static_cast<std::int64_t>(k) * view.span.zoom;
  c.from = static_cast<std::int32_t>(std::min<std::int64_t>(from, view.span.frames));
  c.to = static_cast<std::int32_t>(std::min<std::int64_t>(from + view.span.zoom, view.span.frames));
  const FrameRange selection = WaveSelection(view.wave);
  // One shared frame is enough to mark the column. A selection from 1199 on still marks a column
  // of 1150 to 1200, while one that starts at 1200 does not.
  c.selected = !selection.Empty() && from < selection.end && from + view.span.zoom > selection.start;
  return c;
}

// The rows of a column's trace, from its largest value's row up to, not
// including, the row below its smallest value's.
struct TraceRows {
  std::int32_t high = 0;
  std::int32_t low = 0;
};

// Needs a column with frames in it and an area at least one row high, or the clamp limits would
// cross.
TraceRows TraceOf(const WaveView& view, const Column& c, const WavePeakReader& reader) {
  const std::int32_t top = view.waveArea.top;
  const std::int32_t bottom = view.waveArea.Bottom();
  const SamplePeaks peaks = reader.Peaks(c.from, c.to);
  const std::int32_t high = std::clamp(SampleRow(peaks.high, top, bottom), top, bottom - 1);
  // The trace is at least one row high, so silence shows as a line: if both peaks fall on row 69,
  // the rows run from 69 up to 70. The largest row for high is bottom - 1, which leaves room for
  // this.
  return {high, std::clamp(SampleRow(peaks.low, top, bottom) + 1, high + 1, bottom)};
}

ColourWord TraceColour(const Column& c) {
  return Colour(c.selected ? kWaveLaboSelectionForeColor : kWaveLaboDefaultForeColor);
}

// One column drawn whole: its background around its trace.
void DrawColumn(const WaveView& view, std::int32_t k) {
  const Rect& area = view.waveArea;
  // TraceOf cannot work on an area without rows.
  if (area.height <= 0) return;
  const Column c = ColumnAt(view, k);
  const ColourWord back = Colour(c.selected ? kWaveLaboSelectionBackColor : kWaveLaboDefaultBackColor);
  const std::int32_t x = area.left + k;
  // Lines run from their first row up to, not including, their second.
  if (c.from >= c.to) {
    DrawVLine(x, area.top, area.Bottom(), back);
    return;
  }
  const TraceRows rows = TraceOf(view, c, WavePeakReader(view.wave));
  DrawVLine(x, area.top, rows.high, back);
  DrawVLine(x, rows.high, rows.low, TraceColour(c));
  DrawVLine(x, rows.low, area.Bottom(), back);
}

void DrawTimeBar(const WaveView& view) {
  const Rect& bar = view.timeBar;
  const Layout& layout = TimeBarLayout();
  DrawLayout(layout, 0, bar.top, bar.left, bar.height, bar.width);
  if (view.wave == nullptr) return;
  const std::int32_t y = bar.Bottom() - MarginOrNone(layout.bottomMargin) - FontHeight(kSmallFont);
  std::int64_t frame = view.span.offset;
  char text[256];
  // Each text is followed by a gap of its own width, and the frame advances by the same number of
  // columns. At zoom 100 a text 40 wide puts the next one 80 columns and 8000 frames on.
  for (std::int32_t x = 0; x < bar.width;) {
    WavePositionText(view.wave, frame, text, view.timeMode);
    // A width of at least 1 keeps the loop moving even if a text has no width.
    const std::int32_t width = std::max(TextWidth(text, kSmallFont), 1);
    DrawTextOver(y, bar.left + x, text, Fore(layout));
    x += 2 * width;
    frame += 2 * static_cast<std::int64_t>(width) * view.span.zoom;
  }
}

void DrawLabels(WaveView& view) {
  // Old rectangles go first, so a locator that is now unused or scrolled away cannot be clicked
  // where its label once was.
  view.labels.fill(Rect{});
  if (view.wave == nullptr) return;
  const Layout& layout = LocatorLayout();
  const std::int32_t height = LayoutExtra(layout);
  const std::int32_t top = view.timeBar.top + (view.timeBar.height - height) / 2;
  char text[256];
  for (int k = 0; k < kWaveLocatorCount; ++k) {
    const std::int32_t p = view.wave->locators[k].frame;
    if (p < 0 || !IsOnScreen(view, p)) continue;
    LocatorName(view.wave, k, 0, kShortName, text);
    const std::int32_t width = TextWidth(text, kSmallFont) + MarginOrNone(layout.leftMargin) +
                               MarginOrNone(layout.rightMargin);
    std::int32_t x = ColumnOfFrame(view.span, p);
    // A label that would pass the right edge is turned to the left of its locator, with its last
    // column on the locator's own. In a view 800 wide, a label of 40 at 790 moves to 751 and ends
    // on 790.
    if (x + width > view.Bounds().width) x = x - width + 1;
    DrawLayout(layout, 0, top, x, height, width);
    DrawTextOver(top + MarginOrNone(layout.topMargin), x + MarginOrNone(layout.leftMargin), text, Fore(layout));
    view.labels[static_cast<std::size_t>(k)] = MakeRect(top, x, height, width);
  }
}

// A locator on the selection's end frame gets the default colour, as the end is not part of the
// selection.
void DrawLocatorLines(const WaveView& view) {
  if (view.wave == nullptr) return;
  const FrameRange selection = WaveSelection(view.wave);
  for (const WaveLocator& l : view.wave->locators) {
    if (l.frame < 0 || !IsOnScreen(view, l.frame)) continue;
    const bool inside = l.frame >= selection.start && l.frame < selection.end;
    DrawVLine(view.waveArea.left + ColumnOfFrame(view.span, l.frame), view.waveArea.top, view.waveArea.Bottom(),
              Colour(inside ? kWaveLaboSelectionLocatorColor : kWaveLaboDefaultLocatorColor));
  }
}


// The order matters: labels lie over the time bar and locator lines over the trace, so each must
// be drawn after what it covers.
void DrawEverything(WaveView& view) {
  DrawTimeBar(view);
  DrawLabels(view);
  DrawWaveArea(view);
  DrawLocatorLines(view);
}

// ---- mouse

void Report(const WaveView& view, FourCC what, std::int32_t a, std::int32_t b, std::int32_t c) {
  // A view without a receiver drops the report.
  if (view.report != nullptr) view.report(what, a, b, c);
}

// Runs its own loop until the buttons are released, moving and reporting the locator at each new
// frame.
void DragLocator(WaveView& view, int locator) {
  const std::int32_t startX = MouseX();
  const std::int64_t startFrame = view.wave->locators[locator].frame;
  std::int32_t shown = view.wave->locators[locator].frame;
  PollLocalMouse(view);
  while (CurrentEvent.mouse.buttons != 0) {
    // Each frame is worked out from where the drag began, not from the last snapped one, so
    // snapping errors do not add up. At zoom 100, a mouse 7 pixels to the right takes frame 5000
    // to 5700 before snapping.
    const std::int64_t wanted = startFrame + static_cast<std::int64_t>(CurrentEvent.mouse.localX - startX) * view.span.zoom;
    auto frame = static_cast<std::int32_t>(std::clamp<std::int64_t>(wanted, 0, view.span.frames));
    // The two ends are left unsnapped so that a locator can be put exactly on them.
    if (frame > 0 && frame < view.span.frames) SnapToZeroCrossing(view.wave, frame);
    if (frame != shown) {
      MoveLocator(view, locator, frame);
      shown = frame;
      Report(view, kLocatorMoved, locator, frame, 0);
    }
    PollLocalMouse(view);
  }
}

int LabelAt(const WaveView& view, std::int32_t y, std::int32_t x) {
  // Labels are drawn in rising order, so where they overlap the last one is on top; searching
  // backward finds the one the user sees.
  for (int k = kWaveLocatorCount - 1; k >= 0; --k) {
    const Rect& r = view.labels[static_cast<std::size_t>(k)];
    if (r.width > 0 && r.RectContains(y, x)) return k;
  }
  return -1;
}

// Labels are tested first, so a plain right click on one is reported as a click on its locator,
// and only one beside them switches the time display.
void ClickTimeBar(WaveView& view, std::int32_t y, std::int32_t x) {
  const InputEvent e = CurrentEvent;
  const bool plain = !AnyModifier(e);
  if (view.wave == nullptr) {
    if (plain && e.subKind == kRightClick) {
      // The display goes round through modes 0, 1 and 2.
      view.timeMode = (view.timeMode + 1) % 3;
      RedrawWaveView(view);
    }
    return;
  }
  if (const int locator = LabelAt(view, y, x); locator >= 0) {
    if (plain && e.subKind == kLeftClick) return DragLocator(view, locator);
    return Report(view, kLocatorClick, locator, view.wave->locators[locator].frame, 0);
  }
  if (plain && e.subKind == kRightClick) {
    view.timeMode = (view.timeMode + 1) % 3;
    RedrawWaveView(view);
    return;
  }
  const std::int32_t frame = SnappedFrameAt(view, x - view.timeBar.left);
  // Clicks in the empty space behind the wave's end are ignored.
  if (frame >= 0 && frame < view.span.frames) Report(view, kTimeBarClick, static_cast<std::int32_t>(e.subKind), frame, 0);
}

void ClickWaveArea(WaveView& view) {
  if (view.wave == nullptr) return;
  const InputEvent e = CurrentEvent;
  std::int32_t y1 = 0, x1 = 0, y2 = 0, x2 = 0;
  TrackSelectRect(view, y1, x1, y2, x2);
  // Tracking the mouse can put newer events in CurrentEvent; the click is put back so that a
  // receiver of the report finds the event that started it.
  CurrentEvent = e;
  x1 -= view.waveArea.left;
  x2 -= view.waveArea.left;
  // A drag narrower than four columns counts as a click, so a slightly shaky hand does not change
  // the selection.
  if (x2 - x1 < 4) {
    const std::int32_t frame = SnappedFrameAt(view, x1);
    if (frame >= 0 && frame < view.span.frames) Report(view, kWaveClick, static_cast<std::int32_t>(e.subKind), frame, 0);
    return;
  }
  std::int32_t start = std::max(FrameAtColumn(view.span, x1), 0);
  std::int32_t end = std::min(FrameAtColumn(view.span, x2), view.span.frames - 1);
  // Snapping happens after the limits are applied and may bring the two ends together, which is
  // why they are compared only afterwards.
  SnapToZeroCrossing(view.wave, start);
  SnapToZeroCrossing(view.wave, end);
  if (start >= end) return;
  // With a modifier held the range is only reported and the wave's selection stays; a plain drag
  // sets the selection itself and sends no report.
  if (AnyModifier(e)) return Report(view, kWaveClick, static_cast<std::int32_t>(kLassoDrag), start, end);
  view.wave->selectionStart = start;
  view.wave->selectionEnd = end;
  RedrawWaveView(view);
}

}  // namespace

WaveView::WaveView() {
  SetTitleText(*this, "WaveView");
  flags |= kFocusOnClick;
}


// The taller of the two layouts decides, since position texts and locator labels share the bar.
std::int32_t WaveTimeBarHeight() { return std::max(LayoutExtra(TimeBarLayout()), LayoutExtra(LocatorLayout())); }

// Sets areas and span but draws nothing, and leaves the zoom alone. A view without height or width
// also loses its label rectangles, so no click can hit them.
void LayOutWaveView(WaveView& view, Wave* wave, std::int32_t height, std::int32_t width) {
  view.wave = wave;
  if (height <= 0 || width <= 0) {
    SetIactorSize(view, 0, 0);
    view.timeBar = view.waveArea = Rect{};
    view.span.width = 0;
    view.labels.fill(Rect{});
    return;
  }
  // In a very low view the bar takes all the height and the wave area is left with none, which the
  // drawing functions check for.
  const std::int32_t bar = std::min(WaveTimeBarHeight(), height);
  SetIactorSize(view, height, width);
  view.timeBar = MakeRect(0, 0, bar, width);
  view.waveArea = MakeRect(bar, 0, height - bar, width);
  view.span.width = width;
  ReadWaveSpan(view);
}

void ReadWaveSpan(WaveView& view) {
  if (view.wave == nullptr) {
    view.span.frames = 0;
    view.span.offset = 0;
    return;
  }
  view.span.frames = WaveFrameCount(view.wave);
  // The offset is held to the last frame, so at least one frame stays in view after the wave has
  // become shorter. An empty wave gives 0.
  view.span.offset = std::clamp(view.wave->viewOffset, 0, std::max(view.span.frames - 1, 0));
}

// Keeps the offset in the wave, where the next ReadWaveSpan finds it.
void WriteWaveSpan(WaveView& view) {
  if (view.wave != nullptr) view.wave->viewOffset = view.span.offset;
}

void DrawWaveArea(WaveView& view) {
  const Rect& area = view.waveArea;
  Canvas* target = CurrentCanvas();
  if (area.height <= 0 || area.width <= 0 || target == nullptr) return;
  if (view.wave == nullptr) {
    FillRect(area.top, area.left, area.height, area.width, Colour(kWaveLaboDefaultBackColor));
    const std::int32_t mode = target->pen.copyMode;
    target->pen.copyMode = 1;
    SetColours(Colour(kWaveLaboDefaultForeColor), kBlack);
    DrawTextInRect(area, kLargeFont, "No Wave", kAlignCentre, kAlignCentre, 0);
    target->pen.copyMode = mode;
    return;
  }
  std::unique_ptr<Canvas>& scratch = view.scratch;
  // The scratch canvas is kept between draws and made anew only when the area's size or the
  // target's type changes, so that its pixels always match the target.
  if (scratch == nullptr || scratch->Height() != area.height || scratch->Width() != area.width ||
      scratch->Type() != target->Type()) {
    scratch = Canvas::Create(target->Type(), area.height, area.width);
  }
  // Without memory for the scratch canvas the trace is still drawn, one column at a time straight
  // to the target.
  if (scratch == nullptr) {
    for (std::int32_t k = 0; k < area.width; ++k) DrawColumn(view, k);
    return;
  }
  // Each column's trace rows and look, then the area row by row: the
  // pixels go out in the order they lie in memory.
  Canvas& c = *scratch;
  // Colours are turned into the canvas's pixel values once, ahead of the loops. In both pairs,
  // index 0 is the default look and index 1 the selected one.
  const std::array<std::uint32_t, 2> back = {c.PixelOf(Colour(kWaveLaboDefaultBackColor)),
                                             c.PixelOf(Colour(kWaveLaboSelectionBackColor))};
  const std::array<std::uint32_t, 2> fore = {c.PixelOf(Colour(kWaveLaboDefaultForeColor)),
                                             c.PixelOf(Colour(kWaveLaboSelectionForeColor))};
  const auto width = static_cast<std::size_t>(area.width);
  // Per column: the first trace row, the trace's height, its two pixels.
  std::vector<std::uint32_t> highs(width, 0), heights(width, 0), traces(width, 0), backs(width, 0);
  const WavePeakReader reader(view.wave);
  for (std::int32_t k = 0; k < area.width; ++k) {
    const Column column = ColumnAt(view, k);
    const auto at = static_cast<std::size_t>(k);
    const std::size_t look = column.selected ? 1 : 0;
    traces[at] = fore[look];
    backs[at] = back[look];
    // The height stays 0 for a column past the wave's end, so every row of it gets the background.
    if (column.from >= column.to) continue;
    const TraceRows rows = TraceOf(view, column, reader);
    // Rows are counted from the top of the scratch canvas here, not from the top of the view.
    highs[at] = static_cast<std::uint32_t>(rows.high - area.top);
    heights[at] = static_cast<std::uint32_t>(rows.low - rows.high);
  }
  for (std::int32_t y = 0; y < area.height; ++y) {
    const auto row = static_cast<std::uint32_t>(y);
    if (c.BitsPerPixel() == 32) {
      auto* pixels = reinterpret_cast<AliasedU32*>(c.PixelAddress(y, 0));
      // One unsigned comparison tests both ends of the trace. With a first row of 40 and a height
      // of 10, row 45 gives 5 and is trace, while row 39 wraps round to a huge number and is
      // background.
      for (std::size_t k = 0; k < width; ++k) pixels[k] = row - highs[k] < heights[k] ? traces[k] : backs[k];
    } else {
      for (std::size_t k = 0; k < width; ++k) {
        c.StoreRawPixel(y, static_cast<std::int32_t>(k), row - highs[k] < heights[k] ? traces[k] : backs[k]);
      }
    }
  }
  DrawBitmap(c, 0, 0, area.height, area.width, area.top, area.left);
}

std::int32_t WaveView::Draw(FourCC) {
  BeginIactorDraw(*this, false);
  // The wave may have changed length or offset since the last draw, so the span is read afresh
  // before anything uses it.
  ReadWaveSpan(*this);
  DrawEverything(*this);
  EndIactorDraw(*this);
  return 0;
}

void RedrawWaveView(WaveView& view) {
  if (!view.IsShown()) return;
  view.Draw(0);
}

// The new frame is stored even while the view is hidden. It is not checked against the wave's
// length, so the caller must bound it, as DragLocator does.
void MoveLocator(WaveView& view, int locator, std::int32_t frame) {
  if (view.wave == nullptr || locator < 0 || locator >= kWaveLocatorCount) return;
  const std::int32_t old = view.wave->locators[locator].frame;
  view.wave->locators[locator].frame = frame;
  if (!view.IsShown()) return;
  BeginIactorDraw(view, false);
  // Redrawing the old column wipes the old line. All lines are drawn again further down, because
  // another locator may stand in that same column.
  if (old >= 0 && IsOnScreen(view, old)) DrawColumn(view, ColumnOfFrame(view.span, old));
  // The bar has to be drawn before the labels to wipe the label at the old place.
  DrawTimeBar(view);
  DrawLabels(view);
  DrawLocatorLines(view);
  EndIactorDraw(view);
}

// Columns count from the left of the wave area, and a negative one means no line: no old line to
// wipe, or no new one to draw.
void DrawPlayLine(WaveView& view, std::int32_t oldColumn, std::int32_t newColumn) {
  if (!view.IsShown() || view.waveArea.width <= 0) return;
  const PositionLineImage image = PositionLineImageFor(PosLineWidth);
  const std::int32_t half = image.width / 2;
  const Rect& area = view.waveArea;
  BeginIactorDraw(view, false);
  // Near the edges half of the line's picture would hang out of the wave area; the clip cuts it
  // off.
  ClipToRect(area);
  if (oldColumn >= 0) {
    // Restores every column the old line covered: a picture 5 wide on column 50 needs 48 to 52.
    // The new line comes afterwards, as the two may overlap.
    for (std::int32_t k = std::max(oldColumn - half, 0); k <= std::min(oldColumn + half, area.width - 1); ++k) {
      DrawColumn(view, k);
    }
    DrawLocatorLines(view);
  }
  const Picture& picture = MainPicture(kPosLine);
  if (newColumn >= 0 && picture.bitmap != nullptr && picture.frameHeight > 0) {
    // The picture is repeated downward and the last piece is cut to fit: an area of 100 rows with
    // a picture of 32 takes three whole pieces and one of 4 rows. The test for a height above 0
    // keeps this loop from standing still.
    for (std::int32_t y = area.top; y < area.Bottom(); y += picture.frameHeight) {
      const std::int32_t rows = std::min<std::int32_t>(picture.frameHeight, area.Bottom() - y);
      DrawPicturePart(picture, 0, image.column, rows, image.width, y, area.left + newColumn - half);
    }
  }
  EndIactorDraw(view);
}

// The result is not held to the wave, so callers check it against the frame count. The view must
// have a wave.
std::int32_t SnappedFrameAt(const WaveView& view, std::int32_t x) {
  std::int32_t frame = FrameAtColumn(view.span, x);
  SnapToZeroCrossing(view.wave, frame);
  return frame;
}

std::int32_t WaveView::HandleEvent() {
  if (CurrentEvent.kind != kMouse || IsClick() == 0) return kNotHandled;
  // The position has to be made local before it is read, since both areas are kept in the view's
  // own coordinates.
  ToLocalMouse(*this);
  const std::int32_t y = MouseY();
  const std::int32_t x = MouseX();
  if (timeBar.RectContains(y, x)) {
    ClickTimeBar(*this, y, x);
  } else if (waveArea.RectContains(y, x)) {
    ClickWaveArea(*this);
  } else {
    return kNotHandled;
  }
  // A click inside either area counts as handled even when it had no effect, for example on a view
  // without a wave.
  return kHandled;
}

}  // namespace velto
