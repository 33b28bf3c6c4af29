#pragma once
// The plug-in windows the Synth Rack opens that live elsewhere in the host:
// the generic PlugIn Editor (for an instrument without an editor of its
// own) and the program chooser. Until they are connected, each says so in
// a brief message; neither ever does nothing silently.
#include <cstdint>

#include "model/PlayerId.h"

namespace velto {

struct AudioPlugIn;

// Closes whatever plug-in editor is open (before a slot changes).
void CloseSynthEditors();
// The generic editor of the plug-in slot, without the options panel.
void OpenGenericSynthEditor(std::int32_t plugInSlot, PlayerId destination);
// The program chooser at (y, x): the chosen program, or -1.
std::int32_t ChooseSynthProgram(std::int32_t y, std::int32_t x, AudioPlugIn& instrument);

}  // namespace velto
