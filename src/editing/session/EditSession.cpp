/*
 * Holds the one edit session and the one module state that the structure editors share, and keeps
 * the time window and the event flags consistent. Entering a sequence editor runs
 * BeginEditSession, which takes the session copy and asks for a visibility reset.
 * UpdateEventVisibility then carries the reset out once: it rebuilds the flags, fits the window
 * and requests redraws. Later calls walk the events again only when the list, marks, length or
 * shown types differ from the last reading. CloseSequenceEditor offers the undo and leads back to
 * the arrangement or the Keyboard Mapper.
 */
#include "editing/session/EditSession.h"

#include <algorithm>
#include <cstdint>

#include "editing/session/EditorDrawing.h"
#include "editing/session/RedrawRequests.h"
#include "kernel/text/Format.h"
#include "kernel/messages/Question.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/EventIndex.h"
#include "model/objects/EventMarks.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Undo.h"
#include "shell/MainWindowParts.h"
#include "shell/panel/TransportCommands.h"
#include "shell/UserFunctions.h"

namespace velto {
namespace {

constexpr std::int32_t kLaneStripRows = 8;
constexpr std::int32_t kMinimumArrangeBars = 16;

// Whole beats a length in ticks covers, rounded up.
std::int64_t BeatsCovering(std::int64_t ticks) { return (ticks + kTicksPerBeat - 1) / kTicksPerBeat; }

std::int32_t ClampBeats(std::int64_t beats) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(beats, 1, kMaxWindowBeats));
}

// The latest end of the composition's parts that are not endless (0 without).
Ticks LatestBoundedPartEnd(const Composition* composition) {
  Ticks latest = 0;
  if (composition == nullptr) return latest;
  for (const Part* part = composition->parts; part != nullptr; part = part->Next()) {
    const Ticks end = PartEnd(part);
    if (end < kEndless) latest = std::max(latest, end);
  }
  return latest;
}

void FitArrangementWindow() {
  EditModuleState& module = TheEditModule();
  const Composition* composition = CurrentComposition();
  const std::int64_t latest = LatestBoundedPartEnd(composition);
  const std::int64_t beatsPerBar = composition != nullptr ? composition->beatsPerBar : 4;
  // A quarter more than the last bounded end, in 64 bits so the product cannot overflow: an end at
  // beat 100 gives 125 beats. An end at beat 40 gives 50, which the next line raises to 64 with 4
  // beats per bar.
  std::int64_t beats = latest * 125 / 100 / kTicksPerBeat;
  beats = std::max(beats, kMinimumArrangeBars * beatsPerBar);
  module.arrangeWindowStart = 0;
  module.arrangeWindowBeats = static_cast<std::int32_t>(std::min<std::int64_t>(beats, kMaxWindowBeats));
  SetTimeWindow(module.arrangeWindowStart, module.arrangeWindowBeats);
}

// The window starts at the part and takes its length from the first bounded source: the sequence,
// even when the part ends earlier, then the part, then the arrangement's window.
void FitSequenceWindow(const Part& part) {
  const EditModuleState& module = TheEditModule();
  const Ticks start = PartStart(&part);
  const Sequence* sequence = part.sequence;
  std::int64_t beats = 128;
  if (sequence != nullptr && sequence->length < kEndless) {
    beats = BeatsCovering(sequence->length);
  } else if (PartEnd(&part) < kEndless) {
    beats = BeatsCovering(std::int64_t{PartEnd(&part)} - start);
  } else if (CurrentComposition() != nullptr) {
    // Runs to the end of the arrangement's window: 64 beats from 0 with the part at beat 16 leave
    // 48. A part starting past that end gives zero or less, which ClampBeats turns into 1.
    beats = (std::int64_t{module.arrangeWindowBeats} * kTicksPerBeat + module.arrangeWindowStart - start) /
            kTicksPerBeat;
  }
  SetTimeWindow(start, ClampBeats(beats));
}

// The edited part's length: where its events stop being in range.
std::int64_t EditedLength(const Part& part) { return std::int64_t{PartEnd(&part)} - PartStart(&part); }

