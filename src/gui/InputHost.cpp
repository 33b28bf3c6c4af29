/*
 * Keeps one table of input callbacks, preset to functions that do nothing or return fixed answers,
 * so it can be called before real ones are set. Callers change the table in place through
 * TheInputHost.
 */
#include "gui/InputHost.h"

namespace velto {
namespace {

void NoMessages() {}
void NoPoll() {}
ModifierBytes NoModifiers() { return {}; }
void NoNumLock() {}
std::int32_t NoKeyDown(std::int32_t) { return 0; }
std::uint32_t StandardDoubleClickTime() { return 500; }
void NoScreen() {}

InputHost MakeDefaults() {
  return InputHost{.pumpMessages = NoMessages,
                   .pollInput = NoPoll,
                   .modifierFlags = NoModifiers,
                   .saveNumLock = NoNumLock,
                   .isKeyDown = NoKeyDown,
                   .doubleClickTime = StandardDoubleClickTime,
                   .updateScreen = NoScreen};
}

InputHost host = MakeDefaults();

}  // namespace

RememberedMouse CursorState;

InputHost& TheInputHost() { return host; }
void ResetInputHost() {
  host = MakeDefaults();
  // The remembered mouse is cleared too, so no earlier state survives a reset.
  CursorState = RememberedMouse{};
}

}  // namespace velto
