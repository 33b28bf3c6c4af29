/*
 * Answers for functions not yet available: a message with the version text, and module hooks that
 * do nothing.
 */
#include "shell/commands/UnderConstruction.h"

#include "kernel/messages/Message.h"
#include "shell/RunProgram.h"

namespace velto {

void ShowUnderConstruction() {
  Message("This Velto is under construction\nFunction not yet available\n\n%s", VersionText());
}

std::int32_t InitMmixModule(FourCC) { return -1; }
void ExitMmixModule() {}

}  // namespace velto
