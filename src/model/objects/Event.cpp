/*
 * Creates, compares, copies, inserts, removes and relocates sequence events and the sysex blocks
 * they own. Insertion fits the position into the sequence, links the event in sort order and then
 * updates the parts that play the sequence; EventBatch does this for many events with one merge.
 * Parts keep cursors that point straight at events, so removal moves those off the event under the
 * real-time hold. An event and its sysex block point at each other, and relocating either one
 * mends the other's pointer.
 */
#include "model/objects/Event.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>

#include "kernel/memory/ObjectMemory.h"
#include "kernel/messages/Question.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/EventIndex.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

// Indexed by event type, like kEventTypeFields below, so the two tables must keep the same order.
constexpr const char* kEventTypeNames[kEventTypeCount] = {
    "Note",      "Poly Pressure", "Controller", "Program Change", "After Touch",
    "Pitch Bend", "XProgram",     "Sysex",      "Tempo",          "Track Mute",
    "Player Mute", "Parameter",   "(A)"};

// Per type: position, (never), player, value 1, value 2, length.
constexpr bool kEventTypeFields[kEventTypeCount][6] = {
    {true, false, true, true, true, true},    {true, false, true, true, true, false},
    {true, false, true, true, true, false},   {true, false, true, true, false, false},
    {true, false, true, true, false, false},  {true, false, true, true, true, false},
    {true, false, true, true, false, false},  {true, false, true, true, false, false},
    {true, false, false, true, false, false}, {true, false, false, true, true, false},
    {true, false, true, false, true, false},  {true, false, true, true, true, false},
    {true, false, false, true, false, false}};

// Depends on the channel message types having consecutive numbers.
bool IsChannelMessage(int type) { return type >= kNoteEvent && type <= kPitchBendEvent; }

void ReportEventsOutOfMemory() { ReportOutOfMemory(); }

SysexData* NewSysexDataFor(FourCC caller, std::int32_t byteCount, bool report) {
  if (byteCount < -1) return nullptr;  // no such size: nothing to ask the heap for
  // A count of -1 asks for kLargestBlock. Otherwise the header is added in 64 bits, so a count
  // near INT32_MAX does not overflow.
  const std::int64_t size =
      byteCount == -1 ? kLargestBlock : static_cast<std::int64_t>(byteCount) + sizeof(SysexData);
  ObjectMemory& heap = TheObjectMemory();
  void* block = heap.NewObjectFor(caller, kSysexCode, size);
  if (block == nullptr) {
    if (report && caller == kCallerUser) ReportEventsOutOfMemory();
    return nullptr;
  }
  // The room is taken from the block's actual size, so byteCount can be more than was asked for. A
  // block with room for one byte or less is given back and counts as a failure.
  const std::int64_t room = static_cast<std::int64_t>(ObjectSize(block)) - sizeof(SysexData);
  if (room <= 1) {
    heap.FreeObjectFor(caller, block);
    return nullptr;
  }
  auto* data = ::new (block) SysexData();
  data->tag = kSysexCode;
  data->byteCount = static_cast<std::int32_t>(std::min<std::int64_t>(room, INT32_MAX));
  return data;
}

// The song time at which the pass of `part` through its sequence that holds
// the left locator `left` begins.
Ticks PassBaseAtLocator(const Part& part, Ticks left, Ticks length) {
  // A part that starts at or after the locator, or whose sequence does not loop, has its start as
  // the base. With start 0, length 1920 and the locator at 5000, the locator lies 1160 into the
  // third pass, so the base is 5000 - 1160 = 3840.
  const Ticks start = PartStart(&part);
  if (start >= left || length <= 0 || length >= kEndless) return start;
  return left - WrapTicks(static_cast<std::int64_t>(left) - start, length);
}

