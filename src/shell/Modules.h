#pragma once
// The program's 21 modules and their life cycle. Each module has an init entry
// that takes a phase and an exit entry. In the `COLD` phase, during the
// kernel's start-up, a module reserves its fixed tables from the raw memory;
// in the `HOT!` phase it starts, with the object memory, the log and the skin
// available. Modules are started in a fixed order and ended in reverse.
#include <array>
#include <cstdint>

#include "kernel/bytes/FourCC.h"
#include "kernel/base/Outcome.h"

namespace velto {

inline constexpr FourCC kPhaseCold = MakeCode("COLD");
inline constexpr FourCC kPhaseHot = MakeCode("HOT!");

using ModuleInit = Outcome (*)(FourCC phase);
using ModuleExit = void (*)();

struct Module {
  FourCC code = 0;
  ModuleInit init = nullptr;
  ModuleExit exit = nullptr;
};

inline constexpr int kModuleCount = 21;
// The codes in start-up order; the position is the index "Initialization
// B%i failed" reports.
inline constexpr std::array<FourCC, kModuleCount> kModuleOrder = {
    MakeCode("ADIO"), MakeCode("AENG"), MakeCode("ARNG"), MakeCode("BASX"), MakeCode("EBSX"),
    MakeCode("FUNC"), MakeCode("GFXE"), MakeCode("HARD"), MakeCode("KEDT"), MakeCode("KEYB"),
    MakeCode("LDSV"), MakeCode("LIST"), MakeCode("MAIN"), MakeCode("MMIX"), MakeCode("OBJX"),
    MakeCode("PIFX"), MakeCode("TCHR"), MakeCode("TOOL"), MakeCode("RLTM"), MakeCode("REWR"),
    MakeCode("WLAB")};

// The module table. Every module starts with empty hooks; the libraries that
// own a module install theirs with SetModuleHooks before start-up.
const std::array<Module, kModuleCount>& Modules();
// False when `code` is not one of the 21 modules.
bool SetModuleHooks(FourCC code, ModuleInit init, ModuleExit exit);
// Puts back the empty hooks of every module (for tests).
void ResetModuleHooks();

// The COLD pass: Done when all 21 succeeded; otherwise "Initialization failed"
// or, when a module left the raw memory exhausted or ran out of the process's
// memory, "Not enough memory", and Failed.
Outcome InitAllModules();

// The fixed table of FastKeys the MAIN module reserves at COLD.
inline constexpr std::size_t kFastKeysBytes = 20496;
extern void* FastKeysTable;

}  // namespace velto
