/*
 * Turns a kind and a list of words into a complete event record, and keeps a fixed-size stack of
 * saved records. BuildEvent hands the words to one of three fillers according to the kind, then
 * copies the modifier keys read through kInputOutlets. CurrentEvent and the stack are plain shared
 * state without a lock. InjectKey and ReadModifiers write straight into CurrentEvent, so its
 * earlier contents survive only if PushEvent saved them first.
 */
#include "gui/events/InputEvent.h"

#include "gui/events/InputOutlets.h"
#include "kernel/messages/Errors.h"
#include "kernel/text/Format.h"
#include "kernel/base/OsClock.h"

namespace velto {
namespace {

// Overflow and underflow report this same code.
constexpr std::int32_t kErrorEventStack = 7251;

// depth is both the number of saved events and the index of the next free slot, so it stays within
// 0 to kEventStackDepth.
struct EventStack {
  std::array<InputEvent, kEventStackDepth> saved{};
  std::int32_t depth = 0;
};
EventStack stack;

// The word at `index`, 0 when the caller gave fewer.
std::int32_t WordAt(const std::int32_t* words, std::int32_t count, std::int32_t index) {
  // Only the upper bound is checked, so index must not be negative. With count 0 the pointer is
  // never read and may be null.
  return index < count ? words[index] : 0;
}

// Moves, releases, wheel turns and holds get 0 here; a caller that wants the held buttons must set
// them after the build.
std::uint16_t ButtonsOfMouseKind(std::uint32_t subKind) {
  if (subKind == kLeftClick || subKind == kLeftDoubleClick) return kLeftButton;
  if (subKind == kRightClick || subKind == kRightDoubleClick) return kRightButton;
  return 0;
}

// The local position stays 0 under the global marker. Each coordinate keeps its low 16 bits, so a
// word of 65535 becomes -1.
void FillMouse(InputEvent& event, const std::int32_t* words, std::int32_t count) {
  event.subKind = static_cast<std::uint32_t>(WordAt(words, count, 0));
  event.mouse.marker = kGlobalMarker;
  event.mouse.globalY = static_cast<std::int16_t>(WordAt(words, count, 1));
  event.mouse.globalX = static_cast<std::int16_t>(WordAt(words, count, 2));
  event.mouse.wheel = static_cast<std::int16_t>(WordAt(words, count, 3));
  event.mouse.buttons = ButtonsOfMouseKind(event.subKind);
}

// MIDI bytes come from outside: the parsed fields are masked into their
// ranges so that no handler can index a table with a stray byte.
void FillMidi(InputEvent& event, const std::int32_t* words, std::int32_t count) {
  event.subKind = static_cast<std::uint32_t>(WordAt(words, count, 0));
  MidiEventPart& midi = event.midi;
  midi.destination = static_cast<std::uint32_t>(WordAt(words, count, 1));
  const auto byteAt = [&](std::int32_t index) { return static_cast<std::uint8_t>(WordAt(words, count, index)); };
  const std::uint8_t status = byteAt(2);
  midi.raw = {status, byteAt(3), byteAt(4), byteAt(5)};
  // System bytes have no channel and stay whole. Others are split: 0x93 gives status 0x90 and
  // channel 3.
  if (status >= 0xF0) {
    midi.status = status;
    midi.channel = 0;
  } else {
    midi.status = status & 0xF0;
    midi.channel = status & 0x0F;
  }
  midi.data1 = midi.raw[1] & 0x7F;
  midi.data2 = midi.raw[2] & 0x7F;
  midi.data3 = midi.raw[3] & 0x7F;
}

// How many words after the sub-kind a widget kind carries, and where the
// first of them goes (PICT keeps its second word 0).
void FillWords(InputEvent& event, FourCC kind, const std::int32_t* words, std::int32_t count) {
  event.subKind = static_cast<std::uint32_t>(WordAt(words, count, 0));
  if (kind == kKeyDown || kind == kKeyUp || kind == kDraw || kind == kButton) return;
  std::int32_t further = 1;
  std::int32_t firstSlot = 0;
  if (kind == kScrollBar || kind == kChooser) {
    further = 3;
  } else if (kind == kFader) {
    further = 2;
  } else if (kind == kPicture) {
    further = 2;
    firstSlot = 1;
  }
  // firstSlot + further never exceeds the three slots of event.words. For PICT the words s, a, b
  // leave slot 0 at zero and put a in slot 1 and b in slot 2.
  for (std::int32_t i = 0; i < further; ++i) {
    event.words[static_cast<std::size_t>(firstSlot + i)] = static_cast<std::uint32_t>(WordAt(words, count, 1 + i));
  }
}

// Takes the keys held at the moment of the call.
void CopyModifiers(InputEvent& event) {
  const ModifierBytes present = kInputOutlets.modifierFlags();
  event.shift = present.shift;
  event.control = present.control;
  event.alt = present.alt;
  event.cmd = present.cmd;
}

}  // namespace

InputEvent CurrentEvent;

void BuildEvent(InputEvent& event, FourCC kind, const std::int32_t* words, std::int32_t count) {
  // Clearing comes before the words are read, so they must not point into the event itself. It
  // also nulls the sender, which has to be set after the build.
  event = InputEvent{};
  event.time = TickCount();
  event.kind = kind;
  if (kind == kMouse) {
    FillMouse(event, words, count);
  } else if (kind == kMidi) {
    FillMidi(event, words, count);
  } else {
    FillWords(event, kind, words, count);
  }
  CopyModifiers(event);
}

bool PushEvent(const InputEvent& event) {
  if (stack.depth >= kEventStackDepth) {
    SystemError(MakeCode("KRNL"), kErrorEventStack);
    return false;
  }
  // Stores a copy, so the caller may overwrite its event at once. After a false answer nothing was
  // saved, and a matching pop would take an older event.
  stack.saved[static_cast<std::size_t>(stack.depth++)] = event;
  return true;
}

// On an empty stack the caller's event is left untouched.
bool PopEvent(InputEvent& event) {
  if (stack.depth <= 0) {
    SystemError(MakeCode("KRNL"), kErrorEventStack);
    return false;
  }
  event = stack.saved[static_cast<std::size_t>(--stack.depth)];
  return true;
}

std::int32_t EventStackDepth() { return stack.depth; }
void ResetEventStack() { stack.depth = 0; }

void ReadModifiers() { CopyModifiers(CurrentEvent); }

void InjectKey(std::int32_t code) { MakeEvent(CurrentEvent, kKeyDown, code); }

const char* KeyCodeName(std::int32_t code, char (&buffer)[8]) {
  // The order must follow the key codes from kKeyEscape to kKeyPageDown without a gap, since the
  // code's offset is the index: 260 - 256 = 4 gives ArrowUp.
  static constexpr const char* kNames[] = {"Escape",    "Return", "Enter",  "Tab",  "ArrowUp",
                                           "ArrowDown", "ArrowLeft", "ArrowRight", "Home", "Insert",
                                           "Delete",    "Undo",   "Back",   "Help", "End",
                                           "PageUp",    "PageDown"};
  if (code >= kKeyEscape && code <= kKeyPageDown) return kNames[code - kKeyEscape];
  if (code >= kKeyF1 && code <= kKeyF20) {
    // 306 - 300 + 1 gives F7. The result lives in the caller's buffer, unlike the constant names
    // above.
    Format("F%i", buffer, code - kKeyF1 + 1);
    return buffer;
  }
  return nullptr;
}

}  // namespace velto
