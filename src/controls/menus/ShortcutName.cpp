/*
 * Writes a shortcut's modifiers and key as text: 0x4053 is the control bit with key 0x53, giving
 * "Ctrl+S". Without a key the text is empty, whatever modifiers are set.
 */
#include <array>
#include <cstring>

#include "controls/menus/Menu.h"
#include "kernel/text/Format.h"

namespace velto {
namespace {

constexpr std::int32_t kFirstNamedKey = 256;
// Indexed from key 256, so the order is fixed: 264 is "Home" and 272, the last, "PageDown".
constexpr std::array<const char*, 17> kNamedKeys = {
    "Escape", "Return", "Enter", "Tab", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Home",
    "Insert", "Delete", "Undo",  "Back",  "Help", "End", "PageUp", "PageDown"};
constexpr std::int32_t kFirstFunctionKey = 300;
constexpr std::int32_t kLastFunctionKey = 319;

void KeyText(std::int32_t key, char* out) {
  if (key == ' ') {
    std::strcpy(out, "Space");
  } else if (key > ' ' && key < 256) {
    const bool lower = key >= 'a' && key <= 'z';
    out[0] = static_cast<char>(lower ? key - 'a' + 'A' : key);
    out[1] = '\0';
  } else if (key >= kFirstFunctionKey && key <= kLastFunctionKey) {
    // 300 gives "F1" and 319 "F20".
    Format("F%i", out, key - kFirstFunctionKey + 1);
  } else if (key >= kFirstNamedKey && key < kFirstNamedKey + static_cast<std::int32_t>(kNamedKeys.size())) {
    std::strcpy(out, kNamedKeys[static_cast<std::size_t>(key - kFirstNamedKey)]);
  } else {
    std::strcpy(out, "?");
  }
}

}  // namespace

void ShortcutName(std::uint32_t state, char* out) {
  out[0] = '\0';
  const auto key = static_cast<std::int32_t>(state & kShortcutKeyMask);
  if (key == 0) return;
  if ((state & kShortcutShift) != 0) std::strcat(out, "Shft+");
  if ((state & kShortcutControl) != 0) std::strcat(out, "Ctrl+");
  if ((state & kShortcutAlt) != 0) std::strcat(out, "Alt+");
  if ((state & kShortcutCommand) != 0) std::strcat(out, "Cmd+");
  // The longest result, "Shft+Ctrl+Alt+Cmd+ArrowRight", takes 29 bytes with its end, within the 32
  // a caller provides.
  KeyText(key, out + std::strlen(out));
}

}  // namespace velto
