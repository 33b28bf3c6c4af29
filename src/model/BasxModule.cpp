/*
 * Holds the sound list as a span over arena memory and hands it out by value.
 */
#include "model/BasxModule.h"

#include "kernel/memory/RawMemory.h"
#include "model/objects/Clipboards.h"

namespace velto {
namespace {

std::span<PlayerId> soundList;

}  // namespace

std::span<PlayerId> SoundList() { return soundList; }

Outcome BasxInit(FourCC phase) {
  if (phase == MakeCode("COLD")) {
    void* memory = TheRawMemory().Reserve(kSoundListSize * sizeof(PlayerId));
    // Returning before the assignment leaves soundList as it was, so a failed reservation never
    // yields a span over null.
    if (memory == nullptr) return Outcome::Failed;
    soundList = {static_cast<PlayerId*>(memory), static_cast<std::size_t>(kSoundListSize)};
    return Outcome::Done;
  }
  InitClipboards();
  return Outcome::Done;
}

void BasxExit() {}

}  // namespace velto
