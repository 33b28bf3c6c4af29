// The main window's input, its mouse forms and the run loop's screen update,
// for the folders below that reach them through kInputOutlets.
#include "gui/events/InputOutlets.h"

#include "gui/screen/Screen.h"
#include "gui/window/MainWindow.h"

namespace velto {

constinit const InputOutlets kInputOutlets{
    .pumpMessages = PumpMessages,
    .pollInput = PollInput,
    .rememberPolledMouse = RememberPolledMouse,
    .modifierFlags = GetModifierFlags,
    .saveNumLock = SaveNumLock,
    .isKeyDown = IsKeyDown,
    .doubleClickTime = DoubleClickTime,
    .updateScreen = UpdateScreen,
    .waitForInput = WaitForWindowInput,
    .waitMouseRelease = WaitMouseRelease,
    .setMouseForm = SetMouseForm,
};

}  // namespace velto
