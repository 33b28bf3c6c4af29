// The FastKeys a new user starts with: the keys a sequencer user expects,
// written with the program's own FastKeys writer.
#include <array>
#include <stdexcept>
#include <string>

#include "ProgramData.h"
#include "kernel/bytes/FourCC.h"
#include "shell/commands/FastKeyEvents.h"
#include "shell/commands/FastKeysFile.h"
#include "shell/MainWindowParts.h"
#include "shell/Modules.h"
#include "shell/UserFunctions.h"

namespace programdata {
namespace {

using velto::FastKeyCombination;
using velto::MakeCode;

struct Binding {
  velto::FourCC code;
  FastKeyCombination keys;  // shift, control, alt, command, key
};

constexpr int kKeypadEnter = 258;
constexpr int kF2 = 301;

constexpr FastKeyCombination Plain(int key) { return {0, 0, 0, 0, key}; }
constexpr FastKeyCombination Control(int key) { return {0, 1, 0, 0, key}; }
constexpr FastKeyCombination ShiftControl(int key) { return {1, 1, 0, 0, key}; }

// The keypad's digits, '.', '+' and '-' type the same characters as the main
// keys; '*' and '/' too. Keys a window uses (typing a name, say) never reach
// the FastKeys, so plain characters are safe here.
constexpr std::array kBindings = {
    // Transport
    Binding{MakeCode("CTPS"), Plain(' ')},           // Space: play / stop
    Binding{MakeCode("CTP!"), Plain(kKeypadEnter)},  // keypad Enter: play
    Binding{MakeCode("CTSR"), Plain('0')},           // keypad 0: stop, again: back to the start
    Binding{MakeCode("CT@A"), Plain('.')},           // keypad .: to the start
    Binding{MakeCode("CT@A"), Plain(',')},           // the same on keypads with a decimal comma
    Binding{MakeCode("CTR!"), Plain('*')},           // keypad *: record
    Binding{MakeCode("CTR!"), Plain('r')},           // R: record
    Binding{MakeCode("CTRW"), Plain('-')},           // keypad -: rewind while held
    Binding{MakeCode("CTFW"), Plain('+')},           // keypad +: forward while held
    Binding{MakeCode("CT@L"), Plain('1')},           // keypad 1: to the left locator
    Binding{MakeCode("CT@R"), Plain('2')},           // keypad 2: to the right locator
    Binding{MakeCode("CTTC"), Plain('/')},           // keypad /: cycle on / off
    Binding{MakeCode("CTTM"), Plain('c')},           // C: metronome (click) on / off
    Binding{MakeCode("CTpc"), Plain('p')},           // P: all notes off (soft panic)
    // Editing
    Binding{MakeCode("EDUL"), Control('z')},
    Binding{MakeCode("EDCT"), Control('x')},
    Binding{MakeCode("EDCP"), Control('c')},
    Binding{MakeCode("EDPS"), Control('v')},
    Binding{MakeCode("EDSA"), Control('a')},
    Binding{MakeCode("SQQN"), Plain('q')},  // Q: quantize notes
    // Projects
    Binding{MakeCode("YSNP"), Control('n')},
    Binding{MakeCode("YSOP"), Control('o')},
    Binding{MakeCode("YSSP"), Control('s')},
    Binding{MakeCode("YSSA"), ShiftControl('S')},
    Binding{MakeCode("YSQT"), Control('q')},
    // Editors and windows
    Binding{MakeCode("SQKE"), Control('e')},  // Key Editor
    Binding{MakeCode("SQGE"), Control('g')},  // Grafix Editor
    Binding{MakeCode("SQLE"), Control('l')},  // List Editor
    Binding{MakeCode("SDMD"), Control('m')},  // Audio Mixing Desk
    Binding{MakeCode("SDAS"), Plain(kF2)},    // F2: Add-A-Sound
};

std::string CodeText(velto::FourCC code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((code >> shift) & 0xFF);
  return text;
}

}  // namespace

void MakeStartUpFastKeys() {
  alignas(velto::FourCC) static std::array<std::byte, velto::kFastKeysBytes> table{};
  velto::FastKeysTable = table.data();
  velto::ClearFastKeys();
  velto::FourCC* slots = velto::FastKeyCodes();
  for (const Binding& binding : kBindings) {
    const std::string name = CodeText(binding.code);
    if (velto::FindUserFuncRow(binding.code) == nullptr) throw std::runtime_error("no command " + name);
    if (!velto::IsFastKeyKey(binding.keys.key)) throw std::runtime_error("no FastKey key for " + name);
    velto::FourCC& slot = slots[velto::SlotOfCombination(binding.keys)];
    if (slot != 0) throw std::runtime_error("a key given twice, the second to " + name);
    slot = binding.code;
  }
  if (velto::SaveFastKeys(velto::kShippedFastKeysPath) != -1) throw std::runtime_error("cannot write Startup.Fky");
  velto::FastKeysTable = nullptr;
}

}  // namespace programdata
