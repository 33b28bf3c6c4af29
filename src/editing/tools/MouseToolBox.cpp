/*
 * Runs one shared palette of tool symbols: it works out the grid and size, draws the cells with
 * optional info lines, and turns a click on a cell into a message to the owner.
 * SetMouseToolBoxTools comes first, since it closes the box, copies the tools and fixes the size
 * that PlaceMouseToolBox then uses to open or move it. A place is kept as an anchor code with
 * offsets; AnchorPosition turns it into screen coordinates and AnchorFromPosition turns a dropped
 * box back into a place.
 */
#include "editing/tools/MouseToolBox.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "controls/tracking/MouseTracking.h"
#include "editing/session/EditSession.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/events/EventQueue.h"
#include "gui/fonts/Font.h"
#include "gui/fonts/FontDrawing.h"
#include "gui/events/InputOutlets.h"
#include "gui/events/InputTests.h"
#include "gui/skin/Layout.h"
#include "gui/objects/IactorLayout.h"
#include "gui/canvas/Canvas.h"
#include "gui/screen/Screen.h"
#include "shell/panel/ControlPanel.h"
#include "shell/frames/MainFrames.h"
#include "shell/MainWindowParts.h"
#include "shell/ShellSettings.h"
#include "editing/session/EditingSettings.h"

