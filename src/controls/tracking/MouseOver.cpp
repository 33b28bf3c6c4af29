/*
 * Opens, draws and closes a small window with an object's title, and a help button when the object
 * has a help key. ShowMouseOver copies the title, works out size and place, and opens the tip.
 * From then on events drive it: a poll goes to ClosedOnPoll, which compares the cursor with the
 * opening position and the tick count with tip.time, and a click or the help button closes it as
 * well. One shared tip is made on first use and reached through the seam that TipsForIactors
 * fills.
 */
#include "controls/tracking/MouseOver.h"

#include <algorithm>
#include <memory>

#include "controls/ControlBasics.h"
#include "controls/text/Help.h"
#include "controls/widgets/ProgramWidgets.h"
#include "gui/objects/IactorLayout.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/events/InputOutlets.h"
#include "gui/objects/IactorSeams.h"
#include "gui/events/InputTests.h"
#include "gui/skin/Picture.h"
#include "gui/skin/SkinResources.h"
#include "gui/fonts/TextInRect.h"
#include "gui/window/MainWindow.h"
#include "kernel/base/OsClock.h"
#include "kernel/system/ScreenMetrics.h"

namespace velto {
namespace {

constexpr std::uint32_t kTipLingerMs = 1000;
std::unique_ptr<MouseOver> mouseOver;

const Layout& TipLayout() { return GetLayout(LayoutSetting(kMouseOverHelpLayout)); }

bool HasHelpKey(const MouseOver& tip) { return tip.subject != nullptr && tip.subject->helpKey[0] != '\0'; }

void CloseTip(MouseOver& tip) {
  if (tip.IsOpen()) CloseIactor(tip);
}

bool IsMouseOverClickEvent() {
  return CurrentEvent.kind == kMouse && (CurrentEvent.subKind == kLeftClick || CurrentEvent.subKind == kRightClick);
}

bool MouseOnTip(const MouseOver& tip) {
  return HitTest(tip, CursorState.y, CursorState.x) != 0 ||
         (tip.helpButton.IsOpen() && HitTest(tip.helpButton, CursorState.y, CursorState.x) != 0);
}

bool AnyObjectUnderMouse() {
  for (const Iactor* o = OpenList; o != nullptr; o = o->openListNext) {
    if (HitTest(*o, CursorState.y, CursorState.x) != 0) return true;
  }
  return false;
}

// The POLL of an open tip: true when it closed.
bool ClosedOnPoll(MouseOver& tip) {
  PollInput();
  const std::int32_t y = CursorState.y, x = CursorState.x;
  // The first movement decides. Up or left closes the tip; down or right restarts the linger time.
  // Opened at (100, 100), a move to (99, 105) closes it, while (103, 100) keeps it as long as some
  // open object lies under the mouse.
  if (tip.justOpened != 0 && (y != tip.openY || x != tip.openX)) {
    if (y < tip.openY || x < tip.openX) {
      CloseTip(tip);
      return true;
    }
    tip.justOpened = 0;
    tip.time = TickCount();
  }
  const bool lingered = TickCount() - tip.time >= kTipLingerMs;
  // With no open object under the mouse the tip goes at once; over another object it stays until
  // the linger time is up.
  if (!AnyObjectUnderMouse() || (!MouseOnTip(tip) && lingered)) {
    CloseTip(tip);
    return true;
  }
  return false;
}

}  // namespace

MouseOver::MouseOver() {
  SetClassName(*this, "MouseOver");
  flags |= kTakesPoll | kTakesMove;
  helpButton.flags |= kTakesPoll | kTakesMove;
  alwaysInFront = kByteOn;
  castsShadow = 0;
}

std::int32_t MouseOver::Draw(FourCC /*code*/) {
  BeginIactorDraw(*this, false);
  const Layout& layout = TipLayout();
  const Rect bounds = Bounds();
  DrawLayout(layout, 0, 0, 0, bounds.height, bounds.width);
  SetColours(kPenForeColour, LayoutBack(layout, 0));
  if (Canvas* canvas = CurrentCanvas()) canvas->pen.copyMode = 1;
  DrawTextInRect(MakeRect(0, layout.leftMargin, bounds.height, bounds.width - layout.leftMargin), kSmallFont,
                 text.data(), kAlignCentre, kAlignLeft, 0);
  // The mode stays in the canvas's pen, so it is set back for whatever is drawn next.
  if (Canvas* canvas = CurrentCanvas()) canvas->pen.copyMode = 0;
  EndIactorDraw(*this);
  return 0;
}

std::int32_t MouseOver::HandleEvent() {
  if (CurrentEvent.kind == kMouse && CurrentEvent.subKind == kEnter) {
    justOpened = 0;
    // A time of 0 makes the linger test true once the tick count has reached 1000, so the tip then
    // closes at the first poll that finds the mouse off it and its button.
    time = 0;
    return kHandled;
  }
  if (IsButtonEvent(static_cast<std::int32_t>(kHelpButtonCode)) != 0) {
    // Copied before CloseTip, so ShowDocs does not depend on the subject once the tip is closed.
    std::array<char, 32> key{};
    if (subject != nullptr) key = subject->helpKey;
    CloseTip(*this);
    ShowDocs(key.data());
    return kHandled;
  }
  if (IsMouseOverClickEvent()) {
    CloseTip(*this);
    return kHandled;
  }
  if (CurrentEvent.kind == kPoll) return ClosedOnPoll(*this) ? -1 : 0;
  return kNotHandled;
}

// An open tip is closed first, so one MouseOver can serve object after object; an object without a
// title leaves an open tip alone. The title is copied, but subject stays a pointer that is read
// again for the help key, so the object must outlive the open tip.
void ShowMouseOver(MouseOver& tip, Iactor& object, std::int32_t y, std::int32_t x) {
  if (object.title[0] == '\0') return;
  CloseTip(tip);
  tip.subject = &object;
  tip.text = object.title;
  tip.justOpened = kByteOn;
  tip.time = TickCount();
  // Polled just before the position is stored, so that ClosedOnPoll measures movement from the
  // moment of opening.
  PollInput();
  tip.openY = CursorState.y;
  tip.openX = CursorState.x;
  const Layout& layout = TipLayout();
  const std::int32_t lineHeight = layout.topMargin + FontHeight(kSmallFont) + layout.bottomMargin;
  const std::int32_t textWidth = layout.leftMargin + TextWidth(tip.text.data(), kSmallFont) + layout.rightMargin;
  const std::int32_t py = y == -1 ? CursorState.y : y, px = x == -1 ? CursorState.x : x;
  std::int32_t height = lineHeight, width = textWidth, top = py + 8, left = px + 8;
  const bool withHelp = HasHelpKey(tip);
  if (withHelp) {
    SetupPictureButton(tip.helpButton, &SkinPictureOf(kMouseOverHelpButton), static_cast<std::int32_t>(kHelpButtonCode));
    const Rect button = tip.helpButton.Bounds();
    height = std::max<std::int32_t>(button.height, lineHeight);
    width = textWidth + button.width + 8;
    top = py - height / 2;
    // Puts the tip's right edge rightMargin plus an eighth of the button's width to the right of
    // px: 6 pixels for a margin of 4 and a button 16 wide. The point thus lies at the button's end
    // of the tip unless the clamp below shifts it.
    left = px - (width - layout.rightMargin - button.width / 8);
  }
  // Kept inside the window's client area, where the frames live.
  const Rect place = MakeRect(std::clamp(top, 0, std::max(0, ScreenMetrics.clientHeight - height)),
                              std::clamp(left, 0, std::max(0, ScreenMetrics.clientWidth - width)), height, width);
  tip.workLayout = LayoutSetting(kMouseOverHelpLayout);
  // The sizes above are the whole tip's, its layout's margins included; the
  // frame adds the margins it takes from the same layout around its client.
  const LayoutMargins margins = LayoutMarginsOf(tip.workLayout);
  const std::int32_t clientHeight = height - margins.top - margins.bottom;
  const std::int32_t clientWidth = width - margins.left - margins.right;
  SetupFrameSized(tip, nullptr, nullptr, clientHeight, clientWidth, nullptr);
  if (withHelp) {
    const Rect button = tip.helpButton.Bounds();
    // Centred on the whole height, then moved up by the top margin because the position counts
    // from the client area: height 24, button 16 and margin 3 give 1.
    OpenIactor(tip.helpButton, &tip, (height - button.height) / 2 - margins.top, clientWidth - button.width);
  }
  OpenIactor(tip, nullptr, place.top, place.left);
  ShowIactor(tip, true, true);
}

MouseOver& TheMouseOver() {
  if (mouseOver == nullptr) mouseOver = std::make_unique<MouseOver>();
  return *mouseOver;
}

// References from TheMouseOver end here; its next call makes a new tip.
void DestroyTipWidgets() { mouseOver.reset(); }

void TipsForIactors(IactorSeams& seams) {
  // The shared tip is looked up at each call, so the seam still works after DestroyTipWidgets.
  seams.widgets.showMouseOver = [](Iactor& object) { ShowMouseOver(TheMouseOver(), object, -1, -1); };
}

}  // namespace velto
