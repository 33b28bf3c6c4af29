#include "gui/events/EventQueue.h"

#include <array>
#include <cstdlib>
#include <optional>

#include "gui/events/InputOutlets.h"
#include "gui/events/InputWatch.h"
#include "gui/events/MidiRing.h"
#include "kernel/base/OsClock.h"
#include "kernel/messages/Question.h"
#include "kernel/base/Watchdog.h"

namespace velto {
namespace {

using event_queue_detail::NextSlot;

struct EventQueue {
  std::array<InputEvent, kEventQueueSlots> slots{};
  std::int32_t read = 0;
  std::int32_t write = 0;
  std::uint32_t dropped = 0;
  std::uint32_t userInputs = 0;
};
EventQueue queue;

std::int32_t PreviousSlot(std::int32_t index) { return index == 0 ? kEventQueueSlots - 1 : index - 1; }

// The slot a writer builds into, or null when the ring is full.
InputEvent* TakeWriteSlot() {
  const std::int32_t next = NextSlot(queue.write);
  if (next == queue.read) {
    ++queue.dropped;
    return nullptr;
  }
  InputEvent* slot = &queue.slots[static_cast<std::size_t>(queue.write)];
  queue.write = next;
  return slot;
}

void SetModifiers(InputEvent& event, std::int8_t shift, std::int8_t control, std::int8_t alt, std::int8_t cmd) {
  event.shift = shift;
  event.control = control;
  event.alt = alt;
  event.cmd = cmd;
}

bool QueueKey(FourCC kind, std::int32_t key, std::int8_t shift, std::int8_t control, std::int8_t alt,
              std::int8_t cmd) {
  if (kind == kKeyDown) ++queue.userInputs;
  InputEvent* slot = TakeWriteSlot();
  if (slot == nullptr) return false;
  MakeEvent(*slot, kind, key);
  SetModifiers(*slot, shift, control, alt, cmd);
  return true;
}

bool QueueMouse(FourCC subKind, std::int32_t y, std::int32_t x, std::int32_t wheel, std::int8_t shift,
                std::int8_t control, std::int8_t alt, std::int8_t cmd) {
  if (subKind != kMove) ++queue.userInputs;
  InputEvent* slot = TakeWriteSlot();
  if (slot == nullptr) return false;
  MakeEvent(*slot, kMouse, subKind, y, x, wheel);
  SetModifiers(*slot, shift, control, alt, cmd);
  return true;
}

bool IsMouseMove(const InputEvent& event) { return event.kind == kMouse && event.subKind == kMove; }

bool MovedFrom(std::int32_t y, std::int32_t x, std::int32_t y0, std::int32_t x0) {
  return std::abs(y - y0) >= 4 || std::abs(x - x0) >= 4;
}

}  // namespace

RememberedMouse CursorState;

namespace event_queue_detail {
InputEvent* Slots() { return queue.slots.data(); }
std::int32_t ReadPosition() { return queue.read; }
std::int32_t WritePosition() { return queue.write; }
}  // namespace event_queue_detail

bool QueueSystemEvent(FourCC code) {
  InputEvent* slot = TakeWriteSlot();
  if (slot == nullptr) return false;
  MakeEvent(*slot, kSystem, code);
  return true;
}

bool QueueKeyDown(std::int32_t key, std::int8_t shift, std::int8_t control, std::int8_t alt, std::int8_t cmd) {
  return QueueKey(kKeyDown, key, shift, control, alt, cmd);
}

bool QueueKeyUp(std::int32_t key, std::int8_t shift, std::int8_t control, std::int8_t alt, std::int8_t cmd) {
  return QueueKey(kKeyUp, key, shift, control, alt, cmd);
}

bool QueueMouseEvent(FourCC subKind, std::int32_t y, std::int32_t x, std::int8_t shift, std::int8_t control,
                     std::int8_t alt, std::int8_t cmd) {
  return QueueMouse(subKind, y, x, 0, shift, control, alt, cmd);
}

bool QueueWheelEvent(std::int32_t y, std::int32_t x, std::int32_t amount, std::int8_t shift, std::int8_t control,
                     std::int8_t alt, std::int8_t cmd) {
  return QueueMouse(kWheel, y, x, amount, shift, control, alt, cmd);
}

bool QueueMidiEvent(std::int32_t type, std::uint32_t destination, std::uint8_t status, std::uint8_t data1,
                    std::uint8_t data2, std::uint8_t data3) {
  InputEvent* slot = TakeWriteSlot();
  if (slot == nullptr) return false;
  MakeEvent(*slot, kMidi, type, destination, status, data1, data2, data3);
  return true;
}

const InputEvent* NextQueuedEvent() {
  while (queue.read != queue.write && queue.slots[static_cast<std::size_t>(queue.read)].kind == 0) {
    queue.read = NextSlot(queue.read);
  }
  if (queue.read == queue.write) return nullptr;
  InputEvent* taken = &queue.slots[static_cast<std::size_t>(queue.read)];
  queue.read = NextSlot(queue.read);
  if (!IsMouseMove(*taken)) return taken;
  // Coalesce a burst of movement into its last position.
  for (std::int32_t i = queue.read; i != queue.write; i = NextSlot(i)) {
    InputEvent& later = queue.slots[static_cast<std::size_t>(i)];
    if (!IsMouseMove(later)) continue;
    taken->kind = 0;
    taken = &later;
  }
  return taken;
}

void UngetEvent() {
  // A full ring gives up its newest event so that the one put back cannot
  // make the whole queue read as empty.
  if (NextSlot(queue.write) == queue.read) {
    queue.write = PreviousSlot(queue.write);
    ++queue.dropped;
  }
  queue.read = PreviousSlot(queue.read);
  InputEvent& slot = queue.slots[static_cast<std::size_t>(queue.read)];
  slot = CurrentEvent;
  if (slot.kind == kMouse) {
    slot.mouse.marker = kGlobalMarker;
    CursorState.y = slot.mouse.globalY;
    CursorState.x = slot.mouse.globalX;
  }
}

std::int32_t QueuedEventCount() {
  const std::int32_t count = queue.write - queue.read;
  return count >= 0 ? count : count + kEventQueueSlots;
}

std::uint32_t DroppedEventCount() { return queue.dropped; }

std::uint32_t UserInputCount() { return queue.userInputs; }

void ClearEventQueue() {
  queue.read = 0;
  queue.write = 0;
  queue.dropped = 0;
}

void PumpInput() {
  kInputOutlets.pumpMessages();
  if (const auto pumped = TheInputWatch().pumped) pumped();
  PumpMidiRing();
}

void ClearInputState() {
  kInputOutlets.saveNumLock();
  ClearEventQueue();
  CurrentEvent = InputEvent{};
  WatchdogStart();
  FlushMidiInput();
}

bool WaitForEvent(bool keys, bool mouse, bool midi, bool any, bool wait) {
  // A request to quit is no input of the waiter's: it is put back for the
  // main loop, which alone can end the program, and it ends a wait, which
  // nobody would end otherwise while the program is asked to stop.
  bool quitMet = false;
  const auto answer = [&quitMet](bool taken) {
    if (quitMet) QueueSystemEvent(kQuit);
    return taken;
  };
  for (;;) {
    kInputOutlets.updateScreen();
    PumpInput();
    const InputEvent* event = NextQueuedEvent();
    if (event == nullptr) {
      if (!wait || quitMet) return answer(false);
      // Sleep in the window system's wait rather than asking again at once;
      // MIDI input wakes nothing there, so the sleep is short.
      kInputOutlets.waitForInput(kInputWaitMs);
      continue;
    }
    const bool wanted = any || (keys && event->kind == kKeyDown) || (mouse && event->kind == kMouse) ||
                        (midi && event->kind == kMidi);
    if (wanted) {
      CurrentEvent = *event;
      return answer(true);
    }
    quitMet = quitMet || (event->kind == kSystem && event->subKind == kQuit);
  }
}

bool WaitForKey(bool wait) { return WaitForEvent(true, false, false, false, wait); }
bool WaitForKeyOrMouse(bool wait) { return WaitForEvent(true, true, false, false, wait); }
bool WaitForKeyOrMidi(bool wait) { return WaitForEvent(true, false, true, false, wait); }

bool QuitWaiting() {
  bool waiting = false;
  ForEachQueuedEvent([&waiting](const InputEvent& event) {
    waiting = event.kind == kSystem && event.subKind == kQuit;
    return !waiting;
  });
  return waiting;
}

void PollMouse() {
  // One pump: a second one at once would fall in the same millisecond and
  // first sleep SoftIactPolling ms, on every look at the mouse, also where
  // no loop waits (a tool box drawing the position under the mouse). A
  // loop of looks still sleeps once a round, at its next pump.
  PumpInput();
  kInputOutlets.rememberPolledMouse();
  CurrentEvent.kind = kMouse;
  CurrentEvent.subKind = 0;
  CurrentEvent.mouse.marker = kGlobalMarker;
  CurrentEvent.mouse.globalY = CursorState.y;
  CurrentEvent.mouse.globalX = CursorState.x;
  CurrentEvent.mouse.buttons = CursorState.buttons;
  ReadModifiers();
}

void WaitForMouseDown() {
  do {
    PollMouse();
  } while (CurrentEvent.mouse.buttons == 0);
}

namespace {

FourCC DoubleClickOf(FourCC click) {
  if (click == kLeftClick) return kLeftDoubleClick;
  if (click == kRightClick) return kRightDoubleClick;
  return click;
}

}  // namespace

bool IsDoubleClick() {
  const std::int32_t y0 = CurrentEvent.mouse.globalY;
  const std::int32_t x0 = CurrentEvent.mouse.globalX;
  const std::uint32_t t0 = CurrentEvent.time;
  const std::uint32_t interval = kInputOutlets.doubleClickTime();
  const FourCC clickKind = CurrentEvent.subKind;
  while (TicksBetween(t0, TickCount()) < interval) {
    PumpInput();
    std::optional<bool> answer;  // none: keep waiting
    ForEachQueuedEvent([&](InputEvent& entry) {
      if (entry.kind != kMouse) return true;
      // The window reports a second press in time as a double click of its own.
      const bool again = entry.subKind == clickKind || entry.subKind == DoubleClickOf(clickKind);
      if (again && !MovedFrom(entry.mouse.globalY, entry.mouse.globalX, y0, x0) &&
          TicksBetween(t0, entry.time) < interval) {
        entry.kind = 0;
        answer = true;
        return false;
      }
      if (entry.subKind == kLeftUp || entry.subKind == kRightUp) {
        // A slow release gives a second click little chance: give up once
        // four times the press length has passed.
        const std::uint64_t pressLength = TicksBetween(t0, entry.time);
        if (TicksBetween(t0, TickCount()) >= 4 * pressLength) {
          answer = false;
          return false;
        }
      }
      return true;
    });
    if (answer) return *answer;
    kInputOutlets.pollInput();
    if (MovedFrom(CursorState.y, CursorState.x, y0, x0)) return false;
  }
  return false;
}

void RepeatWait(RepeatStep step, std::int32_t key) {
  static std::uint32_t lastReturn = 0;
  static std::uint32_t delay = 350;
  if (step == RepeatStep::kStart) {
    lastReturn = TickCount();
    delay = 350;
    return;
  }
  while (TicksBetween(lastReturn, TickCount()) < delay) {
    const bool keyHeld = key != 0 && kInputOutlets.isKeyDown(key);
    bool buttonHeld = false;
    if (!keyHeld) {
      PollMouse();
      buttonHeld = CurrentEvent.mouse.buttons != 0;
    }
    if (!keyHeld && !buttonHeld) break;
  }
  lastReturn = TickCount();
  delay = 20;
}

}  // namespace velto
