// Key presses become the program's key codes, and key codes are looked up
// on the keyboard again.
#include <array>

#include "gui/events/InputWatch.h"
#include "gui/window/MainWindow.h"
#include "kernel/text/Text.h"
#include "platform/window/KeyboardState.h"

namespace velto {
namespace {

using platform::NamedKey;

constexpr std::int32_t kFirstFunctionCode = 300;
constexpr std::int32_t kFunctionKeys = 20;

struct NamedCode {
  NamedKey key;
  std::int32_t code;
};

// The named keys and their codes (both Enter codes come back to Return).
constexpr std::array<NamedCode, 15> kNamedCodes = {{
    {NamedKey::Escape, 256},
    {NamedKey::Return, 257},
    {NamedKey::KeypadEnter, 258},
    {NamedKey::Tab, 259},
    {NamedKey::Up, 260},
    {NamedKey::Down, 261},
    {NamedKey::Left, 262},
    {NamedKey::Right, 263},
    {NamedKey::Home, 264},
    {NamedKey::Insert, 265},
    {NamedKey::Delete, 266},
    {NamedKey::Backspace, 268},
    {NamedKey::End, 270},
    {NamedKey::PageUp, 271},
    {NamedKey::PageDown, 272},
}};

std::int32_t CodeOfNamed(NamedKey key) {
  for (const NamedCode& named : kNamedCodes) {
    if (named.key == key) return named.code;
  }
  return 0;
}

// Control characters below 32 give 0, which lets TranslateKey fall through to the key's plain
// character.
std::int32_t CharacterCode(std::uint8_t character) { return character >= 32 ? character : 0; }

// The scan code of the key a code stands for, or 0.
std::uint8_t ScanCodeOfCode(std::int32_t code) {
  // Undoes TranslateKey's numbering: code 304 gives 304 - 300 + 1 = 5, so F5, while 320 is already
  // outside the range.
  if (code >= kFirstFunctionCode && code < kFirstFunctionCode + kFunctionKeys) {
    return platform::ScanCodeOfNamedKey(NamedKey::Function, static_cast<std::uint8_t>(code - kFirstFunctionCode + 1));
  }
  // The keypad's Enter code is folded into 257 before the search, so asking for either Enter looks
  // up Return's scan code.
  if (code == 258) code = 257;
  for (const NamedCode& named : kNamedCodes) {
    if (named.code == code) return platform::ScanCodeOfNamedKey(named.key, 0);
  }
  if (code < 32 || code > 255) return 0;
  return platform::ScanCodeOfCharacter(static_cast<char>(code));
}

}  // namespace

std::int32_t TranslateKey(const platform::KeyPress& key) {
  // A keypad character wins over the named key, and the cast through unsigned char keeps one above
  // 127 from becoming a negative code.
  if (key.keypad != 0) return static_cast<unsigned char>(key.keypad);
  MainWindowInput& input = TheMainWindowInput();
  switch (key.named) {
    case NamedKey::Shift:
      input.shift = -1;
      return 0;
    case NamedKey::Control:
      input.control = -1;
      return 0;
    case NamedKey::Alt:
      input.alt = -1;
      return 0;
    case NamedKey::Function:
      return key.functionNumber >= 1 && key.functionNumber <= kFunctionKeys
                 ? kFirstFunctionCode + key.functionNumber - 1
                 : 0;
    case NamedKey::CapsLock:
    case NamedKey::NumLock:
      return 0;
    case NamedKey::None:
      break;
    default:
      return CodeOfNamed(key.named);
  }
  // With a typed character of 1 and a plain character of 97, the first lookup gives 0 and the
  // second returns 97.
  if (const std::int32_t typed = CharacterCode(key.character); typed != 0) return typed;
  return CharacterCode(key.plainCharacter);
}

bool KeyTableBit(std::int32_t scanCode) {
  if (scanCode <= 0 || scanCode > 255) return false;
  const std::uint8_t byte = TheMainWindowInput().keyTable[static_cast<std::size_t>(scanCode / 8)];
  // Scan code 30 is tested in byte 3 with 0x80 >> 6 = 0x02, the same layout SetKeyBit writes.
  return (byte & (0x80u >> (scanCode % 8))) != 0;
}

bool IsKeyDown(std::int32_t code) {
  if (const auto askingKey = TheInputWatch().askingKey) askingKey(code);
  // Only byte-sized codes are upper-cased, so a and A ask for the same key; named codes from 256
  // up would be cut short by the cast to char.
  if (code >= 0 && code < 256) code = static_cast<unsigned char>(UpperChar(static_cast<char>(code)));
  const std::uint8_t scanCode = ScanCodeOfCode(code);
  if (scanCode == 0) return false;
  // Either source suffices: the table filled by the handled window events, or the platform's own
  // view of the key.
  return KeyTableBit(scanCode) || platform::IsScanCodeHeld(scanCode);
}

}  // namespace velto
