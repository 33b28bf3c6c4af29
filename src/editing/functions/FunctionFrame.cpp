/*
 * Provides the common frame of the sequence functions: which sequences a command visits, which
 * events it touches, and how events are changed without spoiling the list order. A command asks
 * for its options, then walks the selected parts of the working composition; a done flag in each
 * sequence keeps shared ones from being treated twice. Within a sequence, a pass either changes
 * events in place or cuts them into a holding sequence, changes them there and inserts them again.
 * The edit filter in the edit module is shared state that decides which events take part, and one
 * kind of cut replaces it for a moment.
 */
#include "editing/functions/FunctionFrame.h"

#include <algorithm>
#include <vector>

#include "controls/updaters/FramedUpdate.h"
#include "controls/widgets/ProgressBar.h"
#include "editing/session/EditSession.h"
#include "editing/session/RedrawRequests.h"
#include "kernel/messages/Errors.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/EventIndex.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Undo.h"
#include "shell/UserFunctions.h"

namespace velto {
namespace {

// Progress is drawn at most this often in a pass: asking the input queue for
// Escape on every event would cost more than the change itself.
constexpr std::int32_t kProgressStride = 256;

// The filter as the frame's cut wants it: only the marks, restored at the end.
class OnlyMarkedFilter {
 public:
  OnlyMarkedFilter() : saved_(TheEditModule().filter) {
    TheEditModule().filter = EditFilter{false, false, true};
  }
  ~OnlyMarkedFilter() {
    EditFilter& filter = TheEditModule().filter;
    filter.onlyInRange = saved_.onlyInRange;
    filter.onlySelected = saved_.onlySelected;
    filter.onlyMarked = false;
  }
  // A copy would have a destructor of its own and write the filter back a second time, perhaps in
  // the middle of a cut.
  OnlyMarkedFilter(const OnlyMarkedFilter&) = delete;
  OnlyMarkedFilter& operator=(const OnlyMarkedFilter&) = delete;

