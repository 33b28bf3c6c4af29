#include "gui/events/InputSeams.h"

namespace velto {
namespace {

void NoMessages() {}
void NoPoll() {}
ModifierBytes NoModifiers() { return {}; }
void NoNumLock() {}
bool NoKeyDown(std::int32_t) { return false; }
std::uint32_t StandardDoubleClickTime() { return 500; }
void NoScreen() {}
void NoWait(std::uint32_t) {}

InputSeams InputStandIns() {
  return InputSeams{.pumpMessages = NoMessages,
                   .pollInput = NoPoll,
                   .modifierFlags = NoModifiers,
                   .saveNumLock = NoNumLock,
                   .isKeyDown = NoKeyDown,
                   .doubleClickTime = StandardDoubleClickTime,
                   .updateScreen = NoScreen,
                   .waitForInput = NoWait};
}

InputSeams inputSeams = InputStandIns();

}  // namespace

RememberedMouse CursorState;

InputSeams& TheInputSeams() { return inputSeams; }
void InstallInputSeams(const InputSeams& installed) { inputSeams = installed; }
// Also zeroes the remembered cursor and buttons, so no earlier position carries over.
void ResetInputSeams() {
  inputSeams = InputStandIns();
  CursorState = RememberedMouse{};
}

}  // namespace velto