namespace velto {
namespace {

// The info area is sized for this many letters of the small font, whatever the callbacks write, so
// the box keeps its size while the values change.
constexpr std::int32_t kInfoLetters = 16;

// Counts up to the first byte of 128 or more. A null list gives 0, and because the limit is tested
// before the byte is read, a list of kMaxTools entries needs no end byte.
std::int32_t CountTools(const std::uint8_t* tools) {
  std::int32_t n = 0;
  while (tools != nullptr && n < kMaxTools && tools[n] < 128) ++n;
  return n;
}

const Layout& InfoLayout() { return GetLayout(&EditingLayouts[kMouseToolBoxInfoLayout]); }

std::int32_t InfoWidth() {
  const Layout& layout = InfoLayout();
  return MarginOrNone(layout.leftMargin) + MarginOrNone(layout.rightMargin) + SmallLettersWidth(kInfoLetters);
}

std::int32_t InfoLines(bool yInfo, bool xInfo) { return (yInfo ? 1 : 0) + (xInfo ? 1 : 0); }

bool IsTop(FourCC code) { return code == kAnchorSoundTopLeft || code == kAnchorSoundTopRight ||
                                 code == kAnchorStructureTopLeft || code == kAnchorStructureTopRight; }
bool IsLeft(FourCC code) { return code == kAnchorSoundTopLeft || code == kAnchorSoundBottomLeft ||
                                  code == kAnchorStructureTopLeft || code == kAnchorStructureBottomLeft; }
bool IsSound(FourCC code) { return code == kAnchorSoundTopLeft || code == kAnchorSoundTopRight ||
                                   code == kAnchorSoundBottomLeft || code == kAnchorSoundBottomRight; }
bool IsStructure(FourCC code) { return code == kAnchorStructureTopLeft || code == kAnchorStructureTopRight ||
                                       code == kAnchorStructureBottomLeft || code == kAnchorStructureBottomRight; }

// The client corner the offsets of an anchor count from.
BoxPosition CornerOf(FourCC code, const Rect& frame, const Rect& client) {
  // The client rectangle is relative to its frame, so both offsets are added. With frame.top 100,
  // client.top 20 and a client height of 300, a top anchor counts from 120 and a bottom anchor
  // from 420; a box at 400 is then stored as -20 and follows the bottom edge when the frame grows.
  const std::int32_t top = frame.top + client.top + (IsTop(code) ? 0 : client.height);
  const std::int32_t left = frame.left + client.left + (IsLeft(code) ? 0 : client.width);
  return {top, left};
}

Rect ClientRectOf(const MainFrame& frame) {
  return MakeRect(frame.ClientOffsetY(), frame.ClientOffsetX(), frame.ClientHeight(), frame.ClientWidth());
}

}  // namespace

// With an info width the columns follow that width; without one the shapes are fixed and may leave
// cells empty, as 5 tools in 2 rows of 3 do. No tools give an empty grid of 0 by 0, which is why
// the loops over the cells test the columns before dividing.
ToolGrid ToolGridFor(std::int32_t n, std::int32_t infoWidth) {
  if (n <= 0) return {};
  if (infoWidth > 0) {
    ToolGrid grid;
    grid.columns = std::max(infoWidth / kToolCell, 1);  // a narrow info area still gets one column
    grid.rows = n / grid.columns;
    if (n % grid.columns != 0) {
      // A short remainder widens the grid instead of opening a nearly empty row. An info width of
      // 100 gives 5 columns: 11 tools leave 1 over, less than 5 / 2 = 2, so they become 6 columns
      // and 2 rows, while 13 tools leave 3 over and get a third row.
      if (n % grid.columns < grid.columns / 2) {
        ++grid.columns;
        grid.rows = (n + grid.columns - 1) / grid.columns;
      } else {
        ++grid.rows;
      }
    }
    return grid;
  }
  if (n <= 4) return {1, n};
  if (n <= 6) return {2, 3};
  if (n <= 8) return {2, 4};
  if (n == 9) return {3, 3};
  if (n == 10) return {2, 5};
  if (n <= 12) return {3, 4};
  if (n <= 15) return {3, 5};
  if (n == 16) return {4, 4};
  // Beyond 16 tools the width stays at four columns and the rows are rounded up: 17 tools need (17
  // + 3) / 4 = 5 rows.
  return {(n + 3) / 4, 4};
}

MouseToolBoxSize MouseToolBoxSizeFor(const std::uint8_t* tools, bool yInfo, bool xInfo) {
  const std::int32_t n = CountTools(tools);
  const std::int32_t lines = InfoLines(yInfo, xInfo);
  const std::int32_t infoWidth = lines > 0 ? InfoWidth() : 0;
  const ToolGrid grid = ToolGridFor(n, infoWidth);
  // Either part can be the wider one: a grid that gained a column, such as 6 * 18 = 108 pixels,
  // exceeds an info width of 100.
  MouseToolBoxSize size{grid.rows * kToolCell, std::max(grid.columns * kToolCell, infoWidth)};
  if (lines > 0) {
    const Layout& layout = InfoLayout();
    size.height += MarginOrNone(layout.topMargin) + MarginOrNone(layout.bottomMargin) + lines * FontHeight(kSmallFont);
  }
  return size;
}

BoxPosition AnchorPosition(const ToolBoxPlace& place, const AnchorFrames& f, std::int32_t height,
                           std::int32_t width) {
  const auto code = static_cast<FourCC>(place.mode);
  BoxPosition box;
  // Offsets of -1 and -1 on the panel anchor mean that no position is stored: the box is centred
  // on the panel's height, in the wider gap beside it.
  if (code == kAnchorControlPanel && place.top == -1 && place.left == -1) {
    const Rect& panel = f.controlPanel;
    box.top = panel.top + (panel.height - height) / 2;
    const std::int32_t leftRoom = panel.left;
    const std::int32_t rightRoom = f.screenWidth - (panel.left + panel.width);
    // For a screen 1000 wide, a panel from 100 to 600 and a box 60 wide, the right gap of 400
    // beats the left one of 100, so left becomes 600 + (400 - 60) / 2 = 770. Equal gaps choose the
    // right side.
    box.left = leftRoom > rightRoom ? (panel.left - width) / 2 : panel.left + panel.width + (rightRoom - width) / 2;
  } else if (code == kAnchorControlPanel) {
    box = {f.controlPanel.top + place.top, f.controlPanel.left + place.left};
  } else if (IsSound(code) || IsStructure(code)) {
    const BoxPosition corner = IsSound(code) ? CornerOf(code, f.soundFrame, f.soundClient)
                                             : CornerOf(code, f.structureFrame, f.structureClient);
    box = {corner.top + place.top, corner.left + place.left};
  }
  // A place saved on a larger screen (or left over from a broken setting)
  // would put the box where nobody can reach it: keep it on the screen.
  if (f.screenHeight > 0) box.top = std::clamp(box.top, 0, std::max(f.screenHeight - height, 0));
  // The inner std::max keeps the upper bound from going below 0 when the box is larger than the
  // screen, as std::clamp requires ordered bounds. A screen size of 0 skips the clamp.
  if (f.screenWidth > 0) box.left = std::clamp(box.left, 0, std::max(f.screenWidth - width, 0));
  return box;
}

// The centre of the box picks the frame, and the quarter of the frame it lies in picks the corner.
// The Sound Frame is tried first and so wins where the two frames overlap.
ToolBoxPlace AnchorFromPosition(BoxPosition box, const AnchorFrames& f, std::int32_t height, std::int32_t width) {
  const std::int32_t cy = box.top + height / 2, cx = box.left + width / 2;
  struct Candidate {
    const Rect* frame;
    const Rect* client;
    FourCC codes[4];  // TL, BL, TR, BR
  };
  const Candidate candidates[] = {
      {&f.soundFrame, &f.soundClient,
       {kAnchorSoundTopLeft, kAnchorSoundBottomLeft, kAnchorSoundTopRight, kAnchorSoundBottomRight}},
      {&f.structureFrame, &f.structureClient,
       {kAnchorStructureTopLeft, kAnchorStructureBottomLeft, kAnchorStructureTopRight, kAnchorStructureBottomRight}},
  };
  for (const Candidate& c : candidates) {
    // A frame without width cannot hold an anchor and is passed over.
    if (c.frame->width <= 0 || !c.frame->RectContains(cy, cx)) continue;
    const bool upper = cy < c.frame->top + c.frame->height / 2;
    const bool leftHalf = cx < c.frame->left + c.frame->width / 2;
    // The right half adds 2 and the lower half adds 1, matching the order of codes in Candidate: a
    // centre at the upper right gives index 2, the top right code.
    const FourCC code = c.codes[(leftHalf ? 0 : 2) + (upper ? 0 : 1)];
    const BoxPosition corner = CornerOf(code, *c.frame, *c.client);
    return {static_cast<std::int32_t>(code), box.top - corner.top, box.left - corner.left};
  }
  // A centre outside both frames is stored relative to the control panel.
  return {static_cast<std::int32_t>(kAnchorControlPanel), box.top - f.controlPanel.top,
          box.left - f.controlPanel.left};
}

// Takes the rectangles afresh on each call, so a stored place follows frames that were moved or
// resized. Without a screen canvas the screen size stays 0 and AnchorPosition does not clamp.
AnchorFrames CurrentAnchorFrames() {
  AnchorFrames f;
  f.controlPanel = TheControlPanel().Bounds();
  f.soundFrame = SoundFrame().Bounds();
  f.soundClient = ClientRectOf(SoundFrame());
  f.structureFrame = StructureFrame().Bounds();
  f.structureClient = ClientRectOf(StructureFrame());
  if (const Canvas* screen = ScreenCanvas(); screen != nullptr) {
    f.screenHeight = screen->Height();
    f.screenWidth = screen->Width();
  }
  return f;
}

MouseToolBox::MouseToolBox() { std::snprintf(className.data(), className.size(), "%s", "MouseToolBox"); }

MouseToolBox& TheMouseToolBox() {
  static MouseToolBox box;
  return box;
}

std::int32_t MouseToolBox::Draw(FourCC code) {
  // The owners' texts first: reading the mouse pumps input, which may close
  // the box (and free what it draws into) before a line is drawn.
  const bool infoShown = (xInfo != nullptr || yInfo != nullptr) && info.height > 0;
  // Zeroed, so a callback that writes nothing leaves an empty text. The callbacks are not told the
  // size: their text must fit 256 characters with its ending zero.
  std::array<std::array<char, 256>, 2> texts{};
  const std::pair<const char*, ToolInfoCallback> lines[] = {{"Y :", yInfo}, {"X :", xInfo}};
  for (std::size_t i = 0; i < texts.size() && infoShown; ++i) {
    if (lines[i].second != nullptr) lines[i].second(texts[i].data());
  }
  if (!IsOpen()) return 0;
  DrawFrame(*this, code);
  BeginIactorDraw(*this, true);
  for (std::int32_t i = 0; i < toolCount && grid.columns > 0; ++i) {
    // The extra pixel centres a 16-pixel symbol in its 18-pixel cell.
    DrawToolSymbol(i / grid.columns * kToolCell + 1, i % grid.columns * kToolCell + 1, tools[i],
                   static_cast<ColourWord>(-1));
  }
  if (infoShown) {
    const Layout& layout = InfoLayout();
    DrawLayout(layout, 0, info.top, info.left, info.height, info.width);
    std::int32_t y = info.top + MarginOrNone(layout.topMargin);
    const std::int32_t x = info.left + MarginOrNone(layout.leftMargin);
    // In the field's own text colour, merged over the field: a box of
    // another colour behind each text would patch the field.
    SetColours(layout.foreColours[0], kBlack);
    Canvas* canvas = CurrentCanvas();
    const auto mode = canvas != nullptr ? canvas->pen.copyMode : 0;
    if (canvas != nullptr) canvas->pen.copyMode = 1;
    // The value under the mouse above its position, each on a line of its own.
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // A missing callback is skipped before y advances, so a single info line sits at the top of
      // the area without a gap.
      if (lines[i].second == nullptr) continue;
      const char* text = texts[i].data();
      DrawSmallText(y, x, lines[i].first);
      // Right-aligned by its measured width. The text goes through "%s" so that a percent sign in
      // it is not read as a format.
      DrawSmallText(y, info.Right() - MarginOrNone(layout.rightMargin) - TextWidth(text, kSmallFont), "%s", text);
      y += FontHeight(kSmallFont);
    }
    // The canvas is shared with other drawing, so its former copy mode is put back.
    if (canvas != nullptr) canvas->pen.copyMode = mode;
  }
  EndIactorDraw(*this);
  return 0;
}