 private:
  EditFilter saved_;
};

// Keeping the last event in the caller's variable saves a search for the end at each append; it
// must be null while the target is empty.
void AppendTo(Sequence& target, Event*& last, Event* event) {
  ObjectListLinkBetween(&target.events, event, last, static_cast<Event*>(nullptr));
  last = event;
}

bool CurrentPartPlays(const Sequence* sequence) {
  const Part* part = CurrentPart();
  return part != nullptr && part->sequence == sequence;
}

// Relinks `run` (events that sat between `before` and `after`) in its sorted order.
void RelinkRun(Sequence* sequence, std::vector<Event*>& run, Event* before, Event* after) {
  // The vector holds the new order, so the old links may be overwritten one by one. With X before
  // and Y after, a sorted run A, B is linked as X-A-Y, then A-B-Y. The stable sort leaves events
  // that compare equal in their former order.
  std::stable_sort(run.begin(), run.end(), [](const Event* a, const Event* b) { return CompareEvents(a, b) < 0; });
  for (Event* event : run) {
    ObjectListLinkBetween(&sequence->events, event, before, after);
    before = event;
  }
}

}  // namespace

Outcome InitSequenceFunctionsModule(FourCC) { return Outcome::Done; }
void ExitSequenceFunctionsModule() {}

Composition* WorkingComposition() { return FunctionComposition; }

// There is one flag per sequence for all walks. A visit that started another walk would wipe the
// marks of the outer one, which could then treat a shared sequence again.
void ClearSequenceDoneFlags() {
  Project* project = CurrentProject();
  if (project == nullptr) return;
  for (Sequence* sequence = project->sequences; sequence != nullptr; sequence = sequence->Next()) {
    sequence->flags &= static_cast<std::uint16_t>(~kSequenceDone);
  }
  // Embedded sequences are not in the list but may be played by selected parts.
  for (Composition* c = project->compositions; c != nullptr; c = c->Next()) {
    c->initialEvents.flags &= static_cast<std::uint16_t>(~kSequenceDone);
  }
}

bool SequenceDone(const Sequence* sequence) { return (sequence->flags & kSequenceDone) != 0; }
void SetSequenceDone(Sequence* sequence) { sequence->flags |= kSequenceDone; }

// The switches add up: with onlyInRange and onlySelected on, an event in range but not selected
// fails. With all of them off, each event passes.
bool PassesEditFilter(const Event& event) {
  const EditFilter& filter = TheEditModule().filter;
  if (filter.onlyInRange && (event.flags & kInRange) == 0) return false;
  if (filter.onlySelected && (event.flags & kSelected) == 0) return false;
  if (filter.onlyMarked && (event.flags & kMarked) == 0) return false;
  return true;
}

bool IsTargetedNote(const Event& event) { return event.type == kNoteEvent && PassesEditFilter(event); }

std::int32_t CutMarkedEvents(Sequence* sequence, Sequence* target) {
  // The append below starts with no last event, which fits only an empty list, so a filled target
  // is refused before anything is cut.
  if (target != nullptr && target->events != nullptr) {
    ReportError(1, kFunctionModule, kCutTargetNotEmpty);
    return 0;
  }
  // Counted by the same filter as the cut below, so the number serves as the end of the progress
  // bar and as the result.
  std::int32_t count = 0;
  for (const Event* event = sequence->events; event != nullptr; event = event->Next()) {
    if (PassesEditFilter(*event)) ++count;
  }
  const bool progress = count >= kCutProgressFrom;
  if (progress) BeginProgress("Cutting ...", 0, count, false);
  {
    const SequenceHold hold(sequence);
    Event* last = nullptr;
    std::int32_t cut = 0;
    Event* next = nullptr;
    for (Event* event = sequence->events; event != nullptr; event = next) {
      // Read before the event leaves the list, since its links are then rewritten for the target
      // or the event is freed.
      next = event->Next();
      if (!PassesEditFilter(*event)) continue;
      if (progress && cut % kProgressStride == 0) UpdateProgress(cut, nullptr);
      RemoveEvent(sequence, event);
      if (target != nullptr) {
        AppendTo(*target, last, event);
      } else {
        FreeEvent(event);
      }
      ++cut;
    }
  }
  if (progress) EndProgress();
  if (count > 0 && CurrentPartPlays(sequence)) RedrawLanes(RedrawWhile::kOtherHosted, -1);
  return count;
}

// The condition is turned into marks because the cut knows only the filter. Each event's mark is
// set or cleared, so earlier marks are lost; an empty condition takes whatever passes the filter.
std::int32_t CutConcernedEvents(Sequence* sequence, const EventCondition& concerns, Sequence& holding) {
  for (Event* event = sequence->events; event != nullptr; event = event->Next()) {
    if (PassesEditFilter(*event) && (!concerns || concerns(*event))) {
      event->flags |= kMarked;
    } else {
      event->flags &= static_cast<std::uint16_t>(~kMarked);
    }
  }
  return CutOnlyMarkedEvents(sequence, &holding);
}

std::int32_t CutOnlyMarkedEvents(Sequence* sequence, Sequence* target) {
  const OnlyMarkedFilter onlyMarked;
  return CutMarkedEvents(sequence, target);
}

Sequence HoldingSequence() {
  Sequence holding{};
  InitSequence(&holding);
  holding.length = kEndless;
  return holding;
}

// Takes over the held events: a change that returns false has its event freed, and an empty change
// puts them all back.
void ReinsertHeldEvents(Sequence* sequence, Sequence& holding, const HeldEventChange& change,
                        const char* progressTitle, std::int32_t count) {
  const bool progress = progressTitle != nullptr;
  if (progress) BeginProgress(progressTitle, 0, count, false);
  {
    const SequenceHold hold(sequence);
    Event* previous = nullptr;
    std::int32_t index = 0;
    Event* next = nullptr;
    for (Event* event = holding.events; event != nullptr; event = next, ++index) {
      next = event->Next();
      if (progress && index % kProgressStride == 0) UpdateProgress(index, nullptr);
      // Leaves `previous` alone, so the next insert never gets a freed event; the index still
      // advances, so the bar counts dropped events too.
      if (change && !change(*event)) {
        FreeEvent(event);
        continue;
      }
      InsertEvent(sequence, event, previous);
      previous = event;
    }
    // The events now belong to the sequence or are gone, so the holding list must no longer point
    // at them.
    holding.events = nullptr;
  }
  if (progress) EndProgress();
}

// For changes that may alter a position: the events are out of the list while they change and are
// inserted afterwards. Without a title the reinsertion shows no progress.
void MovePass(Sequence* sequence, const EventCondition& concerns, const EventChange& change, const char* title) {
  Sequence holding = HoldingSequence();
  const std::int32_t count = CutConcernedEvents(sequence, concerns, holding);
  ReinsertHeldEvents(
      sequence, holding,
      [&change](Event& event) {
        if (change) change(event);
        return true;
      },
      title, count);
}

// The links stay as they are during the change, and reordering repairs only runs of equal
// position, so the change must leave positions alone. The condition may be empty, the change may
// not.
void InPlacePass(Sequence* sequence, const EventCondition& concerns, const EventChange& change, bool reorder) {
  const SequenceHold hold(sequence);
  for (Event* event = sequence->events; event != nullptr; event = event->Next()) {
    if (PassesEditFilter(*event) && (!concerns || concerns(*event))) change(*event);
  }
  // A change in place (a type, say) may change which events a view shows.
  StampEventListChange();
  if (reorder) ReorderEqualPositions(sequence);
}

// Goes run by run: positions 0, 96, 96, 192 make runs of one, two and one event. Only a run with a
// neighbouring pair out of order is collected and sorted. It takes no hold, as its callers here
// already have one.
void ReorderEqualPositions(Sequence* sequence) {
  std::vector<Event*> run;
  Event* before = nullptr;
  Event* event = sequence->events;
  while (event != nullptr) {
    Event* end = event->Next();
    bool sorted = true;
    while (end != nullptr && end->position == event->position) {
      if (CompareEvents(end->Previous(), end) > 0) sorted = false;
      end = end->Next();
    }
    Event* last = end != nullptr ? end->Previous() : sequence->LastEvent();
    if (!sorted) {
      run.clear();
      for (Event* e = event; e != end; e = e->Next()) run.push_back(e);
      RelinkRun(sequence, run, before, end);
      // Sorting may have put another event at the end, and the next run is linked behind this one.
      last = run.back();
    }
    before = last;
    event = end;
  }
}

void RestoreEventOrder(Sequence* sequence) {
  const SequenceHold hold(sequence);
  ReorderEqualPositions(sequence);
}

bool RunFunctionOptions(FramedUpdate& dialog) {
  SetHelpKeyText(dialog, CurrentUserFuncTitle(true));
  RunFramedUpdate(dialog, -1, -1, CurrentUserFuncTitle(false));
  return dialog.resultByte == kFramedUpdateOk;
}

const char* FunctionUndoText() { return CurrentUserFuncTitle(false); }

// Of several selected parts that play one sequence, only the first is passed to the visit. A visit
// that returns false ends the walk at once and leaves its sequence unmarked.
void ForEachSelectedSequence(const std::function<bool(Sequence* sequence, Part& part)>& visit) {
  Composition* composition = WorkingComposition();
  if (composition == nullptr) return;
  ClearSequenceDoneFlags();
  for (Part* part = composition->parts; part != nullptr; part = part->Next()) {
    Sequence* sequence = part->sequence;
    if (!part->IsSelected() || sequence == nullptr || SequenceDone(sequence)) continue;
    if (!visit(sequence, *part)) return;
    SetSequenceDone(sequence);
  }
}

void RunSequenceFunction(const SequencePass& pass, bool redraw) {
  RunCheckedSequenceFunction(
      [&pass](Sequence* sequence, const Part& part) {
        pass(sequence, part);
        return PassOutcome::Done;
      },
      redraw);
}

// The undo is cleared once, before the loop, so the snapshots of all treated sequences add up to
// one command. Each is taken before the pass, while the sequence is still unchanged.
void RunCheckedSequenceFunction(const CheckedSequencePass& pass, bool redraw) {
  Project* project = CurrentProject();
  Composition* composition = WorkingComposition();
  if (project == nullptr || composition == nullptr) return;
  ClearUndo(project);
  ClearSequenceDoneFlags();
  const char* text = FunctionUndoText();
  for (Part* part = composition->parts; part != nullptr; part = part->Next()) {
    Sequence* sequence = part->sequence;
    if (!part->IsSelected() || sequence == nullptr || SequenceDone(sequence)) continue;
    TakeUndoSnapshot(project, sequence, true, text);
    const PassOutcome outcome = pass(sequence, *part);
    // A skipped sequence stays unmarked, so a later selected part that plays it gets its own try.
    // Stop marks the sequence, ends the loop and still reaches the redraw.
    if (outcome != PassOutcome::Skipped) SetSequenceDone(sequence);
    if (outcome == PassOutcome::Stop) break;
  }
  if (redraw) RedrawLanes(RedrawWhile::kOtherHosted, -1);
}

}  // namespace velto
