// Frame construction, set-up and geometry.
#include "gui/screen/Frame.h"

#include <algorithm>
#include <cctype>

#include "gui/canvas/Canvas.h"
#include "gui/fonts/Font.h"
#include "gui/FrameServiceSeams.h"
#include "gui/events/InputOutlets.h"
#include "gui/objects/IactorLayout.h"
#include "gui/screen/RunLoop.h"
#include "gui/screen/Screen.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/system/ScreenMetrics.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

// Builds a frame in two stages and then keeps its rectangles in step when it moves. SetupFrame
// chooses layouts, measures the title bar and gives the frame a first shape; while `growing` is
// set, GrowFrameExtent and AddButtonRow push clientHeight and clientWidth outwards; FitFrame turns
// that extent into the final shape and opens the title buttons. Both stages do nothing once the
// frame is open, so they must run before it. The placement, move and redraw functions below work
// on the result.
FrameServiceSeams& Services() { return TheFrameServiceSeams(); }

// The letter picks the button in SetupFrame's string, and the code is what HandledTitleButton
// compares with the event's subKind.
struct TitleButtonKind {
  char letter;
  FourCC code;
  const char* iconPath;
  const char* title;
};
// A row's index is also its slot in wantsButton and buttons, and the order in which the buttons
// stand from left to right. Letters must be capitals, because TakeButtonLetters compares after
// toupper.
constexpr std::array<TitleButtonKind, kTitleButtonSlots> kTitleButtons{{
    {'C', kCloseButtonCode, "@GF\\IconFrameClose.Bmp", "Close Button"},
    {'H', kHideButtonCode, "@GF\\IconFrameHide.Bmp", "Hide Button"},
    {'K', kKickButtonCode, "@GF\\IconFrameKick.Bmp", "Kick Button"},
    {'?', kHelpButtonCode, "@GF\\IconFrameHelp.Bmp", "Help Button"},
}};


LayoutMargins TitleMargins(const Frame& frame) { return LayoutMarginsOf(frame.titleLayout); }
LayoutMargins WorkMargins(const Frame& frame) { return LayoutMarginsOf(frame.workLayout); }

// The frame's height and width around a client area of the given size.
std::int32_t FrameHeightFor(const Frame& frame, std::int32_t clientHeight) {
  // With a client height of 100, a 20 pixel bar and work margins of 4 and 4 the frame is 128 high.
  const LayoutMargins work = WorkMargins(frame);
  return std::max(0, clientHeight + frame.titleBarHeight + work.top + work.bottom);
}
std::int32_t FrameWidthFor(const Frame& frame, std::int32_t clientWidth) {
  const LayoutMargins work = WorkMargins(frame);
  return std::max(0, clientWidth + work.left + work.right);
}

// The title bar height must be final by now, since the client area starts below it. The fields
// hold 16 bits, hence the clamping.
void SetClientArea(Frame& frame, std::int32_t height, std::int32_t width) {
  const LayoutMargins work = WorkMargins(frame);
  frame.clientOffsetY = ClampTo16(frame.titleBarHeight + work.top);
  frame.clientOffsetX = ClampTo16(work.left);
  frame.clientHeight = ClampTo16(height);
  frame.clientWidth = ClampTo16(width);
}

// Keeps the top left corner. SetRegionRect replaces the region with a plain rectangle, so the
// layout corners have to be cut again.
void SetShape(Frame& frame, std::int32_t height, std::int32_t width) {
  const Rect bounds = frame.Bounds();
  frame.shape.SetRegionRect(bounds.top, bounds.left, height, width);
  UpdateFrameGeometry(frame);
}

// Reads the button letters; returns the number of buttons wanted.
std::int32_t TakeButtonLetters(Frame& frame, const char* letters) {
  frame.wantsButton.fill(0);
  std::int32_t count = 0;
  for (const char* c = letters; c != nullptr && *c != '\0'; ++c) {
    // toupper is undefined for negative values, which a plain char above 127 can have.
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    for (std::size_t slot = 0; slot < kTitleButtons.size(); ++slot) {
      // Unknown and repeated letters are not counted: "cXC" gives one button. The count reserves
      // width in the bar, so it has to match the slots that are set.
      if (kTitleButtons[slot].letter != letter || frame.wantsButton[slot] != 0) continue;
      frame.wantsButton[slot] = kByteOn;
      ++count;
    }
  }
  return count;
}

