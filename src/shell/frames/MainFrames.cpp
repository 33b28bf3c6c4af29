/*
 * Runs the two main frames: it places them, swaps the window each one hosts, draws them and passes
 * events on to that window. The hosted window and its code live in the MainFrameHost that Host()
 * returns, and most steps here read or change that record. Opening a window goes through
 * PrepareFrameForWindow, which closes the old one and rebuilds the buttons, and then ShowInFrame,
 * which centres and opens the new one. Title-bar clicks and drags lead to ArrangeMainWindow, which
 * comes back through PlaceMainFrame with the new heights.
 */
#include "shell/frames/MainFrames.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "controls/tracking/MouseTracking.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/fonts/Font.h"
#include "gui/objects/IactorLayout.h"
#include "gui/events/InputTests.h"
#include "gui/objects/ObjectInputTests.h"
#include "gui/skin/Layout.h"
#include "gui/objects/ObjectNotices.h"
#include "gui/fonts/TextInRect.h"
#include "kernel/text/Text.h"
#include "model/objects/SoundObjectSeams.h"
#include "shell/commands/ShellCommands.h"
#include "shell/ShellSettings.h"
#include "shell/UserFunctions.h"

namespace velto {
namespace {

// Floor division: a window larger than its room overlaps it equally.
std::int32_t FloorHalf(std::int32_t value) { return value >= 0 ? value / 2 : -((-value + 1) / 2); }

const Layout& LayoutOf(const std::int32_t* reference) { return GetLayout(reference); }

std::int32_t VerticalMargins(const Layout& layout) {
  return MarginOrNone(layout.topMargin) + MarginOrNone(layout.bottomMargin);
}
std::int32_t HorizontalMargins(const Layout& layout) {
  return MarginOrNone(layout.leftMargin) + MarginOrNone(layout.rightMargin);
}

// Black or white, whichever stands out on the colour.
ColourWord ContrastingTextColour(ColourWord back) {
  // The weights add up to 1000, so the limit stands for a grey of 128. Pure red gives 255 * 299 =
  // 76245 and gets white text, pure green 149685 and gets black.
  const std::int32_t brightness = RedOf(back) * 299 + GreenOf(back) * 587 + BlueOf(back) * 114;
  return brightness > 128 * 1000 ? kBlack : kWhite;
}

// Counts either frame, and whatever lies inside it, not just the frame that was clicked.
bool FocusInMainFrame() {
  if (FocusIactor == nullptr) return false;
  for (const MainFrame* frame : {&SoundFrame(), &StructureFrame()}) {
    if (FocusIactor == frame || IsDescendantOf(*FocusIactor, frame)) return true;
  }
  return false;
}

// Without an open hosted window the frame itself takes the focus, so the keyboard is not left
// without a receiver.
void FocusHostedWindow(MainFrame& frame) {
  Iactor* window = frame.Host().editor;
  SetFocus(window != nullptr && window->IsOpen() ? *window : static_cast<Iactor&>(frame), true);
}

void CloseBar(ButtonBar& bar) {
  if (bar.IsOpen()) CloseIactor(bar);
  bar.barButtonCount = 0;
}

}  // namespace

// Keeps pointers into ShellLayouts, not resolved layouts; GetLayout looks them up again at each
// use.
MainFrame::MainFrame(bool sound) : sound_(sound) {
  SetTitleText(*this, "");
  titleLayout = &ShellLayouts[sound ? kSoundFrameTitleLayout : kStructureFrameTitleLayout];
  workLayout = &ShellLayouts[sound ? kSoundFrameWorkLayout : kStructureFrameWorkLayout];
  menuBar.layoutReference = &ShellLayouts[kMainFrameMenuContourLayout];
  windowBar.layoutReference = &ShellLayouts[kMainFrameMenuContourLayout];
  menuBar.barCallback = HandleFrameMenuButton;
  windowBar.barCallback = HandleFrameWindowButton;
}

// The record lies outside the frame, so a change made through this reference is seen by everyone
// who shares it.
MainFrameHost& MainFrame::Host() const { return sound_ ? SoundFrameHost() : StructureFrameHost(); }

MainFrame& SoundFrame() {
  static MainFrame frame(true);
  return frame;
}

MainFrame& StructureFrame() {
  static MainFrame frame(false);
  return frame;
}

// Height and width are outer sizes; title bar and margins come off to give the client size, never
// below 0. A height of 300 with a title bar of 20 and margins of 4 leaves 276.
void PlaceMainFrame(MainFrame& frame, std::int32_t top, std::int32_t left, std::int32_t height, std::int32_t width) {
  // The width may be new, so the gap between the buttons has to be worked out again at the next
  // build.
  frame.buttonGap = -1;
  const Layout& work = LayoutOf(frame.workLayout);
  if (frame.IsOpen()) {
    const std::int32_t clientHeight = std::max(0, height - frame.titleBarHeight - VerticalMargins(work));
    const std::int32_t clientWidth = std::max(0, width - HorizontalMargins(work));
    MoveIactor(frame, '=', top, '=', left, '=', clientHeight, '=', clientWidth);
    if (Iactor* window = frame.Host().editor; window != nullptr && window->IsOpen()) {
      SendEvent(*window, kFrameNotice, kResized);
    }
    // PlaceOrHide may have hidden the frame earlier, so moving it is not enough.
    ShowIactor(frame, true, false);
    return;
  }
  std::snprintf(frame.className.data(), frame.className.size(), "VLTMainFrame");
  frame.castsShadow = 0;
  SetupFrame(frame, "", nullptr, -1, -1, nullptr);
  // Worked out after SetupFrame, so that the title bar height counted here is the one the frame
  // has once it is set up.
  const std::int32_t clientHeight = std::max(0, height - frame.titleBarHeight - VerticalMargins(work));
  FitFrame(frame, clientHeight, std::max(0, width - HorizontalMargins(work)));
  OpenIactor(frame, nullptr, top, left);
  // HandleEvent relies on both flags: polls let it pick up a lost focus, notices are handed on to
  // the hosted window.
  frame.flags |= kTakesPoll | kTakesNotices;
}

// The room starts below the button row and is cut only when cap is set. A client height of 400
// under a row of 30 leaves 370, or 192 when capped.
Rect ClientRoom(std::int32_t buttonRowHeight, std::int32_t clientHeight, std::int32_t clientWidth, bool cap) {
  const std::int32_t top = std::max(buttonRowHeight, 0);
  std::int32_t height = clientHeight - top;
  if (cap && height > kCappedClientHeight) height = kCappedClientHeight;
  return MakeRect(top, 0, height, clientWidth);
}

Rect GetFrameClientRect(const MainFrame& frame, bool cap) {
  return ClientRoom(frame.buttonRowHeight, frame.clientHeight, frame.clientWidth, cap);
}

// A window of 201 in a room of 192 differs by -9, which halves to -5, so it starts 5 pixels above
// the room.
FramePlace CentredInRoom(const Rect& room, std::int32_t height, std::int32_t width) {
  return {room.top + FloorHalf(room.height - height), room.left + FloorHalf(room.width - width)};
}

// The window must have its final size beforehand, because its bounds decide where it is centred.
void ShowInFrame(MainFrame& frame, FourCC clientCode, const char* title, Iactor& window, bool show) {
  MainFrameHost& host = frame.Host();
  // Does nothing after PrepareFrameForWindow, which has emptied the host. Otherwise this also
  // closes the button bars and sets the row height to 0, and the new window opens without a button
  // row.
  if (host.editor != nullptr) CloseFrameClient(frame);
  host.editorCode = clientCode;
  if (frame.IsOpen()) {
    DrawTitleBar(frame, title != nullptr ? title : "Main Area");
  } else {
    // A closed frame cannot draw yet, so the title is only stored.
    StrCopy(title != nullptr ? title : "Main Area", frame.frameTitle.data(), kFrameTitleCapacity - 1);
  }
  // Recorded before opening, so that code running during the opening already finds the window
  // through Host().
  host.editor = &window;
  const Rect room = GetFrameClientRect(frame, false);
  const Rect size = window.Bounds();
  const FramePlace place = CentredInRoom(room, size.height, size.width);
  OpenIactor(window, &frame, place.top, place.left);
  if (!show) return;
  ShowIactor(window, true, false);
  SetFocus(window, true);
}

void CloseFrameClient(MainFrame& frame) {
  MainFrameHost& host = frame.Host();
  // A window may host another while it closes (the Play Room's jam take
  // opens the composer): the frame lets go of each window before it hears
  // goodbye, so such a newcomer is hosted, and closed in its turn, instead
  // of being left open outside the frame. Bounded, should windows keep
  // opening one another.
  constexpr int kMostRounds = 8;
  for (int round = 0; round < kMostRounds && host.editor != nullptr; ++round) {
    Iactor& window = *host.editor;
    // Remembers what was closed; if several rounds run, the last window closed is the one that
    // stays.
    frame.previousClientCode = host.editorCode;
    frame.previousClient = host.editor;
    host = MainFrameHost{};
    if (window.IsOpen()) {
      SendEvent(window, kByeEvent, kByeEvent);
      CloseIactor(window);
    }
  }
  CloseBar(frame.menuBar);
  CloseBar(frame.windowBar);
  frame.menuButtonCount = 0;
  frame.windowButtonCount = 0;
  // From here until the buttons are rebuilt, GetFrameClientRect returns the whole client area.
  frame.buttonRowHeight = 0;
}

bool FrameHostsOneOf(const MainFrame& frame, std::initializer_list<FourCC> codes) {
  const FourCC hosted = frame.Host().editorCode;
  return std::any_of(codes.begin(), codes.end(), [hosted](FourCC code) { return code == hosted; });
}

// Relies on the toggle in ComputeArrangement: as the split is unequal, asking to enlarge this
// frame gives the equal split.
void RestoreMinimisedFrame(MainFrame& frame) {
  if (frame.state != kFrameMinimised) return;
  ArrangeMainWindow(frame.IsSoundFrame() ? kArrangeSound : kArrangeStructure);
}

// The order matters. Closing clears the old bars, restoring gives the frame its final size, the
// buttons are then built for that size, and only then is the row height known that the room
// depends on.
Rect PrepareFrameForWindow(MainFrame& frame, bool cap) {
  CloseFrameClient(frame);
  RestoreMinimisedFrame(frame);
  if (frame.IsSoundFrame()) {
    SetSoundFrameButtons();
  } else {
    SetStructureFrameButtons();
  }
  return GetFrameClientRect(frame, cap);
}

// A code that matches no button unlights them all, just as 0 does. Buttons that are not open
// change their state without being redrawn.
void SetFrameButton(MainFrame& frame, FourCC buttonCode) {
  for (std::int32_t i = 0; i < frame.windowButtonCount; ++i) {
    Button& button = frame.windowBar.buttons[static_cast<std::size_t>(i)];
    button.state = buttonCode != 0 && static_cast<FourCC>(button.code) == buttonCode ? kByteOn : 0;
    if (button.IsOpen()) RedrawButton(button);
  }
}

namespace {

// Follows the hosting steps but leaves a minimised frame minimised, since emptying a frame is no
// reason to give it more room.
void ShowEmptyContent(MainFrame& frame, FourCC code, const char* title) {
  if (!frame.IsOpen()) return;
  CloseFrameClient(frame);
  if (frame.IsSoundFrame()) {
    SetSoundFrameButtons();
  } else {
    SetStructureFrameButtons();
  }
  // The empty client takes no space, so what shows is the frame's own background.
  SetIactorSize(frame.emptyClient, 0, 0);
  ShowInFrame(frame, code, title, frame.emptyClient, true);
  SetFrameButton(frame, 0);
  // The bars were shown without working out what of the frame each covers
  // (no hosted window does it here, as an editor's opening does): without
  // this the bars own no visible part and the frame paints its bare row
  // over them.
  ComputeVisibleRegions(frame);
  InvalidateIactor(frame, false);
}

}  // namespace

void ClearSoundFrame() { ShowEmptyContent(SoundFrame(), kEmptySoundFrame, "Sound Frame"); }
void ClearStructureFrame() { ShowEmptyContent(StructureFrame(), kEmptyStructureFrame, "Structure Frame"); }

// The functions look the frames up when they are called, so they report the state of that moment
// and not the one at the time of this call.
void MainFramesForSoundObjects(SoundObjectSeams& seams) {
  // The Sound Frame reduced to its title bar and buttons has no room to show
  // an editor, so the focus player opens none there.
  seams.shell.layoutIsMini = [] { return SoundFrame().state == kFrameMinimised; };
  seams.shell.soundFrameEditor = [] { return SoundFrameHost().editorCode; };
  seams.shell.focusInSoundFrame = [] {
    const MainFrameHost* host = nullptr;
    // The focused editor must also belong to the Sound Frame's host; focus in the Structure Frame
    // gives false.
    return FocusedHostedEditor(&host) != nullptr && host == &SoundFrameHost();
  };
  seams.shell.clearSoundFrame = ClearSoundFrame;
  seams.shell.clearStructureFrame = ClearStructureFrame;
}

// Paints over the bar without changing the stored title, which is why a null text can bring the
// title back.
void DrawFrameTitleText(MainFrame& frame, const char* text) {
  if (!frame.IsOpen()) return;
  if (text == nullptr) {
    DrawTitleBar(frame, nullptr);
    return;
  }
  const Rect bar = MakeRect(0, 0, frame.titleBarHeight, frame.Bounds().width);
  const Layout& layout = GetLayout(&ShellLayouts[kStructureFrameTitleLayout]);
  BeginIactorDraw(frame, false);
  ClipToRect(bar);
  DrawLayout(layout, 1, bar.top, bar.left, bar.height, bar.width);
  // A layout without a back colour counts as black, which makes the text white.
  const ColourWord back = layout.backColours[0] == kColourNotGiven ? kBlack : layout.backColours[0];
  SetColours(ContrastingTextColour(back), back);
  DrawTextInRect(bar, -1, text, kAlignCentre, kAlignCentre, 0);
  EndIactorDraw(frame);
}

// Moves of 3 and -3 still count as a click, while 4 in one direction is a drag.
bool IsTitleDrag(std::int32_t dy, std::int32_t dx) { return std::abs(dy) > 3 || std::abs(dx) > 3; }

std::int32_t SnappedLeft(std::int32_t left) { return left >= -8 && left <= 8 ? 0 : left; }

// The room is relative to the client area, so the client offsets turn it into frame coordinates.
// The main area is filled last, over the work layout.
std::int32_t MainFrame::Draw(FourCC) {
  const Rect bounds = Bounds();
  BeginIactorDraw(*this, false);
  DrawTitleBar(*this, nullptr);
  Rect room = GetFrameClientRect(*this, false);
  room.top += clientOffsetY;
  room.left += clientOffsetX;
  DrawLayout(GetLayout(workLayout), 0, titleBarHeight, 0, bounds.height - titleBarHeight, bounds.width);
  FillRect(room.top, room.left, room.height, room.width, ShellColours[kMainAreaColor]);
  EndIactorDraw(*this);
  return 0;
}

void MainFrame::HandleTitleClick() {
  const Rect bounds = Bounds();
  std::int32_t dy = bounds.top;
  std::int32_t dx = bounds.left;
  // The two values go in as the starting place and come back as the distance moved.
  DragRectangle(dy, dx, bounds.height, bounds.width, nullptr);
  if (IsTitleDrag(dy, dx)) {
    // Top moves by the distance, left is set outright so that it can snap. The move has to come
    // before ReorderAfterDrag, which reads the order from the tops and then replaces the dropped
    // top with the arranged one.
    MoveIactor(*this, '+', dy, '=', SnappedLeft(bounds.left + dx), 0, 0, 0, 0);
    FocusHostedWindow(*this);
    ReorderAfterDrag();
    InvalidateAll();
    return;
  }
  Iactor* window = Host().editor;
  const bool canMaximise =
      window != nullptr && window->IsOpen() && window->Query(kQueryCan, static_cast<std::int32_t>(kQueryMaximise), 0, 0, 0) != 0;
  // An unequal split can be undone whatever the hosted window says; enlarging needs a window that
  // answers that it can. Without the focus in a main frame, the click only brings it here.
  if (FocusInMainFrame() && (state != kFrameEqual || canMaximise)) {
    ArrangeMainWindow(sound_ ? kArrangeSound : kArrangeStructure);
  }
  KickIactor(*this);
  FocusHostedWindow(*this);
}

// Clicks in the client area are left unhandled for others, while those on the border are
// swallowed. The ranges exclude their end: an offset of 24 and a height of 276 cover rows 24 to
// 299.
std::int32_t MainFrame::HandleClick() {
  ToLocalMouse(*this);
  const std::int32_t y = CurrentEvent.mouse.localY;
  const std::int32_t x = CurrentEvent.mouse.localX;
  const bool inClient = y >= clientOffsetY && y < clientOffsetY + clientHeight && x >= clientOffsetX &&
                        x < clientOffsetX + clientWidth;
  if (inClient) return kNotHandled;
  if (y >= 0 && y < titleBarHeight) HandleTitleClick();
  return kHandled;
}

// The order of the tests is the priority: notices, menu commands, global keys, clicks, then polls
// and layout changes.
std::int32_t MainFrame::HandleEvent() {
  if (CurrentObjectNotice() != nullptr) {
    // Notices go to frames only: the frame hands them on to the window it
    // hosts when that window asked for them (to its handler alone, since
    // what the window leaves would come back here).
    Iactor* window = Host().editor;
    if (window != nullptr && window->IsOpen() && (window->flags & kTakesNotices) != 0) window->HandleEvent();
    return kHandled;
  }
  if (CurrentEvent.kind == kMenu) {
    const auto code = static_cast<FourCC>(CurrentEvent.subKind);
    // User functions come first, so a hosted window sees only the menu codes that are not
    // registered as one.
    if (FindUserFunc(code) != nullptr) {
      RunUserFunc(code);
    } else if (Iactor* window = Host().editor; window != nullptr && window->IsOpen()) {
      DispatchToIactor(*window);
    }
    return kHandled;
  }
  if (HandleGlobalKey() != 0) return kHandled;
  if (IsClickOnIactor(*this) != 0) return HandleClick();
  if (CurrentEvent.kind == kPoll) {
    // Takes the focus only when nobody has it, so a poll does not pull it away from another
    // window.
    if (FocusIactor == nullptr) FocusHostedWindow(*this);
    return kHandled;
  }
  if (CurrentEvent.kind == kEditLayout) {
    // Changed layouts can mean other margins and title heights, so the parts are placed again with
    // their states kept.
    ArrangeMainWindow(kArrangeReset);
    return kHandled;
  }
  return kNotHandled;
}

}  // namespace velto