bool TypeShown(const EditSession& session, const Event& event) {
  return event.type >= 0 && event.type < static_cast<int>(session.shownTypes.size()) &&
         session.shownTypes[static_cast<std::size_t>(event.type)] != 0;
}

// Starts over from position and type alone: the selection is dropped, flags other than these three
// survive, and an event exactly at the length is out of range.
void ResetEventFlags(EditSession& session, Sequence& sequence, std::int64_t length) {
  for (Event* event = sequence.events; event != nullptr; event = event->Next()) {
    auto flags = static_cast<std::uint16_t>(event->flags & ~(kSelected | kInRange | kShown));
    if (event->position < length) {
      flags |= kInRange;
      if (TypeShown(session, *event)) flags |= kShown;
    }
    SetEventFlags(*event, flags);
  }
}

// True when any event changed. Counts the shown events that are selected.
bool UpdateEventFlags(const EditSession& session, Sequence& sequence, std::int64_t length,
                      std::int64_t& selectedShown) {
  constexpr std::uint16_t kEditBits = kSelected | kInRange | kShown;
  bool changed = false;
  selectedShown = 0;
  for (Event* event = sequence.events; event != nullptr; event = event->Next()) {
    const bool inside = event->position < length;
    // This walk takes kInRange away but never gives it: an event that moves back inside the length
    // stays hidden and unselected here until the flag is granted again, as a reset does.
    if (inside && (event->flags & kInRange) != 0 && TypeShown(session, *event)) {
      if ((event->flags & kShown) == 0) {
        SetEventFlags(*event, static_cast<std::uint16_t>(event->flags | kShown));
        changed = true;
      }
      if (event->IsSelected()) ++selectedShown;
    } else if (inside) {
      if ((event->flags & kEditBits) != 0) {
        SetEventFlags(*event, static_cast<std::uint16_t>(event->flags & ~(kShown | kSelected)));
        changed = true;
      }
    } else if ((event->flags & kEditBits) != 0) {
      SetEventFlags(*event, static_cast<std::uint16_t>(event->flags & ~kEditBits));
      changed = true;
    }
  }
  return changed;
}

// The walks above read only the list and its events' marks, positions and
// types, the shown types and the edited length: while none of them changed
// since the last walk, another would find what that one found.
VisibilityReading ReadingNow(const EditSession& session, const Sequence& sequence, std::int64_t length) {
  // Leaves selectedShown and onlySelected for the caller to fill. It has to be taken after a walk,
  // so that the stamps cover the flags that walk wrote.
  VisibilityReading reading;
  reading.sequence = &sequence;
  reading.listStamp = EventListStamp();
  reading.marksStamp = EventMarksStamp();
  reading.length = length;
  reading.shownTypes = session.shownTypes;
  reading.valid = true;
  return reading;
}

bool SameReading(const VisibilityReading& a, const VisibilityReading& b) {
  return a.valid && b.valid && a.sequence == b.sequence && a.listStamp == b.listStamp &&
         a.marksStamp == b.marksStamp && a.length == b.length && a.shownTypes == b.shownTypes;
}

}  // namespace

EditSession& TheEditSession() {
  static EditSession session;
  return session;
}

EditModuleState& TheEditModule() {
  static EditModuleState module;
  return module;
}

void ResetEditSession() {
  EditSession& session = TheEditSession();
  for (Button& button : session.cornerButtons) CloseIactor(button);
  for (Button& button : session.footerButtons) CloseIactor(button);
  CloseIactor(session.zoomButton);
  CloseIactor(session.hScrollBar);
  CloseIactor(session.vScrollBar);
  session.corner = session.timeBar = session.laneHeaders = session.lanes = session.footer = Rect{};
  session.hScrollArea = session.vScrollArea = session.infoLine = session.zoomCorner = Rect{};
  session.shownLanes = session.laneHeight = session.laneCount = session.lanesBottom = 0;
  session.minLaneHeight = 0;
  session.firstLane = session.endLane = nullptr;
  session.followPosition = 0;
  session.movesScrolledView = false;
  session.laneRedraw.fill(0);
  session.onWindowFitted = session.onLanesChanged = nullptr;
  session.shownTypes.fill(0);
  EditModuleState& module = TheEditModule();
  // The strip's canvas is moved out and back because assigning a fresh state would destroy it; the
  // rest of the module, the edited part and the last reading included, goes back to its defaults.
  std::unique_ptr<Canvas> strip = std::move(module.laneStrip);
  module = EditModuleState{};
  module.laneStrip = std::move(strip);
  ThePositionLine() = PositionLineState{};
  SetTimeWindow(0, 32);
}

