// The polyphony test of the hidden system list: how many voices of a looped
// square wave start before the processor slows down, clean and filtered.
#include <cstddef>

#include "kernel/text/Format.h"
#include "model/objects/Patch.h"
#include "model/objects/Project.h"
#include "model/objects/Wave.h"
#include "realtime/sampler/Sampler.h"
#include "realtime/core/RealTimeEngine.h"
#include "realtime/sampler/SamplerState.h"

namespace velto {
namespace {

constexpr int kMaxTestVoices = 512;
constexpr std::int32_t kSlowSpeed = 500000;
// 4096 bytes in all with a 1856-byte header: 1120 frames of 16-bit mono.
constexpr int kTestFrames = 1120;

// A wave header followed directly by its samples, as in the object memory
// (the byte array gives the header its lifetime).
struct TestWave {
  alignas(Wave) std::byte bytes[sizeof(Wave) + kTestFrames * sizeof(std::int16_t)];
  Wave* Header() { return reinterpret_cast<Wave*>(bytes); }
};

bool AnyInsertSlotUsed(const Project& project) {
  for (const auto& section : project.mixer.slots) {
    for (const auto& strip : section) {
      for (const std::uint32_t slot : strip) {
        if (slot != 0) return true;
      }
    }
  }
  return false;
}

void BuildTestSound(TestWave& storage, Patch& patch) {
  Wave* wave = storage.Header();
  InitWave(wave);
  wave->dataSize = kTestFrames * static_cast<std::int32_t>(sizeof(std::int16_t));
  auto* samples = reinterpret_cast<std::int16_t*>(wave->Samples());
  for (int frame = 0; frame < kTestFrames; ++frame) samples[frame] = (frame / 16) % 2 == 0 ? -1024 : 1024;
  wave->locators[0].frame = 0;
  InitPatch(&patch);
  patch.wave = wave;
  patch.loopStart = 0;
}

// Starts one voice from the GUI thread; the lock keeps the render out.
bool StartTestVoice(Patch& patch, float ratio) {
  LockAudioEngine(true);
  const bool started = StartVoiceUnderLock(&patch, ratio, 1.0f, kPlayRegion) != nullptr;
  LockAudioEngine(false);
  return started;
}

std::int32_t RunPass(const PolyphonyTestHooks& hooks, Patch& patch, const char* label) {
  std::int32_t count = 0;
  char text[256];
  for (int n = 0; n < kMaxTestVoices; ++n) {
    if (!StartTestVoice(patch, 1.0f + static_cast<float>(n) * 0.01f)) break;
    count = n + 1;
    Format(label, text, count);
    hooks.progress(text);
    if (hooks.processorSpeed() < kSlowSpeed || hooks.escapePressed()) break;
  }
  StopPatchVoices(&patch);
  return count;
}

}  // namespace

PolyphonyResult TestPolyphony(const PolyphonyTestHooks& hooks) {
  PolyphonyResult result;
  char text[256];
  Format("ProcessorSpeed=+- %l", text, hooks.processorSpeed());
  if (!hooks.message(text)) return result;
  const Project* project = CurrentProject();
  if (project != nullptr && AnyInsertSlotUsed(*project)) {
    hooks.message("Only when no plugins ...");
    return result;
  }
  TestWave wave{};
  Patch patch{};
  BuildTestSound(wave, patch);

  hooks.progress("Please wait while checking ...");
  hooks.stopSequencer();
  MidiInputBlockCount.fetch_add(1);
  ResetAudioEngine();

  result.clean = RunPass(hooks, patch, "Clean : %3i");
  patch.filter = 64;
  result.filtered = RunPass(hooks, patch, "Filtered : %3i");
  result.ran = true;

  Format("Counted %i clean, and %i filtered polyphones", text, result.clean, result.filtered);
  hooks.message(text);
  LowerCount(MidiInputBlockCount);
  hooks.redrawAll();
  return result;
}

}  // namespace velto
