#pragma once
// The transport bench with the shell's state fresh for every test: settings
// at their defaults, the dispatcher's own actions, no hosted editors, no
// FastKeys table, audio disabled (no stream to ask about) and the keys of
// the hold commands forgotten.
#include "realtime/TransportFixture.h"
#include "gui/events/InputWatch.h"
#include "gui/window/MainWindow.h"
#include "shell/MainWindowParts.h"
#include "shell/Modules.h"
#include "shell/ShellSettings.h"
#include "shell/panel/TransportCommands.h"
#include "shell/UserFunctions.h"

namespace velto::test {

class ShellTest : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    if (HasFatalFailure()) return;
    ResetShellSettings();
    ResetUserFuncActions();
    ResetInputWatch();
    ResetMainWindowInput();
    ForgetMainWindowParts();
    ForgetHeldCommandKeys();
    FastKeysTable = nullptr;
    DisableAudio = -1;
    EditWindowStart = 0;
    EditWindowBeats = 32;
  }

  void TearDown() override {
    FastKeysTable = nullptr;
    ForgetMainWindowParts();
    ResetInputWatch();
    ResetMainWindowInput();
    ResetUserFuncActions();
    TransportTest::TearDown();
  }
};

}  // namespace velto::test
