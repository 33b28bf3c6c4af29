#pragma once
// Dragging the selected objects (parts in the arrangement, events in the
// sequence editors): their outlines follow the mouse straight on the
// screen, kept inside the allowed range, while the Structure Frame's title
// tells what the drop will do. Nothing in the project changes during the
// drag; the editor moves or copies by the offsets afterwards.
#include <cstdint>
#include <string>

#include "kernel/bytes/FourCC.h"

namespace velto {

class Iactor;
struct ObjectHeader;

struct DragContext {
  std::int32_t verticalOffset = 0;
  std::int32_t horizontalOffset = 0;
  ObjectHeader* firstSelected = nullptr;
  std::int32_t selectedCount = 0;
  std::int32_t verticalMinimum = 0, verticalMaximum = 0;
  std::int32_t verticalLower = 0, verticalUpper = 0;
  std::int32_t horizontalMinimum = 0, horizontalMaximum = 0;
  std::int32_t horizontalLower = 0, horizontalUpper = 0;
};
DragContext& TheDragContext();

// The outline of one object moved by the offsets, in the editor's
// coordinates, corners inclusive.
using DragOutlineCallback = void (*)(const ObjectHeader* object, std::int32_t verticalOffset,
                                     std::int32_t horizontalOffset, std::int32_t& top, std::int32_t& left,
                                     std::int32_t& bottom, std::int32_t& right);
using DragStepCallback = void (*)();

// Keeps both offsets inside the limits; the upper limit wins when both apply.
void ClampDragOffsets(DragContext& context);

// Runs until the mouse buttons are released; the offsets in the context
// are the result. `editor` gives the coordinates of the outlines.
void DragSelectedObjects(Iactor& editor, ObjectHeader* first, DragOutlineCallback outline, DragStepCallback snap,
                         DragStepCallback status);

// The status text for the hosted editor's code and the modifiers held;
// `firstPosition` is the song position of the first selected object after the move.
struct DragModifiers {
  bool shift = false, control = false, alt = false, cmd = false;
};
std::string DragStatusLine(FourCC editor, const DragModifiers& held, const DragContext& context,
                           std::int32_t firstPosition);
// The status of the current drag of parts into the Structure Frame's title.
void DragStatusText();

// A filled outline in the editor's coordinates on the screen, or its erasure.
void DrawDragOutline(const Iactor& editor, std::int32_t top, std::int32_t left, std::int32_t bottom,
                     std::int32_t right, bool draw);

}  // namespace velto
