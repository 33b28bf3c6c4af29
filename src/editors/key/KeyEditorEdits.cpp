// The Key Editor's changes to the edited sequence. Each is made under the
// engine's sequence hold, so a playing song hears it at once; the undo
// snapshot is the caller's (one per user action), taken before.
#include <algorithm>

#include "editing/sequence/SequenceEditor.h"
#include "editing/session/EditSession.h"
#include "editing/session/RedrawRequests.h"
#include "editors/key/KeyEditor.h"
#include "editors/key/KeyGeometry.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/EventMarks.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "realtime/door/Holds.h"

namespace velto {
namespace {

// Moves, copies, inserts and reshapes notes of the sequence being edited while its event list
// stays in position order. A note whose position changes leaves the list and is inserted again; a
// new length or velocity is written in place. With no sequence to edit, the functions return
// without a change. After the write the note is marked as changed and its lane is queued for
// redraw, except that a velocity change queues none here.
void RedrawNoteLane(const Event& note) { RedrawLanes(RedrawWhile::kOtherHosted, LaneOfKey(NoteKey(note))); }

// Puts a changed note back in order.
void Reinsert(Sequence* sequence, Event& note) {
  // Needs the caller's hold, and the new position already written, because the insert finds the
  // place by it.
  RemoveEvent(sequence, &note);
  InsertEvent(sequence, &note, nullptr);
}

}  // namespace

void MoveSelectedNotes(std::int32_t laneOffset, Ticks timeOffset, bool copy) {
  Sequence* sequence = SequenceBeingEdited();
  if (sequence == nullptr || (laneOffset == 0 && timeOffset == 0)) return;
  // Marks left from earlier work would make the loop below skip selected notes.
  for (Event* e = sequence->events; e != nullptr; e = e->Next()) e->flags &= static_cast<std::uint16_t>(~kMarked);
  const SequenceHold hold(sequence);
  Event* e = sequence->events;
  while (e != nullptr) {
    // Read before the event is relinked: afterwards its own link leads on from the new place.
    Event* next = e->Next();
    // An event moved later is met again further down the list. Without the mark it would move
    // twice, and a selected copy would be copied again and again.
    if (e->IsSelected() && (e->flags & kMarked) == 0) {
      Event* moved = e;
      if (copy) {
        moved = CopyEvent(e, nullptr);
        // When no copy can be made the loop stops; copies already inserted stay.
        if (moved == nullptr) break;
        // The selection passes from the original to its copy.
        SelectObject(e, kUnselect);
      } else {
        RemoveEvent(sequence, e);
        // Asked for while the note still has its old key; the lane it lands in follows after the
        // insert.
        RedrawNoteLane(*e);
      }
      // Added in 64 bits and stopped at the part's start: position 100 with offset -240 gives 0.
      moved->position = static_cast<Ticks>(std::max<std::int64_t>(std::int64_t{moved->position} + timeOffset, 0));
      if (moved->type == kNoteEvent) {
        // Lanes count downwards from the highest key, so an offset of 3 lanes turns key 60 into
        // 57.
        SetMidiWordByte(moved->data, 1, static_cast<std::uint8_t>(std::clamp(NoteKey(*moved) - laneOffset, 0, 127)));
      }
      InsertEvent(sequence, moved, nullptr);
      SetEventFlags(*moved, static_cast<std::uint16_t>(moved->flags | kMarked | kSelected));
      MarkObjectChanged(moved);
      RedrawNoteLane(*moved);
    }
    e = next;
  }
}

Event* InsertNote(Ticks p, std::int32_t key, Ticks length) {
  Part* part = TheEditModule().editedPart;
  Sequence* sequence = part != nullptr ? part->sequence : nullptr;
  if (sequence == nullptr || p < 0 || p >= sequence->length) return nullptr;
  Event* note = NewEvent(true);
  if (note == nullptr) return nullptr;
  note->type = kNoteEvent;
  const PlayerId player = PartPlayer(part);
  note->player = player == OwnPlayerId ? MidiInputPlayer(false) : player;
  note->position = p;
  MakeMidiWord(&note->data, kNoteEvent, std::clamp(key, 0, 127), 127);
  note->length = static_cast<std::uint32_t>(std::max<Ticks>(length, 0));
  note->flags |= kInRange | kShown;
  {
    // The note is complete before it enters the list, so the hold need only cover the insert.
    const SequenceHold hold(sequence);
    InsertEvent(sequence, note, nullptr);
  }
  MarkObjectChanged(note);
  RedrawNoteLane(*note);
  return note;
}

void SetNoteLength(Event& note, Ticks length) {
  Sequence* sequence = SequenceBeingEdited();
  if (sequence == nullptr) return;
  {
    const SequenceHold hold(sequence);
    // At least one tick stays, however far the end was dragged back.
    note.length = static_cast<std::uint32_t>(std::max<Ticks>(length, 1));
  }
  MarkObjectChanged(&note);
  RedrawNoteLane(note);
}

void SetNoteStart(Event& note, Ticks start) {
  Sequence* sequence = SequenceBeingEdited();
  if (sequence == nullptr || start == note.position) return;
  // Taken before the position changes, so that the end can stay where it was. A note at 480 of
  // length 240 ends at 720: start 600 leaves 120, and start 800 leaves the minimum of 1.
  const std::int64_t end = std::int64_t{note.position} + note.length;
  {
    const SequenceHold hold(sequence);
    note.length = static_cast<std::uint32_t>(std::max<std::int64_t>(end - start, 1));
    note.position = std::max<Ticks>(start, 0);
    Reinsert(sequence, note);
  }
  MarkObjectChanged(&note);
  RedrawNoteLane(note);
}

void SetNoteVelocity(Event& note, std::int32_t value, bool offVelocity) {
  Sequence* sequence = SequenceBeingEdited();
  if (sequence == nullptr) return;
  {
    const SequenceHold hold(sequence);
    SetMidiWordByte(note.data, offVelocity ? 3 : 2, VelocityByte(value));
  }
  MarkObjectChanged(&note);
}

}  // namespace velto
