#pragma once
// The PIFX module, the plug-in host's start and end: the database is read
// and the folders scanned at HOT!; at the end the PlugIn Editor goes before
// the database it shows.
#include "kernel/base/Outcome.h"
#include "kernel/bytes/FourCC.h"

namespace velto {

Outcome InitPifxModule(FourCC phase);
void ExitPifxModule();

}  // namespace velto
