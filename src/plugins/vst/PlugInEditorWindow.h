#pragma once
// The one native editor window: a plug-in's own editor, drawn by the plug-in
// into a child window of the main window, idled from the GUI loop and closed
// with effEditClose exactly once. GUI thread; the host callback reads the
// state from any thread.
#include <cstdint>

#include "model/objects/PlayerId.h"
#include "plugins/vst/VstInterface.h"

namespace velto {

struct AudioPlugIn;

struct PlugInEditorWindowState {
  bool open = false;
  std::int32_t slot = -1;          // the current project's plug-in slot 0 to 14
  PlayerId destination = -1;       // the edited sound, for recorded automation
  std::uintptr_t window = 0;
  std::int32_t height = 0;
  std::int32_t width = 0;
  std::int32_t top = 0;   // in the main window's client area
  std::int32_t left = 0;
};
const PlugInEditorWindowState& PlugInEditorWindow();

// Opens the editor of the plug-in in `slot` (closing any other first).
// False when the slot holds no plug-in with an editor, or where plug-in
// windows are not possible (then the caller shows its generic editor); the
// reason is said once.
bool OpenPlugInEditorWindow(std::int32_t slot, PlayerId destination);
void ShowPlugInEditorWindow(bool show);
// effEditIdle while the window is open.
void IdlePlugInEditorWindow();
void ClosePlugInEditorWindow();
// Closes the window when it shows this plug-in's editor (the plug-in goes).
void ClosePlugInEditorOf(const vst::AEffect* effect);
// The instance whose editor is open, or null.
AudioPlugIn* PlugInEditorInstance();

}  // namespace velto
