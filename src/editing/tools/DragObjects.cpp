// The shared drag loop of the structure editors, its outlines and its
// status text.
#include "editing/tools/DragObjects.h"

#include <cstdlib>

#include "controls/tracking/MouseTracking.h"
#include "editing/session/EditSession.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/events/EventQueue.h"
#include "gui/objects/Iactor.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputOutlets.h"
#include "gui/screen/Screen.h"
#include "kernel/text/Number.h"
#include "model/objects/Event.h"
#include "model/base/ObjectHeader.h"
#include "model/objects/Part.h"
#include "shell/frames/MainFrames.h"
#include "shell/fields/PositionText.h"
#include "shell/ShellSettings.h"
#include "editing/session/EditingSettings.h"

namespace velto {
namespace {

// Runs a mouse drag of the selected objects in a list, showing an outline for each and a line of
// text about the move. DragSelectedObjects repeats the snap callback, the clamping, the redrawing
// and the status callback until the buttons are up. Callbacks take no drag state as arguments:
// offsets, limits and selection facts pass through the one context from TheDragContext.
// DragStatusText reads that context, works out the first object's position and has DragStatusLine
// build the text for the frame title. The objects themselves are not moved here; the final offsets
// stay in the context.
bool Held() { return CursorState.buttons != 0; }

// Erasing and drawing share this walk, so an erase must be given the offsets of the last draw, or
// the callback yields other rectangles and old outlines remain on screen.
void ForEachSelected(ObjectHeader* first, const DragContext& context, DragOutlineCallback outline,
                     const Iactor& editor, std::int32_t dv, std::int32_t dh, bool draw) {
  for (ObjectHeader* o = first; o != nullptr; o = o->next) {
    if (!o->IsSelected()) continue;
    std::int32_t top = 0, left = 0, bottom = 0, right = 0;
    outline(o, dv, dh, top, left, bottom, right);
    DrawDragOutline(editor, top, left, bottom, right, draw);
  }
  (void)context;
}

// The converter takes a pointer; it gets this function's own copy, so the caller's number cannot
// change.
std::string PositionText(char kind, std::int32_t value) {
  char text[kFormatCapacity];
  ConvertPositionText(kind, text, kValueToText, &value);
  return text;
}

}  // namespace

// One static instance serves every drag, so a second drag started from a callback would overwrite
// the first one's offsets and selection.
DragContext& TheDragContext() {
  static DragContext context;
  return context;
}

// Sums are formed in 64 bits so that a large offset cannot overflow before it is compared. The
// upper limit is applied last and wins when the selection is larger than the range: with minimum
// 10, maximum 50 and limits 0..30, offset 0 becomes -20.
void ClampDragOffsets(DragContext& c) {
  if (std::int64_t{c.verticalMinimum} + c.verticalOffset < c.verticalLower) c.verticalOffset = c.verticalLower - c.verticalMinimum;
  if (std::int64_t{c.verticalMaximum} + c.verticalOffset > c.verticalUpper) c.verticalOffset = c.verticalUpper - c.verticalMaximum;
  if (std::int64_t{c.horizontalMinimum} + c.horizontalOffset < c.horizontalLower) {
    c.horizontalOffset = c.horizontalLower - c.horizontalMinimum;
  }
  if (std::int64_t{c.horizontalMaximum} + c.horizontalOffset > c.horizontalUpper) {
    c.horizontalOffset = c.horizontalUpper - c.horizontalMaximum;
  }
}

// Corners are relative to the editor and inclusive, hence the + 1 in the sizes: top 10 and bottom
// 14 cover five rows, of which the inner fill takes 11 to 13. Erasing redraws the screen area
// beneath.
void DrawDragOutline(const Iactor& editor, std::int32_t top, std::int32_t left, std::int32_t bottom,
                     std::int32_t right, bool draw) {
  const Rect at = editor.Bounds();
  top += at.top;
  bottom += at.top;
  left += at.left;
  right += at.left;
  if (bottom < top || right < left) return;
  if (!draw) return RedrawScreenArea(top, left, bottom - top + 1, right - left + 1);
  BeginScreenDraw();
  FillRect(top, left, bottom - top + 1, right - left + 1, kBlack);
  if (bottom - top > 1 && right - left > 1) {
    FillRect(top + 1, left + 1, bottom - top - 1, right - left - 1, EditingColours[kDragObjectsColor]);
  }
  EndScreenDraw();
}

// The limits in the context must be set before the call, since only the selection facts and
// offsets are reset here.
void DragSelectedObjects(Iactor& editor, ObjectHeader* first, DragOutlineCallback outline, DragStepCallback snap,
                         DragStepCallback status) {
  DragContext& c = TheDragContext();
  c.firstSelected = nullptr;
  c.selectedCount = 0;
  c.verticalOffset = 0;
  c.horizontalOffset = 0;
  for (ObjectHeader* o = first; o != nullptr; o = o->next) {
    if (!o->IsSelected()) continue;
    if (c.firstSelected == nullptr) c.firstSelected = o;
    ++c.selectedCount;
  }
  ForEachSelected(first, c, outline, editor, 0, 0, true);
  PollMouse();
  while (Held()) {
    const std::int32_t oldV = c.verticalOffset, oldH = c.horizontalOffset;
    if (snap != nullptr) snap();
    ClampDragOffsets(c);
    if (oldV != c.verticalOffset || oldH != c.horizontalOffset) {
      // All old outlines go before any new one is drawn; done object by object, an erase could cut
      // into a neighbour's fresh outline.
      ForEachSelected(first, c, outline, editor, oldV, oldH, false);
      ForEachSelected(first, c, outline, editor, c.verticalOffset, c.horizontalOffset, true);
    }
    if (status != nullptr) status();
    PollMouse();
  }
  ForEachSelected(first, c, outline, editor, c.verticalOffset, c.horizontalOffset, false);
}

std::string DragStatusLine(FourCC editor, const DragModifiers& held, const DragContext& c,
                           std::int32_t firstPosition) {
  const bool arrangement = editor == kArrangeEditorCode;
  std::string text;
  if (arrangement) {
    if (!held.shift && !held.control && !held.alt && !held.cmd) {
      text = "Move";
    } else if (held.alt) {
      // Alt is tested before control, so holding both reads as duplicating.
      text = "Copy & Duplicate";
    } else if (held.control) {
      text = "Copy";
    }
  } else {
    text = held.control || held.alt ? "Copy" : "Move";
  }
  if (c.selectedCount > 1) {
    // Appended piece by piece: a chain of string temporaries here makes the
    // optimiser warn of overlapping copies that cannot happen.
    text += ' ';
    text += std::to_string(c.selectedCount);
    text += arrangement ? " parts" : " events";
  }
  if (c.verticalOffset != 0) {
    const char* label = arrangement ? " ==> Track : "
                        : editor == kKeyEditorCode ? " ==> Key : "
                        : editor == kGrafixEditorCode ? " ==> Lane : "
                                                      : nullptr;
    if (label != nullptr) {
      char number[16];
      // Keys count upwards while vertical offsets grow downwards, so an offset of -3 is passed on
      // as 3.
      IntToText16(editor == kKeyEditorCode ? -c.verticalOffset : c.verticalOffset, number);
      const std::string digits = number;
      text += label + (digits.size() > 3 ? digits.substr(digits.size() - 3) : digits);
    }
  }
  if (c.horizontalOffset != 0) {
    text += " ==> Position : ";
    text += c.horizontalOffset < 0 ? "- " : "+ ";
    // The sign is already written, so only the magnitude is converted.
    text += PositionText('L', std::abs(c.horizontalOffset));
    text += "(First @ " + PositionText('T', firstPosition) + ")";
  }
  return text.substr(0, 255);
}

void DragStatusText() {
  const DragContext& c = TheDragContext();
  std::int32_t first = 0;
  // The tag decides which cast is valid; with nothing selected the position stays 0.
  if (c.firstSelected != nullptr && c.firstSelected->tag == kPartCode) {
    first = static_cast<const Part*>(c.firstSelected)->start + c.horizontalOffset;
  } else if (c.firstSelected != nullptr && c.firstSelected->tag == kEventCode) {
    const Part* part = TheEditModule().editedPart;
    // Event positions count from the start of their part: part start 3840, event 960 and offset
    // 240 give 5040.
    first = (part != nullptr ? part->start : 0) + static_cast<const Event*>(c.firstSelected)->position + c.horizontalOffset;
  }
  // Read again on every call, so the wording follows keys pressed or released during the drag.
  ReadModifiers();
  const DragModifiers held{CurrentEvent.shift != 0, CurrentEvent.control != 0, CurrentEvent.alt != 0,
                           CurrentEvent.cmd != 0};
  const std::string text = DragStatusLine(HostedEditorCode(), held, c, first);
  DrawFrameTitleText(StructureFrame(), text.c_str());
}

}  // namespace velto