void KeepRestartCursor(Part& part, Event* event, Ticks length) {
  const Composition* composition = part.composition;
  if (composition == nullptr) return;
  const Ticks left = composition->leftLocator;
  const Ticks base = PassBaseAtLocator(part, left, length);
  const std::int64_t time = static_cast<std::int64_t>(base) + event->position;
  // Only an event between the left locator and the part's end can be the restart point. With base
  // 3840 and the locator at 5000, position 1000 gives 4840 and is ignored, while 1200 gives 5040
  // and is compared with the present cursor.
  if (time < left || time >= PartEnd(&part)) return;
  // Compared in song time: the cursor may lie in the next pass.
  if (const Event* cursor = part.restartCursor) {
    const std::int64_t cursorTime = static_cast<std::int64_t>(part.restartBase) + cursor->position;
    if (time > cursorTime || (time == cursorTime && CompareEvents(event, cursor) > 0)) return;
  }
  part.restartCursor = event;
  part.restartBase = base;
}

// An empty sequence, or one of zero or endless length, has no further pass to move a cursor into.
bool LoopsAgain(const Sequence& sequence) {
  return sequence.events != nullptr && sequence.length > 0 && sequence.length < kEndless;
}

// Moves the play cursor of a scheduled part off an event that goes away.
void MovePlayCursorOff(Part& part, const Sequence& sequence, Event* successor) {
  // Runs after the event has left the list, so sequence.events is the first remaining one. The
  // cursor goes to the successor in the same pass, else to the first event of the next pass, else
  // the part leaves the schedule. With loopBase 3840, length 1920 and a first event at 0, the next
  // pass gives a play time of 5760.
  if (successor != nullptr) {
    part.playCursor = successor;
    part.playTime = part.loopBase + successor->position;
  } else if (LoopsAgain(sequence)) {
    part.playCursor = sequence.events;
    part.loopBase += sequence.length;
    part.playTime = part.loopBase + sequence.events->position;
  } else {
    part.playCursor = nullptr;
    part.playTime = kEndless;
    TheModelSeams().realTime.unschedulePart(&part);
  }
}

// Takes the same three ways as the play cursor, but there is no time to store and nothing to
// unschedule.
void MoveRestartCursorOff(Part& part, const Sequence& sequence, Event* successor) {
  if (successor != nullptr) {
    part.restartCursor = successor;
  } else if (LoopsAgain(sequence)) {
    part.restartCursor = sequence.events;
    part.restartBase += sequence.length;
  } else {
    part.restartCursor = nullptr;
  }
}

// An event at or beyond the sequence's end either stretches the sequence to
// the next beat after it or is rotated into it, as the user chooses.
void FitIntoSequence(Sequence& sequence, Event& event) {
  // A negative position becomes 0 without asking.
  if (event.position < 0) event.position = 0;
  if (event.position < sequence.length) return;
  // Nothing can be rotated into a sequence of length 0, so it is stretched without a question.
  const int answer = sequence.length > 0 ? Question({"Adapt length", "Rotate event"}, "Event beyond sequence length") : 0;
  if (answer == 1) {
    event.position = WrapTicks(event.position, sequence.length);
    return;
  }
  // Rounds down to a beat and adds a whole one, so the event ends up inside the sequence. With B
  // ticks per beat, positions 4B and 4B + 1 both give a length of 5B. The 64-bit sum is capped at
  // kEndless before it is narrowed.
  const std::int64_t adapted = static_cast<std::int64_t>(event.position) / kTicksPerBeat * kTicksPerBeat + kTicksPerBeat;
  sequence.length = static_cast<Ticks>(std::min<std::int64_t>(adapted, kEndless));
}

}  // namespace

const char* EventTypeName(int type) {
  // An unknown type gives an empty string, not null, so the result can be shown as it is.
  return type >= 0 && type < kEventTypeCount ? kEventTypeNames[type] : "";
}

bool EventTypeUsesField(int type, int which) {
  if (type < 0 || type >= kEventTypeCount || which < 0 || which >= 6) return false;
  return kEventTypeFields[type][which];
}

Event* NewEvent(bool report) {
  Event* event = NewModelObject<Event>(kEventCode);
  if (event == nullptr) {
    if (report) ReportEventsOutOfMemory();
    return nullptr;
  }
  InitEvent(event);
  return event;
}

Event* NewEventWith(int type, PlayerId player, Ticks position, std::uint32_t data, std::uint32_t length) {
  Event* event = NewModelObject<Event>(kEventCode);
  if (event == nullptr) {
    ReportEventsOutOfMemory();
    return nullptr;
  }
  SetEvent(event, type, player, position, data, length);
  return event;
}

