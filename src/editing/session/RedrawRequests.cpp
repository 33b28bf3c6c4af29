/*
 * Collects what has to be drawn again, as bits in the edit module's redraw word and as one flag
 * per lane in the session. Requests only add to both, so several changes can share one redraw,
 * until ClearRedrawFlags empties them together. Most requests first ask whether they apply to the
 * kind of editor that is hosted. Changes to objects also set the object's changed mark, and its
 * stamp tells others that marks were set.
 */
#include "editing/session/RedrawRequests.h"

#include "editing/session/EditSession.h"
#include "model/base/ChangedMarks.h"
#include "model/objects/Event.h"
#include "model/objects/EventMarks.h"
#include "model/base/ObjectHeader.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

// The lane flags serve headers and lanes alike. Lanes outside 0..127 set
// none: the 128 flags are all there are.
void FlagLanes(int lane) {
  auto& flags = TheEditSession().laneRedraw;
  // -1 stands for all lanes.
  if (lane == -1) {
    flags.fill(255);
  } else if (lane >= 0 && lane < kLaneFlagCount) {
    flags[static_cast<std::size_t>(lane)] = 255;
  }
}

void Request(std::uint32_t bits) { TheEditModule().redrawWord |= bits; }

}  // namespace

bool RequestApplies(RedrawWhile when) {
  switch (when) {
    case RedrawWhile::kAlways: return true;
    case RedrawWhile::kArrangementHosted: return ArrangementHosted();
    case RedrawWhile::kOtherHosted: return !ArrangementHosted();
  }
  // Reached only by a value outside the enumeration, which then requests nothing.
  return false;
}

void RedrawEditor(RedrawWhile when) {
  if (!RequestApplies(when)) return;
  Request(kRedrawAll);
  FlagLanes(-1);
}

void RedrawTimeBar(RedrawWhile when) {
  if (RequestApplies(when)) Request(kRedrawTimeBar);
}

void RedrawLaneHeaders(RedrawWhile when, int lane) {
  if (!RequestApplies(when)) return;
  // A lane outside the flags sets none, but the request bit is still set below.
  FlagLanes(lane);
  Request(kRedrawLaneHeaders);
}

void RedrawLanes(RedrawWhile when, int lane) {
  if (!RequestApplies(when)) return;
  FlagLanes(lane);
  Request(kRedrawLanes);
}

// A sideways move changes the time bar and an up or down move the lane headers, so only that one
// is added to the lanes. No lane flag is set, unlike in RedrawLanes.
void RedrawMovedView(RedrawWhile when, bool horizontal) {
  if (!RequestApplies(when)) return;
  Request(kRedrawLanes | (horizontal ? kRedrawTimeBar : kRedrawLaneHeaders));
}

void ClearRedrawFlags() {
  TheEditModule().redrawWord = 0;
  TheEditSession().laneRedraw.fill(0);
}

// Any object gets the mark and the stamp, but the lanes are requested only where it can be seen: a
// part while the arrangement is hosted, an event while it is not.
void MarkObjectChanged(ObjectHeader* object) {
  if (object == nullptr) return;
  object->flags |= kChanged;
  // ClearEventChangeMarks skips its sweep while the count of changed marks stands still, so a flag
  // set without the stamp could stay set.
  StampChangedMark(object);
  const bool part = object->tag == kPartCode;
  const bool event = object->tag == kEventCode;
  if ((part && ArrangementHosted()) || (event && !ArrangementHosted())) Request(kRedrawLanes);
}

void SelectObject(ObjectHeader* object, int mode) {
  if (object == nullptr) return;
  const bool selected = object->IsSelected();
  bool select = false;
  switch (mode) {
    case kSelect: select = true; break;
    case kUnselect: select = false; break;
    case kToggleSelection: select = !selected; break;
    default: return;
  }
  // Selecting what is already selected sets no mark and causes no redraw.
  if (select == selected) return;
  // Events go through their own setter instead of a direct write to the flags; other objects have
  // the bit changed here.
  if (object->tag == kEventCode) {
    SetEventSelected(*static_cast<Event*>(object), select);
  } else {
    object->flags = static_cast<std::uint16_t>(select ? object->flags | kSelected : object->flags & ~kSelected);
  }
  object->flags |= kChanged;
  StampChangedMark(object);
  Request(kRedrawLanes);
}

// Applies only to the sequence of the edited part. A new event always counts as in range and
// starts unselected; whether it is shown depends on its type.
void UpdateInsertedEventFlags(const Sequence* sequence, Event* event) {
  const Part* part = TheEditModule().editedPart;
  if (event == nullptr || part == nullptr || part->sequence != sequence) return;
  const auto& shown = TheEditSession().shownTypes;
  // The type is checked against the table's size before it is used as an index, and a type outside
  // the table counts as hidden.
  const bool typeShown = event->type >= 0 && event->type < static_cast<int>(shown.size()) &&
                         shown[static_cast<std::size_t>(event->type)] != 0;
  if (typeShown) {
    SetEventFlags(*event, static_cast<std::uint16_t>((event->flags | kInRange | kShown) & ~kSelected));
    MarkObjectChanged(event);
  } else {
    // A hidden event gets no changed mark and no redraw, since nothing of it is on the screen.
    SetEventFlags(*event, static_cast<std::uint16_t>((event->flags | kInRange) & ~(kShown | kSelected)));
  }
}

}  // namespace velto
