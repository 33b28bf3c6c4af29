/*
 * Runs the clipboard, delete, time and selection commands on the edited part's sequence or on the
 * current composition. Cut, copy, delete and time shifts work on the events that pass the edit
 * filter, so the filter's flags, shared with the rest of the session, decide what they touch and
 * are set or refreshed around the work. Commands that change a sequence take their undo snapshot
 * before its list is altered and ask for a redraw at the end. Clipboard events hold positions
 * relative to the first one, and paste adds its own offset to them.
 */
#include "editing/events/EventCommands.h"

#include <algorithm>
#include <vector>

#include "controls/updaters/FramedUpdate.h"
#include "controls/tracking/IactorTracking.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/events/EventChange.h"
#include "editing/events/LogicalSelector.h"
#include "editing/session/RedrawRequests.h"
#include "editing/session/Snapping.h"
#include "editing/session/SongPosition.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "kernel/messages/Message.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Clipboards.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/EventMarks.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Undo.h"
#include "realtime/door/Transport.h"
#include "shell/MainWindowParts.h"
#include "shell/fields/MusicalFields.h"
#include "shell/fields/PositionText.h"
#include "shell/UserFunctions.h"

namespace velto {
namespace {

Sequence* EditedSequence() {
  const Part* part = TheEditModule().editedPart;
  return part != nullptr ? part->sequence : nullptr;
}

// The events of the sequence that pass the edit filter, in order: the list
// changes while they are moved, so they are gathered first.
std::vector<Event*> FilteredEvents(Sequence* sequence) {
  std::vector<Event*> events;
  for (Event* e = sequence->events; e != nullptr; e = e->Next()) {
    if (EventPassesEditFilter(*e)) events.push_back(e);
  }
  return events;
}

// Puts the events at positions relative to the first into the clipboard;
// `take` moves them out of the sequence, else they are copied. The
// clipboard keeps its old contents unless at least one event passes.
std::int32_t FillClipboard(Sequence* sequence, bool take) {
  const std::vector<Event*> events = FilteredEvents(sequence);
  if (events.empty()) return 0;
  ClearEventClipboard();
  Sequence& clipboard = EventClipboard();
  // The list is in time order, so the first event has the smallest position and no result falls
  // below 0: events at 960, 1000 and 1440 are stored at 0, 40 and 480.
  const Ticks offset = events.front()->position;
  Event* previous = nullptr;
  std::int32_t count = 0;
  for (Event* e : events) {
    Event* moved = e;
    if (take) {
      // The same object moves from one list to the other, so it must be unlinked here before it is
      // inserted below, and it is not freed.
      RemoveEvent(sequence, e);
    } else if ((moved = CopyEvent(e, nullptr)) == nullptr) {
      // A failed copy ends the loop; the clipboard then holds the events copied up to that point.
      break;
    }
    moved->position -= offset;
    InsertEvent(&clipboard, moved, previous);
    previous = moved;
    ++count;
  }
  return count;
}

// Takes the snapped song position without asking when the engine is stopped and the position lies
// in the part, whose end is already outside. Otherwise a dialog opens with that position filled
// in. Returns false when the dialog is not confirmed, and the caller must then paste nothing.
bool PasteTarget(const Part& part, Ticks& position) {
  position = DisplayedSongPosition();
  SnapPosition(position);
  const bool outside = position < PartStart(&part) || position >= PartEnd(&part);
  if (!EngineIsPlaying() && !outside) return true;
  std::int32_t asked = position;
  FramedUpdate dialog;
  InitPositionField(*AddUpdater(dialog), "Position", &asked, kSongPosition);
  RunFramedUpdate(dialog, -1, -1, "Paste at position");
  if (dialog.resultByte != kFramedUpdateOk) return false;
  position = asked;
  return true;
}

// Each event is unlinked before it is freed, so the list never leads to freed memory.
void FreeFilteredEvents(Sequence* sequence) {
  for (Event* e : FilteredEvents(sequence)) {
    RemoveEvent(sequence, e);
    FreeEvent(e);
  }
}

// The current part goes before the edited part, which only stands in when no part is current. Cut,
// copy, paste and delete use the edited part directly.
Part* SelectionPart() {
  Part* part = CurrentPart();
  return part != nullptr ? part : TheEditModule().editedPart;
}

void SelectPartsOf(Composition* composition, int mode) {
  for (Part* p = composition->parts; p != nullptr; p = p->Next()) SelectObject(p, mode);
}

// A part meets the conditions a part has columns for: its start (Position),
// its player and its length; type and value conditions have nothing to
// compare on a part.
bool PartMeetsSelector(const Part& part) {
  const LogicalSelector& s = TheLogicalSelector();
  const auto& c = s.comparisons;
  // The comparisons are indexed in column order, 0 Position to 5 Length. A condition on type or
  // either value makes every part fail; it is not skipped.
  if (c[1] != kCompareAll || c[3] != kCompareAll || c[4] != kCompareAll) return false;
  if (!CompareCondition(std::int64_t{PartStart(&part)}, c[0], s.low.position, s.high.position)) return false;
  const auto player = static_cast<std::int32_t>(PartPlayer(&part));
  if (!CompareCondition(std::int64_t{player}, c[2], static_cast<std::int32_t>(s.low.player),
                        static_cast<std::int32_t>(s.high.player))) {
    return false;
  }
  // Widened before subtracting so that the difference cannot overflow. A part from 3840 to 5376 is
  // compared with a length of 1536.
  const std::int64_t length = std::int64_t{PartEnd(&part)} - PartStart(&part);
  return CompareCondition(length, c[5], s.low.length, s.high.length);
}

// Nothing changes when the dialog is cancelled. After OK all parts are unselected first, so that
// only those meeting the conditions end up selected.
void LogicalSelectParts(Composition* composition) {
  if (!RunLogicalSelector(MessageText("Logical Select in Composition '%s'", composition->name).c_str())) return;
  SelectPartsOf(composition, kUnselect);
  std::int32_t count = 0;
  for (Part* p = composition->parts; p != nullptr; p = p->Next()) {
    if (!PartMeetsSelector(*p)) continue;
    SelectObject(p, kSelect);
    ++count;
  }
  Message("%l parts selected", count);
  MakeFirstSelectedPartCurrent(composition);
}

void LogicalSelectEvents(Part* part) {
  const char* name = SequenceDisplayName(part->sequence);
  if (!RunLogicalSelector(MessageText("Logical Select in sequence '%s'", name).c_str())) return;
  const std::int32_t count = TestLogicalSelector(part);
  Message("%l events (de)selected", count);
  // Keeps the filter in step with the new selection, since later commands read this flag and do
  // not look at the selection themselves.
  TheEditModule().filter.onlySelected = SequenceHasSelection(part->sequence);
}

// Adapts the drag callback to the time bar title. Only whether y is null matters, not the value it
// points to.
void SpanTitle(std::int32_t* y, std::int32_t* startX, std::int32_t*, std::int32_t* endX) {
  TimeBarDragTitle(y != nullptr ? 1 : 0, startX, 0, endX);
}

}  // namespace

void CutEvents() {
  Sequence* sequence = EditedSequence();
  if (sequence == nullptr) return CommonMessage(kNothingSelected);
  TakeUndoSnapshot(CurrentProject(), sequence, false, "Cut event(s)");
  // Marks must not narrow what is cut; the flag stays off afterwards.
  TheEditModule().filter.onlyMarked = false;
  if (FillClipboard(sequence, true) == 0) return CommonMessage(kNothingSelected);
  RedrawLanes(RedrawWhile::kOtherHosted, -1);
}

// The sequence's list is left as it is, so neither an undo snapshot nor a redraw is needed.
void CopyEvents() {
  Sequence* sequence = EditedSequence();
  if (sequence == nullptr) return CommonMessage(kNothingSelected);
  TheEditModule().filter.onlyMarked = false;
  if (FillClipboard(sequence, false) == 0) CommonMessage(kNothingSelected);
}

void PasteEvents() {
  if (!SequenceEditorHosted()) return ShowBriefMessage("Only in a Sequence editor");
  Part* part = TheEditModule().editedPart;
  if (part == nullptr || part->sequence == nullptr) return;
  Ticks position = 0;
  if (!PasteTarget(*part, position)) return;
  // Turns the song position into one within the part. Pasting at 4800 into a part that starts at
  // 3840 gives 960, so a clipboard event at 40 lands at 1000. A position before the part counts as
  // its start.
  const Ticks offset = std::max<Ticks>(position - PartStart(part), 0);
  Sequence* sequence = part->sequence;
  // Taken only once a position is settled, so a cancelled paste leaves no undo snapshot.
  TakeUndoSnapshot(CurrentProject(), sequence, false, "Paste event(s)");
  // The old selection goes, so that the pasted events are the ones selected afterwards.
  for (Event* e = sequence->events; e != nullptr; e = e->Next()) SelectObject(e, kUnselect);
  Event* previous = nullptr;
  for (const Event* c = EventClipboard().events; c != nullptr; c = c->Next()) {
    // The clipboard keeps its own events, which allows the same contents to be pasted again.
    Event* copy = CopyEvent(c, nullptr);
    if (copy == nullptr) break;
    // Added in 64 bits and capped one tick below kEndless, so a late paste cannot overflow.
    copy->position = static_cast<Ticks>(std::min<std::int64_t>(std::int64_t{copy->position} + offset, kEndless - 1));
    if (copy->position >= sequence->length) sequence->length = kEndless;
    InsertEvent(sequence, copy, previous);
    // Must come before the test of kShown below, which relies on up-to-date flags.
    UpdateInsertedEventFlags(sequence, copy);
    if ((copy->flags & kShown) != 0) SetEventSelected(*copy, true);
    previous = copy;
  }
  RedrawLanes(RedrawWhile::kOtherHosted, -1);
}

void DeleteSelectedEvents() {
  Sequence* sequence = EditedSequence();
  if (sequence == nullptr) return;
  EditFilter& filter = TheEditModule().filter;
  filter.onlySelected = SequenceHasSelection(sequence);
  filter.onlyMarked = false;
  // Needed before the filter is used: with onlySelected off, unselected events could pass it and
  // be freed as well.
  if (!filter.onlySelected) return;
  TakeUndoSnapshot(CurrentProject(), sequence, false, "Delete event(s)");
  FreeFilteredEvents(sequence);
  // The selection has just been freed; with the flag left on, later filtered commands could find
  // nothing to work on.
  filter.onlySelected = false;
  RedrawLanes(RedrawWhile::kOtherHosted, -1);
}

void SelectShownEvents(Sequence* sequence, bool on) {
  if (sequence == nullptr) return;
  for (Event* e = sequence->events; e != nullptr; e = e->Next()) {
    SelectObject(e, on && (e->flags & kShown) != 0 ? kSelect : kUnselect);
  }
}

// In an arrangement the mode applies to the parts, and only of a song composition. In a sequence
// editor it applies to the events of the part from SelectionPart.
void SelectAll(int mode) {
  if (ArrangementHosted()) {
    Composition* composition = CurrentComposition();
    if (composition != nullptr && composition->type == kSongComposition) SelectPartsOf(composition, mode);
    return;
  }
  if (!SequenceEditorHosted()) return;
  const Part* part = SelectionPart();
  if (part == nullptr || part->sequence == nullptr) return;
  bool anySelected = false;
  for (Event* e = part->sequence->events; e != nullptr; e = e->Next()) {
    // Hidden events (the controllers a Key Editor does not show) never end selected.
    if ((e->flags & kShown) == 0) {
      SelectObject(e, kUnselect);
      continue;
    }
    SelectObject(e, mode);
    // Read after SelectObject, because with kToggleSelection the outcome depends on the event's
    // former state.
    anySelected = anySelected || e->IsSelected();
  }
  TheEditModule().filter.onlySelected = anySelected;
}

void LogicalSelect() {
  if (ArrangementHosted()) {
    if (Composition* composition = CurrentComposition(); composition != nullptr) LogicalSelectParts(composition);
    return;
  }
  if (!SequenceEditorHosted()) return;
  if (Part* part = SelectionPart(); part != nullptr && part->sequence != nullptr) LogicalSelectEvents(part);
}

void ShiftTimeInSequence(Sequence* sequence, Ticks from, Ticks amount, bool deleting) {
  if (sequence == nullptr || amount <= 0) return;
  // Time before the sequence's start cannot be deleted or inserted into.
  const Ticks start = std::max<Ticks>(from, 0);
  std::vector<Event*> moving;
  for (Event* e : FilteredEvents(sequence)) {
    if (e->position >= start) moving.push_back(e);
  }
  Event* previous = nullptr;
  for (Event* e : moving) {
    RemoveEvent(sequence, e);
    // Computed in 64 bits so that neither direction overflows. Deleting 480 from 960 on moves an
    // event at 1200 to 720, which is below 960, so it is freed; one at 1440 moves to 960 and
    // stays.
    const std::int64_t moved = std::int64_t{e->position} + (deleting ? -std::int64_t{amount} : amount);
    if (moved < start) {
      FreeEvent(e);
      continue;
    }
    e->position = static_cast<Ticks>(std::min<std::int64_t>(moved, kEndless - 1));
    if (e->position >= sequence->length) sequence->length = kEndless;
    // The event inserted last is back in the list, so it can serve as the place to continue from,
    // but only while it is not later than this event.
    InsertEvent(sequence, e, previous != nullptr && previous->position <= e->position ? previous : nullptr);
    previous = e;
  }
}

void InsertDeleteTime(std::int32_t tool, Ticks left, Ticks right) {
  Part* part = TheEditModule().editedPart;
  if (part == nullptr || part->sequence == nullptr || left >= right) return;
  if (tool != kDeleteTimeTool && tool != kInsertTimeTool) return;
  Sequence* sequence = part->sequence;
  TakeUndoSnapshot(CurrentProject(), sequence, false, "Insert/Delete time");
  // Only the part of the span inside the sequence counts: time before the
  // part's start is not the sequence's to insert or delete.
  const Ticks from = std::max<Ticks>(left - PartStart(part), 0);
  // With the part at 3840, a span from 3600 to 4800 gives from 0 and amount 960. A span that ends
  // before the part gives a negative amount, and nothing moves.
  const Ticks amount = right - PartStart(part) - from;
  if (amount > 0) ShiftTimeInSequence(sequence, from, amount, tool == kDeleteTimeTool);
  // Deleting time may have freed the last selected event, so the flag is worked out again.
  TheEditModule().filter.onlySelected = SequenceHasSelection(sequence);
  RedrawLanes(RedrawWhile::kOtherHosted, -1);
}

void InsertDeleteTimeByDrag(std::int32_t tool, std::int32_t y, std::int32_t height) {
  Iactor* editor = StructureFrameHost().editor;
  if (editor == nullptr) return;
  // The start is read before the drag and the end from where the mouse is after it. If both snap
  // to the same position, InsertDeleteTime ignores the span.
  const std::int32_t startX = MouseX();
  Ticks left = XToTime(startX);
  SnapPosition(left);
  DragSpanRight(*editor, y, startX, height, 0, SpanTitle);
  Ticks right = XToTime(MouseX());
  SnapPosition(right);
  InsertDeleteTime(tool, left, right);
}

void InstallSelectionUserFuncActions() {
  SetUserFuncAction(kSelectAllCode, [](FourCC) { SelectAll(kSelect); });
  SetUserFuncAction(kSelectInvertCode, [](FourCC) { SelectAll(kToggleSelection); });
  SetUserFuncAction(kSelectNoneCode, [](FourCC) { SelectAll(kUnselect); });
  SetUserFuncAction(kSelectLogicallyCode, [](FourCC) { LogicalSelect(); });
}

}  // namespace velto
