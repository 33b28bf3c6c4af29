// The List Editor's changes to the edited sequence: inserting an event of
// any type, deleting one, and editing cells row after row. Each is one
// undo step, and each change to the events is made under the engine's
// sequence hold so that a playing song hears it at once.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "controls/updaters/FramedUpdate.h"
#include "controls/updaters/Updater.h"
#include "editing/events/EventChange.h"
#include "editing/events/EventColumns.h"
#include "editing/session/EditSession.h"
#include "editing/session/RedrawRequests.h"
#include "editors/list/ListEditor.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "kernel/messages/Message.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Undo.h"
#include "realtime/door/Holds.h"
#include "shell/fields/MusicalFields.h"

namespace velto {
namespace {

constexpr std::int32_t kMaxSysexBytes = 32000;
constexpr const char* kNoManualInsert = "No manual insert allowed";

// Columns 0 Position, 1 Type, 2 Player, 3 Value 1, 4 Value 2, 5 Length.
constexpr std::array<std::array<bool, kInfoColumnCount>, kEventTypeCount> kEditableCells{{
    {true, false, true, true, true, true},     // Note
    {true, false, true, true, true, false},    // Poly Pressure
    {true, false, true, true, true, false},    // Controller
    {true, false, true, true, false, false},   // Program Change
    {true, false, true, true, false, false},   // After Touch
    {true, false, true, true, true, false},    // Pitch Bend
    {true, false, true, true, false, false},   // XProgram
    {true, false, true, true, false, false},   // Sysex
    {true, false, false, true, false, false},  // Tempo
    {true, false, false, true, true, false},   // Track Mute
    {true, false, true, false, true, false},   // Player Mute
    {true, false, true, true, true, false},    // Parameter
    {true, false, false, true, false, false},  // (A)
}};

// The type's value word when it is inserted without a reference to copy.
std::uint32_t DefaultValueWord(std::int32_t type) {
  std::uint32_t word = 0;
  switch (type) {
    case kNoteEvent:
    case kPolyPressureEvent: MakeMidiWord(&word, type, 24, 127); break;
    case kControllerEvent:
    case kProgramChangeEvent:
    case kAfterTouchEvent: MakeMidiWord(&word, type, 0, 0); break;
    case kPitchBendEvent: MakeMidiWord(&word, type, 0, 64); break;
    case kXProgramEvent: word = PackMidiWord(0, 0, 255, 0); break;
    case kTempoEvent: {
      const Project* project = CurrentProject();
      word = project != nullptr ? static_cast<std::uint32_t>(project->tempo) : 0;
      break;
    }
    case kTrackMuteEvent:
    case kPlayerMuteEvent: word = PackMidiWord(0, 255, 0, 0); break;
    default: break;  // a Parameter takes the first parameter, value 0
  }
  return word;
}

bool AttachSysex(Event& event, std::int32_t dataBytes) {
  SysexData* block = NewSysexData(dataBytes + 2, true);
  if (block == nullptr) return false;
  std::uint8_t* bytes = block->Bytes();
  bytes[0] = 0xF0;
  std::memset(bytes + 1, 0, static_cast<std::size_t>(dataBytes));
  bytes[dataBytes + 1] = 0xF7;
  block->owner = &event;
  event.sysex = block;
  return true;
}

// "Insert Event Type": true after OK, the choice in InsertEventType().
bool AskEventType() {
  FramedUpdate dialog;
  dialog.style = kStyleBare;
  InitEventTypeField(*AddUpdater(dialog), nullptr, &InsertEventType());
  RunFramedUpdate(dialog, -1, -1, "Insert Event Type");
  return dialog.resultByte == kFramedUpdateOk;
}

// "Create new Sysex": the number of data bytes, or -1 after Cancel.
std::int32_t AskSysexSize() {
  std::int32_t count = 2;
  FramedUpdate dialog;
  dialog.style = kStyleBare;
  InitLongField(*AddUpdater(dialog), "Number of bytes (excl. $F0,$F7)", &count, 0, kMaxSysexBytes);
  RunFramedUpdate(dialog, -1, -1, "Create new Sysex");
  if (dialog.resultByte != kFramedUpdateOk) return -1;
  return std::clamp(count, 0, kMaxSysexBytes);
}

// The row above or below the focus when the dialog closed with Up or Down
// and that row shows an event whose cell in the column may be edited.
bool StepToNextCell(std::int32_t column) {
  ListEditor& w = TheListEditor();
  if (CurrentEvent.kind != kKeyDown) return false;
  std::int32_t next = -1;
  if (IsKey(kKeyArrowUp) != 0 && w.focusRow > w.firstRow) next = w.focusRow - 1;
  if (IsKey(kKeyArrowDown) != 0 && w.focusRow + 1 < w.firstRow + w.rowCount) next = w.focusRow + 1;
  const Event* e = NthShownEvent(next);
  if (e == nullptr || !ListCellEditable(e->type, column)) return false;
  const std::int32_t old = w.focusRow;
  w.focusRow = next;
  DrawRow(old);
  DrawRow(next);
  return true;
}

}  // namespace

std::int8_t& InsertEventType() { return TheListEditor().state.insertEventType; }

bool ListCellEditable(std::int32_t type, std::int32_t column) {
  if (type < 0 || type >= kEventTypeCount || column < 0 || column >= kInfoColumnCount) return false;
  return kEditableCells[static_cast<std::size_t>(type)][static_cast<std::size_t>(column)];
}

std::int32_t ListColumnAtX(std::int32_t x) {
  const InfoColumnPositions& c = TheInfoColumns();
  for (std::int32_t i = 0; i < kInfoColumnCount - 1; ++i) {
    if (x < c[static_cast<std::size_t>(i) + 1] - 4) return i;
  }
  return kInfoColumnCount - 1;
}

Event* MakeInsertedEvent(std::int32_t type, const Event* reference, std::int32_t sysexBytes) {
  if (type < 0 || type >= kEventTypeCount || type == kCompositionSwitchEvent) return nullptr;
  Event* event = NewEvent(true);
  if (event == nullptr) return nullptr;
  event->type = static_cast<std::int8_t>(type);
  event->sysex = nullptr;
  if (reference != nullptr && reference->type == type && type != kSysexEvent) {
    event->player = reference->player;
    event->position = reference->position;
    event->data = reference->data;
    event->length = reference->length;
  } else {
    event->player = MidiInputPlayer(false);
    event->position = 0;
    event->data = DefaultValueWord(type);
    event->length = type == kNoteEvent ? static_cast<std::uint32_t>(kDefaultNoteLength) : 0;
    if (type == kParameterEvent) event->length = std::bit_cast<std::uint32_t>(0.0f);
  }
  event->flags |= kInRange | kShown;
  if (type == kSysexEvent && !AttachSysex(*event, std::clamp(sysexBytes, 0, kMaxSysexBytes))) {
    FreeEvent(event);
    return nullptr;
  }
  return event;
}

void InsertListEvent(const Event* reference) {
  Sequence* sequence = SequenceBeingEdited();
  if (sequence == nullptr) return;
  TakeUndoSnapshot(CurrentProject(), sequence, false, "Insert event");
  // The reference as it is now: the dialogs run the program meanwhile.
  Event copy{};
  if (reference != nullptr) copy = *reference;
  if (!AskEventType()) return;
  const std::int32_t type = InsertEventType();
  if (type < 0 || type >= kEventTypeCount || type == kCompositionSwitchEvent) return ShowBriefMessage(kNoManualInsert);
  std::int32_t sysexBytes = 0;
  if (type == kSysexEvent) {
    sysexBytes = AskSysexSize();
    if (sysexBytes < 0) return ShowBriefMessage(kNoManualInsert);
  }
  Event* event = MakeInsertedEvent(type, reference != nullptr ? &copy : nullptr, sysexBytes);
  if (event == nullptr) {
    if (type == kSysexEvent) ShowBriefMessage(kNoManualInsert);
    return;
  }
  {
    const SequenceHold hold(sequence);
    InsertEvent(sequence, event, nullptr);
  }
  MarkObjectChanged(event);
  ListRowsMoved();
}

void DeleteListEvent(Event* event) {
  Sequence* sequence = SequenceBeingEdited();
  if (sequence == nullptr || event == nullptr) return;
  TakeUndoSnapshot(CurrentProject(), sequence, false, "Delete event");
  {
    const SequenceHold hold(sequence);
    RemoveEvent(sequence, event);
    FreeEvent(event);
  }
  ListRowsMoved();
}

void EditListCells(std::int32_t column) {
  ListEditor& w = TheListEditor();
  do {
    Event* event = NthShownEvent(w.focusRow);
    if (event == nullptr || !ListCellEditable(event->type, column)) return;
    const std::int32_t y = (w.focusRow - w.firstRow) * ListRowHeight() + w.rowsTop;
    EditEventField(TheEditModule().editedPart, event, y, 0, column, FieldDown::kNextRow);
    if (column == 0) return ListRowsMoved();  // the event may have moved in the order
    DrawRow(w.focusRow);
  } while (StepToNextCell(column));
}

}  // namespace velto
