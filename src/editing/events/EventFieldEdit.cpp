// Editing one field of one event in a value field over its column, and the
// question that carries the edit over to the other selected events.
#include <algorithm>
#include <bit>
#include <utility>

#include "controls/updaters/FramedUpdate.h"
#include "editing/session/EditSession.h"
#include "editing/events/EventChange.h"
#include "editing/events/EventColumns.h"
#include "editing/events/EventFields.h"
#include "editing/session/RedrawRequests.h"
#include "editing/session/SoundFocus.h"
#include "editing/events/SysexEditor.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "kernel/messages/Message.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Undo.h"
#include "realtime/door/Holds.h"
#include "shell/MainWindowParts.h"

namespace velto {
namespace {

// The edited event's contents before the edit, for widening the undo
// snapshot to the whole sequence once the edit is to be copied.
struct ContentsBeforeEdit {
  const Event* event = nullptr;
  PlayerId player = 0;
  std::uint32_t data = 0;
  std::uint32_t length = 0;
};
// One record serves the edit in progress. EditEventField fills it before the value field opens and
// empties it at the end; CopyEditIfSelected uses it only if its event is the one being copied
// from.
ContentsBeforeEdit& SavedContents() {
  static ContentsBeforeEdit saved;
  return saved;
}

// Swapping twice puts both sides back as they were. Position is not included, because a position
// edit snapshots the whole sequence from the start.
void SwapContents(Event& event, ContentsBeforeEdit& other) {
  std::swap(event.player, other.player);
  std::swap(event.data, other.data);
  std::swap(event.length, other.length);
}

// The event Tab plays while the value field is open.
const Event* PreviewedEvent = nullptr;
// What Down does in the value field while it is open.
FieldDown FieldDownKey = FieldDown::kOpensList;

// Plays the event as it is stored: a value still being edited is not heard, since the fields are
// written back only after OK. Tab gives true even when there is no event to play.
bool PlayOnTab(FramedUpdate&) {
  if (IsKey(kKeyTab) == 0) return false;
  if (PreviewedEvent != nullptr) PreviewEvent(*PreviewedEvent);
  return true;
}

void NotUpdatable() {
  ShowBriefMessage("Not updatable");
  InjectKey(kKeyEscape);
}

// A playing song hears the new value at once.
void StoreUnderHold(Part* part, const EventFields& fields, Event& event) {
  // Without a sequence there is no list to hold. The offset of 0 matches the one EditValue loads
  // with, so the position is written back unchanged.
  if (part == nullptr || part->sequence == nullptr) return StoreEventFields(fields, 0, event);
  const SequenceHold hold(part->sequence);
  StoreEventFields(fields, 0, event);
}

bool PartSetsPlayer(const Part* part) { return part != nullptr && PartPlayer(part) != OwnPlayerId; }

// Runs the column's field over the column; true after OK.
bool RunColumnField(EventFields& fields, std::int32_t column, std::int32_t y, std::int32_t x) {
  FramedUpdate dialog;
  Updater& field = *AddUpdater(dialog);
  // A column that this event type cannot edit opens no dialog and counts as not confirmed.
  if (!SetupEventField(fields, column, field)) return false;
  field.downLeavesList = FieldDownKey == FieldDown::kNextRow;
  dialog.eventCallback = PlayOnTab;
  std::int32_t top = y;
  // InfoColumnIndex gives -1 for an unknown column, which would index outside the array; such a
  // column falls back to the first one.
  std::int32_t left = x + TheInfoColumns()[static_cast<std::size_t>(std::max(InfoColumnIndex(column), 0))];
  // y and x are relative to the editor, so its top left corner is added to place the dialog.
  if (const Iactor* editor = StructureFrameHost().editor; editor != nullptr) {
    top += editor->Bounds().top;
    left += editor->Bounds().left;
  }
  RunFramedUpdate(dialog, top, left, "");
  return dialog.resultByte == kFramedUpdateOk;
}

// The part's start is added for display and taken off again by PlaceEventAt. In a part at 3840 an
// event at 960 shows 4800, and entering 5000 stores 1160.
void EditPosition(Part* part, Event* event, std::int32_t y, std::int32_t x) {
  EventFields fields = LoadEventFields(*event, part != nullptr ? PartStart(part) : 0);
  if (RunColumnField(fields, kPositionColumn, y, x)) PlaceEventAt(part, event, fields.position);
}

// Brings every column to one unsigned word, so that old and new values can be compared and copied
// alike. A parameter's value passes as its float bits, 0.5 as 0x3F000000, and data bytes go
// through an unsigned byte so that no sign is extended.
std::uint32_t ColumnValue(const EventFields& f, char column) {
  switch (column) {
    case kValue1Column: return f.type == kParameterEvent ? static_cast<std::uint32_t>(f.parameter) : static_cast<std::uint8_t>(f.data1);
    case kValue2Column: return f.type == kParameterEvent ? std::bit_cast<std::uint32_t>(f.value) : static_cast<std::uint8_t>(f.data2);
    case kPlayerColumn: return f.player;
    case kLengthColumn: return static_cast<std::uint32_t>(f.length);
    default: return 0;
  }
}

// Edits a value column; `copies` offers the edit to the other selected events.
void EditValue(Part* part, Event* event, char column, bool copies, std::int32_t y, std::int32_t x) {
  EventFields fields = LoadEventFields(*event, 0);
  const PlayerId own = fields.player;
  // Names of controllers, programs and parameters are those of the player that sounds.
  if (column != kPlayerColumn) fields.player = ColumnPlayer(part, event);
  const std::uint32_t oldValue = ColumnValue(fields, column);
  if (!RunColumnField(fields, column, y, x)) return;
  // The event's own player goes back in before storing, or the player set by the part would be
  // written into the event.
  if (column != kPlayerColumn) fields.player = own;
  StoreUnderHold(part, fields, *event);
  MarkObjectChanged(event);
  // Read back from the event because storing limits values: a parameter value of 1.2 is stored as
  // 1.0, and the copies must receive what the event now holds.
  const std::uint32_t newValue = ColumnValue(LoadEventFields(*event, 0), column);
  if (copies) CopyEditIfSelected(part, event, column, oldValue, newValue);
  if (column == kPlayerColumn) SetFocusPlayer(event->player, false);
}

bool IsMidiType(std::int32_t type) { return type >= kNoteEvent && type <= kPitchBendEvent; }

void EditValue1(Part* part, Event* event, std::int32_t y, std::int32_t x) {
  switch (event->type) {
    case kSysexEvent:
      // The count is checked first because a negative one would turn into a huge size in the cast
      // below.
      if (event->sysex == nullptr || event->sysex->byteCount <= 0) return ShowBriefMessage("Empty Sysex");
      // The span covers the event's own bytes, not a copy of them.
      return OpenSysexEditor(std::span<std::uint8_t>(event->sysex->Bytes(), static_cast<std::size_t>(event->sysex->byteCount)));
    case kXProgramEvent:
    case kTempoEvent:
    case kTrackMuteEvent: return EditValue(part, event, kValue1Column, false, y, x);
    case kParameterEvent: return EditValue(part, event, kValue1Column, true, y, x);
    default:
      if (IsMidiType(event->type)) return EditValue(part, event, kValue1Column, true, y, x);
      return NotUpdatable();
  }
}

void EditValue2(Part* part, Event* event, std::int32_t y, std::int32_t x) {
  if (IsMidiType(event->type) || event->type == kParameterEvent) return EditValue(part, event, kValue2Column, true, y, x);
  if (event->type == kTrackMuteEvent || event->type == kPlayerMuteEvent) {
    return EditValue(part, event, kValue2Column, false, y, x);
  }
  NotUpdatable();
}

void EditPlayer(Part* part, Event* event, std::int32_t y, std::int32_t x) {
  if (!EventHasPlayer(event)) return NotUpdatable();
  // The part's player takes the place of the event's in ColumnPlayer, so a change here would not
  // show.
  if (PartSetsPlayer(part)) return ShowBriefMessage("Player set by Track/Part");
  EditValue(part, event, kPlayerColumn, true, y, x);
}

}  // namespace

void PlaceEventAt(Part* part, Event* event, Ticks songPosition) {
  if (event == nullptr) return;
  const Ticks offset = part != nullptr ? PartStart(part) : 0;
  // A song position before the part lands at the sequence's start: 3000 in a part at 3840 gives 0,
  // not -840.
  const Ticks position = std::max<Ticks>(songPosition - offset, 0);
  if (part == nullptr || part->sequence == nullptr) {
    event->position = position;
    return;
  }
  if (position == event->position) return;
  // Taken out and put back in, so that the sequence stays in time order.
  {
    // The hold spans removal and insertion, so playback does not meet the list without the event.
    // It ends with this block, before the redraw is requested.
    const SequenceHold hold(part->sequence);
    RemoveEvent(part->sequence, event);
    event->position = position;
    // No neighbour is passed, as the event may have moved either way in the list.
    InsertEvent(part->sequence, event, nullptr);
  }
  MarkObjectChanged(event);
  RedrawLanes(RedrawWhile::kOtherHosted, -1);
}

void CopyEditIfSelected(Part* part, Event* event, char column, std::uint32_t oldValue, std::uint32_t newValue) {
  if (part == nullptr || part->sequence == nullptr || event == nullptr) return;
  if (!SequenceHasSeveralSelected(part->sequence)) return;
  ContentsBeforeEdit& saved = SavedContents();
  // The snapshot of the whole sequence must hold the edited event as it was.
  const bool haveBefore = saved.event == event;
  // If the data was 100 and is now 90, this swap puts 100 back for the snapshot and the swap after
  // it restores 90. Undo then returns the edited event together with the copies.
  if (haveBefore) SwapContents(*event, saved);
  TakeUndoSnapshot(CurrentProject(), part->sequence, false, "Edit");
  if (haveBefore) SwapContents(*event, saved);
  CopyEditToSequence(part->sequence, event, column, oldValue, newValue);
}

void EditEventField(Part* part, Event* event, std::int32_t y, std::int32_t x, std::int32_t column, FieldDown down) {
  if (event == nullptr) return;
  const char code = InfoColumnCode(column);
  if (part != nullptr) {
    // A position edit relinks the event within its list, so the whole sequence is saved; the other
    // columns change only the event's contents.
    void* object = code == kPositionColumn ? static_cast<void*>(part->sequence) : static_cast<void*>(event);
    TakeUndoSnapshot(CurrentProject(), object, false, "Edit");
  }
  // Must be filled before any field opens, while the event still has its old contents.
  SavedContents() = {event, event->player, event->data, event->length};
  PreviewedEvent = event;
  FieldDownKey = down;
  switch (code) {
    case kValue1Column: EditValue1(part, event, y, x); break;
    case kValue2Column: EditValue2(part, event, y, x); break;
    case kPlayerColumn: EditPlayer(part, event, y, x); break;
    case kLengthColumn:
      if (event->type == kNoteEvent) {
        EditValue(part, event, kLengthColumn, true, y, x);
      } else {
        NotUpdatable();
      }
      break;
    case kPositionColumn: EditPosition(part, event, y, x); break;
    default: NotUpdatable(); break;
  }
  // Cleared so that no pointer to the event outlives the edit; it may be freed later.
  PreviewedEvent = nullptr;
  FieldDownKey = FieldDown::kOpensList;
  SavedContents() = {};
}

}  // namespace velto
