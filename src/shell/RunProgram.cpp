#include "shell/RunProgram.h"

#include "kernel/Log.h"
#include "kernel/Message.h"
#include "shell/Modules.h"

namespace velto {
namespace {

std::int32_t NoAfterStart() { return 0; }
Outcome NoObjectTypes() { return Outcome::Done; }

AfterStartStep afterStart = NoAfterStart;
ObjectTypeRegistrar objectTypes = NoObjectTypes;

// Runs the exit entries of positions `last` down to 0.
void ExitModules(int last) {
  for (int i = last; i >= 0; --i) Modules()[static_cast<std::size_t>(i)].exit();
}

}  // namespace

const char* VersionText() { return "Velto 0.1 Linux " __DATE__; }

void SetAfterStart(AfterStartStep step) { afterStart = step != nullptr ? step : NoAfterStart; }

void SetObjectTypeRegistrar(ObjectTypeRegistrar registrar) {
  objectTypes = registrar != nullptr ? registrar : NoObjectTypes;
}

void RunProgram() {
  Log(0, 0, "VLT version = %s", VersionText());
  if (!Succeeded(objectTypes())) {
    Message("Initialization A%i failed", 0);
    return;
  }
  for (int i = 0; i < kModuleCount; ++i) {
    const Module& m = Modules()[static_cast<std::size_t>(i)];
    Log(0, 0, "%s %L", "Init", m.code);
    if (m.init(kPhaseHot) == 0) {
      Message("Initialization B%i failed", i);
      ExitModules(i);  // the failing module's exit runs too
      return;
    }
  }
  afterStart();
  ExitModules(kModuleCount - 1);
}

}  // namespace velto
