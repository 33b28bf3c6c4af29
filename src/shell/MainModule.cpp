#include "shell/MainModule.h"

#include "kernel/memory/RawMemory.h"
#include "model/Grids.h"
#include "shell/commands/FastKeysFile.h"
#include "shell/frames/MainPictures.h"
#include "shell/Modules.h"

namespace velto {

std::int32_t InitMainModule(FourCC phase) {
  if (phase == kPhaseCold) {
    FastKeysTable = TheRawMemory().Reserve(kFastKeysBytes);
    return -1;
  }
  BuildGrids();
  ResetFastKeys();  // after the grids, as the commands it names may need them
  LoadMainPictures();
  LoadMainTemplates();
  return -1;
}

void ExitMainModule() {
  FreeMainPictures();
  FreeMainTemplates();
}

}  // namespace velto
