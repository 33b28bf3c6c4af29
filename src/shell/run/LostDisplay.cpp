#include "shell/run/LostDisplay.h"

#include <string>

#include "files/projects/ProjectFiles.h"
#include "files/streams/LoadSave.h"
#include "kernel/StartUp.h"
#include "kernel/files/PathHost.h"
#include "kernel/settings/Settings.h"
#include "platform/system/StopSignals.h"
#include "realtime/door/Devices.h"
#include "realtime/door/Recording.h"
#include "shell/ShellSettings.h"
#include "shell/commands/FastKeysFile.h"
#include "shell/commands/ShellCommands.h"

namespace velto {

namespace {

// A load or a save under way holds the shared file, and its project may be
// half read: a save now would write that. The files on the disk are whole
// (a save writes under another name first), so the last good one stays.
bool LoadOrSaveUnderWay() { return TheLoadSave().file.IsOpen(); }

}  // namespace

void KeepWorkAsTheDisplayCloses() {
  EngineStopRealTime(false);
  const bool fileFree = !LoadOrSaveUnderWay();
  // A take under way is work too: it goes into the project before the save,
  // without the questions a take asks (no one can answer them now).
  if (fileFree) EngineKeepRecordingUnasked();
  const bool kept = fileFree && KeepWorkUnasked();
  // Without a project saved this run leaves nothing for the next start to
  // offer; a loss before the main loop ran leaves the state as the last run
  // left it, so an auto-save it left is still offered.
  if (!kept && RegularShutdown == kShutdownRunning) RegularShutdown = kShutdownRegular;
  SaveChangedFastKeys();
  if (SettingsLoaded != 0) IgnoreOutcome(SaveSettings(), "a failed write told the user; nothing more can be done while ending");
  std::string line = "Velto: the display closed";
  if (kept) {
    char saved[256];
    AutoSaveFilePath(saved);
    line += "; the project is kept in " + ToOsPath(saved);
  }
  platform::WriteErrorLine(line);
}

}  // namespace velto
