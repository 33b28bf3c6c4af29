#include "shell/run/LostDisplay.h"

#include <string>

#include "files/projects/ProjectFiles.h"
#include "kernel/StartUp.h"
#include "kernel/files/PathHost.h"
#include "kernel/settings/Settings.h"
#include "platform/StopSignals.h"
#include "realtime/RealTimeEngine.h"
#include "shell/ShellSettings.h"
#include "shell/commands/FastKeysFile.h"
#include "shell/commands/ShellCommands.h"

namespace velto {

void KeepWorkAsTheDisplayCloses() {
  StopRealTime(0);
  const bool kept = KeepWorkUnasked();
  // Without a project saved there is nothing for the next start to offer.
  if (!kept) RegularShutdown = kShutdownRegular;
  SaveChangedFastKeys();
  if (SettingsLoaded != 0) SaveSettings();
  std::string line = "Velto: the display closed";
  if (kept) {
    char saved[256];
    AutoSaveFilePath(saved);
    line += "; the project is kept in " + ToOsPath(saved);
  }
  platform::WriteErrorLine(line);
}

}  // namespace velto