std::int32_t MouseToolBox::HandleEvent() {
  const InputEvent& event = CurrentEvent;
  // Forgetting the owner here keeps later clicks from sending messages to it.
  if (event.kind == kExit) {
    owner = nullptr;
    return kHandled;
  }
  if (event.kind == kDraw && event.subKind == kRedrawRequest) {
    if (xInfo == nullptr && yInfo == nullptr) return kNotHandled;
    PollLocalMouse(*this);
    // Redraw requests may come while the mouse rests; comparing with the last position limits the
    // drawing to real moves.
    if (MouseX() != lastMouseX || MouseY() != lastMouseY) {
      lastMouseX = MouseX();
      lastMouseY = MouseY();
      Draw(0);
    }
    return kHandled;
  }
  if (event.kind != kMouse || (IsLeftClick() == 0 && IsRightClick() == 0)) return HandleFrameEvent(*this);
  // The cells are laid out from the client's corner, so the client offset is taken off the mouse
  // position first.
  const std::int32_t y = MouseY() - ClientOffsetY(), x = MouseX() - ClientOffsetX();
  for (std::int32_t i = 0; i < toolCount && grid.columns > 0; ++i) {
    const Rect cell = MakeRect(i / grid.columns * kToolCell, i % grid.columns * kToolCell, kToolCell, kToolCell);
    if (!cell.RectContains(y, x)) continue;
    if (owner != nullptr) SendEvent(*owner, kMouseToolMessage, kMouseToolChosen, tools[i]);
    // A box opened at the mouse goes to its stored place once a tool is chosen. Passing false also
    // clears returnToAnchor, so later choices leave the box where it is.
    if (returnToAnchor) PlaceMouseToolBox(place, false);
    return kHandled;
  }
  // A click beside the cells drags the whole box. The new position is written through the place
  // pointer into the caller's own record, which must therefore outlive the box's use of it.
  DragIactor(*this);
  if (place != nullptr) {
    const Rect b = Bounds();
    *place = AnchorFromPosition({b.top, b.left}, CurrentAnchorFrames(), b.height, b.width);
  }
  return kHandled;
}

