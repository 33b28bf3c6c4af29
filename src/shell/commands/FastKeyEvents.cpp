/*
 * Tests whether a key press can be a FastKey and converts between a key combination, its state
 * word and its table slot. KeyEventToFastKey reads the shared CurrentEvent; the other functions
 * work on their arguments alone. Both slot directions rely on the same strides.
 */
#include "shell/commands/FastKeyEvents.h"

#include "gui/events/InputEvent.h"
#include "shell/MainWindowParts.h"

namespace velto {
namespace {

constexpr int kShiftStride = 2560;
constexpr int kControlStride = 1280;
constexpr int kAltStride = 640;
constexpr int kCommandStride = 320;

// Any non-zero modifier must become exactly 1, because SlotOfCombination multiplies the flags: a
// control of 2 would give 2560, which is Shift's range.
std::int32_t Flag(std::int8_t modifier) { return modifier != 0 ? 1 : 0; }

}  // namespace

bool IsFastKeyKey(std::int32_t key) {
  // Key code 0 is what the input layer delivers for no key at all.
  return (key >= 1 && key <= 255) || key == kKeyEnter || (key >= kKeyF1 && key <= kKeyF20);
}

bool KeyEventToFastKey(FastKeyCombination& combination) {
  if (CurrentEvent.kind != kKeyDown) return false;
  const auto key = static_cast<std::int32_t>(CurrentEvent.subKind);
  if (!IsFastKeyKey(key)) return false;
  combination = FastKeyCombination{Flag(CurrentEvent.shift), Flag(CurrentEvent.control), Flag(CurrentEvent.alt),
                                   Flag(CurrentEvent.cmd), key};
  return true;
}

std::uint32_t FastKeyState(const FastKeyCombination& c) {
  std::uint32_t state = static_cast<std::uint32_t>(c.key);
  if (c.shift != 0) state |= kFastKeyShiftBit;
  if (c.control != 0) state |= kFastKeyControlBit;
  if (c.alt != 0) state |= kFastKeyAltBit;
  if (c.command != 0) state |= kFastKeyCommandBit;
  return state;
}

int SlotOfCombination(const FastKeyCombination& c) {
  return c.shift * kShiftStride + c.control * kControlStride + c.alt * kAltStride + c.command * kCommandStride +
         c.key;
}

// The % 2 strips the higher modifiers: slot 2625 gives Shift 2625 / 2560 = 1, Control (2625 /
// 1280) % 2 = 0 and key 2625 % 320 = 65.
FastKeyCombination CombinationOfSlot(int slot) {
  if (slot < 0 || slot >= kFastKeyCount) return {};
  return FastKeyCombination{slot / kShiftStride, (slot / kControlStride) % 2, (slot / kAltStride) % 2,
                            (slot / kCommandStride) % 2, slot % kFastKeyIndexCount};
}

}  // namespace velto