void InitEvent(Event* event) {
  *event = Event{};
  event->tag = kEventCode;
  // A new event is a note-on for key 60, middle C, at full velocity.
  event->data = MidiWord(0x90, 60, 127);
  event->length = kDefaultNoteLength;
}

// Leaves the links, flags, quantize shift and sysex pointer as they are.
void SetEvent(Event* event, int type, PlayerId player, Ticks position, std::uint32_t data,
              std::uint32_t length) {
  event->type = static_cast<std::int8_t>(type);
  event->player = player;
  event->position = position;
  event->data = data;
  event->length = length;
}

// Frees the sysex block with its event but unlinks nothing: the list and the cursors of parts are
// the caller's concern.
void FreeEvent(Event* event) {
  if (event == nullptr) return;
  if (event->type == kSysexEvent && event->sysex != nullptr) FreeSysexData(event->sysex);
  FreeModelObject(event);
}

// Copies the contents but not the links, so the destination keeps its place in a list, if it has
// one.
Event* CopyEvent(const Event* source, Event* destination) {
  if (destination == nullptr) destination = NewEvent(true);
  if (destination == nullptr) return nullptr;
  destination->flags = source->flags;
  destination->type = source->type;
  destination->player = source->player;
  destination->position = source->position;
  destination->quantizeShift = source->quantizeShift;
  destination->data = source->data;
  destination->length = source->length;
  // A block has one owner, so it is copied and not shared. If no memory is left for the copy, the
  // event is still returned, with a null sysex pointer.
  destination->sysex = nullptr;
  if (source->type == kSysexEvent && source->sysex != nullptr) {
    // NewSysexData refuses blocks with room for less than 2 bytes, so at least 2 are requested;
    // the true count is put back below.
    const std::int32_t count = std::max(source->sysex->byteCount, 2);
    if (SysexData* copy = NewSysexData(count, true)) {
      copy->byteCount = source->sysex->byteCount;
      std::memcpy(copy->Bytes(), source->sysex->Bytes(), static_cast<std::size_t>(source->sysex->byteCount));
      copy->owner = destination;
      destination->sysex = copy;
    }
  }
  return destination;
}

// Sorts by position, then type, then for channel messages by the first data byte, such as the key.
// At one position, key 60 comes before key 64, and both notes before a pitch bend. Velocity and
// length play no part, so such events can compare equal.
int CompareEvents(const Event* a, const Event* b) {
  if (a->position != b->position) return a->position < b->position ? -1 : 1;
  if (a->type != b->type) return a->type < b->type ? -1 : 1;
  if (IsChannelMessage(a->type)) {
    const int keyA = MidiWordByte(a->data, 1);
    const int keyB = MidiWordByte(b->data, 1);
    if (keyA != keyB) return keyA < keyB ? -1 : 1;
  }
  return 0;
}

bool EventHasPlayer(const Event* event) { return EventTypeUsesField(event->type, 2); }

namespace {

// The parts that play the sequence after new events came into it: their
// restart cursors kept right, the parts of the current composition
// scheduled anew.
void AfterEventsInserted(Sequence& sequence, std::span<Event* const> events) {
  // While the sequence is held, cursors and schedule are left untouched here.
  if (sequence.holdCount != 0) return;
  const Composition* current = CurrentComposition();
  for (Part* part = sequence.parts; part != nullptr; part = part->nextOfSequence) {
    for (Event* event : events) KeepRestartCursor(*part, event, sequence.length);
    if (part->composition != nullptr && part->composition == current) {
      // The new event may come before the one the player is waiting for, so the part is taken out
      // and scheduled afresh.
      TheModelSeams().realTime.unschedulePart(part);
      TheModelSeams().realTime.schedulePart(part);
    }
  }
}

}  // namespace

void InsertEvent(Sequence* sequence, Event* event, Event* start) {
  // Comes before the linking, since it may change the position that the list is sorted by.
  FitIntoSequence(*sequence, *event);
  LinkEventInOrder(*sequence, event, start);
  AfterEventsInserted(*sequence, std::span<Event* const>(&event, 1));
}

