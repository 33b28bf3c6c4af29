#pragma once
#include <cstdint>

#include "kernel/base/Outcome.h"

namespace velto {

// On: the engine's threads (those holding a platform::EngineThreadRegistration)
// run with real-time scheduling where the system allows it; off: normal
// scheduling. The GUI thread always keeps normal scheduling. A refusal is
// reported (KRNL 1427 "Couldn't set high priority", KRNL 1421 "Couldn't set
// normal priority", level 1) and the program goes on: Failed when refused.
// The refusal of high priority is shown with what to do about it only while
// HighPriorityRefusalTold is 0 (a setting, so once per user); then it is
// logged.
Outcome SetRealTimePriority(bool on);
extern std::int32_t HighPriorityRefusalTold;

// True when the calling thread runs at normal priority (a program it starts
// would inherit anything else).
bool RunsAtNormalPriority();

}  // namespace velto
