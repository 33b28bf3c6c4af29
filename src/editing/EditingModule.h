#pragma once
// The module EBSX: its start and end, the commands of the Edit menu it
// owns, and what it offers the object model.
#include <cstdint>

#include "kernel/base/Outcome.h"
#include "kernel/bytes/FourCC.h"

namespace velto {

struct ModelSeams;
struct SoundObjectSeams;

// COLD reserves the lane strip (Failed when it cannot be had); any other phase
// makes windowEnd consistent and installs the session's commands.
Outcome InitEditSessionModule(FourCC phase);
void ExitEditSessionModule();
// Follow Position, Jump to Position, Jump to Player Editor, the zoom
// commands and the selection commands.
void InstallEditingUserFuncActions();
// The model's redraw requests, change marks, the edited part it repairs,
// the visibility reset after an undo and the only-selected filter.
void EditSessionForModel(ModelSeams& seams);
// The focus player's sound made current, and the flags of events the model
// writes into the edited part.
void EditSessionForSoundObjects(SoundObjectSeams& seams);

}  // namespace velto