EventBatch::EventBatch(Sequence* sequence, Rules rules) : sequence_(sequence), rules_(rules) {}

// Events still waiting are merged in at the end of the scope, so the sequence must outlive the
// batch.
EventBatch::~EventBatch() { Flush(); }

void EventBatch::Add(Event* event) {
  // Fitted on arrival, so that a stretch caused by one event already counts for the next.
  if (rules_ == Rules::Editing) FitIntoSequence(*sequence_, *event);
  events_.push_back(event);
}

void EventBatch::Flush() {
  if (events_.empty()) return;
  // One merge and one index rebuild serve the whole batch.
  ObjectListMerge<Event>(&sequence_->events, events_, CompareEvents);
  RebuildEventIndex(*sequence_);
  // Under other rules the cursors and schedule of the parts stay as they were.
  if (rules_ == Rules::Editing) AfterEventsInserted(*sequence_, events_);
  // Makes a second Flush, such as the destructor's, do nothing.
  events_.clear();
}

void RemoveEvent(Sequence* sequence, Event* event) {
  ModelRealTimeSeams& realTime = TheModelSeams().realTime;
  realTime.holdRealTime(true);
  // Read while the event is still linked; the cursors below move to this successor. The event is
  // only taken out, not freed.
  Event* successor = event->Next();
  EventLeaving(*sequence, event);
  ObjectListRemove(&sequence->events, event);
  for (Part* part = sequence->parts; part != nullptr; part = part->nextOfSequence) {
    if (part->scheduled != 0 && part->playCursor == event) MovePlayCursorOff(*part, *sequence, successor);
    if (part->restartCursor == event) MoveRestartCursorOff(*part, *sequence, successor);
  }
  realTime.holdRealTime(false);
}

SysexData* NewSysexData(std::int32_t byteCount, bool report) {
  return NewSysexDataFor(kCallerUser, byteCount, report);
}

// Differs from NewSysexData in the caller it names to the heap, and it shows no message on
// failure.
SysexData* NewRealTimeSysexData(std::int32_t byteCount) {
  return NewSysexDataFor(kCallerRealTime, byteCount, false);
}

void FreeSysexData(SysexData* data) { FreeModelObject(data); }

void ResizeSysexData(SysexData* data, std::int32_t byteCount) {
  byteCount = std::max(byteCount, 0);
  TheObjectMemory().ShrinkObject(data, static_cast<std::int64_t>(byteCount) + sizeof(SysexData));
  // The count can only go down: a larger request leaves it alone, and a negative one counts as 0.
  if (data->byteCount > byteCount) data->byteCount = byteCount;
}

void RelocateEvent(ObjectMemory&, const void*, void* newData) {
  auto* event = static_cast<Event*>(newData);
  if (event->type == kSysexEvent && event->sysex != nullptr) event->sysex->owner = event;
  // The first event's back-link may point at its sequence, told from an event by the tag. In that
  // case the sequence's head pointer has to follow the move too.
  Sequence* owner = event->previous != nullptr && event->previous->tag == kSequenceCode
                        ? static_cast<Sequence*>(event->previous)
                        : nullptr;
  RelinkMovedMember<Event>(event, owner != nullptr ? &owner->events : nullptr);
}

bool CheckEvent(const void* data) {
  const auto* event = static_cast<const Event*>(data);
  if (event->tag != kEventCode) return false;
  if (!IsNullOrLive(event->next, kEventCode) || !IsNullOrLive(event->previous, kEventCode)) return false;
  // The type serves as a table index, so it must be in range.
  if (event->type < 0 || event->type >= kEventTypeCount || event->position < 0) return false;
  const Event* next = event->Next();
  // Also checks the sort order, as far as position goes, against the next event.
  return next == nullptr || next->position >= event->position;
}

void RelocateSysexData(ObjectMemory&, const void*, void* newData) {
  auto* data = static_cast<SysexData*>(newData);
  // A block not yet given to an event has no owner, so no pointer needs mending.
  if (data->owner != nullptr) data->owner->sysex = data;
}

bool CheckSysexData(const void*) { return true; }

}  // namespace velto