FourCC HostedEditorCode() { return StructureFrameHost().editorCode; }

bool ArrangementHosted() { return HostedEditorCode() == kArrangeEditorCode; }

bool SequenceEditorHosted() {
  const FourCC code = HostedEditorCode();
  return code == kListEditorCode || LaneEditorHosted();
}

bool LaneEditorHosted() {
  const FourCC code = HostedEditorCode();
  return code == kKeyEditorCode || code == kGrafixEditorCode || code == kVirtualEditorCode;
}

namespace {
// Lives outside the session and the module, so ResetEditSession leaves it registered. There is one
// slot: a later follower replaces the earlier one, and null turns following off.
LaneCallback listRowsFollower = nullptr;
}  // namespace

void SetListRowsFollower(LaneCallback follower) { listRowsFollower = follower; }

void ListRowsFollowWindow() {
  if (listRowsFollower != nullptr && HostedEditorCode() == kListEditorCode) listRowsFollower();
}

// Window changes belong here, because windowEnd and the two EditWindow globals follow from the
// clamped values and must agree with them. The end is summed in 64 bits and capped, since start
// plus length may not fit in 32.
void SetTimeWindow(Ticks start, std::int32_t beats) {
  EditSession& session = TheEditSession();
  session.windowBeats = ClampBeats(beats);
  session.windowStart = std::clamp<Ticks>(start, 0, kEndless);
  session.windowEnd = static_cast<Ticks>(
      std::min<std::int64_t>(std::int64_t{session.windowStart} + std::int64_t{session.windowBeats} * kTicksPerBeat,
                             INT32_MAX));
  EditWindowStart = session.windowStart;
  EditWindowBeats = session.windowBeats;
}

// Has to run while the arrangement is still hosted; afterwards it does nothing. FitSequenceWindow
// later reads the saved values for endless parts.
void RememberArrangementWindow() {
  if (!ArrangementHosted()) return;
  EditModuleState& module = TheEditModule();
  module.arrangeWindowStart = TheEditSession().windowStart;
  module.arrangeWindowBeats = TheEditSession().windowBeats;
}

bool PrepareLaneStrip(PixelType type, std::int32_t width) {
  std::unique_ptr<Canvas>& strip = TheEditModule().laneStrip;
  strip = Canvas::Create(type, kLaneStripRows, width);
  return strip != nullptr;
}

// Moving between the sequence editors keeps the copy taken when the first
// of them was entered from the arrangement.
std::int32_t BeginEditSession() {
  // The hosted code decides, so this must run before the new editor is hosted; once a sequence
  // editor is, neither the copy nor the visibility reset happens.
  if (SequenceEditorHosted()) return -1;
  EditModuleState& module = TheEditModule();
  Part* part = CurrentPart() != nullptr ? CurrentPart() : module.editedPart;
  BeginEditSessionCopy(CurrentProject(), part);
  module.visibilityReset = true;
  return -1;
}

void UpdateEventVisibility(EditSession& session) {
  EditModuleState& module = TheEditModule();
  const Part* part = module.editedPart;
  Sequence* sequence = part != nullptr ? part->sequence : nullptr;
  if (sequence == nullptr) {
    module.visibilityReset = false;
    return;
  }
  const std::int64_t length = EditedLength(*part);
  if (module.visibilityReset) {
    ResetEventFlags(session, *sequence, length);
    module.visibilityRead = ReadingNow(session, *sequence, length);
    module.filter.onlyInRange = true;
    module.viewSelecteds = false;
    module.filter.onlySelected = false;
    FitWindow(session);
    if (session.onWindowFitted != nullptr) session.onWindowFitted();
    RedrawTimeBar(RedrawWhile::kAlways);
    RedrawLaneHeaders(RedrawWhile::kOtherHosted, -1);
    RedrawLanes(RedrawWhile::kOtherHosted, -1);
  } else if (SameReading(module.visibilityRead, ReadingNow(session, *sequence, length))) {
    // Put back from the reading, because the filter can have been changed since the walk without
    // making the reading stale.
    module.filter.onlySelected = module.visibilityRead.onlySelected;
  } else {
    std::int64_t selectedShown = 0;
    if (UpdateEventFlags(session, *sequence, length, selectedShown)) RedrawLanes(RedrawWhile::kOtherHosted, -1);
    module.visibilityRead = ReadingNow(session, *sequence, length);
    module.visibilityRead.selectedShown = selectedShown;
    module.visibilityRead.onlySelected = selectedShown > 0;
    module.filter.onlySelected = selectedShown > 0;
  }
  module.visibilityReset = false;
}