void SetUpTitleBar(Frame& frame, const char* title, const char* buttons) {
  frame.hasTitleBar = 0;
  frame.frameTitle[0] = '\0';
  frame.titleBarHeight = 0;
  frame.buttonCount = 0;
  frame.wantsButton.fill(0);
  // Only null means absent. An empty title string still makes a title bar as high as the font.
  if (title == nullptr && buttons == nullptr) return;
  frame.hasTitleBar = kByteOn;
  std::int32_t height = 0;
  if (title != nullptr) {
    StrCopy(title, frame.frameTitle.data(), kFrameTitleCapacity - 1);
    height = FontHeight(frame.titleFontSize);
  }
  frame.buttonCount = static_cast<std::uint8_t>(TakeButtonLetters(frame, buttons));
  if (frame.buttonCount > 0) height = std::max(height, TitleIconSide(frame.titleFontSize));
  const LayoutMargins margins = TitleMargins(frame);
  // The height is kept in a byte. Without the clamp 260 would wrap to 4.
  frame.titleBarHeight = static_cast<std::uint8_t>(std::clamp(height + margins.top + margins.bottom, 0, 255));
}

void OpenTitleButtons(Frame& frame) {
  const LayoutMargins title = TitleMargins(frame);
  const std::int32_t side = TitleIconSide(frame.titleFontSize);
  // Centres the icon between the margins: a bar of 24 with margins of 2 and 2 and an icon side of
  // 16 gives 2 + 4 / 2 = 4.
  const std::int32_t top = title.top + (frame.titleBarHeight - title.bottom - title.top - side) / 2;
  // The row ends at the right margin. At width 200, margin 4 and two buttons of 16, they start at
  // 164 and 180.
  std::int32_t left = frame.Bounds().width - title.right - side * frame.buttonCount;
  for (std::size_t slot = 0; slot < kTitleButtons.size(); ++slot) {
    Iactor* button = frame.buttons[slot].get();
    if (frame.wantsButton[slot] == 0 || button == nullptr) continue;
    const TitleButtonKind& kind = kTitleButtons[slot];
    Services().setupIconButton(*button, frame.titleFontSize, kind.iconPath, kind.code);
    SetTitleText(*button, kind.title);
    // OpenIactor takes client coordinates, while top and left count from the frame's corner. The
    // title bar lies above the client area, so y is normally negative here.
    OpenIactor(*button, &frame, top - frame.clientOffsetY, left - frame.clientOffsetX);
    left += side;
  }
}

}  // namespace

Frame::Frame() {
  BecomeFrame();
  // Every slot gets its button once, here. FitFrame later opens only those the letters asked for.
  for (auto& button : buttons) button = Services().makeButton();
}

Frame::~Frame() {
  // A class built on Frame is gone by now: its callback must not see the
  // EXIT of the close.
  clientCallback = nullptr;
  if (open != 0) CloseIactor(*this);
  FreeFrameBitmap(*this);
}

std::int32_t Frame::Draw(FourCC code) { return DrawFrame(*this, code); }
std::int32_t Frame::HandleEvent() { return HandleFrameEvent(*this); }

Frame* AsFrame(Iactor* object) {
  // The flag is tested first, so the cast runs only for objects marked as frames, and it still
  // gives null if the type does not agree.
  return object != nullptr && object->isFrame != 0 ? dynamic_cast<Frame*>(object) : nullptr;
}
const Frame* AsFrame(const Iactor* object) {
  return object != nullptr && object->isFrame != 0 ? dynamic_cast<const Frame*>(object) : nullptr;
}

void SetupFrame(Frame& frame, const char* title, const char* buttons, std::int32_t clientHeight,
                std::int32_t clientWidth, Frame::ClientCallback callback) {
  if (frame.open != 0) return;
  const bool titled = title != nullptr || buttons != nullptr;
  // A layout set by the caller beforehand is kept. Both must be in place before SetUpTitleBar and
  // the size functions, which read their margins.
  if (frame.titleLayout == nullptr) frame.titleLayout = &LayoutSettings[kStandardFrameTitleLayout];
  if (frame.workLayout == nullptr) {
    frame.workLayout = &LayoutSettings[titled ? kStandardFrameWorkLayout : kStandardUntitledFrameLayout];
  }
  SetUpTitleBar(frame, title, buttons);
  // For -1 the recorded client size starts at 0, so that growth is measured from nothing, while
  // the shape below is provisionally made for a client of 8000. Each direction is decided by
  // itself.
  const std::int32_t height = clientHeight == -1 ? 0 : clientHeight;
  const std::int32_t width = clientWidth == -1 ? 0 : clientWidth;
  SetShape(frame, FrameHeightFor(frame, clientHeight == -1 ? kProvisionalClientSize : clientHeight),
           FrameWidthFor(frame, clientWidth == -1 ? kProvisionalClientSize : clientWidth));
  SetClientArea(frame, height, width);
  // Set for a fixed size too: the given size is then a minimum that contents may still exceed
  // until FitFrame.
  frame.growing = kByteOn;
  frame.flags |= kFocusOnClick;
  frame.clientCallback = callback;
}

