#pragma once
#include <cstdint>

#include "kernel/Outcome.h"

namespace velto {

// The version text logged at the start: product, version, platform, build date.
const char* VersionText();

// What runs between the modules' start and their end: the after-start steps
// and the main loop. Until the main window exists it is empty.
using AfterStartStep = std::int32_t (*)();
void SetAfterStart(AfterStartStep step);
// Registers the project object types.
using ObjectTypeRegistrar = Outcome (*)();
void SetObjectTypeRegistrar(ObjectTypeRegistrar registrar);

// The shell's part of the program's life: logs the version, registers the
// object types, starts the modules with HOT!, runs the after-start steps and
// ends the started modules in reverse order.
void RunProgram();

}  // namespace velto
