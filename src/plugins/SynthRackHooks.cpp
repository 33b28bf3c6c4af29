/*
 * Forwards closing to the plug-in editor window; the other two calls ignore their arguments, and
 * the chooser's -1 reports that nothing was chosen.
 */
#include "plugins/SynthRackHooks.h"

#include "kernel/Message.h"
#include "plugins/PlugInEditorWindow.h"

namespace velto {

void CloseSynthEditors() { ClosePlugInEditorWindow(); }

void OpenGenericSynthEditor(std::int32_t, PlayerId) {
  BriefMessage("The generic PlugIn Editor is not available yet");
}

std::int32_t ChooseSynthProgram(std::int32_t, std::int32_t, AudioPlugIn&) {
  BriefMessage("The program chooser is not available yet");
  return -1;
}

}  // namespace velto
