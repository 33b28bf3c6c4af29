#pragma once
// The settings the arrangement's windows read, as a new user has them, with
// the arrangement's commands behind the user functions; and the same
// settings put back after a test.
#include "arrange/ArrangeCommands.h"
#include "arrange/base/ArrangeSettings.h"
#include "editing/session/EditingSettings.h"
#include "shell/ShellSettings.h"
#include "shell/UserFunctions.h"

namespace velto::test {

inline void FreshArrangeWindowSettings() {
  ResetShellSettings();
  ResetArrangeSettings();
  ResetEditingSettings();
  ResetUserFuncActions();
  InstallArrangeUserFuncActions();
}

inline void ForgetArrangeWindowSettings() {
  ResetUserFuncActions();
  ResetShellSettings();
  ResetArrangeSettings();
  ResetEditingSettings();
}

}  // namespace velto::test