// Selects through SelectObject and tells whether the edited sequence has a selection afterwards.
// While the reading is current the answer comes from its count instead of a fresh check of the
// sequence. Without an edited sequence the event is still selected, but the result is false.
bool SelectEditedEvent(Event& event, int mode) {
  EditModuleState& module = TheEditModule();
  const Part* part = module.editedPart;
  Sequence* sequence = part != nullptr ? part->sequence : nullptr;
  if (sequence == nullptr) {
    SelectObject(&event, mode);
    return false;
  }
  VisibilityReading& read = module.visibilityRead;
  // A reading that is current found every shown event consistent: turning
  // the selection of one of them keeps it so, and only the count changes.
  const bool kept = (event.flags & kShown) != 0 && !module.visibilityReset &&
                    SameReading(read, ReadingNow(TheEditSession(), *sequence, EditedLength(*part)));
  const bool was = event.IsSelected();
  SelectObject(&event, mode);
  if (!kept) return SequenceHasSelection(sequence);
  // Only this event is counted, so the sum relies on the mode leaving the others' selection alone.
  // With 3 selected, turning one off gives 3 + 0 - 1 = 2; turning off the last gives 0 and false.
  read.selectedShown += (event.IsSelected() ? 1 : 0) - (was ? 1 : 0);
  read.onlySelected = read.selectedShown > 0;
  // Taking over the new stamp keeps the reading current, so the next UpdateEventVisibility need
  // not walk because of this selection.
  read.marksStamp = EventMarksStamp();
  return read.onlySelected;
}

void FitWindow(EditSession&) {
  if (ArrangementHosted()) return FitArrangementWindow();
  const Part* part = TheEditModule().editedPart;
  if (part != nullptr) FitSequenceWindow(*part);
}

void CloseSequenceEditor(FourCC code) {
  const Part* part = TheEditModule().editedPart;
  if (part == nullptr) return;
  Project* project = CurrentProject();
  // The question comes only on closing with kCloseUndo after a change; an answer other than yes
  // keeps the edits, and the editor is left either way.
  if (code == kCloseUndo && project != nullptr && EditSessionChanged(project) && part->sequence != nullptr) {
    Question_yn("Undo Edit Session on '%s' ?", SequenceDisplayName(part->sequence));
    if (AnswerKey() == kYesKey) FullUndo(project);
  }
  const bool keyMap = part->composition != nullptr && part->composition->type == kKeyMapComposition;
  RunUserFunc(keyMap ? kKeyboardMapperCode : kArrangeEditorCode);
}

// Counts the flags as they stand, so a change of the shown types tells here only after
// UpdateEventVisibility has run.
std::int32_t CountShownEvents() {
  const Part* part = TheEditModule().editedPart;
  if (part == nullptr || part->sequence == nullptr) return 0;
  std::int32_t count = 0;
  for (const Event* event = part->sequence->events; event != nullptr; event = event->Next()) {
    if ((event->flags & kShown) != 0) ++count;
  }
  return count;
}

// The text lives in one static buffer that the next call overwrites, so a caller that keeps it has
// to copy it.
const char* FormatEditorTitle(const char* editorName) {
  static char title[kFormatCapacity];
  const Part* part = TheEditModule().editedPart;
  if (part != nullptr && part->sequence != nullptr) {
    Format("%s : %s", title, editorName, SequenceDisplayName(part->sequence));
  } else {
    Format("%s", title, editorName);
  }
  return title;
}

}  // namespace velto
