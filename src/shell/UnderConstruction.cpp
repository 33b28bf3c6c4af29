/*
 * Does no real work: one message carrying the version text, a start returning Done for every
 * phase, an empty exit.
 */
#include "shell/UnderConstruction.h"

#include "kernel/messages/Message.h"
#include "shell/RunProgram.h"

namespace velto {

void ShowUnderConstruction() {
  Message("This Velto is under construction\nFunction not yet available\n\n%s", VersionText());
}

Outcome InitMmixModule(FourCC) { return Outcome::Done; }
void ExitMmixModule() {}

}  // namespace velto
