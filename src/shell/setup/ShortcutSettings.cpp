/*
 * Runs one dialog whose two switches decide which CreateShortcut calls follow; a link that fails
 * is ignored.
 */
#include "shell/setup/ShortcutSettings.h"

#include <cstdint>

#include "controls/updaters/FramedUpdate.h"
#include "kernel/files/FolderReferences.h"
#include "kernel/system/Shortcut.h"

namespace velto {

void ShortcutSettings() {
  if (ProgramFilePath[0] == '\0') return;
  // The switch fields edit these locals through their addresses. -1 is on, and the tests below
  // take any non-zero value as on.
  std::int32_t onDesktop = -1;
  std::int32_t inApplications = -1;
  FramedUpdate dialog;
  InitIntSwitchField(*AddUpdater(dialog), "Create shortcut on Desktop", &onDesktop);
  InitIntSwitchField(*AddUpdater(dialog), "Create shortcut in the applications menu", &inApplications);
  RunFramedUpdate(dialog, -1, -1, "Desktop Settings");
  // Both switches start on, so without this return a cancelled dialog would still write the links.
  if (dialog.resultByte != kFramedUpdateOk) return;
  // A link that cannot be written is no reason to trouble the first start.
  if (onDesktop != 0) IgnoreOutcome(CreateShortcut(ProgramFilePath, kShortcutDesktop), "a link that cannot be written is no reason to trouble the first start");
  if (inApplications != 0) IgnoreOutcome(CreateShortcut(ProgramFilePath, kShortcutStartMenu), "a link that cannot be written is no reason to trouble the first start");
}

}  // namespace velto
