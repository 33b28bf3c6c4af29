#include "model/BasxModule.h"

#include "kernel/memory/RawMemory.h"
#include "model/Clipboards.h"

namespace velto {
namespace {

std::span<PlayerId> soundList;

}  // namespace

std::span<PlayerId> SoundList() { return soundList; }

std::int32_t BasxInit(FourCC phase) {
  if (phase == MakeCode("COLD")) {
    void* memory = TheRawMemory().Reserve(kSoundListSize * sizeof(PlayerId));
    if (memory == nullptr) return 0;
    soundList = {static_cast<PlayerId*>(memory), static_cast<std::size_t>(kSoundListSize)};
    return -1;
  }
  InitClipboards();
  return -1;
}

void BasxExit() {}

}  // namespace velto
