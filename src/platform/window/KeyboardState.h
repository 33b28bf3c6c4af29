#pragma once
// What the keyboard holds now, asked of the system directly.
#include <cstdint>

#include "platform/window/WindowEventQueue.h"

namespace velto::platform {

// The place (scan code, 1 to 255) of the key that types the character in the
// present layout, or of the named key; 0 when there is none.
std::uint8_t ScanCodeOfCharacter(char character);
std::uint8_t ScanCodeOfNamedKey(NamedKey key, std::uint8_t functionNumber);
// True while the system reports the key at that place down.
bool IsScanCodeHeld(std::uint8_t scanCode);

bool NumLockOn();
void SetNumLock(bool on);

}  // namespace velto::platform
