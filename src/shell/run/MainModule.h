#pragma once
// The shell's own module, MAIN. At COLD it reserves the FastKeys table from
// the start-up arena; at its start it builds the grids, loads the FastKeys
// and the main pictures and templates; at its end it frees the pictures and
// templates.
#include <cstdint>

#include "kernel/base/Outcome.h"
#include "kernel/bytes/FourCC.h"

namespace velto {

// Done in every phase.
Outcome InitMainModule(FourCC phase);
void ExitMainModule();

}  // namespace velto