void SetupFrameSized(Frame& frame, const char* title, const char* buttons, std::int32_t clientHeight,
                     std::int32_t clientWidth, Frame::ClientCallback callback) {
  // FitFrame ends the growing at once, so widgets opened afterwards do not enlarge this frame.
  SetupFrame(frame, title, buttons, -1, -1, callback);
  FitFrame(frame, clientHeight, clientWidth);
}

void GrowFrameExtent(Frame& frame, std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width) {
  if (frame.growing == 0) return;
  // The extent never shrinks: at 100, a widget at y 90 with height 30 makes it 120, and one ending
  // at 80 changes nothing. The shape follows only in FitFrame.
  frame.clientHeight = ClampTo16(std::max<std::int32_t>(frame.clientHeight, y + height));
  frame.clientWidth = ClampTo16(std::max<std::int32_t>(frame.clientWidth, x + width));
}

void FitFrame(Frame& frame, std::int32_t clientHeight, std::int32_t clientWidth) {
  if (frame.open != 0) return;
  if (clientHeight == -1 || clientWidth == -1) {
    clientHeight = frame.clientHeight;
    clientWidth = frame.clientWidth;
  }
  SetShape(frame, FrameHeightFor(frame, clientHeight), FrameWidthFor(frame, clientWidth));
  SetClientArea(frame, clientHeight, clientWidth);
  ComputeVisibleRegions(frame);
  // Cleared before the title buttons are opened, so that GrowFrameExtent ignores them and they
  // cannot widen the client area.
  frame.growing = 0;
  if (frame.hasTitleBar != 0) OpenTitleButtons(frame);
}

std::int32_t TitleBarBesideText(const Frame& frame) {
  const LayoutMargins title = TitleMargins(frame);
  // DrawTitleText subtracts this same width, so the measured and the drawn title agree. Margins of
  // 4 and 4 with two 16 pixel buttons give 40.
  return title.left + title.right + frame.buttonCount * TitleIconSide(frame.titleFontSize);
}

std::int32_t ClientWidthForTitle(const Frame& frame) {
  if (frame.hasTitleBar == 0 || frame.frameTitle[0] == '\0') return 0;
  const LayoutMargins work = WorkMargins(frame);
  const std::int32_t bar = TextWidth(frame.frameTitle.data(), frame.titleFontSize) + TitleBarBesideText(frame);
  // FrameWidthFor adds the work margins back, so they come off here: text 150 plus 40 beside it,
  // less margins of 6 and 6, gives 178.
  return std::max(0, bar - work.left - work.right);
}

void UpdateFrameGeometry(Frame& frame) {
  // The rectangles are relative to the frame's corner.
  const Rect bounds = frame.Bounds();
  if (frame.hasTitleBar != 0) {
    CutLayoutCorners(frame, 0, 0, frame.titleBarHeight, bounds.width, frame.titleLayout);
  }
  CutLayoutCorners(frame, frame.titleBarHeight, 0, bounds.height - frame.titleBarHeight, bounds.width,
                              frame.workLayout);
}

void AddButtonRow(Frame& frame, std::span<Iactor* const> buttons, std::int32_t fontSize,
                  std::span<const ButtonRowEntry> entries) {
  if (frame.growing == 0) return;
  // Surplus buttons or entries on either side are ignored.
  const std::size_t count = std::min(buttons.size(), entries.size());
  if (count == 0) return;
  std::int32_t widest = 0;
  std::int32_t height = 0;
  auto entry = entries.begin();
  for (std::size_t i = 0; i < count; ++i, ++entry) {
    // The button must be set up before its bounds are read, as they supply the common size for the
    // second pass.
    Services().setupTextButton(*buttons[i], fontSize, entry->text, entry->value);
    widest = std::max<std::int32_t>(widest, buttons[i]->Bounds().width);
    height = std::max<std::int32_t>(height, buttons[i]->Bounds().height);
  }
  const auto n = static_cast<std::int32_t>(count);
  const std::int32_t sum = widest * n;
  // The spare width is shared by n + 1 gaps, the outer two included. Three buttons of 60 in a
  // client width of 300 leave 120, so each gap is 30 and they start at 30, 120 and 210. In an
  // empty client the width becomes 196 and the gaps 4.
  const std::int32_t width = std::max<std::int32_t>(frame.clientWidth, sum + 8 * (n - 1));
  const std::int32_t gap = (width - sum) / (n + 1);
  // Half of the division's remainder goes to the left, so the row stays centred to within a pixel.
  std::int32_t x = ((width - sum) % (n + 1)) / 2 + gap;
  // Read once before the loop: opening a button can grow clientHeight, and the next one would then
  // sit lower.
  const std::int32_t y = frame.clientHeight + 8;
  for (std::size_t i = 0; i < count; ++i) {
    SetIactorSize(*buttons[i], height, widest);
    OpenIactor(*buttons[i], &frame, y, x);
    x += widest + gap;
  }
  // Records only the width, so that the gap right of the last button is kept as well.
  GrowFrameExtent(frame, 0, 0, 0, width);
}