// Prepares the box without opening it. The owner is set only after CloseIactor, because an exit
// event handled by the box clears it.
void SetMouseToolBoxTools(Iactor* owner, const std::uint8_t* tools, ToolInfoCallback yInfo, ToolInfoCallback xInfo) {
  MouseToolBox& box = TheMouseToolBox();
  CloseIactor(box);
  box.owner = owner;
  box.toolCount = CountTools(tools);
  // The list is copied, so the caller's array need not stay alive afterwards.
  std::copy_n(tools, box.toolCount, box.tools);
  box.yInfo = yInfo;
  box.xInfo = xInfo;
  const std::int32_t lines = InfoLines(yInfo != nullptr, xInfo != nullptr);
  box.grid = ToolGridFor(box.toolCount, lines > 0 ? InfoWidth() : 0);
  if (box.toolCount == 0 && lines == 0) return;
  const MouseToolBoxSize size = MouseToolBoxSizeFor(tools, yInfo != nullptr, xInfo != nullptr);
  // The info area takes the height left below the tools: with 2 rows it starts at 36.
  box.info = lines > 0 ? MakeRect(box.grid.rows * kToolCell, 0, size.height - box.grid.rows * kToolCell, size.width)
                       : Rect{};
  box.workLayout = &EditingLayouts[kMouseToolBoxLayout];
  SetupFrame(box, nullptr, nullptr, size.height, size.width, nullptr);
  box.flags = (box.flags | kRedrawAlways) & ~kFocusOnClick;
  SetTitleText(box, "This is the Mouse Tool Box");
  SetHelpKeyText(box, "MouseToolBox");
}

