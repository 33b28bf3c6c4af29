#pragma once
// The EventQueue: a ring of 1024 input events that the window procedure and
// the MIDI pump fill and the run loop empties, all on the GUI thread, with
// the waiting and polling routines built on it.
#include <cstdint>

#include "gui/events/InputEvent.h"

namespace velto {

inline constexpr std::int32_t kEventQueueSlots = 1024;

// ---- writers. A ring that already holds 1023 pending events drops the new
// one (and counts it) instead of lapping its reader, which would make every
// pending event read as an empty queue. Each returns false when it dropped.
bool QueueSystemEvent(FourCC code);
bool QueueKeyDown(std::int32_t key, std::int8_t shift, std::int8_t control, std::int8_t alt, std::int8_t cmd);
bool QueueKeyUp(std::int32_t key, std::int8_t shift, std::int8_t control, std::int8_t alt, std::int8_t cmd);
bool QueueMouseEvent(FourCC subKind, std::int32_t y, std::int32_t x, std::int8_t shift, std::int8_t control,
                     std::int8_t alt, std::int8_t cmd);
bool QueueWheelEvent(std::int32_t y, std::int32_t x, std::int32_t amount, std::int8_t shift, std::int8_t control,
                     std::int8_t alt, std::int8_t cmd);
bool QueueMidiEvent(std::int32_t type, std::uint32_t destination, std::uint8_t status, std::uint8_t data1,
                    std::uint8_t data2, std::uint8_t data3);

// ---- reader
// The next entry that is not deleted, or null when the queue is empty; the
// read position moves past it. A MOVE stands for every later queued MOVE:
// the last one is returned (the others are deleted) and stays queued, so it
// is delivered again when the reader reaches it. Copy the result at once.
const InputEvent* NextQueuedEvent();
// Puts CurrentEvent back in front of the queue (a mouse event as global,
// and the remembered cursor becomes its position).
void UngetEvent();

// ---- whole-queue operations
// Pending entries (deleted ones included) and the events dropped because
// the queue was full.
std::int32_t QueuedEventCount();
std::uint32_t DroppedEventCount();
// How many key presses, mouse buttons and wheel turns have come, queued or
// dropped (a move changes nothing): what tells that the user is at work.
// It only grows (and wraps); the queue's emptying leaves it.
std::uint32_t UserInputCount();
// Calls visit(entry) for every pending entry from the read position on, as
// long as visit returns true (key flushes and double-click scans).
template <class Visit>
void ForEachQueuedEvent(Visit&& visit);
// Empties the queue (read = write) and forgets the dropped count.
void ClearEventQueue();

// Window messages, then the MIDI input the engine has published.
void PumpInput();
// Start-up: Num Lock saved, queue emptied, CurrentEvent cleared, the
// watchdog clock started and pending MIDI input dropped. (The program's
// wiring makes InjectKey the questions' key injector.)
void ClearInputState();

// ---- waiting
// Loops screen update, PumpInput and NextQueuedEvent until an event of a
// selected kind (KEYB with keys, MOUS with mouse, MIDI with midi, any with
// any) arrives: it becomes CurrentEvent and the answer is true. Other events
// are dropped, but for a QUIT, which is queued again for the main loop and
// ends a wait. An empty queue answers false unless `wait` is set; while it
// waits it sleeps up to kInputWaitMs at a time until window input arrives,
// and looks for MIDI input after each sleep.
inline constexpr std::uint32_t kInputWaitMs = 5;
bool WaitForEvent(bool keys, bool mouse, bool midi, bool any, bool wait);
bool WaitForKey(bool wait);
bool WaitForKeyOrMouse(bool wait);
bool WaitForKeyOrMidi(bool wait);
// Whether a QUIT waits in the queue: a page that looks only at keys ends
// for it and leaves it to the main loop.
bool QuitWaiting();

// CurrentEvent becomes MOUS with sub-kind 0 at the polled cursor position
// with the held buttons and present modifiers.
void PollMouse();
void WaitForMouseDown();
// After a delivered click: true when a second click of the same kind
// arrives in time within 3 pixels (it is taken off the queue).
bool IsDoubleClick();
// Paces auto-repeat while a button or `key` is held: kStart arms it; kWait
// waits 350 ms the first time and 20 ms later, returning at once when
// nothing is held any more.
enum class RepeatStep : char { kStart = 'I', kWait = '*' };
void RepeatWait(RepeatStep step, std::int32_t key);

namespace event_queue_detail {
InputEvent* Slots();
std::int32_t ReadPosition();
std::int32_t WritePosition();
inline std::int32_t NextSlot(std::int32_t index) { return index + 1 == kEventQueueSlots ? 0 : index + 1; }
}  // namespace event_queue_detail

template <class Visit>
void ForEachQueuedEvent(Visit&& visit) {
  using namespace event_queue_detail;
  const std::int32_t write = WritePosition();
  for (std::int32_t i = ReadPosition(); i != write; i = NextSlot(i)) {
    if (!visit(Slots()[i])) return;
  }
}

}  // namespace velto
