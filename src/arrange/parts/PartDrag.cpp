/*
 * Turns a mouse drag into a track and time offset for the selected parts, then moves or copies
 * them by it. BeginPartDrag stores the press position and the selection's extent and hands the
 * shared drag loop callbacks for the offsets and the outlines. The parts stay as they are until
 * ApplyPartDrag, which has to run afterwards because it takes both offsets from the shared drag
 * context. Marks tell the parts already placed from those still to handle.
 */
#include "arrange/parts/PartDrag.h"

#include <algorithm>
#include <cstdlib>

#include "arrange/base/ArrangeRedraw.h"
#include "arrange/parts/PartCopies.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/tools/DragObjects.h"
#include "editing/session/EditSession.h"
#include "editing/session/RedrawRequests.h"
#include "editing/session/Snapping.h"
#include "gui/objects/Iactor.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Undo.h"
#include "shell/frames/MainFrames.h"

namespace velto {
namespace {

// Where the drag began: the track and time under the mouse.
struct DragStart {
  std::int32_t track = 0;
  Ticks time = 0;
  // Set for the length of the drag loop; PartDragOffset does not poll the mouse when it is null.
  Iactor* window = nullptr;
};
DragStart& TheDragStart() {
  static DragStart start;
  return start;
}

void PlaceCopy(Composition* composition, Part* part, const DragContext& c, bool newSequences, Part*& previous) {
  const int oldTrack = part->track;
  // Each part is clamped by itself: moved down by 3, a part on track kTrackCount - 2 lands on
  // kTrackCount - 1.
  part->track = static_cast<std::uint8_t>(std::clamp(oldTrack + c.verticalOffset, 0, kTrackCount - 1));
  part->start += c.horizontalOffset;
  if (part->end != kEndless) part->end += c.horizontalOffset;
  if (newSequences && part->sequence != nullptr) {
    if (Sequence* copy = CopySequence(part->sequence, nullptr, nullptr); copy != nullptr) part->sequence = copy;
  }
  InsertPart(composition, part, previous);
  Mark(part);
  previous = part;
  RequestLaneRedraw(part->track);
  // A target track without a player takes over that of the track the part came from, which is why
  // oldTrack is read before the part's track is overwritten.
  if (composition->trackPlayers[part->track] == NoPlayerId) {
    composition->trackPlayers[part->track] = composition->trackPlayers[oldTrack];
    RedrawLaneHeaders(RedrawWhile::kArrangementHosted, part->track);
  }
}

}  // namespace

Ticks SnapDragOffset(Ticks offset) {
  // The sign is put back after snapping: if 500 snaps to 384, -500 gives -384.
  Ticks magnitude = std::abs(offset);
  SnapPosition(magnitude);
  return offset < 0 ? -magnitude : magnitude;
}

void PartDragOffset() {
  const DragStart& start = TheDragStart();
  DragContext& c = TheDragContext();
  if (start.window != nullptr) PollLocalMouse(*start.window);
  c.verticalOffset = YToLane(MouseY()) - start.track;
  c.horizontalOffset = SnapDragOffset(XToTime(MouseX()) - start.time);
}

void PartDragOutline(const ObjectHeader* object, std::int32_t trackOffset, std::int32_t timeOffset,
                     std::int32_t& top, std::int32_t& left, std::int32_t& bottom, std::int32_t& right) {
  const auto* part = static_cast<const Part*>(object);
  top = LaneToY(part->track + trackOffset);
  bottom = top + TheEditSession().laneHeight - 2;
  left = TimeToX(part->start + timeOffset);
  // An endless part keeps its right edge, as a shift would push the time past kEndless or make the
  // part look finite.
  right = part->end == kEndless ? TimeToX(part->end) : TimeToX(part->end + timeOffset);
}

void BeginPartDrag(Iactor& window, Composition* composition, std::int32_t pressY, std::int32_t pressX) {
  DragStart& start = TheDragStart();
  start = {YToLane(pressY), XToTime(pressX), &window};
  DragContext& c = TheDragContext();
  // The extent starts inside out, so that the first selected part sets the bounds and later ones
  // widen them.
  c.verticalMinimum = kTrackCount - 1;
  c.verticalMaximum = 0;
  c.horizontalMinimum = kEndless;
  c.horizontalMaximum = 0;
  for (const Part* p = composition->parts; p != nullptr; p = p->Next()) {
    if (!p->IsSelected()) continue;
    c.verticalMinimum = std::min<std::int32_t>(c.verticalMinimum, p->track);
    c.verticalMaximum = std::max<std::int32_t>(c.verticalMaximum, p->track);
    c.horizontalMinimum = std::min(c.horizontalMinimum, p->start);
    c.horizontalMaximum = std::max(c.horizontalMaximum, p->end);
  }
  c.verticalLower = 0;
  c.verticalUpper = kTrackCount - 1;
  c.horizontalLower = 0;
  c.horizontalUpper = kEndless;
  DragSelectedObjects(window, composition->parts, PartDragOutline, PartDragOffset, DragStatusText);
  start.window = nullptr;
  DrawFrameTitleText(StructureFrame(), nullptr);
}

void ApplyPartDrag() {
  const DragContext& c = TheDragContext();
  Composition* composition = CurrentComposition();
  if ((c.verticalOffset == 0 && c.horizontalOffset == 0) || composition == nullptr) return;
  TakeUndoSnapshot(CurrentProject(), composition, false, "Move/Copy part(s)");
  const bool newSequences = CurrentEvent.alt != 0;
  const bool copy = CurrentEvent.control != 0 || newSequences;
  UnmarkAllParts(composition);
  Part* previous = nullptr;
  Part* p = composition->parts;
  while (p != nullptr) {
    Part* next = p->Next();
    // A part placed further down the list is met again by this loop, still selected; its mark
    // keeps it from being moved twice.
    if (p->IsSelected() && !IsMarked(p)) {
      Part* moving = p;
      if (copy) {
        moving = NewPartCopy(p);  // a proper part: no links, no play state
        if (moving == nullptr) break;
        // Done after the copy was taken, so the copy stays selected and the original does not.
        SelectObject(p, kUnselect);
      } else {
        RemovePart(p);
        RequestLaneRedraw(p->track);
      }
      PlaceCopy(composition, moving, c, newSequences, previous);
    }
    p = next;
  }
}

}  // namespace velto