// Needs the size set up by SetMouseToolBoxTools, since both ways of placing use the box's bounds.
// The place is stored even when opening at the mouse, as HandleEvent returns the box there after a
// choice.
void PlaceMouseToolBox(ToolBoxPlace* place, bool atMouse) {
  MouseToolBox& box = TheMouseToolBox();
  box.place = place;
  box.returnToAnchor = atMouse;
  const Rect b = box.Bounds();
  BoxPosition at;
  if (atMouse) {
    // Half the size is taken off so that the box opens centred under the mouse.
    at = {CursorState.y - b.height / 2, CursorState.x - b.width / 2};
  } else if (place != nullptr) {
    at = AnchorPosition(*place, CurrentAnchorFrames(), b.height, b.width);
  }
  if (box.IsOpen()) {
    MoveIactor(box, '=', at.top, '=', at.left, 0, 0, 0, 0);
  } else {
    OpenIactor(box, nullptr, at.top, at.left);
  }
  ShowIactor(box, true, true);
}

void OpenMouseToolBox(Iactor* owner, const std::uint8_t* tools, ToolBoxPlace* place, ToolInfoCallback yInfo,
                      ToolInfoCallback xInfo, bool atMouse) {
  SetMouseToolBoxTools(owner, tools, yInfo, xInfo);
  PlaceMouseToolBox(place, atMouse);
}

void CloseMouseToolBox() {
  MouseToolBox& box = TheMouseToolBox();
  CloseIactor(box);
  box.owner = nullptr;
}

void HideMouseToolBox() { HideIactor(TheMouseToolBox(), true, true); }

Iactor* MouseToolBoxOwner() { return TheMouseToolBox().owner; }

// Addresses the editor hosted in the Structure Frame, not the box's owner, so it works without the
// box; with no open editor it does nothing.
void SwitchToolHand() {
  Iactor* editor = StructureFrameHost().editor;
  if (editor != nullptr && editor->IsOpen()) SendEvent(*editor, kMouseToolMessage, kMouseToolSwitchHand);
}

}  // namespace velto
