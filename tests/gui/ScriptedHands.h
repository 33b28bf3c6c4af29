#pragma once
// A test's user at the main window: the keys, buttons and modifiers it holds
// and where its mouse is, written into the window's remembered input as the
// window procedure writes what arrives, so the real polling reads them.
#include <cstdint>

#include "gui/events/InputEvent.h"
#include "gui/window/MainWindow.h"
#include "platform/window/Display.h"
#include "platform/window/KeyboardState.h"

namespace velto::test {

// The key that types `character` held down or let go. Keys have their places
// once the video system runs (under the dummy driver in tests).
inline void HoldCharacterKey(char character, bool down) {
  if (!platform::StartVideo()) return;
  const std::uint8_t scanCode = platform::ScanCodeOfCharacter(character);
  if (scanCode == 0) return;
  std::uint8_t& byte = TheMainWindowInput().keyTable[scanCode / 8];
  const auto bit = static_cast<std::uint8_t>(0x80u >> (scanCode % 8));
  byte = static_cast<std::uint8_t>(down ? (byte | bit) : (byte & ~bit));
}

inline void PutMouse(std::int32_t y, std::int32_t x, std::uint16_t buttons) {
  MainWindowInput& input = TheMainWindowInput();
  input.mouseY = static_cast<std::int16_t>(y);
  input.mouseX = static_cast<std::int16_t>(x);
  input.buttons = buttons;
}

// Shift, Control and Alt as the bytes say (0 or -1); the fourth has no key.
inline void HoldModifiers(const ModifierBytes& held) {
  MainWindowInput& input = TheMainWindowInput();
  input.shift = held.shift;
  input.control = held.control;
  input.alt = held.alt;
}

}  // namespace velto::test
