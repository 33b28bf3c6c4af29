#pragma once
// Moving and copying the selected parts of the Song Composer by dragging:
// the arrangement's geometry and snapping for the shared drag loop, and the
// move, copy (Control) or copy with new sequences (Alt) after the drop.
#include <cstdint>

#include "model/base/MusicalTime.h"

namespace velto {

class Iactor;
struct Composition;
struct ObjectHeader;

// A dragged time offset snapped as a position, the same both ways, so that
// in bar mode parts move by whole bars.
Ticks SnapDragOffset(Ticks offset);
// Runs the drag of the parts grabbed at the press (window coordinates):
// the offsets end in the drag context.
void BeginPartDrag(Iactor& window, Composition* composition, std::int32_t pressY, std::int32_t pressX);
// The move or copy on the current composition, with the modifiers of the
// current event: Control copies, Alt copies with new sequences.
void ApplyPartDrag();
void PartDragOffset();
void PartDragOutline(const ObjectHeader* object, std::int32_t trackOffset, std::int32_t timeOffset,
                     std::int32_t& top, std::int32_t& left, std::int32_t& bottom, std::int32_t& right);

}  // namespace velto
