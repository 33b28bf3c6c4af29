#pragma once
// Which key presses can be FastKeys, and where a key combination lies in the
// FastKeys table: slot = Shift x 2560 + Control x 1280 + Alt x 640 +
// Command x 320 + key. FastKey keys are the character keys 1 to 255, keypad
// Enter (258) and F1 to F20 (300 to 319); Esc, Enter, Tab, the arrows and
// the other named keys never are.
#include <cstdint>

namespace velto {

// The bits of a command's FastKey state, ored with the key.
inline constexpr std::uint32_t kFastKeyShiftBit = 0x8000;
inline constexpr std::uint32_t kFastKeyControlBit = 0x4000;
inline constexpr std::uint32_t kFastKeyAltBit = 0x2000;
inline constexpr std::uint32_t kFastKeyCommandBit = 0x1000;
inline constexpr std::uint32_t kFastKeyKeyMask = 0x0FFF;

struct FastKeyCombination {
  std::int32_t shift = 0;  // each flag 0 or 1
  std::int32_t control = 0;
  std::int32_t alt = 0;
  std::int32_t command = 0;
  std::int32_t key = 0;  // 0 to 319
};

bool IsFastKeyKey(std::int32_t key);

// True, with the combination of the current input event, when it is the
// press of a FastKey key; else false and `combination` is left as it was.
bool KeyEventToFastKey(FastKeyCombination& combination);

// The FastKey state word naming a combination: modifier bits ored with the key.
std::uint32_t FastKeyState(const FastKeyCombination& combination);

// The table slot of a combination (0 to 5119), and back.
int SlotOfCombination(const FastKeyCombination& combination);
FastKeyCombination CombinationOfSlot(int slot);

}  // namespace velto
