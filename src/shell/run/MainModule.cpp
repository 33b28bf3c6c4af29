#include "shell/run/MainModule.h"

#include "kernel/memory/RawMemory.h"
#include "model/objects/Grids.h"
#include "shell/commands/FastKeysFile.h"
#include "shell/frames/MainPictures.h"
#include "shell/Modules.h"

namespace velto {

Outcome InitMainModule(FourCC phase) {
  if (phase == kPhaseCold) {
    FastKeysTable = TheRawMemory().Reserve(kFastKeysBytes);
    return Outcome::Done;
  }
  BuildGrids();
  ResetFastKeys();  // after the grids, as the commands it names may need them
  LoadMainPictures();
  LoadMainTemplates();
  return Outcome::Done;
}

void ExitMainModule() {
  FreeMainPictures();
  FreeMainTemplates();
}

}  // namespace velto
