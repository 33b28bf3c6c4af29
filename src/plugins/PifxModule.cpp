/*
 * Scans the plug-in folders in one start phase only and answers Done for every phase, whatever the
 * scan finds.
 */
#include "plugins/PifxModule.h"

#include "plugins/editor/PlugInEditor.h"
#include "plugins/vst/PlugInDatabase.h"
#include "plugins/vst/VstHost.h"

namespace velto {

Outcome InitPifxModule(FourCC phase) {
  if (phase == MakeCode("HOT!")) ScanVstFolders();
  return Outcome::Done;
}

void ExitPifxModule() {
  DestroyPlugInEditor();
  ClearPlugInDatabase();
}

}  // namespace velto
