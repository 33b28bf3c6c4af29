/*
 * Draws a filling bar with an optional text line, and runs one shared bar in its own frame for
 * long jobs. SetProgressBarText stores a position at once but draws it only when enough time has
 * passed; DrawBar then compares it with what was last drawn and paints the difference. A shared
 * run goes through BeginProgress, repeated UpdateProgressText calls and EndProgress. The frame and
 * bar are made on first use and serve later runs until DestroyProgressWidgets.
 */
#include "controls/widgets/ProgressBar.h"

#include <algorithm>
#include <memory>

#include "controls/ControlBasics.h"
#include "controls/widgets/ProgramWidgets.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/events/LongJobInput.h"
#include "gui/fonts/TextInRect.h"
#include "kernel/system/BusyWait.h"
#include "kernel/base/OsClock.h"
#include "kernel/system/ScreenMetrics.h"

namespace velto {
namespace {

std::unique_ptr<Frame> progressFrame;
std::unique_ptr<ProgressBar> progressBar;
std::uint32_t progressBegan = 0;  // TickCount at BeginProgress

const std::int32_t* BarLayout() { return LayoutSetting(kProgressBarLayout); }
const std::int32_t* TextLayout() { return LayoutSetting(kProgressBarTextLayout); }

// Gives 0 without a text line, so callers can add or subtract the height without asking first.
std::int32_t TextLineHeight(const ProgressBar& bar) {
  if (bar.hasTextLine == 0) return 0;
  const Layout& layout = GetLayout(TextLayout());
  return layout.topMargin + FontHeight(kSmallFont) + layout.bottomMargin;
}

void DrawBar(ProgressBar& bar, bool full) {
  const std::int32_t t = TextLineHeight(bar);
  const Rect bounds = bar.Bounds();
  const std::int32_t h = bounds.height - t, w = bounds.width;
  const std::int32_t f = ProgressFilledWidth(bar);
  // drawnWidth is -1 after setup or reset, which lies outside the range of real widths, so the
  // next draw paints the bar even at width 0.
  const bool drawBar = full || f != bar.drawnWidth;
  const bool drawText = bar.hasTextLine != 0 && (full || bar.textChanged != 0);
  if (!drawBar && !drawText) return;
  BeginIactorDraw(bar, false);
  const Layout& barLayout = GetLayout(BarLayout());
  // A bar that went back shows its empty trough again behind the fill.
  if (full || (drawBar && f < bar.drawnWidth)) {
    DrawParentBehindLayout(bar, BarLayout(), 0, 0, h, w);
    DrawLayout(barLayout, 0, 0, 0, h, w);
  }
  if (drawBar) {
    // A growing bar is painted over the old fill: going from 40 to 60 draws the fill 60 wide
    // without clearing the trough, which avoids flicker.
    if (f > 0) DrawLayout(barLayout, 1, 0, 0, h, f);
    bar.drawnWidth = static_cast<std::int16_t>(f);
  }
  if (drawText) {
    const Layout& textLayout = GetLayout(TextLayout());
    // The background is drawn again under the text, since a shorter text would leave the end of
    // the old one standing.
    DrawParentBehindLayout(bar, TextLayout(), h, 0, t, w);
    DrawLayout(textLayout, 0, h, 0, t, w);
    SetColours(LayoutFore(textLayout, 0), LayoutBack(textLayout, 0));
    if (Canvas* canvas = CurrentCanvas()) canvas->pen.copyMode = 1;
    DrawTextInRect(MakeRect(h, 0, t, w), kSmallFont, bar.text.data(), kAlignCentre, kAlignCentre, 0);
    // The pen belongs to the canvas and outlasts this call, so the mode is put back once the text
    // is drawn.
    if (Canvas* canvas = CurrentCanvas()) canvas->pen.copyMode = 0;
    bar.textChanged = 0;
  }
  EndIactorDraw(bar);
}

}  // namespace

ProgressBar::ProgressBar() {
  SetClassName(*this, "ProgressBar");
  flags |= kTakesPoll;
}

std::int32_t ProgressBar::Draw(FourCC /*code*/) {
  DrawBar(*this, true);
  return 0;
}

// A poll brings up a position or text that SetProgressBarText stored but did not draw because the
// interval had not passed.
std::int32_t ProgressBar::HandleEvent() {
  if (CurrentEvent.kind != kPoll) return kNotHandled;
  RedrawProgressBar(*this, false);
  return kHandled;
}

// Rounds to the nearest pixel: position 50 of 0 to 200 on a width of 300 gives 0.25 * 300 + 0.5 =
// 75.5, cut to 75. Equal limits give an empty bar instead of a division by zero, and widening
// before the subtraction keeps a large range from overflowing.
std::int32_t ProgressFilledWidth(const ProgressBar& bar) {
  if (bar.maximum == bar.minimum) return 0;
  const long double share = (static_cast<long double>(bar.position) - bar.minimum) /
                            (static_cast<long double>(bar.maximum) - bar.minimum);
  const std::int32_t width = bar.Bounds().width;
  return std::clamp(static_cast<std::int32_t>(share * width + 0.5L), 0, width);
}

void SetupProgressBar(ProgressBar& bar, std::int32_t width, std::int32_t minimum, std::int32_t maximum,
                      bool withTextLine) {
  if (bar.IsOpen()) return;
  const Layout& layout = GetLayout(BarLayout());
  bar.hasTextLine = withTextLine ? kByteOn : 0;
  const std::int32_t height = layout.topHeight + layout.middleHeight + layout.bottomHeight + TextLineHeight(bar);
  SetIactorSize(bar, height, std::max(0, width));
  // Limits given the wrong way round are swapped, because the clamp in SetProgressBarText needs
  // minimum <= maximum.
  bar.minimum = std::min(minimum, maximum);
  bar.maximum = std::max(minimum, maximum);
  bar.position = bar.minimum;
  bar.text[0] = '\0';
  bar.textChanged = bar.hasTextLine;
  bar.drawnWidth = -1;
  bar.lastDrawTime = 0;
}

// Keeps the limits and the size, and goes back to an empty bar without text.
void ResetProgressBar(ProgressBar& bar) {
  bar.position = bar.minimum;
  bar.text[0] = '\0';
  bar.textChanged = bar.hasTextLine;
  bar.drawnWidth = -1;
  bar.lastDrawTime = 0;
  if (bar.IsShown()) RedrawProgressBar(bar, true);
}

void SetProgressBarText(ProgressBar& bar, std::int32_t value, const char* text) {
  bar.position = std::clamp(value, bar.minimum, bar.maximum);
  if (bar.hasTextLine != 0 && text != nullptr) {
    StrCopy(text, bar.text.data(), kMaxTextLength);
    bar.textChanged = kByteOn;
  }
  const std::uint32_t now = TickCount();
  // Unsigned subtraction stays right when the tick counter wraps: 20 now and 4294967276 before
  // give 40, still too early to draw.
  if (now - bar.lastDrawTime >= kProgressRedrawMs) {
    RedrawProgressBar(bar, false);
    bar.lastDrawTime = now;
  }
}

void RedrawProgressBar(ProgressBar& bar, bool full) {
  if (!bar.IsShown()) return;
  DrawBar(bar, full);
  // A long job keeps the thread from its event loop, so the drawing is brought to the screen here.
  UpdateScreen();
}

Frame& TheProgressFrame() {
  if (progressFrame == nullptr) progressFrame = std::make_unique<Frame>();
  return *progressFrame;
}

ProgressBar& TheProgressBar() {
  if (progressBar == nullptr) progressBar = std::make_unique<ProgressBar>();
  return *progressBar;
}

void DestroyProgressWidgets() {
  // The frame is closed while the bar inside it still exists; then the bar is freed before its
  // parent.
  if (progressFrame != nullptr && progressFrame->IsOpen()) CloseIactor(*progressFrame);
  progressBar.reset();
  progressFrame.reset();
}

void BeginProgress(const char* title, std::int32_t minimum, std::int32_t maximum, bool withTextLine) {
  Frame& frame = TheProgressFrame();
  ProgressBar& bar = TheProgressBar();
  // A run left open is closed first, since SetupProgressBar does nothing on an open bar and the
  // old limits would stay.
  if (frame.IsOpen()) CloseIactor(frame);
  SetupFrame(frame, title, nullptr, -1, -1, nullptr);
  SetupProgressBar(bar, ScreenMetrics.clientWidth / 2, minimum, maximum, withTextLine);
  OpenIactor(bar, &frame, 0, 0);
  FitFrame(frame, -1, -1);
  frame.alwaysInFront = kByteOn;
  // The frame is centred on the message area if that has a size: top 100, height 400 and a frame
  // of 60 give 100 + 170 = 270.
  if (MessageArea.height != 0 && MessageArea.width != 0) {
    const Rect bounds = frame.Bounds();
    OpenIactor(frame, nullptr, MessageArea.top + (MessageArea.height - bounds.height) / 2,
               MessageArea.left + (MessageArea.width - bounds.width) / 2);
  } else {
    OpenIactor(frame, nullptr, -1, -1);
  }
  progressBegan = TickCount();
}

// A quick run never shows its frame, so it neither flashes a window nor
// pauses on "Done"; a long one shows it once it has lasted a moment.
void ShowProgressWhenLong() {
  Frame& frame = TheProgressFrame();
  if (!frame.IsOpen() || frame.IsShown()) return;
  if (TickCount() - progressBegan < kProgressShowAfterMs) return;
  ShowIactor(frame, true, true);
  UpdateScreen();
}

bool UpdateProgressText(std::int32_t value, const char* text) {
  // Showing comes first, because RedrawProgressBar skips a hidden bar and this update would
  // otherwise not appear.
  ShowProgressWhenLong();
  SetProgressBarText(TheProgressBar(), value, text);
  return !LongJobStops(kKeyEscape, nullptr);
}

void EndProgress() {
  ProgressBar& bar = TheProgressBar();
  Frame& frame = TheProgressFrame();
  // Clearing the time lets the call below pass the interval test even right after an update.
  bar.lastDrawTime = 0;
  SetProgressBarText(bar, bar.maximum, "Done");
  if (frame.IsShown()) {
    RedrawProgressBar(bar, false);  // shown even when the clock stood still since the last draw
    WaitMs(static_cast<std::int32_t>(kProgressRedrawMs));
  }
  // Closing keeps the frame and bar objects for the next run.
  if (frame.IsOpen()) CloseIactor(frame);
  UpdateScreen();
}

}  // namespace velto
