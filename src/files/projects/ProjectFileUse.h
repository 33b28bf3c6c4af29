#pragma once
// What the user is told when another instance of the program has the
// project file open, or saved it meanwhile.
#include "kernel/system/ProjectFileLocks.h"

namespace velto {

// After an open (`saving` false) or before a save to `path` is redirected
// (`saving` true); nothing for a file of this instance's own.
void TellProjectFileUse(ProjectFileUse use, const char* path, bool saving);

}  // namespace velto
