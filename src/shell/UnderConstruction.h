#pragma once
// The notice an unfinished function shows instead of working, and the MMIX
// module, which takes part in the start and the end without work of its own.
#include <cstdint>

#include "kernel/base/Outcome.h"
#include "kernel/bytes/FourCC.h"

namespace velto {

void ShowUnderConstruction();
Outcome InitMmixModule(FourCC phase);
void ExitMmixModule();

}  // namespace velto