void PlaceFrameAtMouse(Frame& frame, bool towardsCentre) {
  kInputOutlets.pollInput();
  const Rect bounds = frame.Bounds();
  const auto place = [&](std::int32_t cursor, std::int32_t size, std::int32_t window) {
    std::int32_t value = cursor - size / 2;
    if (towardsCentre) {
      const std::int32_t centre = window / 2;
      // Halves the distance of the frame's near edge from the window's middle: cursor 900, size
      // 200 and window 1000 give 800, then 500 + 300 / 2 = 650.
      value = centre + (value - centre) / 2;
    }
    if (value < 0) value = 0;
    if (value + size > window) value = window - size;
    return value;
  };
  const std::int32_t y = place(CursorState.y, bounds.height, ScreenMetrics.clientHeight);
  const std::int32_t x = place(CursorState.x, bounds.width, ScreenMetrics.clientWidth);
  MoveIactor(frame, '=', y, '=', x, 0, 0, 0, 0);
}

void CentreFrame(Frame& frame) {
  const Rect bounds = frame.Bounds();
  MoveIactor(frame, '=', (ScreenMetrics.clientHeight - bounds.height) / 2, '=',
             (ScreenMetrics.clientWidth - bounds.width) / 2, 0, 0, 0, 0);
}

void DeferRedraw(Frame* frame) {
  // Calls nest, each needing its own ResumeRedraw. The count stops at 255 because a wrap to 0
  // would end the deferral.
  if (frame != nullptr && frame->redrawDeferral < 255) ++frame->redrawDeferral;
}

void ResumeRedraw(Frame* frame) {
  if (frame == nullptr || frame->redrawDeferral == 0) return;
  --frame->redrawDeferral;
  // Only the last resume recomputes the regions, and only for a shown frame.
  if (frame->redrawDeferral == 0 && frame->shown != 0) ComputeVisibleRegions(*frame);
}

void InvalidateFrame(Frame& frame) {
  // The visible part becomes dirty and each descendant is flagged, so the next update draws them
  // in full.
  frame.dirty.UnionRegion(frame.visible);
  if (!frame.dirty.IsEmpty()) ScreenUpdatePending = true;
  for (Iactor* m = WalkDescendants(frame, WalkStep::kFirst); m != nullptr;
       m = WalkDescendants(frame, WalkStep::kNext)) {
    m->flags |= kFullRedraw;
  }
}

ColourWord FrameBackColour(const Frame& frame) { return LayoutBackColour(frame.workLayout, 0); }
ColourWord FrameForeColour(const Frame& frame) { return LayoutForeColour(frame.workLayout, 0); }

void MoveFrame(Frame& frame, std::int32_t dy, std::int32_t dx, std::int32_t dh, std::int32_t dw) {
  const bool shown = frame.shown != 0;
  // The shadow's old place has to be invalidated before the shape changes; the new place follows
  // at the end.
  if (shown) InvalidateShadowArea(frame, false);
  const Rect bounds = frame.Bounds();
  frame.shape.SetRegionRect(bounds.top + dy, bounds.left + dx, std::max(0, bounds.height + dh),
                            std::max(0, bounds.width + dw));
  UpdateFrameGeometry(frame);
  frame.clientHeight = ClampTo16(frame.clientHeight + dh);
  frame.clientWidth = ClampTo16(frame.clientWidth + dw);
  for (auto& button : frame.buttons) {
    // Title buttons hang on the right edge, so they follow the change of width. The walk below
    // adds the move itself.
    if (button != nullptr && button->open != 0 && button->parent == &frame) button->shape.OffsetRegion(0, dw);
  }
  for (Iactor* m = WalkDescendants(frame, WalkStep::kFirst); m != nullptr;
       m = WalkDescendants(frame, WalkStep::kNext)) {
    m->shape.OffsetRegion(dy, dx);
  }
  if (dh != 0 || dw != 0) {
    if (frame.bitmap != nullptr) {
      // Freed first because AllocFrameBitmap returns the old canvas when the padded size is equal:
      // at 16 bits, widths 9 and 10 both pad to 10. A frame without a bitmap gets none here.
      FreeFrameBitmap(frame);
      AllocFrameBitmap(frame);
    }
    ComputeVisibleRegions(frame);
  } else {
    // A pure move leaves the pixels valid, so the whole frame is only queued for copying.
    frame.pendingScreen.UnionRectRegion(MakeRect(0, 0, bounds.height, bounds.width));
  }
  if (!shown) return;
  RecomposeScreen(false);
  InvalidateShadowArea(frame, false);
}

}  // namespace velto
