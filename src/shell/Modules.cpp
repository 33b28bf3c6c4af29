#include "shell/Modules.h"

#include <new>

#include "kernel/messages/Message.h"
#include "kernel/memory/RawMemory.h"

namespace velto {

void* FastKeysTable = nullptr;

namespace {

Outcome EmptyInit(FourCC) { return Outcome::Done; }
void EmptyExit() {}

std::array<Module, kModuleCount> MakeTable() {
  std::array<Module, kModuleCount> table{};
  for (int i = 0; i < kModuleCount; ++i) table[i] = Module{kModuleOrder[i], EmptyInit, EmptyExit};
  return table;
}

std::array<Module, kModuleCount>& Table() {
  static std::array<Module, kModuleCount> table = MakeTable();
  return table;
}

// Why the module's cold start failed, or null. A module whose tables do not
// fit the process's memory fails like one that exhausted the raw memory:
// with a message, never an abort.
const char* ColdStartFailure(const Module& m) {
  try {
    if (!Succeeded(m.init(kPhaseCold))) return "Initialization failed";
  } catch (const std::bad_alloc&) {
    return "Not enough memory";
  }
  return TheRawMemory().IsExhausted() ? "Not enough memory" : nullptr;
}

}  // namespace

const std::array<Module, kModuleCount>& Modules() { return Table(); }

bool SetModuleHooks(FourCC code, ModuleInit init, ModuleExit exit) {
  for (Module& m : Table()) {
    if (m.code != code) continue;
    m.init = init != nullptr ? init : EmptyInit;
    m.exit = exit != nullptr ? exit : EmptyExit;
    return true;
  }
  return false;
}

void ResetModuleHooks() {
  Table() = MakeTable();
}

Outcome InitAllModules() {
  for (const Module& m : Modules()) {
    const char* failure = ColdStartFailure(m);
    if (failure != nullptr) {
      Message(failure);
      return Outcome::Failed;
    }
  }
  return Outcome::Done;
}

}  // namespace velto
