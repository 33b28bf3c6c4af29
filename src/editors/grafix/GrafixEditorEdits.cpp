// The Grafix Editor's changes to the edited sequence. Each is made under the
// engine's sequence hold, so a playing song hears it at once; the undo
// snapshot is the caller's (one per user action), taken before.
#include <algorithm>
#include <bit>

#include "controls/text/Help.h"
#include "editing/functions/FunctionFrame.h"
#include "editing/sequence/SequenceEditor.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/session/RedrawRequests.h"
#include "editors/grafix/GrafixEditor.h"
#include "editors/grafix/lanes/LaneGeometry.h"
#include "kernel/messages/Question.h"
#include "kernel/base/OsClock.h"
#include "model/base/ChangedMarks.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "realtime/door/Holds.h"

namespace velto {
namespace {

// Creates, changes and removes events of the edited sequence for the lanes, then asks for a redraw
// of the lanes whose masks overlap the change. The two line functions first deal with the lane's
// events already in the span and then insert new ones through the same insertion that serves
// single events. That insertion can refuse, in some cases after asking the user, and its null ends
// the line early with what was written kept. The marked flag is scratch space that each marking of
// a lane sets afresh, so marks have to be used before another lookup.
constexpr std::uint32_t kRefusalPause = 2000;  // ms: one drawing gesture asks once

// Drawing needs to know which events to make: asked at most once a gesture.
void RefuseNotUniqueMask() {
  GrafixEditor& w = TheGrafixEditor();
  const std::uint32_t now = TickCount();
  // The separate flag lets the very first refusal ask, whatever the clock shows.
  const bool ask = !w.refusedOnce || TicksBetween(w.lastRefusal, now) >= kRefusalPause;
  w.refusedOnce = true;
  // Silent refusals restart the pause as well: refusals at 0, 1500 and 3000 ms ask only at 0,
  // because each gap is 1500.
  w.lastRefusal = now;
  if (!ask) return;
  const std::int32_t answer = AskQuestion("Lane's mask is not unique", {"Edit Mask", "Help", kCancel});
  if (answer == 0) {
    if (EditLaneMask(w.CurrentMask())) RedrawEditor(RedrawWhile::kOtherHosted);
  } else if (answer == 1) {
    ShowDocs("The Grafix Editor");
  }
  // Stamped again after the answer, or the time spent in the dialog would count towards the pause.
  w.lastRefusal = TickCount();
}

// Fills a new event from a mask that names one kind of event. Number and value are held to 0..127,
// except that a parameter keeps its full number and is only kept from being negative.
void BuildEvent(Event& e, const LaneMask& mask, Ticks time, std::int32_t value) {
  const std::int32_t number = std::clamp(mask.number, 0, 127);
  value = std::clamp(value, 0, 127);
  e.type = static_cast<std::int8_t>(mask.eventType);
  e.player = static_cast<PlayerId>(mask.player);
  e.position = time;
  e.length = 0;
  switch (mask.eventType) {
    case kNoteEvent:
      MakeMidiWord(&e.data, kNoteEvent, number, value);
      e.length = static_cast<std::uint32_t>(std::max(mask.defaultLength, 0));
      break;
    case kPitchBendEvent: MakeMidiWord(&e.data, kPitchBendEvent, 0, value); break;
    case kParameterEvent:
      e.data = static_cast<std::uint32_t>(std::max(mask.number, 0));
      // A parameter event keeps its value in the length field, as the bits of a float from 0 to 1:
      // 127 becomes 1.0 and 64 about 0.504.
      e.length = std::bit_cast<std::uint32_t>(static_cast<float>(value) / 127.0f);
      break;
    default: MakeMidiWord(&e.data, mask.eventType, number, value); break;
  }
  // The flags make the event count as visible and changed at once, so the next draw of its lanes
  // picks it up.
  e.flags |= kInRange | kShown | kChanged;
  StampChangedMark(&e);
}

}  // namespace

Event* InsertLaneEvent(const LaneMask& mask, Ticks time, std::int32_t value, Event* hint) {
  Sequence* sequence = SequenceBeingEdited();
  if (sequence == nullptr) return nullptr;
  if (!MaskIsUnique(mask)) {
    RefuseNotUniqueMask();
    return nullptr;
  }
  if (time < 0 || time >= sequence->length) return nullptr;
  Event* e = NewEvent(true);
  if (e == nullptr) return nullptr;
  // The event is complete before it is linked in, so the hold is needed only for the insertion.
  BuildEvent(*e, mask, time, value);
  {
    const SequenceHold hold(sequence);
    InsertEvent(sequence, e, hint);
  }
  MarkObjectChanged(e);
  return e;
}

void DrawCurveLine(Ticks t0, Ticks t1, std::int32_t a, std::int32_t b) {
  GrafixEditor& w = TheGrafixEditor();
  Sequence* sequence = SequenceBeingEdited();
  if (sequence == nullptr) return;
  const LaneMask mask = w.CurrentMask();
  if (!MaskIsUnique(mask)) {
    InsertLaneEvent(mask, t0, a, nullptr);  // asks, and clears nothing it could not draw again
    return;
  }
  bool any = false;
  if (MarkLaneEvents(w.currentLane)) {
    for (Event* e = sequence->events; e != nullptr; e = e->Next()) {
      // Narrows the marks to the line's span, both ends included: for 480 to 960, events at 480
      // and at 960 are still cut.
      if (e->position < t0 || e->position > t1) e->flags &= static_cast<std::uint16_t>(~kMarked);
      any = any || (e->flags & kMarked) != 0;
    }
  }
  {
    // One hold spans the cut and the new curve, so playback does not run into the gap between
    // them. InsertLaneEvent takes the hold again inside it, so holds have to nest.
    const SequenceHold hold(sequence);
    if (any) CutOnlyMarkedEvents(sequence, nullptr);
    Event* previous = nullptr;
    for (const CurvePoint& point : CurveLinePoints(t0, t1, a, b)) {
      // Two points at the same time become one event with the later value.
      if (previous != nullptr && previous->position == point.time) {
        SetControllerValue(*previous, point.value);
        continue;
      }
      Event* e = InsertLaneEvent(mask, point.time, point.value, previous);
      if (e == nullptr) break;  // refused or out of memory: what was written stays
      previous = e;
    }
  }
  TheEditModule().filter.onlySelected = SequenceHasSelection(sequence);
  ClearRedrawFlags();
  // The full flag is needed because cut events leave no change mark behind that could erase them.
  RedrawMaskLanes(mask, 255);
}

void DrawBeamLine(Ticks t0, Ticks t1, std::int32_t a, std::int32_t b) {
  GrafixEditor& w = TheGrafixEditor();
  Sequence* sequence = SequenceBeingEdited();
  if (sequence == nullptr) return;
  const LaneMask mask = w.CurrentMask();
  MarkLaneEvents(w.currentLane);
  {
    const SequenceHold hold(sequence);
    for (Event* e = sequence->events; e != nullptr; e = e->Next()) {
      if ((e->flags & kMarked) == 0 || e->position < t0 || e->position > t1) continue;
      SetControllerValue(*e, LineValue(e->position, t0, t1, a, b));
      MarkObjectChanged(e);
    }
  }
  if (w.autoInsert) {
    const Project* project = CurrentProject();
    const Sequence* grid = project != nullptr ? project->grid : nullptr;
    const PlayerId player = EditedPartPlayer();
    Event* previous = nullptr;
    const Event* at = sequence->events;  // the first event at or after t: one walk for the whole line
    // Begins at t0 itself and then steps along the grid, t1 included: with a grid of 240, a line
    // from 240 to 720 tests 240, 480 and 720.
    for (Ticks t = t0; t <= t1;) {
      while (at != nullptr && at->position < t) at = at->Next();
      bool taken = false;
      for (const Event* e = at; e != nullptr && e->position == t; e = e->Next()) {
        // A shown event of the lane at this time already got its value in the loop above, so
        // nothing is inserted beside it.
        taken = taken || ((e->flags & kShown) != 0 && EventMatchesMask(mask, player, *e));
      }
      if (!taken) {
        Event* e = InsertLaneEvent(mask, t, LineValue(t, t0, t1, a, b), previous);
        if (e == nullptr) break;
        previous = e;
      }
      Ticks next = t;
      SnapToGrid(&next, grid, kSnapAfter);
      if (next <= t) break;  // no grid to step on
      t = next;
    }
  }
  ClearRedrawFlags();
  RedrawMaskLanes(mask, 1);
}

void SetLaneEventValue(Event& event, std::int32_t value) {
  Sequence* sequence = SequenceBeingEdited();
  if (sequence == nullptr) return;
  {
    const SequenceHold hold(sequence);
    SetControllerValue(event, value);
  }
  MarkObjectChanged(&event);
  LaneMask mask;
  // The mask is made from the event itself, so other lanes that show it are redrawn along with the
  // current one.
  MakeLaneMask(mask, event.type, LanePlayerOf(EditedPartPlayer(), event), EventNumber(event), -1, 0);
  RedrawMaskLanes(mask, 1);
}

void RemoveLaneEvent(Event* event) {
  Sequence* sequence = SequenceBeingEdited();
  if (sequence == nullptr || event == nullptr) return;
  LaneMask mask;
  // Built before the removal, because the event can no longer be read once it is freed.
  MakeLaneMask(mask, event->type, LanePlayerOf(EditedPartPlayer(), *event), EventNumber(*event), -1, 0);
  {
    const SequenceHold hold(sequence);
    RemoveEvent(sequence, event);
  }
  // Freed only after it has left the list and the hold has ended.
  FreeEvent(event);
  TheEditModule().filter.onlySelected = SequenceHasSelection(sequence);
  RedrawMaskLanes(mask, 255);
}

Event* FindLaneEvent(Ticks time, bool valueTest, std::int32_t value) {
  Sequence* sequence = SequenceBeingEdited();
  if (sequence == nullptr || !MarkLaneEvents(TheGrafixEditor().currentLane)) return nullptr;
  // The list is in time order, so the walk can stop at the first later event.
  for (Event* e = sequence->events; e != nullptr && e->position <= time; e = e->Next()) {
    if ((e->flags & kMarked) == 0 || e->position != time) continue;
    // A beam covers every value from the floor up to its own: a press at 50 hits a beam of 80 but
    // not one of 30.
    if (!valueTest || ControllerValue(*e) >= value) return e;
  }
  return nullptr;
}

}  // namespace velto
